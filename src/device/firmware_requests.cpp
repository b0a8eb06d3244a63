// The firmware update's raw requests: the frames of opcodes 166, 167 and
// 149 built byte for byte, values packed by the update's parameter types
// with the link's little-endian writers and read back through the
// dictionary's decoder; and the header text cleaning.
#include "device/firmware_requests.h"

#include "device/cls_kiv_request_support.h"
#include "device/device_requests.h"
#include "dictionary/feature_support.h"
#include "dictionary/parameter_value.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "link/hex_conversion.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/failure.h"

#include <cmath>
#include <span>
#include "device/device_opcodes.h"

namespace firmware {

ParamTypes updateParamTypes() {
  return {
      {QStringLiteral("90.0"), kDataTypeUINT8},  {QStringLiteral("90.1"), kDataTypeINT8},
      {QStringLiteral("90.2"), kDataTypeUINT16}, {QStringLiteral("90.3"), kDataTypeUINT32},
      {QStringLiteral("90.4"), kDataTypeUINT8},  {QStringLiteral("90.5"), kDataTypeUINT32},
      {QStringLiteral("90.6"), kDataTypeUINT16}, {QStringLiteral("91.20"), kDataTypeUINT8},
  };
}

QString CleanHeaderText(const QString& text) {
  const auto trimBlanks = [](const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == QLatin1Char(' ')) ++first;
    while (last > first && s[last - 1] == QLatin1Char(' ')) --last;
    return s.mid(first, last - first);
  };
  QString cleaned = trimBlanks(text);
  // Device texts are ANSI: codes below 32 are the same control characters there.
  for (QChar& c : cleaned)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return trimBlanks(cleaned);
}

}  // namespace firmware

namespace {

using firmware::ParamValue;

// Filled in by SendMessage with the connection's addresses; set as the update sends them.
constexpr std::uint8_t kHeaderPlaceholder[4] = {240, 240, 3, 1};
// Point type, point number, count and first parameter, then the values.
constexpr int kPosPointType = 6;
constexpr int kPosPointNumber = 7;
constexpr int kPosCount = 8;
constexpr int kPosFirstParameter = 9;
constexpr int kPosValues = 10;
constexpr int kParameterHeaderLength = 4;
// A request and its two CRC bytes fill at most the 256-byte frame.
constexpr int kMaxRequestLength = frame::kHeaderSize + frame::kMaxDataLength;

// The update form's standard error report: the form's name, the routine and " Error ".
const QString kFormName = QStringLiteral("frmUpdateFirmware_960");
QString place(const char* routine) { return kFormName + QLatin1Char(':') + QLatin1String(routine) + QStringLiteral(" Error "); }

// A type the table holds that the requests cannot pack: the whole request is refused.
struct UnknownType {
  qint16 code;
};

DeviceRequests& requestsOf(ViewAccess* view) {
  DeviceRequests* requests = view ? view->as<DeviceRequests>() : nullptr;
  if (!requests)
    throw rt::Error(rt::kObjectDoesNotSupport,
                    QStringLiteral("Firmware requests need a connected device; a configuration file takes none."));
  return *requests;
}

void startRequest(frame::Buffer& tx, std::uint8_t opcode) {
  for (int i = 0; i < 4; ++i) tx[static_cast<std::size_t>(i)] = kHeaderPlaceholder[i];
  tx[frame::kPosOpcode] = opcode;
}

void putParameterHeader(frame::Buffer& tx, qint16 pointType, qint16 pointNumber, qint16 count, qint16 first) {
  kivrequest::putByte(tx, kPosPointType, pointType, "The point type");
  kivrequest::putByte(tx, kPosPointNumber, pointNumber, "The point number");
  kivrequest::putByte(tx, kPosCount, count, "The number of parameters");
  kivrequest::putByte(tx, kPosFirstParameter, first, "The first parameter");
}

QString keyOf(int pointType, int parameter) { return QStringLiteral("%1.%2").arg(pointType).arg(parameter); }

qint16 typeOf(const firmware::ParamTypes& types, int pointType, int parameter) {
  const auto it = types.find(keyOf(pointType, parameter));
  if (it == types.end())
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("Parameter %1 has no type in the firmware update's table.").arg(keyOf(pointType, parameter)));
  return it->second;
}

