// The text of a parameter's number as a person reads it: scaled, then laid
// out with its type's decimals, in one step.
#include "dictionary/shown_value.h"

#include "runtime/format.h"
#include "runtime/number_text.h"

#include <cmath>
#include <limits>

namespace {

// The number's text after the dictionary's conversion; none when the
// conversion does not apply (no method, a divisor of 0).
std::optional<QString> scaledText(double kept, const FieldScaling& scaling) {
  if (!scaling.scales() || scaling.value1 == 0.0f) return std::nullopt;
  // The device's number is a single before it is divided, as the device's
  // own arithmetic has it.
  const float quotient = static_cast<float>(kept) / scaling.value1;
  if (!std::isfinite(quotient)) return QStringLiteral("NaN");
  if (scaling.method == 1) return rt::singleText(quotient);
  return rt::formatNumber(quotient, QStringLiteral("0.000"));
}

double numberOf(const QString& text) {
  double value = 0;
  return rt::isNumeric(text, &value) ? value : 0.0;
}

}  // namespace

QString decimalsShown(const QString& text, qint16 typeCode) {
  int places = 0;
  QString pattern;
  if (typeCode == kDataTypeFL) {
    places = 7;
    pattern = QStringLiteral("0.0######");
  } else if (typeCode == kDataTypeDOUBLE) {
    places = 15;
    pattern = QStringLiteral("0.0##############");
  } else {
    return text;
  }
  double value = 0;
  if (!rt::isNumeric(text, &value)) return text;
  return rt::formatNumber(rt::roundToDecimals(value, places), pattern);
}

std::optional<ShownNumber> shownNumber(const Field& field) {
  const ParameterValue& value = field.value();
  double kept = 0;
  QString own;
  if (const qint64* whole = value.as<qint64>()) {
    if (value.type().code == kDataTypeTIME) return std::nullopt;
    kept = static_cast<double>(*whole);
    own = QString::number(*whole);
  } else if (const float* single = value.as<float>()) {
    if (!std::isfinite(*single)) return std::nullopt;
    kept = *single;
    own = rt::singleText(*single);
  } else if (const double* dbl = value.as<double>()) {
    if (!std::isfinite(*dbl)) return std::nullopt;
    kept = *dbl;
    own = rt::doubleText(*dbl);
  } else {
    return std::nullopt;
  }
  const QString text = scaledText(kept, field.facts().scaling).value_or(own);
  return ShownNumber{decimalsShown(text, field.type().code), numberOf(text)};
}

QString scaledNumberText(const QString& text, const FieldScaling& scaling) {
  double kept = 0;
  if (!rt::isNumeric(text, &kept)) return text;
  return scaledText(kept, scaling).value_or(text);
}

QString shownNumberText(const QString& text, const FieldScaling& scaling, qint16 typeCode) {
  double kept = 0;
  if (!rt::isNumeric(text, &kept)) return text;
  return decimalsShown(scaledText(kept, scaling).value_or(text), typeCode);
}
