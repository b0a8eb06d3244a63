// General number text: correctly rounded decimal digits from std::to_chars,
// laid out in plain or exponent form.
#include "runtime/number_text.h"
#include "runtime/error.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rt {

// The value is written once in scientific form, and its digits and decimal exponent are then laid
// out again as plain or exponent text. NaN, the infinities and zero return early, so the layout
// below deals only with finite, non-zero values. The sign is left out of the digits and written
// first.
QString generalNumberText(double value, int significantDigits) {
  if (significantDigits < 1 || significantDigits > 17) throw Error(kInvalidArgument);
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (value == 0.0) return QStringLiteral("0");

  // Scientific form with the wanted digits, e.g. "-1.234568e+07"; the rounding
  // is done on the exact binary value, and may carry into the exponent.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                 significantDigits - 1);
  const std::string sci(buf, res.ptr);
  const auto ePos = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  // Read after rounding, so a carry counts: 9999999.6 at 7 digits becomes 1.000000e+07, and its
  // exponent 7 selects the exponent form, "1E+07".
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const QString point = QLocale().decimalPoint();
  QString text;
  if (value < 0) text += QLatin1Char('-');
  const auto n = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= significantDigits) {
    text += QLatin1Char(digits[0]);
    if (n > 1) text += point + QString::fromLatin1(digits.data() + 1, n - 1);
    text += QLatin1Char('E');
    text += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    if (n <= whole) {
      // Zeros stripped from the digits are put back here: 1500 is "15" with exponent 3, so two
      // zeros fill its four whole places.
      text += QString::fromLatin1(digits.data(), n) + QString(whole - n, QLatin1Char('0'));
    } else {
      text += QString::fromLatin1(digits.data(), whole) + point + QString::fromLatin1(digits.data() + whole, n - whole);
    }
  } else {
    // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
    text += QLatin1Char('0') + point + QString(-exponent - 1, QLatin1Char('0')) + QString::fromLatin1(digits.data(), n);
  }
  return text;
}

// Widening to double is exact but exposes the single's binary error: 0.1f would read
// 0.100000001490116 at 15 digits, and 7 digits give "0.1".
QString singleText(float value) { return generalNumberText(static_cast<double>(value), kSingleDigits); }
QString doubleText(double value) { return generalNumberText(value, kDoubleDigits); }

}  // namespace rt