// Bytes of a value of the type; 0 for a type the requests do not pack.
int widthOf(qint16 code) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8: return 1;
    case kDataTypeUINT16:
    case kDataTypeINT16: return 2;
    case kDataTypeUINT32:
    case kDataTypeFL: return 4;
    default: return 0;
  }
}

[[noreturn]] void doesNotFit(const QString& key, const QString& value) {
  throw rt::Error(rt::kOverflow, QStringLiteral("The value %1 does not fit parameter %2.").arg(value, key));
}

// A whole number of the value; a single is rounded half to even, as the
// update's numbers always were.
qint64 wholeOf(const ParamValue& value, const QString& key) {
  if (const auto* n = std::get_if<qint64>(&value)) return *n;
  const double d = static_cast<double>(std::get<float>(value));
  const double rounded = rt::roundHalfEven(d);
  if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e15) doesNotFit(key, QString::number(d));
  return static_cast<qint64>(rounded);
}

void requireRange(qint64 v, qint64 lo, qint64 hi, const QString& key) {
  if (v < lo || v > hi) doesNotFit(key, QString::number(v));
}

// Packs the value at `at` in its type's width. The range is checked first,
// so the link's writers never meet a value they would refuse.
void pack(frame::Buffer& tx, int at, qint16 code, const ParamValue& value, const QString& key) {
  const std::span<std::uint8_t> buffer(tx.data(), tx.size());
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8: {
      const qint64 v = wholeOf(value, key);
      requireRange(v, 0, 255, key);
      tx[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v);
      return;
    }
    case kDataTypeUINT16: {
      // Both readings of the two bytes are taken: 0 to 65535 and -32768 to 32767.
      const qint64 v = wholeOf(value, key);
      requireRange(v, -32768, 65535, key);
      HexConversion::put_I2(buffer, at, static_cast<qint16>(v > 32767 ? v - 65536 : v));
      return;
    }
    case kDataTypeINT16: {
      const qint64 v = wholeOf(value, key);
      requireRange(v, -32768, 32767, key);
      HexConversion::put_I2(buffer, at, static_cast<qint16>(v));
      return;
    }
    case kDataTypeUINT32: {
      const qint64 v = wholeOf(value, key);
      requireRange(v, -2147483648LL, 4294967295LL, key);
      HexConversion::put_I4(buffer, at, static_cast<double>(v));
      return;
    }
    case kDataTypeFL: {
      const float f = std::holds_alternative<float>(value) ? std::get<float>(value)
                                                           : static_cast<float>(std::get<qint64>(value));
      HexConversion::put_F4(buffer, at, f);
      return;
    }
    default: throw UnknownType{code};
  }
}

ParamValue unpack(const frame::Buffer& rx, int end, int at, qint16 code) {
  const ParameterValue v =
      ParameterValue::decode(ValueType::ofCode(code, 0), std::span<const std::uint8_t>(rx.data(), end), at);
  if (const float* f = v.as<float>()) return *f;
  return *v.as<qint64>();
}

// A type of the update's own table the requests cannot pack: the program's fault.
rt::Outcome unknownType(const char* routine, qint16 code) {
  return {rt::kInvalidArgument,
          rt::Failure{rt::FailureKind::Program, rt::kInvalidArgument,
                      QLatin1String(routine) + QStringLiteral(": Don't know how to handle DataType ") +
                          QString::number(code)}};
}

// A run-time failure of a request: a reply that does not hold what it
// counts is the device's (in the error's words), any other the routine's
// report. Nothing was sent or taken.
rt::Outcome failureOf(const char* routine, const rt::Error& e, bool reply) {
  const qint16 code = static_cast<qint16>(e.number());
  if (reply && e.number() == rt::kSubscriptOutOfRange)
    return {code, rt::Failure{rt::FailureKind::BadReply, e.number(), e.description()}};
  return {code, rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(place(routine), e)}};
}

}  // namespace

FirmwareRequests::FirmwareRequests(std::shared_ptr<ViewAccess> view)
    : view_(std::move(view)), paramTypes_(firmware::updateParamTypes()) {}

