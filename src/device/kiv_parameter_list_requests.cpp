// KivParameterListRequests: reads (opcode 180) and writes (opcode 181) of any
// list of typed values, packing as many rows into each request as its bounds
// allow, and the tag refresh of the configuration tree after tag writes.
#include "device/kiv_parameter_list_requests.h"
#include "app/service_slot.h"
#include "device/cls_kiv_request_support.h"
#include "device/point_tag_refresh.h"

#include "dictionary/config_data_store.h"
#include "dictionary/field.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/parameter_values.h"
#include "link/cls_comm.h"
#include "link/device_text.h"
#include "link/link_services.h"
#include "runtime/error.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include "device/device_opcodes.h"

namespace {

constexpr int kFirstTlp = 7;  // position 6 holds the number of TLPs

// A read request is closed once its estimate reaches this. Every row taken
// counts its value twice plus its TLP (2 x length + 3), from 7.
constexpr int kReadEstimateStart = 7;
constexpr int kReadEstimateLimit = 250;
// A write request's frame, before the CRC, stays within this many bytes.
constexpr int kWriteFrameLimit = 253;

std::shared_ptr<PointTagRefresh>& tagRefresh() { return app::service<PointTagRefresh, "PointTagRefresh">(); }

// One row of the list, as the dictionary and the device numbering see it.
struct PreparedRow {
  bool defined = false;
  bool acText = false;  // an AC text: a tag when it is parameter 0
  qint16 length = 0;    // the bytes the row takes in a request
  ValueType type;       // the value's type, as the conversions read and write it
  int devicePoint = 0;
  bool secret = false;  // the dictionary marks it a secret
};

// The largest value a request can carry alone: one row must leave a read
// request's estimate below its limit (239 bytes), and a write request's frame
// within its bound (243 bytes). A longer value would never be sent.
constexpr int kLargestReadValue = kReadEstimateLimit - 1 - kReadEstimateStart - 3;
constexpr int kLargestWriteValue = kWriteFrameLimit - kFirstTlp - 3;

[[noreturn]] void refuseOversizedRow(const ParameterKey& row, int length, int largest) {
  throw rt::Error(rt::kInvalidArgument,
                  QStringLiteral("Point Type %1, Parameter %2 is %3 bytes long: no request can carry a value "
                                 "of more than %4 bytes.")
                      .arg(row.PointType)
                      .arg(row.Parameter)
                      .arg(length)
                      .arg(largest));
}

// Looks up every row before anything is sent, so that a row no request can
// carry, or a number that does not fit its byte, stops the call before the
// device is asked anything. Rows the dictionary lacks stay undefined.
std::vector<PreparedRow> prepareRows(ConfigSource& kiv, const ParameterList& list, int largestValue) {
  std::vector<PreparedRow> rows(list.size());
  ConfigDataStore* data = kiv.ConfigData().get();
  // The definitions are the dictionary's, looked up once a parameter and
  // kept with the view's metadata: a device without metadata has none.
  ParameterDefCache* defs = data ? &data->parameterDefs() : nullptr;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ParameterKey& row = list[i].key;
    PreparedRow& p = rows[i];
    if (!defs) continue;
    const ParameterRequestDef& def = defs->find(*data, row.PointType, row.Parameter);
    p.defined = def.found;
    if (!p.defined) continue;
    p.acText = def.acText;
    p.length = def.length;
    p.type = def.type;
    p.secret = def.secret;
    if (p.length > largestValue || p.length < 0) refuseOversizedRow(row, p.length, largestValue);
    p.devicePoint = kiv.IoPointNumber(row.PointType, row.PointNumber);
    kivrequest::requestByte(row.PointType, "Point type");
    kivrequest::requestByte(p.devicePoint, "Point number");
    kivrequest::requestByte(row.Parameter, "Parameter");
  }
  return rows;
}

// A reply that does not answer the read, in the words a person is shown.
rt::Failure communicationError(const QString& what) {
  return {rt::FailureKind::BadReply, 0,
          QStringLiteral("A communication error has occurred:\n") + what +
              QStringLiteral("\n\nPlease verify communication timing parameters are configured properly."),
          0, 0};
}

}  // namespace

