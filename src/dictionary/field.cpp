// Field: a parameter's value with the dictionary's facts of it, and the one
// reading of a person's text back into the parameter's type.
#include "dictionary/field.h"

#include "dictionary/parameter_values.h"
#include "runtime/convert.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/format.h"

#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

QString numberText(double value, bool single) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', single ? 7 : 15);
}

bool isWholeType(qint16 code) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN:
    case kDataTypeINT8:
    case kDataTypeUINT16:
    case kDataTypeINT16:
    case kDataTypeUINT32:
    case kDataTypeINT32: return true;
    default: return false;
  }
}

bool isNumberType(ValueType type) {
  if (type.size != ValueType::ofCode(type.code, -1).size) return false;  // an AC whose code meets a number's
  return isWholeType(type.code) || type.code == kDataTypeFL || type.code == kDataTypeDOUBLE;
}

FieldLimits inclusive(double low, double high) {
  return {FieldBound{low, false}, FieldBound{high, false}};
}

QString keyText(const ParameterKey& key) {
  return QStringLiteral("TLP %1,%2,%3").arg(key.PointType).arg(key.PointNumber).arg(key.Parameter);
}

// The limits as a person reads them when the device's number is scaled.
FieldLimits shownLimits(const FieldLimits& stored, const FieldScaling& scaling) {
  if (!scaling.scales() || scaling.value1 == 0.0f) return stored;
  FieldLimits shown = stored;
  const double by = static_cast<double>(scaling.value1);
  if (shown.low) shown.low->value /= by;
  if (shown.high) shown.high->value /= by;
  if (by < 0) std::swap(shown.low, shown.high);
  return shown;
}

// A number nearer 0 than a single holds would be written as 0.
// The message gives the parameter's whole range beside its smallest number.
QString tooNearZero() {
  const double largest = static_cast<double>(std::numeric_limits<float>::max());
  return QStringLiteral("it is nearer 0 than the parameter holds (it holds 0 and values between %1 and %2; the "
                        "smallest number but 0 is %3)")
      .arg(numberText(-largest, true), numberText(largest, true),
           numberText(static_cast<double>(std::numeric_limits<float>::denorm_min()), true));
}

}  // namespace

bool FieldLimits::holds(double value) const {
  if (std::isnan(value)) return false;
  if (low && (low->exclusive ? value <= low->value : value < low->value)) return false;
  if (high && (high->exclusive ? value >= high->value : value > high->value)) return false;
  return true;
}

QString FieldLimits::text() const {
  const auto n = [](double v) { return numberText(v, false); };
  if (low && high) {
    if (!low->exclusive && !high->exclusive)
      return QStringLiteral("between %1 and %2").arg(n(low->value), n(high->value));
    return QStringLiteral("greater than %1%2 and less than %3%4")
        .arg(low->exclusive ? QString() : QStringLiteral("or equal to "), n(low->value),
             high->exclusive ? QString() : QStringLiteral("or equal to "), n(high->value));
  }
  if (low) return QStringLiteral("greater than %1%2").arg(low->exclusive ? QString() : QStringLiteral("or equal to "), n(low->value));
  if (high) return QStringLiteral("less than %1%2").arg(high->exclusive ? QString() : QStringLiteral("or equal to "), n(high->value));
  return QString();
}

QString FieldRefused::fieldText() const {
  return caption.isEmpty() ? keyText(key) : QStringLiteral("%1 (%2)").arg(caption, keyText(key));
}

QString FieldRefused::message() const {
  return QStringLiteral("The value \"%1\" of %2 was not written: %3.").arg(typed, fieldText(), reason);
}

