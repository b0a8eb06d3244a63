// FormFuncs, parameter values: type codes and sizes, and the conversion of
// parameter bytes to text and back.
#include "dictionary/parameter_values.h"
#include "runtime/text.h"

#include "dictionary/parameter_value.h"
#include "runtime/error.h"
#include "runtime/failure.h"

#include <algorithm>
#include <array>

namespace FormFuncs {
namespace {

struct NamedType {
  const char* name;
  qint16 code;
  qint16 size;  // 0: the caller's length
};

// Tried in order; the first match wins.
constexpr std::array<NamedType, 16> kTypes = {{
    {"BIN", kDataTypeBIN, 1},
    {"BN", kDataTypeBIN, 1},
    {"UINT8", kDataTypeUINT8, 1},
    {"UINT16", kDataTypeUINT16, 2},
    {"UINT32", kDataTypeUINT32, 4},
    {"INT8", kDataTypeINT8, 1},
    {"INT16", kDataTypeINT16, 2},
    {"INT32", kDataTypeINT32, 4},
    {"FL", kDataTypeFL, 4},
    {"FLP", kDataTypeFL, 4},
    {"DOUBLE", kDataTypeDOUBLE, 8},
    {"TLP", kDataTypeTLP, 3},
    {"AC", kDataTypeACBase, 0},
    {"HOURMINUTE", kDataTypeUINT16, 2},
    {"TIME", kDataTypeTIME, 4},
    {"DT6", kDataTypeDT6, 6},
}};

rt::Outcome setRefused(const rt::Error& e) {
  return {-1, rt::Failure{rt::FailureKind::ValueRefused, e.number(),
                          rt::errorReportText(QStringLiteral("SetParameterValue: Error "), e), 0, 0}};
}

}  // namespace

qint16 GetDataTypeCode(const QString& typeName, qint16& length) {
  const QString name = rt::trimBlanks(typeName).toUpper();
  for (const NamedType& t : kTypes) {
    if (name != QLatin1String(t.name)) continue;
    if (t.size == 0) {  // AC: the code carries the length
      const qint32 code = kDataTypeACBase + static_cast<qint32>(length);
      if (code > 32767) throw rt::Error(rt::kOverflow);
      return static_cast<qint16>(code);
    }
    length = t.size;
    return t.code;
  }
  return kDataTypeUnlisted;
}

QString GetParameterValue(ViewAccess* view, const QString& typeName, qint16& length, int offset,
                          std::span<const std::uint8_t> buffer, bool keepTlpNumbers) {
  const qint16 given = length;
  const qint16 code = GetDataTypeCode(typeName, length);
  return ParameterValue::decode(ValueType::ofCode(code, given), buffer, offset).toText(view, keepTlpNumbers);
}

rt::Outcome SetParameterValue(ViewAccess* view, const QString& typeName, qint16& length, int& offset,
                              std::span<std::uint8_t> buffer, const QString& value) {
  qint16 code = kDataTypeUnlisted;
  try {
    code = GetDataTypeCode(typeName, length);
  } catch (const rt::Error& e) {
    offset += std::max<int>(0, length);
    return setRefused(e);
  }
  return SetParameterValue(view, ValueType::ofCode(code, length), offset, buffer, ParameterValue::text(value));
}

ParameterValue GetParameterValue(const QString& typeName, qint16 length, int offset,
                                 std::span<const std::uint8_t> buffer) {
  return GetParameterValue(ValueType::of(typeName, length), offset, buffer);
}

ParameterValue GetParameterValue(ValueType type, int offset, std::span<const std::uint8_t> buffer) {
  return ParameterValue::decode(type, buffer, offset);
}

rt::Outcome SetParameterValue(ViewAccess* view, ValueType type, int& offset, std::span<std::uint8_t> buffer,
                              const ParameterValue& value) {
  rt::Outcome outcome;
  try {
    value.convertedTo(view, type).put(buffer, offset);
  } catch (const rt::Error& e) {
    outcome = setRefused(e);
  }
  offset += std::max<int>(0, type.size);
  return outcome;
}

}  // namespace FormFuncs