void setPointTagRefresh(std::shared_ptr<PointTagRefresh> refresh) { tagRefresh() = std::move(refresh); }

rt::Outcome KivParameterListRequests::ReadValues(ParameterList& list) {
  try {
    const std::vector<PreparedRow> rows = prepareRows(device(), list, kLargestReadValue);
    const std::size_t n = list.size();

    frame::Buffer tx{};
    frame::Buffer rx{};
    std::vector<std::size_t> taken;  // the rows of the request being built, in request order
    int estimate = kReadEstimateStart;
    int position = kFirstTlp;

    // A refusal while another exchange waits is answered as it came; a reply
    // that does not answer the request says so.
    qint16 sent = 0;
    std::optional<rt::Failure> badReply;
    std::optional<rt::Failure> decodeFault;  // the first value that would not decode
    const auto failure = [&]() -> rt::Outcome {
      const qint16 code = sent == kExchangeBusy ? sent : qint16(-1);
      if (badReply) return {code, *badReply};
      // Silence is said as such, so that a caller asking one value after
      // another can stop asking a line that no longer answers.
      if (sent == kExchangeNoResponse)
        return {code, rt::Failure{rt::FailureKind::NoResponse, sent, QStringLiteral("the device did not answer"), 0, n}};
      return code;
    };
    // How the TLPs of a reply (its frame up to its CRC) differ from those of
    // the rows taken: a TLP not requested, or a reply too short to hold them.
    enum class Mismatch { None, OtherTlp, Short };
    const auto firstMismatch = [&](std::span<const std::uint8_t> reply) {
      const int end = static_cast<int>(reply.size());
      int p = kFirstTlp;
      for (std::size_t index : taken) {
        const ParameterKey& row = list[index].key;
        if (p + 3 > end) return Mismatch::Short;
        // The point number is not compared.
        if (reply[static_cast<std::size_t>(p)] != row.PointType ||
            reply[static_cast<std::size_t>(p + 2)] != row.Parameter)
          return Mismatch::OtherTlp;
        p += 3 + rows[index].length;
        if (p > end) return Mismatch::Short;
      }
      return Mismatch::None;
    };
    // Sends the rows taken and puts the values of the reply into them; false
    // when the exchange failed or the reply is not the one asked for.
    const auto sendAndTake = [&]() -> bool {
      const int k = static_cast<int>(taken.size());
      tx[frame::kPosOpcode] = opcode::kReadList;
      tx[frame::kPosData] = static_cast<std::uint8_t>(k);
      int received = 0;
      rx.fill(0);
      {
        std::optional<SecretExchange> secret;
        if (std::any_of(taken.begin(), taken.end(), [&](std::size_t i) { return rows[i].secret; })) secret.emplace();
        // A reply that holds a TLP other than the one asked for answers
        // another request (one that timed out): the link drops it and waits
        // on. A reply cut short is this request's, and is reported below.
        const ReplyCheck check([&](std::span<const std::uint8_t> frame) {
          const int end = std::max(frame::kPosData, std::min<int>(frame::kPosData + frame[frame::kPosDataLength],
                                                                  static_cast<int>(frame.size()) - 2));
          return firstMismatch(frame.first(static_cast<std::size_t>(end))) != Mismatch::OtherTlp;
        });
        sent = send(tx, 3 * k + 1, rx, received);
      }
      if (sent != 0) return false;

      const int end = kivrequest::replyDataEnd(rx, received);
      const std::span<const std::uint8_t> reply(rx.data(), static_cast<std::size_t>(end));
      // A reply holding a TLP not asked for may answer another request:
      // nothing is taken from it. One cut short gives the values it holds.
      const Mismatch mismatch = firstMismatch(reply);
      if (mismatch == Mismatch::OtherTlp) {
        badReply = communicationError(QStringLiteral("TLP received is not the one requested."));
        return false;
      }
      int p = kFirstTlp;
      for (std::size_t index : taken) {
        const PreparedRow& def = rows[index];
        if (p + 3 + def.length > end) break;
        p += 3;
        try {
          list[index].value = ParameterValue::decode(def.type, reply, p);
        } catch (const rt::Error& e) {
          // The row is given empty and the read ends with the fault.
          list[index].value = ParameterValue::text(QString());
          if (!decodeFault)
            decodeFault = rt::Failure{rt::FailureKind::Program, e.number(),
                                      rt::errorReportText(QStringLiteral("GetParameterValue Error "), e), index, 1};
        }
        p += def.length;
      }
      if (mismatch == Mismatch::Short) {
        badReply = communicationError(QStringLiteral("The reply does not hold every TLP requested."));
        return false;
      }
      taken.clear();
      estimate = kReadEstimateStart;
      position = kFirstTlp;
      tx.fill(0);
      return true;
    };

    std::size_t row = 0;
    while (row < n) {
      const PreparedRow& r = rows[row];
      if (!r.defined) {
        list[row].value = ParameterValue::readFailed();
        ++row;
        continue;
      }
      if (estimate + r.length + 3 >= kReadEstimateLimit) {
        // The row does not fit: it opens the next request.
        if (taken.empty()) refuseOversizedRow(list[row].key, r.length, kLargestReadValue);
        if (!sendAndTake()) return failure();
        continue;
      }
      estimate += 2 * r.length + 3;
      const ParameterKey& t = list[row].key;
      kivrequest::putByte(tx, position, t.PointType, "Point type");
      kivrequest::putByte(tx, position + 1, r.devicePoint, "Point number");
      kivrequest::putByte(tx, position + 2, t.Parameter, "Parameter");
      position += 3;
      taken.push_back(row);
      ++row;
      if (estimate >= kReadEstimateLimit) {
        if (!sendAndTake()) return failure();
      }
    }
    // Rows taken after the last request, also when the list ends with rows
    // the dictionary lacks.
    if (!taken.empty() && !sendAndTake()) return failure();
    if (decodeFault) return {-1, *decodeFault};
    return 0;
  } catch (const rt::Error& e) {
    return {static_cast<qint16>(e.number()),
            rt::Failure{rt::FailureKind::Program, e.number(),
                        rt::errorReportText(QStringLiteral("GetParameterValues: Error "), e), 0, list.size()}};
  }
}

