#include "converters/core/dates.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>

namespace conv {

namespace {

bool isC(const QLocale& l) { return l.language() == QLocale::C; }

QString separatorOf(const QString& format, const QString& fallback) {
  for (QChar c : format)
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return QString(c);
  return fallback;
}

struct Order {
  int day = 1, month = 0, year = 2;
};

Order localeOrder() {
  const QLocale l;
  if (isC(l)) return {};
  const QString f = l.dateFormat(QLocale::ShortFormat);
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

bool datePart(QString t, QDate& date) {
  const QLocale l;
  const QString sep = isC(l) ? QStringLiteral("/") : separatorOf(l.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
  for (const QString& s : {sep, QStringLiteral("-"), QStringLiteral(".")})
    if (!s.isEmpty() && s != QStringLiteral("/")) t.replace(s, QStringLiteral("/"));
  const QStringList parts = t.split(u'/');
  if (parts.size() != 3) return false;
  if (parts[0].size() == 4) return dateFrom(parts, Order{2, 1, 0}, date);
  const Order first = localeOrder();
  const Order monthFirst{1, 0, 2};
  return dateFrom(parts, first, date) || dateFrom(parts, monthFirst, date);
}

bool timePart(QString t, QTime& time) {
  t = t.trimmed();
  int pm = -1;
  const QString upper = t.toUpper();
  if (upper.endsWith(QStringLiteral("AM")) || upper.endsWith(QStringLiteral("PM"))) {
    pm = upper.endsWith(QStringLiteral("PM")) ? 1 : 0;
    t = t.left(t.size() - 2).trimmed();
  }
  const QLocale l;
  const QString sep = isC(l) ? QStringLiteral(":") : separatorOf(l.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
  if (!sep.isEmpty() && sep != QStringLiteral(":")) t.replace(sep, QStringLiteral(":"));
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
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // The ISO form "2024-01-02T03:04:05".
  if (t.size() > 10 && t.at(10) == u'T' && t.at(4) == u'-') t[10] = u' ';
  const qsizetype blank = t.indexOf(u' ');
  QDate date;
  if (!datePart(blank < 0 ? t : t.left(blank), date)) return false;
  QTime time(0, 0);
  if (blank >= 0 && !timePart(t.mid(blank + 1), time)) return false;
  result = QDateTime(date, time, Qt::UTC);
  return true;
}

DateParts SplitDateTime(QString& dateText) {
  dateText = dateText.trimmed();
  DateParts parts;
  QDateTime when;
  if (!parseDateTime(dateText, when)) return parts;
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
