// FormFuncs, parameter values: type codes and sizes, and the conversion of
// parameter bytes to text and back.
#include "dictionary/parameter_values.h"
#include "runtime/text.h"

#include "dictionary/form_funcs_values.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "ui/interaction.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace FormFuncs {
namespace {

constexpr qint64 kLastPosition = 32767;  // positions are 16-bit numbers in the device's arithmetic
const QString kDatePattern = QStringLiteral("mm/dd/yyyy hh:nn:ss");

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

// The bytes a field of this code occupies; text fields take the length.
int fieldSize(qint16 code, qint16 length) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8: return 1;
    case kDataTypeUINT16:
    case kDataTypeINT16: return 2;
    case kDataTypeUINT32:
    case kDataTypeINT32:
    case kDataTypeFL:
    case kDataTypeTIME: return 4;
    case kDataTypeDOUBLE: return 8;
    case kDataTypeTLP: return 3;
    case kDataTypeDT6: return 6;
    default: return std::max<int>(0, length);
  }
}

// A field must lie wholly inside the buffer before a byte of it is touched.
void checkField(std::size_t bufferSize, int offset, int size) {
  const qint64 end = static_cast<qint64>(offset) + size;
  if (offset < 0 || end > static_cast<qint64>(bufferSize)) {
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The value at byte %1 (%2 bytes) lies outside the buffer of %3 bytes.")
                        .arg(offset)
                        .arg(size)
                        .arg(bufferSize));
  }
  if (size > 0 && end - 1 > kLastPosition) {
    throw rt::Error(rt::kOverflow,
                    QStringLiteral("The value at byte %1 lies beyond byte %2.").arg(offset).arg(kLastPosition));
  }
}

// Date texts are read month first, the order they are shown in, so a value
// reads back as it was written in every locale; the locale's own order is
// taken when month first gives no date.
bool readDate(const QString& text, QDateTime& moment) {
  return rt::parseDateTime(text, moment, rt::DateOrder::MonthDayYear);
}

quint8 toByte(double value) {
  const double r = rt::roundHalfEven(value);
  if (!(r >= 0.0 && r <= 255.0)) throw rt::Error(rt::kOverflow);
  return static_cast<quint8>(r);
}

// Device text: one character per byte through the ANSI code page, up to the
// first zero byte; blanks are kept.
QString textField(std::span<const std::uint8_t> buffer, int offset, int size) {
  QByteArray bytes;
  for (int i = 0; i < size; ++i) {
    const std::uint8_t b = buffer[static_cast<std::size_t>(offset + i)];
    if (b == 0) break;
    bytes.append(static_cast<char>(b));
  }
  return rt::fromAnsi(bytes);
}

QString readValue(ViewAccess* view, qint16 code, int size, int offset, std::span<const std::uint8_t> buffer,
                  bool keepTlpNumbers) {
  checkField(buffer.size(), offset, size);
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN: return HexConversion::HexToUINT8(buffer, offset);
    case kDataTypeUINT16: return HexConversion::HexToUINT16(buffer, offset);
    case kDataTypeUINT32: return HexConversion::HexToUINT32(buffer, offset);
    case kDataTypeINT8: return HexConversion::HexToINT8(buffer, offset);
    case kDataTypeINT16: return HexConversion::HexToINT16(buffer, offset);
    case kDataTypeINT32: return HexConversion::HexToINT32(buffer, offset);
    case kDataTypeFL: return FormatSingle(HexConversion::HexToFLOAT(buffer, offset));
    case kDataTypeDOUBLE: return FormatDouble(HexConversion::HexToDOUBLE(buffer, offset));
    case kDataTypeTLP: {
      auto byteAt = [&](int i) { return static_cast<int>(buffer[static_cast<std::size_t>(offset + i)]); };
      const QString numeric = QStringLiteral("%1, %2, %3").arg(byteAt(0)).arg(byteAt(1)).arg(byteAt(2));
      if (keepTlpNumbers || gDisplayTLP() != 1) return numeric;
      // A TLP that cannot be named is this read's failure, never "Undefined".
      QString text = numeric;
      return TLPtoStringOrThrow(view, ParseTLPOrThrow(view, text, false), false);
    }
    case kDataTypeTIME: {
      const qint32 seconds = rt::cLng(HexConversion::HexToUINT32(buffer, offset));
      return rt::formatDateTime(ConvertSecondsSince1970ToDate(seconds), kDatePattern);
    }
    case kDataTypeDT6: {
      auto b = [&](int i) { return static_cast<int>(buffer[static_cast<std::size_t>(offset + i)]); };
      const QDate date = rt::dateSerial(b(5), b(4), b(3));
      if (!date.isValid()) throw rt::Error(rt::kInvalidArgument);
      const QDateTime value = rt::naiveDateTime(date).addSecs(b(2) * 3600 + b(1) * 60 + b(0));
      return rt::formatDateTime(value, kDatePattern);
    }
    default: return textField(buffer, offset, size);
  }
}

QByteArray littleEndian(int size, auto write) {
  QByteArray bytes(size, '\0');
  write(HexConversion::byteSpan(bytes));
  return bytes;
}