namespace {

// The failure of a list write the exchange ended with `result`: the rows of
// the request from `first` on, `count` of them, were not written.
rt::Failure writeFailure(qint16 result, qint16 deviceCode, std::size_t first, std::size_t count) {
  // The device refused the request for a lost login, and the device object's
  // renewal of it failed (and said why): nothing of the request was taken.
  constexpr qint16 kLoginLost = 20;
  if (result == kLoginLost)
    return {rt::FailureKind::DeviceRefused, result,
            QStringLiteral("the device refused it: the login was lost and could not be renewed (error code 20)"),
            first, count};
  if (result == kExchangeErrorReply || deviceCode != 0) {
    const int code = deviceCode != 0 ? deviceCode : result;
    return {rt::FailureKind::DeviceRefused, code,
            QStringLiteral("the device refused it (error code %1)").arg(code), first, count};
  }
  if (result == kExchangeBusy)
    return {rt::FailureKind::NoResponse, result,
            QStringLiteral("another exchange with the device was still waiting for its reply"), first, count};
  if (result == kExchangeInvalid)
    return {rt::FailureKind::NoResponse, result,
            QStringLiteral("the reply was damaged or the exchange was cancelled"), first, count};
  return {rt::FailureKind::NoResponse, result, QStringLiteral("the device did not answer"), first, count};
}

}  // namespace

