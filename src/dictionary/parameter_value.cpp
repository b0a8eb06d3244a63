// ParameterValue: a parameter's value decoded from its bytes or read from a
// text, encoded back to the bytes, and shown as text, in one place.
#include "dictionary/parameter_value.h"

#include "dictionary/form_funcs_values.h"
#include "link/device_text.h"
#include "dictionary/options.h"
#include "dictionary/read_failed_mark.h"
#include "dictionary/tlp_text.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kLastPosition = 32767;  // positions are 16-bit numbers in the device's arithmetic
const QString kDatePattern = QStringLiteral("mm/dd/yyyy hh:nn:ss");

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

// The field's bits, least significant byte first.
quint64 littleEndianBits(std::span<const std::uint8_t> buffer, int offset, int width) {
  quint64 bits = 0;
  for (int i = width - 1; i >= 0; --i) bits = (bits << 8) | buffer[static_cast<std::size_t>(offset + i)];
  return bits;
}

qint64 signExtended(quint64 bits, int width) {
  const int unused = 64 - 8 * width;
  return static_cast<qint64>(bits << unused) >> unused;
}

QByteArray littleEndianBytes(quint64 bits, int width) {
  QByteArray bytes(width, '\0');
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

quint8 toByte(double value) {
  const double r = rt::roundHalfEven(value);
  if (!(r >= 0.0 && r <= 255.0)) throw rt::Error(rt::kOverflow);
  return static_cast<quint8>(r);
}

// Date texts are read month first, the order they are shown in, so a value
// reads back as it was written in every locale; the locale's own order is
// taken when month first gives no date.
bool readDate(const QString& text, QDateTime& moment) {
  return rt::parseDateTime(text, moment, rt::DateOrder::MonthDayYear);
}

// The general text of a single or double as a device field holds it: every
// pattern with all exponent bits set (the infinities too) is "NaN".
QString singleShown(float value) {
  return std::isfinite(value) ? FormFuncs::FormatSingle(rt::singleText(value)) : QStringLiteral("NaN");
}
QString doubleShown(double value) {
  return std::isfinite(value) ? FormFuncs::FormatDouble(rt::doubleText(value)) : QStringLiteral("NaN");
}

// "5, 4, 13".
QString tlpNumbers(const TLPRecord& tlp) {
  return QStringLiteral("%1, %2, %3").arg(tlp.PointType).arg(tlp.Logical).arg(tlp.Parameter);
}

// Device text: one character per byte through the ANSI code page, up to the
// first zero byte; blanks are kept.
QString deviceText(const QByteArray& bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  return rt::fromAnsi(zero < 0 ? bytes : bytes.left(zero));
}

}  // namespace

// ---- ValueType ---------------------------------------------------------------

ValueType ValueType::of(const QString& typeName, qint16 length) {
  const qint16 given = length;
  return ofCode(FormFuncs::GetDataTypeCode(typeName, length), given);
}

ValueType ValueType::ofCode(qint16 code, qint16 length) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8: return {code, 1};
    case kDataTypeUINT16:
    case kDataTypeINT16: return {code, 2};
    case kDataTypeUINT32:
    case kDataTypeINT32:
    case kDataTypeFL:
    case kDataTypeTIME: return {code, 4};
    case kDataTypeDOUBLE: return {code, 8};
    case kDataTypeTLP: return {code, 3};
    case kDataTypeDT6: return {code, 6};
    default: return {code, length};
  }
}

bool ValueType::isText() const {
  // Every code without a fixed size is a text's (AC carries its length in
  // the code) or an unlisted type's.
  return ofCode(code, -1).size == -1;
}

// ---- bytes -------------------------------------------------------------------

ParameterValue ParameterValue::decode(ValueType type, std::span<const std::uint8_t> buffer, int offset) {
  const int size = std::max<int>(0, type.size);
  checkField(buffer.size(), offset, size);
  auto byteAt = [&](int i) { return static_cast<int>(buffer[static_cast<std::size_t>(offset + i)]); };
  switch (type.code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeUINT16:
    case kDataTypeUINT32:
    case kDataTypeTIME: return {type, static_cast<qint64>(littleEndianBits(buffer, offset, size))};
    case kDataTypeINT8:
    case kDataTypeINT16:
    case kDataTypeINT32: return {type, signExtended(littleEndianBits(buffer, offset, size), size)};
    case kDataTypeFL:
      return {type, std::bit_cast<float>(static_cast<quint32>(littleEndianBits(buffer, offset, 4)))};
    case kDataTypeDOUBLE: return {type, std::bit_cast<double>(littleEndianBits(buffer, offset, 8))};
    case kDataTypeTLP:
      return {type, TLPRecord{static_cast<qint16>(byteAt(0)), static_cast<qint16>(byteAt(1)),
                              static_cast<qint16>(byteAt(2))}};
    case kDataTypeDT6: {
      const QDate date = rt::dateSerial(byteAt(5), byteAt(4), byteAt(3));
      if (!date.isValid()) throw rt::Error(rt::kInvalidArgument);
      return {type, rt::naiveDateTime(date).addSecs(byteAt(2) * 3600 + byteAt(1) * 60 + byteAt(0))};
    }
    default: {
      const QByteArray bytes(reinterpret_cast<const char*>(buffer.data()) + offset, size);
      if (type.code == kDataTypeUnlisted) return {type, bytes};
      return {type, deviceText(bytes)};
    }
  }
}

