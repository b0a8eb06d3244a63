// Number and date patterns, decimal rounding on the digits a double is shown
// with, and the numeric-text test of the user's locale.
#include "runtime/format.h"
#include "runtime/compact_number.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace rt {
namespace {

// Rounding works on decimal text instead of binary arithmetic: a magnitude is written out to 15
// significant digits, split at the point and rounded digit by digit. roundToDecimals then parses
// the digits back to a double, while formatNumber lays them out by a pattern; the two settle an
// exact half differently. Both leave the sign out of the rounding and put it back at the end.
// compactNumber picks the pattern form or the general text by width. isNumeric goes the other way,
// from locale text to a number, and formatDateTime walks its own pattern.
constexpr int kMaxPlaces = 30;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A non-negative number as decimal digits.
struct Digits {
  std::string whole;
  std::string fraction;
};

// The magnitude's decimal digits to 15 significant digits (the precision a
// double is shown with, so the noise of its binary form never shows), split
// into whole digits and at least `places` + 1 decimals.
Digits decimalDigits(double magnitude, int places) {
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific,
                                 kDoubleDigits - 1);
  const std::string s(buf.data(), res.ptr);
  const auto e = s.find('e');
  std::string mantissa;
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') mantissa.push_back(s[i]);
  }
  const int exponent = std::stoi(s.substr(e + 1));
  Digits d;
  if (exponent >= 0) {
    // The exponent places the split: 1234.5 is written 1.23450000000000e+03, so four digits are
    // whole and the other eleven are decimals. From 1E+15 on the 15 digits run out and zeros fill
    // the whole part.
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() < wholeDigits) mantissa.append(wholeDigits - mantissa.size(), '0');
    d.whole = mantissa.substr(0, wholeDigits);
    d.fraction = mantissa.substr(wholeDigits);
  } else {
    d.whole.assign(1, '0');  // assign, not = "0": this compiler warns of a false overlap there
    // 0.05 has exponent -2, so one zero goes before the mantissa and the fraction starts "05".
    d.fraction.assign(static_cast<std::size_t>(-exponent - 1), '0');
    d.fraction += mantissa;
  }
  // The decimal after the last kept one is what roundedDigits decides on, so it must exist even
  // when the digits end earlier.
  const auto wanted = static_cast<std::size_t>(places) + 1;
  if (d.fraction.size() < wanted) d.fraction.resize(wanted, '0');
  return d;
}

// Adds one unit in the last place of whole + kept decimals.
void incrementLast(std::string& whole, std::string& kept) {
  for (auto i = kept.size(); i-- > 0;) {
    if (kept[i] != '9') {
      ++kept[i];
      return;
    }
    kept[i] = '0';
  }
  for (auto i = whole.size(); i-- > 0;) {
    if (whole[i] != '9') {
      ++whole[i];
      return;
    }
    whole[i] = '0';
  }
  // The carry ran through every digit: 9.996 at two places keeps "99", which turns to "00", the
  // whole "9" turns to "0", and this 1 makes it 10.00.
  whole.insert(whole.begin(), '1');
}

enum class Halves { ToEven, AwayFromZero };

// Rounds the magnitude's decimal digits to `places` decimals.
Digits roundedDigits(double magnitude, int places, Halves halves) {
  Digits d = decimalDigits(magnitude, places);
  std::string kept = d.fraction.substr(0, static_cast<std::size_t>(places));
  const char next = d.fraction[static_cast<std::size_t>(places)];
  bool up = next > '5';
  if (next == '5') {
    // A 5 is an exact half only when nothing but zeros follows it. At three places 0.0625 is one,
    // giving 0.062 with ToEven and 0.063 with AwayFromZero; 0.06251 goes up either way.
    const bool restZero = d.fraction.find_first_not_of('0', static_cast<std::size_t>(places) + 1) == std::string::npos;
    if (!restZero || halves == Halves::AwayFromZero) {
      up = true;
    } else {
      // With no decimals kept, the last whole digit decides: 2.5 gives 2 and 3.5 gives 4.
      const char last = kept.empty() ? d.whole.back() : kept.back();
      up = (last - '0') % 2 == 1;
    }
  }
  if (up) incrementLast(d.whole, kept);
  d.fraction = kept;
  return d;
}

}  // namespace

bool isNumeric(const QString& text, double* value) {
  const QLocale locale;
  const QString point = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  QString t = text;
  // Thousands separators stand only between digits of the whole part; they
  // are dropped before the strict conversion.
  if (!t.trimmed().startsWith(u'&') && group.size() == 1 && group != point) {
    QString stripped;
    bool inWholePart = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
      const QChar c = t[i];
      if (c == point.front() || c == u'e' || c == u'E') inWholePart = false;
      // The neighbours are read from the unstripped text, so with a comma as separator "1,234"
      // becomes "1234" but "1,,2" keeps both commas. The size of the groups is not checked: "1,2"
      // becomes "12".
      if (inWholePart && c == group.front() && i > 0 && isAsciiDigit(t[i - 1]) && i + 1 < t.size() &&
          isAsciiDigit(t[i + 1])) {
        continue;
      }
      stripped += c;
    }
    t = stripped;
  }
  try {
    const double v = cDbl(t);
    // Stored only once the conversion has succeeded, so a caller's variable keeps its old value
    // when the text is refused.
    if (value) *value = v;
    return true;
  } catch (const Error&) {
    return false;
  }
}