rt::Outcome KivParameterListRequests::WriteValues(const ParameterList& list) {
  SourceOwnView fallbackView(device());
  ViewAccess* view = kivrequest::ownView(device(), fallbackView);
  std::size_t converting = 0;  // the row being converted, for a refusal
  bool converted = false;
  try {
    const std::vector<PreparedRow> rows = prepareRows(device(), list, kLargestWriteValue);
    // Every value becomes its parameter's type before a byte is sent: one
    // the type cannot hold (a TLP whose name the view cannot read as well)
    // refuses the whole list, never goes out as 0.
    std::vector<ParameterValue> values(list.size());
    for (converting = 0; converting < list.size(); ++converting)
      if (rows[converting].defined)
        values[converting] = valueForWrite(view, list[converting].key, rows[converting].type, list[converting].value);
    converted = true;

    frame::Buffer tx{};
    frame::Buffer rx{};
    int dataLength = 1;
    int position = kFirstTlp;
    int k = 0;
    std::size_t firstTaken = 0;  // the first row of the request being built
    ParameterList pendingTags;  // tags in the request being built
    ParameterList writtenTags;  // tags of the requests the device accepted
    bool pendingSecret = false;  // the request being built carries a secret

    const auto sendTaken = [&](std::size_t end) -> rt::Outcome {
      tx[frame::kPosOpcode] = opcode::kWriteList;
      tx[frame::kPosData] = static_cast<std::uint8_t>(k);
      int received = 0;
      std::optional<SecretExchange> secret;
      if (pendingSecret) secret.emplace();
      const qint16 result = send(tx, dataLength, rx, received);
      secret.reset();
      pendingSecret = false;
      if (result == 0) writtenTags.insert(writtenTags.end(), pendingTags.begin(), pendingTags.end());
      pendingTags.clear();
      dataLength = 1;
      position = kFirstTlp;
      k = 0;
      tx.fill(0);  // a value that fails to convert never sends the bytes of an earlier request
      const std::size_t first = firstTaken;
      firstTaken = end;
      if (result == 0) return {};
      // An error reply holds the device's code where the data begins.
      const qint16 deviceCode =
          result == kExchangeErrorReply && rx[frame::kPosOpcode] == frame::kErrorOpcode ? qint16(rx[frame::kPosData]) : qint16(0);
      return {result, writeFailure(result, deviceCode, first, end - first)};
    };

    // The tree of the device's own view shows the tags the device took, also
    // when a later request failed; a device without a view has no tree.
    const auto refreshTags = [&] {
      ViewAccess* ownTreeView = kivrequest::parentView(device());
      const std::shared_ptr<PointTagRefresh> refresh = tagRefresh();
      if (writtenTags.empty() || !ownTreeView || !refresh) return;
      refresh->refreshPointTags(ownTreeView, writtenTags);
    };

    for (std::size_t i = 0; i < list.size(); ++i) {
      const PreparedRow& r = rows[i];
      if (!r.defined) continue;
      const ParameterKey& t = list[i].key;
      if (frame::kHeaderSize + dataLength + r.length + 3 > kWriteFrameLimit) {
        if (k == 0) refuseOversizedRow(t, r.length, kLargestWriteValue);
        rt::Outcome sent = sendTaken(i);
        if (!sent.ok()) {
          refreshTags();
          return sent;
        }
      }
      if (k == 0) firstTaken = i;
      if (t.Parameter == 0 && r.acText)
        pendingTags.push_back({t, ParameterValue(r.type, list[i].value.toText(view, true))});
      ++k;
      pendingSecret = pendingSecret || r.secret;
      dataLength += r.length + 3;
      kivrequest::putByte(tx, position, t.PointType, "Point type");
      kivrequest::putByte(tx, position + 1, r.devicePoint, "Point number");
      kivrequest::putByte(tx, position + 2, t.Parameter, "Parameter");
      position += 3;
      values[i].put(tx, position);
      position += std::max<int>(0, r.type.size);
    }
    rt::Outcome last;
    if (k > 0) last = sendTaken(list.size());
    refreshTags();
    return last;
  } catch (const rt::Error& e) {
    const auto code = static_cast<qint16>(e.number());
    // A value its type cannot hold: nothing of the list was sent.
    if (!converted && converting < list.size() && (e.number() == rt::kOverflow || e.number() == rt::kTypeMismatch))
      return {code, rt::Failure{rt::FailureKind::ValueRefused, e.number(), e.description(), 0, list.size()}};
    return {code, rt::Failure{rt::FailureKind::Program, e.number(),
                              rt::errorReportText(QStringLiteral("SetParameterValues: Error "), e), 0, list.size()}};
  }
}
