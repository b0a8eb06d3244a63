// Dates without time zone, calendar composition, seconds since 1970 and the
// reading of date texts in the user's locale.
#include "runtime/date_time.h"
#include "runtime/error.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>

namespace rt {
namespace {

// The first character of a format that is neither a letter nor a blank.
QString firstSeparator(const QString& format, const QString& fallback) {
  for (QChar c : format) {
    // An apostrophe quotes literal text in a Qt format, so it is no separator: "dd.MM.yyyy" gives
    // "." and "h:mm" gives ":".
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return QString(c);
  }
  return fallback;
}

bool isCLocale(const QLocale& l) { return l.language() == QLocale::C; }

// Where day, month and year stand in a date text (0, 1, 2).
struct FieldOrder {
  int day = 1, month = 0, year = 2;
};

// Ranks the places of d, M and y in the short date format: in "dd.MM.yyyy" they stand at 0, 3 and
// 6, so day is 0, month 1 and year 2. A format lacking one of them falls back to month, day, year.
FieldOrder localeDateOrder() {
  const QLocale l;
  if (isCLocale(l)) return {};
  const QString f = l.dateFormat(QLocale::ShortFormat);
  std::array<std::pair<qsizetype, char>, 3> places = {
      {{f.indexOf(u'd'), 'd'}, {f.indexOf(u'M'), 'M'}, {f.indexOf(u'y'), 'y'}}};
  for (const auto& p : places) {
    if (p.first < 0) return {};
  }
  std::sort(places.begin(), places.end());
  FieldOrder o;
  for (int i = 0; i < 3; ++i) {
    if (places[i].second == 'd') o.day = i;
    if (places[i].second == 'M') o.month = i;
    if (places[i].second == 'y') o.year = i;
  }
  return o;
}

// Only the digits 0 to 9 pass, so signs and blanks are refused, and the length limit keeps the
// callers' toInt within range.
bool allDigits(const QString& s, int minLength, int maxLength) {
  if (s.size() < minLength || s.size() > maxLength) return false;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// A year outside 0 to 99 comes back unchanged, negative ones included, so callers check the range
// afterwards.
int twoDigitYear(int year) {
  if (year >= 0 && year <= 29) return 2000 + year;
  if (year >= 30 && year <= 99) return 1900 + year;
  return year;
}

// Day, month and year from three fields in the given order.
bool dateFromFields(const QStringList& parts, const FieldOrder& o, QDate& date) {
  if (!allDigits(parts[o.day], 1, 2) || !allDigits(parts[o.month], 1, 2)) return false;
  const QString& yearText = parts[o.year];
  if (!allDigits(yearText, 1, 4) || yearText.size() == 3) return false;
  const int year = yearText.size() <= 2 ? twoDigitYear(yearText.toInt()) : yearText.toInt();
  // A four-digit text such as "0024" does not go through twoDigitYear and is refused here, not
  // read as 2024.
  if (year < 100) return false;
  date = QDate(year, parts[o.month].toInt(), parts[o.day].toInt());
  return date.isValid();
}

bool parseDatePart(const QString& text, QDate& date, DateOrder order) {
  const QString sep = dateSeparator();
  QString t = text;
  // Every accepted separator is turned into one so the fields split alike.
  for (const QString& s : {sep, QStringLiteral("-"), QStringLiteral(".")}) {
    if (!s.isEmpty() && s != QStringLiteral("/")) t.replace(s, QStringLiteral("/"));
  }
  const QStringList parts = t.split(u'/');
  if (parts.size() != 3) return false;
  // A first field of four characters settles the order, so no other order is tried when this one
  // fails.
  if (parts[0].size() == 4) return dateFromFields(parts, FieldOrder{2, 1, 0}, date);  // as 2024-01-02
  const FieldOrder locale = localeDateOrder();
  const FieldOrder monthFirst{1, 0, 2};
  const FieldOrder& first = order == DateOrder::Locale ? locale : monthFirst;
  const FieldOrder& second = order == DateOrder::Locale ? monthFirst : locale;
  // The second order is tried only when the first gives no valid date. With MonthDayYear in a
  // day-first locale, "13/02/2024" fails as month 13 and is then read as 13 February, while
  // "03/04/2024" stays 4 March.
  return dateFromFields(parts, first, date) || dateFromFields(parts, second, date);
}

bool parseTimePart(QString text, QTime& time) {
  text = text.trimmed();
  int pm = -1;  // -1: 24-hour text; 0: AM; 1: PM
  const QString upper = text.toUpper();
  if (upper.endsWith(QStringLiteral("AM")) || upper.endsWith(QStringLiteral("PM"))) {
    pm = upper.endsWith(QStringLiteral("PM")) ? 1 : 0;
    // The second trim lets "3:05 PM" and "3:05PM" read alike; a blank left behind would fail
    // allDigits.
    text = text.left(text.size() - 2).trimmed();
  }
  const QString sep = timeSeparator();
  if (!sep.isEmpty() && sep != QStringLiteral(":")) text.replace(sep, QStringLiteral(":"));
  const QStringList parts = text.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  for (const QString& p : parts) {
    if (!allDigits(p, 1, 2)) return false;
  }
  int h = parts[0].toInt();
  const int m = parts[1].toInt();
  const int s = parts.size() == 3 ? parts[2].toInt() : 0;
  if (pm >= 0) {
    if (h < 1 || h > 12) return false;
    // The remainder turns hour 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
    // 1 PM is 13.
    h = h % 12 + (pm == 1 ? 12 : 0);
  }
  time = QTime(h, m, s);
  return time.isValid();
}

}  // namespace

// UTC has no daylight-saving change, so no wall-clock time is skipped or shifted.
QDateTime naiveDateTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QDate dateSerial(int year, int month, int day) {
  const int y = twoDigitYear(year);
  if (y < 100 || y > 9999) return {};
  // Months are added from 1 January, a day every month has, so addMonths never shortens the day.
  // For 2023, month 14, day 0: 13 months on is 1 February 2024, and adding -1 day gives 31 January
  // 2024.
  const QDate d = QDate(y, 1, 1).addMonths(month - 1).addDays(static_cast<qint64>(day) - 1);
  // The carry can leave the range even when the year given was inside it, so the result is checked
  // too.
  if (!d.isValid() || d.year() < 100 || d.year() > 9999) return {};
  return d;
}

QDateTime dateFromSecondsSince1970(qint64 seconds) {
  return naiveDateTime(QDate(1970, 1, 1)).addSecs(seconds);
}

qint64 secondsSince1970(const QDateTime& value) {
  if (!value.date().isValid() || !value.time().isValid()) throw Error(kInvalidArgument);
  // The time of day counts forward from its own midnight, also before 1970: 23:59:59 on 31
  // December 1969 is -86400 + 86399 = -1.
  return QDate(1970, 1, 1).daysTo(value.date()) * 86400 + value.time().msecsSinceStartOfDay() / 1000;
}

QString dateSeparator() {
  const QLocale l;
  if (isCLocale(l)) return QStringLiteral("/");
  return firstSeparator(l.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString timeSeparator() {
  const QLocale l;
  if (isCLocale(l)) return QStringLiteral(":");
  return firstSeparator(l.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

bool parseDateTime(const QString& text, QDateTime& result, DateOrder order) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const qsizetype blank = t.indexOf(u' ');
  QDate date;
  if (!parseDatePart(blank < 0 ? t : t.left(blank), date, order)) return false;
  QTime time(0, 0);
  if (blank >= 0 && !parseTimePart(t.mid(blank + 1), time)) return false;
  // The caller's result is written only once both parts have been read, so a failed call leaves it
  // as it was.
  result = naiveDateTime(date, time);
  return true;
}

}  // namespace rt
