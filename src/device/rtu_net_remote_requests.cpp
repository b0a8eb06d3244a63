// Requests to a device of the radio network through the access point
// (opcode 205), batched under the bounds that keep each request and reply
// inside one frame. Every value taken from a reply lies inside what arrived.
#include "device/rtu_net_remote_requests.h"

#include "device/cls_kiv_request_support.h"
#include "device/device_opcodes.h"
#include "device/device_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/parameter_values.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/line_break.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace rtunetaccess {

namespace {

using rt::kCrLf;

// Positions in the opcode 205 frame.
constexpr int kPosNetworkId = 6;
constexpr int kPosDevice = 7;
constexpr int kPosInnerOpcode = 8;
constexpr int kPosInnerLength = 9;
constexpr int kPosInnerData = 10;
constexpr int kOuterOverhead = 4;  // network ID, device, inner opcode, inner length

// A list read's estimate starts at 11 and counts 2 x size + 3 a row; a write's
// frame starts at 11 (header, addressing and count) and counts size + 3 a row.
constexpr int kListStart = 11;
// The largest value a batch can carry alone under each bound.
constexpr int kLargestReadValue = kListReadBound - kListStart - 3 - 1;   // 215
constexpr int kLargestWriteValue = kListWriteBound - kListStart - 3;     // 216

void status(const QString& text) {
  if (!text.isEmpty()) KivReadWriteSupport::UpdateStatusBar(text);
}

ParameterRequestDef lookUp(const RtuNetAccessRecord& access, int pointType, int parameter) {
  ConfigDataStore* data = access.DeviceView ? access.DeviceView->ConfigData() : nullptr;
  if (!data) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The network device has no parameter dictionary."));
  return data->parameterDefs().find(*data, static_cast<qint16>(pointType), static_cast<qint16>(parameter));
}

int devicePoint(const RtuNetAccessRecord& access, int pointType, int logical) {
  return access.IoPointNumber ? access.IoPointNumber(pointType, logical) : logical - 1;
}

// Sends the 205 frame whose inner data is laid out from byte 10.
qint16 send(const RtuNetAccessRecord& access, int innerOpcode, int innerLength, frame::Buffer& tx, frame::Buffer& rx,
            int& received, bool secret) {
  if (!access.AccessPoint) throw rt::Error(rt::kObjectNotSet, QStringLiteral("No access point to send through."));
  tx[frame::kPosOpcode] = opcode::kNetworkDevice;
  tx[frame::kPosDataLength] = kivrequest::requestByte(innerLength + kOuterOverhead, "Data length");
  tx[kPosNetworkId] = kivrequest::requestByte(access.NetworkId, "Network ID");
  tx[kPosDevice] = kivrequest::requestByte(access.DeviceNumber, "Device number");
  tx[kPosInnerOpcode] = static_cast<std::uint8_t>(innerOpcode);
  tx[kPosInnerLength] = kivrequest::requestByte(innerLength, "Inner data length");
  rx.fill(0);
  received = 0;
  std::optional<SecretExchange> masked;
  if (secret) masked.emplace();
  // Every request through the access point has the same opcode: only the
  // network, device and inner opcode its reply echoes tell the reply to this
  // request from a late one to the request before (whose retry was answered).
  const std::array<std::uint8_t, 3> echo{tx[kPosNetworkId], tx[kPosDevice], tx[kPosInnerOpcode]};
  const ReplyCheck answersThis([echo](std::span<const std::uint8_t> reply) {
    return reply.size() > static_cast<std::size_t>(kPosInnerOpcode) && reply[kPosNetworkId] == echo[0] &&
           reply[kPosDevice] == echo[1] && reply[kPosInnerOpcode] == echo[2];
  });
  return access.AccessPoint->SendMessage(tx, frame::kHeaderSize + kOuterOverhead + innerLength, rx, received);
}

// A number's type takes only a number's text: plain digits, a sign, a
// point and an exponent, within the range of a double.
bool isNumberType(ValueType type) {
  switch (type.code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8:
    case kDataTypeUINT16:
    case kDataTypeINT16:
    case kDataTypeUINT32:
    case kDataTypeINT32:
    case kDataTypeFL:
    case kDataTypeDOUBLE: return true;
    default: return false;
  }
}

bool isNumberText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E')) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v);
}