QByteArray ParameterValue::encode() const {
  const int size = std::max<int>(0, type_.size);
  if (const auto* n = as<qint64>()) {
    // Whole numbers are held as their field reads back; a signed field keeps
    // its two's complement.
    return littleEndianBytes(static_cast<quint64>(*n), size);
  }
  if (const auto* f = as<float>()) return littleEndianBytes(std::bit_cast<quint32>(*f), 4);
  if (const auto* d = as<double>()) return littleEndianBytes(std::bit_cast<quint64>(*d), 8);
  if (const auto* tlp = as<TLPRecord>()) {
    QByteArray bytes;
    for (qint16 field : {tlp->PointType, tlp->Logical, tlp->Parameter}) bytes.append(static_cast<char>(toByte(field)));
    return bytes;
  }
  if (const auto* moment = as<QDateTime>()) {
    const QDate d = moment->date();
    const QTime t = moment->time();
    // The two-digit year reads back as 1930 to 2029 only.
    if (d.year() < 1930 || d.year() > 2029) throw rt::Error(rt::kOverflow);
    QByteArray bytes;
    for (int v : {t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() % 100}) {
      bytes.append(static_cast<char>(v));
    }
    return bytes;
  }
  const auto padded = [size](QByteArray bytes) {
    bytes = bytes.left(size);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
  };
  if (const auto* text = as<QString>()) return padded(rt::toAnsi(*text));
  if (const auto* bytes = as<QByteArray>()) return padded(*bytes);
  throw rt::Error(rt::kInvalidArgument, QStringLiteral("The value holds nothing to write."));
}

void ParameterValue::put(std::span<std::uint8_t> buffer, int offset) const {
  const QByteArray bytes = encode();
  checkField(buffer.size(), offset, static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.begin() + offset);
}

// ---- text --------------------------------------------------------------------

QString ParameterValue::toText(ViewAccess* view, bool keepTlpNumbers) const {
  if (isEmpty()) return QString();
  if (isReadFailed()) return kTlpReadFailed;
  if (const auto* n = as<qint64>()) {
    if (type_.code == kDataTypeTIME) {
      const qint32 seconds = rt::cLng(static_cast<double>(*n));
      return rt::formatDateTime(FormFuncs::ConvertSecondsSince1970ToDate(seconds), kDatePattern);
    }
    return QString::number(*n);
  }
  if (const auto* f = as<float>()) return singleShown(*f);
  if (const auto* d = as<double>()) return doubleShown(*d);
  if (const auto* tlp = as<TLPRecord>()) {
    if (keepTlpNumbers || gDisplayTLP() != 1) return tlpNumbers(*tlp);
    // A TLP that cannot be named is this read's failure, never "Undefined".
    return FormFuncs::TLPtoStringOrThrow(view, *tlp, false);
  }
  if (const auto* moment = as<QDateTime>()) return rt::formatDateTime(*moment, kDatePattern);
  if (const auto* text = as<QString>()) return *text;
  return deviceText(*as<QByteArray>());
}