double roundToDecimals(double value, int places) {
  if (places < 0 || places > kMaxPlaces) throw Error(kInvalidArgument);
  if (!std::isfinite(value)) return value;
  const Digits d = roundedDigits(std::fabs(value), places, Halves::ToEven);
  // std::from_chars takes "." whatever the locale is, so the locale's decimal point must not be
  // used here. The added "0" leaves a digit after the point when `places` is 0.
  const std::string s = d.whole + "." + d.fraction + "0";
  double r = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), r);
  return value < 0 ? -r : r;
}

QString compactNumber(double value, const QString& pattern, int widest) {
  if (!std::isfinite(value)) return generalNumberText(value, kDoubleDigits);
  // The pattern's whole digits alone pass the width from 1E+widest on.
  if (std::fabs(value) < std::pow(10.0, widest)) {
    QString text = formatNumber(value, pattern);
    // The width counts the sign and the decimal point too. The general text used otherwise is not
    // measured: 123456.7 with "0.00" and a width of 6 comes out as "123456.7".
    if (text.size() <= widest) return text;
  }
  return generalNumberText(value, kDoubleDigits);
}

QString formatNumber(double value, const QString& pattern) {
  int minWhole = 0;
  int minFraction = 0;
  int maxFraction = 0;
  bool hasPoint = false;
  for (QChar c : pattern) {
    if (c == u'.' && !hasPoint) {
      hasPoint = true;
    } else if (c == u'0' || c == u'#') {
      if (!hasPoint) {
        if (c == u'0') ++minWhole;
      } else {
        ++maxFraction;
        // The last '0' place sets the minimum, so a '#' before it is shown as well: "0.#0" always
        // gives two decimals.
        if (c == u'0') minFraction = maxFraction;
      }
    } else {
      throw Error(kInvalidArgument, QStringLiteral("Unsupported number pattern \"%1\"").arg(pattern));
    }
  }
  if (maxFraction > kMaxPlaces) throw Error(kInvalidArgument);
  if (!std::isfinite(value)) return generalNumberText(value, kDoubleDigits);

  Digits d = roundedDigits(std::fabs(value), maxFraction, Halves::AwayFromZero);
  const auto firstNonZero = d.whole.find_first_not_of('0');
  // The digits carry a "0" for values below 1; dropping it lets the pattern decide. 0.5 gives ".5"
  // with "#.0" and "0.5" with "0.0".
  d.whole = firstNonZero == std::string::npos ? std::string() : d.whole.substr(firstNonZero);
  if (static_cast<int>(d.whole.size()) < minWhole) d.whole.insert(0, minWhole - d.whole.size(), '0');
  while (static_cast<int>(d.fraction.size()) > minFraction && d.fraction.back() == '0') d.fraction.pop_back();

  // Tested after rounding, so -0.004 with "0.00" gives "0.00" without a sign.
  const bool nonZero = (d.whole + d.fraction).find_first_not_of('0') != std::string::npos;
  QString text;
  if (value < 0 && nonZero) text += QLatin1Char('-');
  text += QString::fromLatin1(d.whole.data(), static_cast<qsizetype>(d.whole.size()));
  // The point follows the pattern, not the digits left: 2 with "0.##" keeps its point and ends in
  // it.
  if (hasPoint) {
    text += QLocale().decimalPoint();
    text += QString::fromLatin1(d.fraction.data(), static_cast<qsizetype>(d.fraction.size()));
  }
  return text;
}

QString formatDateTime(const QDateTime& value, const QString& pattern) {
  const QDate date = value.date();
  const QTime time = value.time();
  auto number = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
  QString text;
  bool afterHour = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    const QChar lower = c.toLower();
    if (QStringLiteral("ymdhns").contains(lower)) {
      qsizetype run = 1;
      while (i + run < pattern.size() && pattern[i + run].toLower() == lower) ++run;
      const int width = run >= 2 ? 2 : 1;
      switch (lower.unicode()) {
        case u'y':
          text += run >= 3 ? number(date.year(), 4) : number(date.year() % 100, 2);
          break;
        case u'm':
          text += afterHour ? number(time.minute(), width) : number(date.month(), width);
          break;
        case u'd': text += number(date.day(), width); break;
        case u'h': text += number(time.hour(), width); break;
        case u'n': text += number(time.minute(), width); break;
        case u's': text += number(time.second(), width); break;
      }
      // Only another letter place changes this, not the characters between: in "hh:mm" the mm is
      // minutes, in "hh:nn mm" it is the month.
      afterHour = lower == u'h';
      i += run;
      continue;
    }
    if (c == u'/') {
      text += dateSeparator();
    } else if (c == u':') {
      text += timeSeparator();
    } else {
      text += c;
    }
    ++i;
  }
  return text;
}

}  // namespace rt