QString rowName(const ParameterKey& k) {
  return QStringLiteral("Point Type %1, Point %2, Parameter %3").arg(k.PointType).arg(k.PointNumber).arg(k.Parameter);
}

}  // namespace

qint16 exchange(const RtuNetAccessRecord& access, int innerOpcode, const QByteArray& innerData,
                QByteArray& innerReply) {
  frame::Buffer tx{};
  frame::Buffer rx{};
  if (innerData.size() > frame::kMaxDataLength - kOuterOverhead) throw rt::Error(rt::kOverflow);
  std::copy(innerData.begin(), innerData.end(), tx.begin() + kPosInnerData);
  int received = 0;
  const qint16 result = send(access, innerOpcode, static_cast<int>(innerData.size()), tx, rx, received, false);
  innerReply.clear();
  if (result != 0) return result;
  const int end = kivrequest::replyDataEnd(rx, received);
  const int promised = kPosInnerData + rx[kPosInnerLength];
  if (end < kPosInnerData || promised > end) return -1;
  innerReply = QByteArray(reinterpret_cast<const char*>(rx.data()) + kPosInnerData, promised - kPosInnerData);
  return 0;
}

rt::Result<std::vector<ParameterValue>> Net_GetPointData(const RtuNetAccessRecord& access, qint16 pointType,
                                                         qint16 point, const QString& statusText) {
  try {
    if (pointType < 0 || (pointType == 0 && point == 0)) return std::nullopt;
    const int n = access.DeviceView ? DbSupport::NumParameters(*access.DeviceView, pointType) : 0;
    std::vector<ParameterValue> values;
    values.reserve(static_cast<std::size_t>(n));
    frame::Buffer tx{};
    frame::Buffer rx{};
    while (static_cast<int>(values.size()) < n) {
      const int first = static_cast<int>(values.size());
      std::vector<ParameterRequestDef> batch;
      int sum = 0;
      bool secret = false;
      for (int p = first; p < n && batch.size() < 255; ++p) {
        const ParameterRequestDef def = lookUp(access, pointType, p);
        if (!def.found)
          return rt::Failure{rt::FailureKind::FileRefused, 0,
                             QStringLiteral("Point Type %1, Parameter %2 is not defined in KIV.MDB parameters table.")
                                 .arg(pointType)
                                 .arg(p)};
        if (sum + def.length > kPointReadBound) break;
        sum += def.length;
        secret = secret || def.secret;
        batch.push_back(def);
      }
      if (batch.empty()) {
        // A value larger than one reply can carry would be asked for without end.
        return rt::Failure{
            rt::FailureKind::FileRefused, 0,
            QStringLiteral("Net_GetPointData: Point Type %1, Parameter %2 is larger than one reply can carry.")
                .arg(pointType)
                .arg(first)};
      }
      tx.fill(0);
      tx[kPosInnerData] = kivrequest::requestByte(pointType, "Point type");
      tx[kPosInnerData + 1] = kivrequest::requestByte(point, "Point number");
      tx[kPosInnerData + 2] = static_cast<std::uint8_t>(batch.size());
      tx[kPosInnerData + 3] = kivrequest::requestByte(first, "Parameter");
      int received = 0;
      if (send(access, opcode::kReadPoint, 4, tx, rx, received, secret) != 0) return std::nullopt;
      status(statusText);
      const int end = kivrequest::replyDataEnd(rx, received);
      const std::span<const std::uint8_t> reply(rx.data(), static_cast<std::size_t>(std::max(end, 0)));
      int offset = 14;
      std::size_t taken = 0;
      for (const ParameterRequestDef& def : batch) {
        if (offset + def.length > end) break;
        values.push_back(FormFuncs::GetParameterValue(def.type, offset, reply));
        offset += def.length;
        ++taken;
      }
      // A reply with none of the values asked for would be asked again without end.
      if (taken == 0) break;
    }
    if (static_cast<int>(values.size()) != n)
      return rt::Failure{rt::FailureKind::BadReply, 0,
                         QStringLiteral("Net_GetPointData: Requested %1 parameters.").arg(n) + kCrLf +
                             QStringLiteral("Received %1 parameters.").arg(values.size()) + kCrLf +
                             QStringLiteral("You may need to increase the comm port timeout value.")};
    return values;
  } catch (const rt::Error& e) {
    return rt::Failure{rt::FailureKind::Program, e.number(),
                       rt::errorReportText(QStringLiteral("Net_GetPointData Error "), e)};
  }
}