ParameterValue ParameterValue::fromText(ViewAccess* view, ValueType type, const QString& text) {
  switch (type.code) {
    case kDataTypeUINT8:
    case kDataTypeBIN: return {type, static_cast<qint64>(toByte(FormFuncs::StringToDouble(text)))};
    case kDataTypeINT8: {
      // -128 to 255: 128 to 255 pass as the byte of the same pattern.
      const qint32 v = rt::cInt(FormFuncs::StringToDouble(text));
      if (v < -128) throw rt::Error(rt::kOverflow);
      static_cast<void>(toByte(v < 0 ? v + 256 : v));
      return {type, static_cast<qint64>(v > 127 ? v - 256 : v)};
    }
    case kDataTypeUINT16: {
      // Above 65535 the field holds 65535; -32768 to -1 pass as their pattern.
      qint32 v = rt::cLng(FormFuncs::StringToDouble(text));
      if (v > 65535) v = 65535;
      if (v < 32768) static_cast<void>(rt::cInt(v));
      return {type, static_cast<qint64>(v & 0xFFFF)};
    }
    case kDataTypeINT16: return {type, static_cast<qint64>(rt::cInt(FormFuncs::StringToDouble(text)))};
    case kDataTypeUINT32: {
      // Values above 2147483647 are the unsigned pattern; one beyond
      // 4294967295 has none; -2147483648 to -1 pass as their pattern.
      double v = rt::roundHalfEven(FormFuncs::StringToDouble(text));
      if (v > 4294967295.0) throw rt::Error(rt::kOverflow);
      if (v > 2147483647.0) v -= 4294967296.0;
      return {type, static_cast<qint64>(static_cast<quint32>(rt::cLng(v)))};
    }
    case kDataTypeINT32: return {type, static_cast<qint64>(rt::cLng(FormFuncs::StringToDouble(text)))};
    case kDataTypeFL: return {type, rt::cSng(FormFuncs::StringToDouble(text))};
    case kDataTypeDOUBLE: return {type, FormFuncs::StringToDouble(text)};
    case kDataTypeTLP: {
      QString tlpText = text;
      return {type, FormFuncs::ParseTLPOrThrow(view, tlpText, false)};
    }
    case kDataTypeTIME: {
      QDateTime moment;
      double number = 0.0;
      qint32 seconds;
      if (readDate(text, moment)) {
        seconds = FormFuncs::DateToSecondsSince1970OrThrow(moment);
      } else if (rt::isNumeric(text, &number)) {
        seconds = rt::cLng(number);
      } else {
        // Never the start of 1970 in place of a date that does not read.
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("\"%1\" is neither a date nor a number.").arg(text));
      }
      return {type, static_cast<qint64>(static_cast<quint32>(seconds))};
    }
    case kDataTypeDT6: {
      QDateTime moment;
      if (!readDate(text, moment)) {
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("\"%1\" is not a date.").arg(text));
      }
      if (moment.date().year() < 1930 || moment.date().year() > 2029) throw rt::Error(rt::kOverflow);
      return {type, moment};
    }
    default:
      if (type.size < 0) {
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("Invalid text length %1.").arg(type.size));
      }
      if (type.code == kDataTypeUnlisted) return {type, rt::toAnsi(text)};
      return {type, text};
  }
}

ParameterValue ParameterValue::convertedTo(ViewAccess* view, ValueType type) const {
  if (type_ == type && !as<QString>()) return *this;
  if (type_ == type && type.isText()) return *this;
  return fromText(view, type, toText(view, true));
}

// ---- the file's row -------------------------------------------------------------

QString ParameterValue::fileRowText() const {
  if (const auto* tlp = as<TLPRecord>()) return tlpNumbers(*tlp);
  return toText(nullptr, true);
}

ParameterValue ParameterValue::fromFileRow(ValueType type, const QString& text) {
  try {
    ParameterValue value = fromText(nullptr, type, text);
    if (value.fileRowText() == text) return value;
  } catch (const rt::Error&) {
    // A row that does not read as its type is kept as the file holds it.
  }
  return ParameterValue::text(text, type);
}

// ---- the system's text form ------------------------------------------------------

QString displayText(ViewAccess* view, const ParameterEntry& entry) {
  const ParameterValue& value = entry.value;
  const ParameterKey& key = entry.key;
  const auto manualWhereUndefined = [&](const QString& named) {
    return KivReadWriteSupport::ChangeUndefinedToManual(QStringLiteral("TLP"), key.PointType, key.Parameter, named);
  };
  if (value.type().isTlp() && gDisplayTLP() == 1) {
    // A TLP row kept as the file holds it is read and named again.
    if (const auto* text = value.as<QString>()) {
      const TLPRecord tlp = FormFuncs::ParseTLP(view, *text, false);
      return manualWhereUndefined(FormFuncs::TLPtoString(view, tlp, false));
    }
  }
  try {
    const QString text = value.toText(view, false);
    return value.as<TLPRecord>() ? manualWhereUndefined(text) : text;
  } catch (const rt::Error&) {
    return QString();
  }
}

qint16 wholeNumberOf(const ParameterValue& value) {
  const qint64* n = value.as<qint64>();
  // A TIME's text is its date, not its seconds.
  if (n && value.type().code != kDataTypeTIME) return rt::cInt(static_cast<double>(*n));
  return rt::cInt(value.fileRowText());
}

double leadingNumberOf(const ParameterValue& value) {
  if (const qint64* n = value.as<qint64>(); n && value.type().code != kDataTypeTIME) return static_cast<double>(*n);
  return rt::val(value.fileRowText());
}
