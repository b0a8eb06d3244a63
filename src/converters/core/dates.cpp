#include "converters/core/dates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

namespace conv {

namespace {

bool isC(const QLocale& l) { return l.language() == QLocale::C; }

// The short date format of the user's locale, as the collector writes it.
QString shortDateFormat(const QLocale& l) {
  return isC(l) ? QStringLiteral("M/d/yyyy") : l.dateFormat(QLocale::ShortFormat);
}

// The format without its quoted literal text.
QString withoutQuotes(const QString& format) {
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted) out += c;
  }
  return out;
}

// The characters a date of the format may hold besides its digits: every
// character of the format but its field letters, the quoted text's included.
QString literalsOf(const QString& format) {
  QString out = QStringLiteral(" /-.,");
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || !c.isLetter()) out += c;
  }
  return out;
}

struct Order {
  int day = 1, month = 0, year = 2;
};

// Day, month and year in the order of the format (month first in the C locale).
Order orderOf(const QString& format) {
  const QString f = withoutQuotes(format);
  std::array<std::pair<qsizetype, char>, 3> at{{{f.indexOf(u'd'), 'd'}, {f.indexOf(u'M'), 'M'}, {f.indexOf(u'y'), 'y'}}};
  for (const auto& p : at)
    if (p.first < 0) return {};
  std::sort(at.begin(), at.end());
  Order o;
  for (int i = 0; i < 3; ++i) {
    if (at[i].second == 'd') o.day = i;
    if (at[i].second == 'M') o.month = i;
    if (at[i].second == 'y') o.year = i;
  }
  return o;
}

bool digits(const QString& s, int low, int high) {
  if (s.size() < low || s.size() > high) return false;
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits of any script as ASCII digits; the direction marks some locales
// put between a date's fields dropped.
QString plainDigits(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.category() == QChar::Other_Format) continue;
    if (c.category() == QChar::Number_DecimalDigit && c.digitValue() >= 0)
      out += QChar(u'0' + c.digitValue());
    else
      out += c;
  }
  return out;
}

bool dateFrom(const QStringList& parts, const Order& o, QDate& date) {
  if (!digits(parts[o.day], 1, 2) || !digits(parts[o.month], 1, 2)) return false;
  const QString& y = parts[o.year];
  if (!digits(y, 1, 4) || y.size() == 3) return false;
  int year = y.toInt();
  if (y.size() <= 2) year += year <= 29 ? 2000 : 1900;
  if (year < 100) return false;
  date = QDate(year, parts[o.month].toInt(), parts[o.day].toInt());
  return date.isValid();
}

bool datePart(const QString& t, QDate& date) {
  const QLocale l;
  const QString format = shortDateFormat(l);
  const QString allowed = literalsOf(format) + (isC(l) ? QString() : literalsOf(QStringLiteral("M/d/yyyy")));
  // The three numbers of the date, whatever stands between them.
  QStringList parts;
  QString number;
  for (QChar c : t) {
    if (c >= u'0' && c <= u'9') {
      number += c;
      continue;
    }
    if (!allowed.contains(c) && !c.isSpace()) return false;
    if (!number.isEmpty()) parts << number;
    number.clear();
  }
  if (!number.isEmpty()) parts << number;
  if (parts.size() != 3) return false;
  if (parts[0].size() == 4) return dateFrom(parts, Order{2, 1, 0}, date);
  const Order first = orderOf(format);
  Order other = first;  // day and month the other way round
  std::swap(other.day, other.month);
  return dateFrom(parts, first, date) || dateFrom(parts, other, date);
}

bool timePart(QString t, QTime& time, int pm) {
  t = t.trimmed();
  const QLocale l;
  const QString f = isC(l) ? QString() : l.timeFormat(QLocale::ShortFormat);
  for (QChar c : f)
    if (!c.isLetter() && !c.isSpace() && c != u'\'' && c != u':') {
      t.replace(c, u':');
      break;
    }
  const QStringList parts = t.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  for (const QString& p : parts)
    if (!digits(p, 1, 2)) return false;
  int h = parts[0].toInt();
  if (pm >= 0) {
    if (h < 1 || h > 12) return false;
    h = h % 12 + (pm == 1 ? 12 : 0);
  }
  time = QTime(h, parts[1].toInt(), parts.size() == 3 ? parts[2].toInt() : 0);
  return time.isValid();
}

}  // namespace

bool parseDateTime(const QString& text, QDateTime& result) {
  QString t = plainDigits(text).trimmed();
  if (t.isEmpty()) return false;
  // The ISO form "2024-01-02T03:04:05".
  if (t.size() > 10 && t.at(10) == u'T' && t.at(4) == u'-') t[10] = u' ';
  // The time is the last word (before an AM or PM): the date may hold blanks.
  QStringList words = t.split(u' ', Qt::SkipEmptyParts);
  int pm = -1;
  if (words.size() > 1) {
    const QString last = words.last().toUpper();
    if (last == QLatin1String("AM") || last == QLatin1String("PM")) {
      pm = last == QLatin1String("PM") ? 1 : 0;
      words.removeLast();
    }
  }
  QString timeText;
  if (words.size() > 1 && words.last().size() >= 3 && words.last().at(0).isDigit() &&
      words.last().contains(QRegularExpression(QStringLiteral("^\\d{1,2}\\D\\d{1,2}(\\D\\d{1,2})?$")))) {
    timeText = words.takeLast();
  } else if (pm >= 0) {
    return false;
  }
  QDate date;
  if (!datePart(words.join(u' '), date)) return false;
  QTime time(0, 0);
  if (!timeText.isEmpty() && !timePart(timeText, time, pm)) return false;
  result = QDateTime(date, time, Qt::UTC);
  return true;
}

DateParts SplitDateTime(QString& dateText) {
  dateText = dateText.trimmed();
  DateParts parts;
  QDateTime when;
  if (!parseDateTime(dateText, when)) {
    parts.unreadable = !dateText.isEmpty();
    return parts;
  }
  const QDate d = when.date();
  const QTime t = when.time();
  parts.second = QString::number(t.second());
  parts.minute = QString::number(t.minute());
  parts.hour = QString::number(t.hour());
  parts.day = QString::number(d.day());
  parts.month = QString::number(d.month());
  parts.year = QString::number(d.year());
  if (parts.year.size() > 2) parts.year = parts.year.right(2);
  // A date of 1 January 1970 is the device's "no date": only its time stays.
  if (parts.month == QLatin1String("1") && parts.year == QLatin1String("70") && parts.day == QLatin1String("1"))
    parts.year = parts.month = parts.day = QStringLiteral("0");
  return parts;
}

}  // namespace conv
