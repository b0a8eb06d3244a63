// Numeric conversions: rounding half to even with range checks, number texts
// and the leading number of a text.
#include "runtime/convert.h"
#include "runtime/error.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace rt {
namespace {

// A decimal number gathered from a text in a locale-free form: sign, digits,
// '.', fraction digits, 'e', exponent sign and digits, ready for from_chars.
struct DecimalText {
  std::string text;
  bool negative = false;
  bool hasDigits = false;
  // Where the first non-zero mantissa digit stands relative to the decimal
  // point (1 for the units digit), used to tell overflow from underflow.
  long long leadingDigitPlace = 0;
  bool nonZero = false;
  long long exponent = 0;
};

// Converts a gathered decimal number; a magnitude beyond the double range
// throws overflow, one below the smallest denormal gives 0.
double toDouble(const DecimalText& d) {
  double value = 0.0;
  const char* first = d.text.data();
  const char* last = first + d.text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    if (d.nonZero && d.leadingDigitPlace + d.exponent > 0) throw Error(kOverflow);
    return d.negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || std::isinf(value)) throw Error(kOverflow);
  return value;
}

constexpr long long kExponentCap = 1'000'000'000;  // saturation; far beyond any double

// Scans a decimal number from `s` starting at `i`. `skip` tells which
// characters may stand between the parts (and are passed over); `point` is
// the decimal point. On return `i` is past the last character used.
template <typename Skip>
DecimalText scanDecimal(const QString& s, qsizetype& i, QChar point, Skip skip) {
  DecimalText d;
  const qsizetype n = s.size();
  auto skipBlanks = [&] {
    while (i < n && skip(s[i])) ++i;
  };
  skipBlanks();
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    d.negative = s[i] == u'-';
    ++i;
  }
  if (d.negative) d.text.push_back('-');
  bool seenPoint = false;
  long long integerDigits = 0;
  long long fractionZeros = 0;  // zeros after the point before the first non-zero digit
  for (;;) {
    skipBlanks();
    if (i >= n) break;
    const QChar c = s[i];
    if (c >= u'0' && c <= u'9') {
      d.hasDigits = true;
      d.text.push_back(static_cast<char>(c.unicode()));
      if (!seenPoint) {
        if (d.nonZero || c != u'0') ++integerDigits;
      } else if (!d.nonZero && c == u'0') {
        ++fractionZeros;
      }
      if (c != u'0') d.nonZero = true;
      ++i;
    } else if (c == point && !seenPoint) {
      seenPoint = true;
      d.text.push_back('.');
      ++i;
    } else {
      break;
    }
  }
  d.leadingDigitPlace = integerDigits > 0 ? integerDigits : -fractionZeros;
  if (!d.hasDigits) return d;
  // An exponent counts only when at least one digit follows its letter and sign.
  qsizetype j = i;
  if (j < n && (s[j] == u'E' || s[j] == u'e')) {
    ++j;
    while (j < n && skip(s[j])) ++j;
    bool negativeExponent = false;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) {
      negativeExponent = s[j] == u'-';
      ++j;
    }
    std::string digits;
    long long exponent = 0;
    for (;;) {
      while (j < n && skip(s[j])) ++j;
      if (j >= n || s[j] < u'0' || s[j] > u'9') break;
      digits.push_back(static_cast<char>(s[j].unicode()));
      exponent = std::min(kExponentCap, exponent * 10 + (s[j].unicode() - u'0'));
      ++j;
    }
    if (!digits.empty()) {
      d.exponent = negativeExponent ? -exponent : exponent;
      d.text.push_back('e');
      if (negativeExponent) d.text.push_back('-');
      d.text += digits;
      i = j;
    }
  }
  return d;
}

// Reads "&H" hexadecimal digits from position i (just past the "&H"). At most
// four digits form a 16-bit two's-complement value, five to eight a 32-bit one.
template <typename Skip>
double scanHex(const QString& s, qsizetype& i, Skip skip) {
  const qsizetype n = s.size();
  quint64 value = 0;
  int digits = 0;
  bool leading = true;  // leading zeros do not count towards the width
  for (;;) {
    while (i < n && skip(s[i])) ++i;
    if (i >= n) break;
    const char16_t c = s[i].unicode();
    int v;
    if (c >= u'0' && c <= u'9') v = c - u'0';
    else if (c >= u'a' && c <= u'f') v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') v = c - u'A' + 10;
    else break;
    ++i;
    if (leading && v == 0) continue;
    leading = false;
    if (++digits > 8) throw Error(kOverflow);
    value = value * 16 + static_cast<quint64>(v);
  }
  if (digits <= 4) return static_cast<qint16>(static_cast<quint16>(value));
  return static_cast<qint32>(static_cast<quint32>(value));
}

bool isValBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isNever(QChar) { return false; }
bool isTextBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool startsHex(const QString& s, qsizetype i) {
  return i + 1 < s.size() && s[i] == u'&' && (s[i + 1] == u'H' || s[i + 1] == u'h');
}

// The strict parse behind the conversions from text. Returns false when the
// text is not a number; throws overflow when it is one beyond the double range.
bool parseNumber(const QString& s, double& out) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && isTextBlank(s[i])) ++i;
  if (startsHex(s, i)) {
    i += 2;
    const qsizetype start = i;
    out = scanHex(s, i, isNever);
    if (i == start) return false;
  } else {
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1) return false;
    DecimalText d = scanDecimal(s, i, point[0], isNever);
    if (!d.hasDigits) return false;
    // An 'E' that did not start a complete exponent is left unread: not a number.
    out = toDouble(d);
  }
  while (i < n && isTextBlank(s[i])) ++i;
  return i == n;
}

double numberOf(const QString& text) {
  double v = 0.0;
  if (!parseNumber(text, v)) throw Error(kTypeMismatch);
  return v;
}

}  // namespace

double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double down = std::floor(value);
  const double diff = value - down;
  if (diff < 0.5) return down;
  if (diff > 0.5) return down + 1.0;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

qint16 cInt(double value) {
  const double r = roundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) throw Error(kOverflow);
  return static_cast<qint16>(r);
}

qint32 cLng(double value) {
  const double r = roundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Error(kOverflow);
  return static_cast<qint32>(r);
}

float cSng(double value) {
  const float f = static_cast<float>(value);
  if (std::isinf(f) && std::isfinite(value)) throw Error(kOverflow);
  return f;
}

double cDbl(double value) { return value; }

qint16 cInt(const QString& text) { return cInt(numberOf(text)); }
qint32 cLng(const QString& text) { return cLng(numberOf(text)); }
float cSng(const QString& text) { return cSng(numberOf(text)); }
double cDbl(const QString& text) { return numberOf(text); }

double val(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && isValBlank(text[i])) ++i;
  if (startsHex(text, i)) {
    i += 2;
    return scanHex(text, i, isValBlank);
  }
  DecimalText d = scanDecimal(text, i, QChar(u'.'), isValBlank);
  if (!d.hasDigits) return 0.0;
  return toDouble(d);
}

}  // namespace rt