// The bytes of one field; throws when the value does not convert.
QByteArray encodeValue(ViewAccess* view, qint16 code, qint16 length, int size, const QString& text) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN: return QByteArray(1, static_cast<char>(toByte(StringToDouble(text))));
    case kDataTypeINT8: {
      qint32 v = rt::cInt(StringToDouble(text));
      // -128 to -1 take their two's complement; 128 to 255 pass as the same byte.
      if (v < -128) throw rt::Error(rt::kOverflow);
      if (v < 0) v += 256;
      return QByteArray(1, static_cast<char>(toByte(v)));
    }
    case kDataTypeUINT16: {
      qint32 v = rt::cLng(StringToDouble(text));
      if (v > 65535) v = 65535;
      const qint16 bits = v >= 32768 ? static_cast<qint16>(v - 65536) : rt::cInt(v);
      return littleEndian(2, [&](auto span) { HexConversion::put_I2(span, 0, bits); });
    }
    case kDataTypeINT16: {
      const qint16 v = rt::cInt(StringToDouble(text));
      return littleEndian(2, [&](auto span) { HexConversion::put_I2(span, 0, v); });
    }
    case kDataTypeUINT32: {
      // Values above 2147483647 are written as their unsigned pattern; one
      // beyond 4294967295 has none.
      double v = rt::roundHalfEven(StringToDouble(text));
      if (v > 4294967295.0) throw rt::Error(rt::kOverflow);
      if (v > 2147483647.0) v -= 4294967296.0;
      const qint32 bits = rt::cLng(v);
      return littleEndian(4, [&](auto span) { HexConversion::put_I4(span, 0, bits); });
    }
    case kDataTypeINT32: {
      const qint32 v = rt::cLng(StringToDouble(text));
      return littleEndian(4, [&](auto span) { HexConversion::put_I4(span, 0, v); });
    }
    case kDataTypeFL: {
      const float v = rt::cSng(StringToDouble(text));
      return littleEndian(4, [&](auto span) { HexConversion::put_F4(span, 0, v); });
    }
    case kDataTypeDOUBLE: {
      const double v = StringToDouble(text);
      return littleEndian(8, [&](auto span) { HexConversion::put_F8(span, 0, v); });
    }
    case kDataTypeTLP: {
      QString tlpText = text;
      const TLPRecord r = ParseTLPOrThrow(view, tlpText, false);
      QByteArray bytes;
      for (qint16 field : {r.PointType, r.Logical, r.Parameter}) bytes.append(static_cast<char>(toByte(field)));
      return bytes;
    }
    case kDataTypeTIME: {
      QDateTime moment;
      double number = 0.0;
      qint32 seconds;
      if (readDate(text, moment)) {
        seconds = DateToSecondsSince1970OrThrow(moment);
      } else if (rt::isNumeric(text, &number)) {
        seconds = rt::cLng(number);
      } else {
        // Never the start of 1970 in place of a date that does not read.
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("\"%1\" is neither a date nor a number.").arg(text));
      }
      return littleEndian(4, [&](auto span) { HexConversion::put_I4(span, 0, seconds); });
    }
    case kDataTypeDT6: {
      QDateTime moment;
      if (!readDate(text, moment)) {
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("\"%1\" is not a date.").arg(text));
      }
      const QDate d = moment.date();
      const QTime t = moment.time();
      // The two-digit year reads back as 1930 to 2029 only.
      if (d.year() < 1930 || d.year() > 2029) throw rt::Error(rt::kOverflow);
      QByteArray bytes;
      for (int v : {t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() % 100}) {
        bytes.append(static_cast<char>(v));
      }
      return bytes;
    }
    default: {
      if (length < 0) {
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("Invalid text length %1.").arg(length));
      }
      QByteArray bytes = rt::toAnsi(text).left(size);
      bytes.append(QByteArray(size - bytes.size(), ' '));
      return bytes;
    }
  }
}

void reportSetError(const rt::Error& e) {
  ui::msgBox(rt::errorReportText(QStringLiteral("SetParameterValue: Error "), e));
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
  try {
    const qint16 code = GetDataTypeCode(typeName, length);
    return readValue(view, code, fieldSize(code, length), offset, buffer, keepTlpNumbers);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetParameterValue Error "), e);
    return QString();
  }
}

void SetParameterValue(ViewAccess* view, const QString& typeName, qint16& length, int& offset,
                       std::span<std::uint8_t> buffer, const QString& value) {
  qint16 code = kDataTypeUnlisted;
  try {
    code = GetDataTypeCode(typeName, length);
  } catch (const rt::Error& e) {
    reportSetError(e);
    offset += std::max<int>(0, length);
    return;
  }
  const int size = fieldSize(code, length);
  try {
    const QByteArray bytes = encodeValue(view, code, length, size, value);
    checkField(buffer.size(), offset, size);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + offset);
  } catch (const rt::Error& e) {
    reportSetError(e);
  }
  offset += size;
}

}  // namespace FormFuncs