rt::Outcome Net_GetParameterValues(const RtuNetAccessRecord& access, ParameterList& list, const QString& statusText) {
  try {
    status(statusText);
    struct Row {
      std::size_t index;
      ParameterRequestDef def;
    };
    std::vector<std::optional<ParameterRequestDef>> defs(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      const ParameterKey& k = list[i].key;
      const ParameterRequestDef def = lookUp(access, k.PointType, k.Parameter);
      if (!def.found) continue;
      if (def.length > kLargestReadValue || def.length < 0)
        throw rt::Error(rt::kInvalidArgument, rowName(k) + QStringLiteral(" is %1 bytes long: no request can carry "
                                                                          "a value of more than %2 bytes.")
                                                               .arg(def.length)
                                                               .arg(kLargestReadValue));
      defs[i] = def;
    }
    frame::Buffer tx{};
    frame::Buffer rx{};
    std::vector<Row> batch;
    int estimate = kListStart;
    int offset = kListStart;
    std::size_t handled = 0;
    // A reply that does not answer the batch, in words; the link says a refusal or a lost reply.
    const auto badReply = [](const char* text) {
      return rt::Outcome(-1, rt::Failure{rt::FailureKind::BadReply, 0, QString::fromLatin1(text)});
    };
    const auto sendBatch = [&]() -> rt::Outcome {
      tx[kPosInnerData] = static_cast<std::uint8_t>(batch.size());
      bool secret = false;
      for (const Row& r : batch) secret = secret || r.def.secret;
      int received = 0;
      if (send(access, opcode::kReadList, 3 * static_cast<int>(batch.size()) + 1, tx, rx, received, secret) != 0)
        return -1;
      if (!statusText.isEmpty()) status(statusText + QStringLiteral("    %1 of %2").arg(handled).arg(list.size()));
      const int end = kivrequest::replyDataEnd(rx, received);
      const std::span<const std::uint8_t> reply(rx.data(), static_cast<std::size_t>(std::max(end, 0)));
      int p = kListStart;
      for (const Row& r : batch) {
        if (p + 3 > end) return badReply("Net_GetParameterValues: the reply holds fewer values than were requested.");
        const int pt = reply[static_cast<std::size_t>(p)];
        const int param = reply[static_cast<std::size_t>(p + 2)];
        const ParameterRequestDef def = lookUp(access, pt, param);
        if (!def.found) return badReply("Net_GetParameterValues: Opcode 205 response data does not match request.");
        p += 3;
        if (p + def.length > end)
          return badReply("Net_GetParameterValues: the reply holds fewer values than were requested.");
        list[r.index].value = FormFuncs::GetParameterValue(def.type, p, reply);
        p += def.length;
      }
      batch.clear();
      tx.fill(0);
      estimate = kListStart;
      offset = kListStart;
      return 0;
    };
    for (std::size_t i = 0; i < list.size();) {
      if (!defs[i]) {
        list[i].value = ParameterValue::readFailed();
        ++handled;
        ++i;
        continue;
      }
      const ParameterRequestDef& def = *defs[i];
      if (estimate + def.length + 3 >= kListReadBound || batch.size() == 255) {
        if (rt::Outcome sent = sendBatch(); !sent.ok()) return sent;
        continue;  // the row opens the next batch
      }
      const ParameterKey& k = list[i].key;
      estimate += 2 * def.length + 3;
      tx[static_cast<std::size_t>(offset)] = kivrequest::requestByte(k.PointType, "Point type");
      tx[static_cast<std::size_t>(offset + 1)] =
          kivrequest::requestByte(devicePoint(access, k.PointType, k.PointNumber), "Point number");
      tx[static_cast<std::size_t>(offset + 2)] = kivrequest::requestByte(k.Parameter, "Parameter");
      offset += 3;
      batch.push_back({i, def});
      ++handled;
      ++i;
      if (estimate >= kListReadBound)
        if (rt::Outcome sent = sendBatch(); !sent.ok()) return sent;
    }
    if (!batch.empty()) return sendBatch();
    return 0;
  } catch (const rt::Error& e) {
    return {static_cast<qint16>(e.number()),
            rt::Failure{rt::FailureKind::Program, e.number(),
                        rt::errorReportText(QStringLiteral("Net_GetParameterValues Error "), e)}};
  }
}