FieldLimits typeLimits(ValueType type) {
  if (!isNumberType(type)) return {};
  switch (type.code) {
    case kDataTypeUINT8:
    case kDataTypeBIN: return inclusive(0, 255);
    case kDataTypeINT8: return inclusive(-128, 127);
    case kDataTypeUINT16: return inclusive(0, 65535);
    case kDataTypeINT16: return inclusive(-32768, 32767);
    case kDataTypeUINT32: return inclusive(0, 4294967295.0);
    case kDataTypeINT32: return inclusive(-2147483648.0, 2147483647.0);
    case kDataTypeFL: return inclusive(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    case kDataTypeDOUBLE: return inclusive(-DBL_MAX, DBL_MAX);
    default: return {};
  }
}

bool asciiOnly(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

bool Field::takesNumber() const { return isNumberType(facts_.type); }

void Field::refuse(const QString& typed, const QString& reason) const { throw FieldRefused{key_, typed, reason}; }

ParameterValue Field::valueOfText(ViewAccess* view, const QString& text) const {
  const ValueType type = facts_.type;
  if (!takesNumber()) {
    const bool date = type.code == kDataTypeTIME || type.code == kDataTypeDT6;
    if (date && !asciiOnly(text)) refuse(text, QStringLiteral("a date is typed in the digits 0 to 9"));
    // A character the device's code page has no byte for would reach it as '?'.
    if (type.isText()) {
      const QString foreign = rt::firstCharacterNotInAnsi(text);
      if (!foreign.isEmpty())
        refuse(text, QStringLiteral("the device's character set has no \"%1\" (U+%2)")
                         .arg(foreign, QString::number(foreign.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
      // The device keeps as many characters as the parameter is long and
      // cuts the rest: a longer text would be written other than it reads.
      if (type.code != kDataTypeUnlisted && type.size > 0 && rt::toAnsi(text).size() > type.size)
        refuse(text, type.size == 1 ? QStringLiteral("the parameter holds 1 character")
                                    : QStringLiteral("the parameter holds at most %1 characters").arg(type.size));
    }
    try {
      return ParameterValue::fromText(view, type, text);
    } catch (const rt::Error& e) {
      switch (type.code) {
        case kDataTypeTIME:
        case kDataTypeDT6: refuse(text, QStringLiteral("it is not a date the parameter holds"));
        case kDataTypeTLP: refuse(text, QStringLiteral("it names no TLP"));
        default: refuse(text, e.description());
      }
    }
  }
  const bool single = type.code == kDataTypeFL;
  const QString t = text.trimmed();
  if (t.isEmpty()) refuse(text, QStringLiteral("the box is empty: type a number"));
  if (!asciiOnly(t)) refuse(text, QStringLiteral("a number is typed in the digits 0 to 9"));
  double shown = 0;
  if (!rt::isNumeric(t, &shown) || !std::isfinite(shown)) refuse(text, QStringLiteral("it is not a number"));
  if (facts_.limits.any() && !facts_.limits.holds(shown))
    refuse(text, QStringLiteral("the value must be ") + facts_.limits.text());

  const FieldLimits natural = typeLimits(type);
  const auto beyondType = [&] {
    const FieldLimits range = shownLimits(natural, facts_.scaling);
    QString held = QStringLiteral("between %1 and %2").arg(numberText(range.low->value, single),
                                                            numberText(range.high->value, single));
    refuse(text, QStringLiteral("the parameter holds values %1").arg(held));
  };
  double stored = shown;
  if (facts_.scaling.scales()) stored = shown * static_cast<double>(facts_.scaling.value1);
  if (isWholeType(type.code)) {
    stored = rt::roundHalfEven(stored);
    if (!natural.holds(stored)) beyondType();
    if (!facts_.values.empty() &&
        std::find(facts_.values.begin(), facts_.values.end(), static_cast<qint64>(stored)) == facts_.values.end())
      refuse(text, QStringLiteral("it is none of the parameter's values"));
    return ParameterValue(type, static_cast<qint64>(stored));
  }
  if (!std::isfinite(stored) || !natural.holds(stored)) beyondType();
  if (single && stored != 0 && static_cast<float>(stored) == 0.0f) refuse(text, tooNearZero());
  if (single) return ParameterValue(type, static_cast<float>(stored));
  return ParameterValue(type, stored);
}

ParameterValue Field::valueOfNumber(qint64 number) const {
  const ValueType type = facts_.type;
  const QString typed = QString::number(number);
  if (!takesNumber()) return valueOfText(nullptr, typed);
  const FieldLimits natural = typeLimits(type);
  if (!natural.holds(static_cast<double>(number))) {
    refuse(typed, QStringLiteral("the parameter holds values between %1 and %2")
                      .arg(numberText(natural.low->value, false), numberText(natural.high->value, false)));
  }
  if (!facts_.values.empty() && std::find(facts_.values.begin(), facts_.values.end(), number) == facts_.values.end())
    refuse(typed, QStringLiteral("it is none of the parameter's values"));
  if (type.code == kDataTypeFL) return ParameterValue(type, static_cast<float>(number));
  if (type.code == kDataTypeDOUBLE) return ParameterValue(type, static_cast<double>(number));
  return ParameterValue(type, number);
}

ParameterValue valueForWrite(ViewAccess* view, const ParameterKey& key, ValueType type, const ParameterValue& value) {
  const QString shown = [&] {
    try {
      return value.toText(view, true);
    } catch (const rt::Error&) {
      return QString();
    }
  }();
  const auto refused = [&](int number, const QString& why) {
    return rt::Error(number, QStringLiteral("The value \"%1\" of %2 cannot be written: %3. Nothing of this write was "
                                            "sent.")
                                 .arg(shown, keyText(key), why));
  };
  if (isNumberType(type) && value.as<QString>()) {
    // A number's text: digits of other scripts or letters never pass as 0;
    // the text a float that is no number shows is that float again.
    const QString t = value.as<QString>()->trimmed();
    const bool floating = type.code == kDataTypeFL || type.code == kDataTypeDOUBLE;
    if (floating && t == QLatin1String("NaN")) {
      if (type.code == kDataTypeFL) return ParameterValue(type, std::numeric_limits<float>::quiet_NaN());
      return ParameterValue(type, std::numeric_limits<double>::quiet_NaN());
    }
    double number = 0;
    if (!t.isEmpty() && (!asciiOnly(t) || !rt::isNumeric(t, &number)))
      throw refused(rt::kTypeMismatch, QStringLiteral("it is not a number"));
    if (type.code == kDataTypeFL && number != 0 && std::isfinite(number) && static_cast<float>(number) == 0.0f)
      throw refused(rt::kOverflow, tooNearZero());
  }
  try {
    ParameterValue converted = value.convertedTo(view, type);
    static_cast<void>(converted.encode());
    return converted;
  } catch (const rt::Error& e) {
    const FieldLimits range = typeLimits(type);
    if (range.any()) {
      throw refused(e.number(), QStringLiteral("the parameter holds values between %1 and %2")
                                    .arg(numberText(range.low->value, type.code == kDataTypeFL),
                                         numberText(range.high->value, type.code == kDataTypeFL)));
    }
    throw refused(e.number(), e.description());
  }
}