rt::Outcome FirmwareRequests::SetValues(qint16 iPointType, qint16 iPointNumber, qint16 iNumParams, qint16 iStartParam,
                                   const std::vector<ParamValue>& vValues) {
  try {
    DeviceRequests& device = requestsOf(view_.get());
    frame::Buffer tx{};
    startRequest(tx, opcode::kWritePoint);
    putParameterHeader(tx, iPointType, iPointNumber, iNumParams, iStartParam);
    if (static_cast<std::size_t>(iNumParams) > vValues.size())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("%1 values were to be written, %2 were given.")
                                                    .arg(iNumParams)
                                                    .arg(vValues.size()));
    int at = kPosValues;
    for (int j = 0; j < iNumParams; ++j) {
      const int parameter = iStartParam + j;
      const qint16 code = typeOf(paramTypes_, iPointType, parameter);
      const int width = widthOf(code);
      if (width == 0) throw UnknownType{code};
      if (at + width > kMaxRequestLength)
        throw rt::Error(rt::kOverflow, QStringLiteral("The values do not fit in one request."));
      pack(tx, at, code, vValues[static_cast<std::size_t>(j)], keyOf(iPointType, parameter));
      at += width;
    }
    tx[frame::kPosDataLength] = static_cast<std::uint8_t>(at - frame::kHeaderSize);
    frame::Buffer rx{};
    int rxLen = 0;
    return device.SendMessage(tx, at, rx, rxLen);
  } catch (const UnknownType& u) {
    return unknownType("SetValues", u.code);
  } catch (const rt::Error& e) {
    return failureOf("SetValues", e, false);
  }
}

rt::Outcome FirmwareRequests::GetValues(qint16 iPointType, qint16 iPointNumber, qint16 iNumParams, qint16 iStartParam,
                                   std::vector<ParamValue>& vValues) {
  try {
    DeviceRequests& device = requestsOf(view_.get());
    frame::Buffer tx{};
    startRequest(tx, opcode::kReadPoint);
    putParameterHeader(tx, iPointType, iPointNumber, iNumParams, iStartParam);
    tx[frame::kPosDataLength] = kParameterHeaderLength;
    frame::Buffer rx{};
    int rxLen = 0;
    const qint16 result = device.SendMessage(tx, kPosValues, rx, rxLen);
    if (result != 0) return result;

    const int end = kivrequest::replyDataEnd(rx, rxLen);
    if (end < kPosValues)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply to opcode 167 holds no parameter header."));
    const int pointType = rx[kPosPointType];
    const int count = rx[kPosCount];
    const int first = rx[kPosFirstParameter];
    if (static_cast<std::size_t>(count) > vValues.size())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The device answered %1 values, room was made for %2.")
                                                    .arg(count)
                                                    .arg(vValues.size()));
    std::vector<ParamValue> values;
    int at = kPosValues;
    for (int j = 0; j < count; ++j) {
      const qint16 code = typeOf(paramTypes_, pointType, first + j);
      const int width = widthOf(code);
      if (width == 0) throw UnknownType{code};
      if (at + width > end)
        throw rt::Error(rt::kSubscriptOutOfRange,
                        QStringLiteral("The reply to opcode 167 counts %1 values but holds only %2 of them.")
                            .arg(count)
                            .arg(values.size()));
      values.push_back(unpack(rx, end, at, code));
      at += width;
    }
    std::copy(values.begin(), values.end(), vValues.begin());
    return 0;
  } catch (const UnknownType& u) {
    return unknownType("GetValues", u.code);
  } catch (const rt::Error& e) {
    return failureOf("GetValues", e, true);
  }
}

rt::Outcome FirmwareRequests::SendImageBlock(quint32 address, const QByteArray& bytes) {
  try {
    DeviceRequests& device = requestsOf(view_.get());
    if (bytes.size() > firmware::kMaxImageBlock)
      throw rt::Error(rt::kOverflow, QStringLiteral("A flash block holds at most %1 bytes, not %2.")
                                         .arg(firmware::kMaxImageBlock)
                                         .arg(bytes.size()));
    frame::Buffer tx{};
    startRequest(tx, opcode::kWriteMemory);
    const int n = static_cast<int>(bytes.size());
    tx[frame::kPosDataLength] = static_cast<std::uint8_t>(n + 4);
    HexConversion::put_I4(std::span<std::uint8_t>(tx.data(), tx.size()), kPosPointType, static_cast<double>(address));
    for (int i = 0; i < n; ++i) tx[static_cast<std::size_t>(kPosValues + i)] = static_cast<std::uint8_t>(bytes[i]);
    frame::Buffer rx{};
    int rxLen = 0;
    return device.SendMessage(tx, kPosValues + n, rx, rxLen);
  } catch (const rt::Error& e) {
    return failureOf("SendImageBlock", e, false);
  }
}