rt::Outcome Net_SetParameterValues(const RtuNetAccessRecord& access, const ParameterList& list) {
  try {
    std::vector<ParameterRequestDef> defs(list.size());
    QStringList missing;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const ParameterKey& k = list[i].key;
      defs[i] = lookUp(access, k.PointType, k.Parameter);
      if (!defs[i].found) {
        missing << rowName(k);
        continue;
      }
      if (defs[i].length > kLargestWriteValue || defs[i].length < 0)
        throw rt::Error(rt::kInvalidArgument, rowName(k) + QStringLiteral(" is %1 bytes long: no request can carry "
                                                                          "a value of more than %2 bytes.")
                                                               .arg(defs[i].length)
                                                               .arg(kLargestWriteValue));
    }
    // A text that is no number of its parameter's type is refused, never written as 0.
    QStringList notNumbers;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (const QString* text = list[i].value.as<QString>(); text && defs[i].found && isNumberType(defs[i].type) &&
                                                             !isNumberText(*text))
        notNumbers << rowName(list[i].key) + QStringLiteral(": \"") + *text + QStringLiteral("\" is not a number.");
    if (!notNumbers.isEmpty())
      return {-1, rt::Failure{rt::FailureKind::ValueRefused, 0,
                              QStringLiteral("Net_SetParameterValues: nothing was written:") + kCrLf +
                                  notNumbers.join(kCrLf)}};
    // Nothing is written when the device would not take every row.
    if (!missing.isEmpty())
      return {-1, rt::Failure{rt::FailureKind::FileRefused, 0,
                              QStringLiteral("Net_SetParameterValues: the network device does not define:") + kCrLf +
                                  missing.join(kCrLf)}};
    frame::Buffer tx{};
    frame::Buffer rx{};
    int frameLength = kListStart;
    int offset = kListStart;
    int count = 0;
    bool secret = false;
    const auto sendBatch = [&]() -> qint16 {
      tx[kPosInnerData] = static_cast<std::uint8_t>(count);
      int received = 0;
      const qint16 r = send(access, opcode::kWriteList, frameLength - kPosInnerData, tx, rx, received, secret);
      tx.fill(0);
      frameLength = kListStart;
      offset = kListStart;
      count = 0;
      secret = false;
      return r;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
      const ParameterKey& k = list[i].key;
      const ParameterRequestDef& def = defs[i];
      if (frameLength + def.length + 3 > kListWriteBound || count == 255)
        if (const qint16 r = sendBatch(); r != 0) return r;
      tx[static_cast<std::size_t>(offset)] = kivrequest::requestByte(k.PointType, "Point type");
      tx[static_cast<std::size_t>(offset + 1)] =
          kivrequest::requestByte(devicePoint(access, k.PointType, k.PointNumber), "Point number");
      tx[static_cast<std::size_t>(offset + 2)] = kivrequest::requestByte(k.Parameter, "Parameter");
      offset += 3;
      const QByteArray bytes = list[i].value.convertedTo(access.DeviceView, def.type).encode();
      std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), def.length), tx.begin() + offset);
      offset += def.length;
      frameLength += def.length + 3;
      secret = secret || def.secret;
      ++count;
    }
    return count > 0 ? sendBatch() : qint16(0);
  } catch (const rt::Error& e) {
    return {static_cast<qint16>(e.number()),
            rt::Failure{rt::FailureKind::Program, e.number(),
                        rt::errorReportText(QStringLiteral("Net_SetParameterValues Error "), e)}};
  }
}

}  // namespace rtunetaccess
