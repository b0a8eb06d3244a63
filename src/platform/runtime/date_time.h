// Dates as the program keeps them: wall-clock dates and times with no time
// zone (QDateTime in Qt::UTC, whose fields are taken as they stand), calendar
// composition with carry, seconds since 1970, and the reading of date texts
// in the user's locale.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace rt {

// A date and time without time zone.
QDateTime naiveDateTime(const QDate& date, const QTime& time = QTime(0, 0));

// The calendar date of year, month and day, where a month or day out of its
// range carries into the neighbouring months and years (month 13 is January
// of the next year, day 0 the last day of the month before, month 0 December
// of the year before). Years 0 to 29 mean 2000 to 2029 and 30 to 99 mean
// 1930 to 1999. An invalid QDate when the result lies outside years 100 to 9999.
QDate dateSerial(int year, int month, int day);

// Midnight, 1 January 1970, plus `seconds` (no time zone).
QDateTime dateFromSecondsSince1970(qint64 seconds);

// Whole seconds from midnight, 1 January 1970, to the date's own fields
// (whatever time spec it carries), rounded down; negative before 1970.
qint64 secondsSince1970(const QDateTime& value);

// The user's date and time separators. The C locale (and any locale whose
// short formats show none) uses "/" and ":".
QString dateSeparator();
QString timeSeparator();

// The order of day, month and year in a date text.
enum class DateOrder {
  Locale,        // the order of the user's short date format (month, day, year in the C locale)
  MonthDayYear,  // the order of the program's own date pattern "mm/dd/yyyy"
};

// Reads a date, or a date and a time: day, month and year as numbers in the
// given order, or, when that gives no valid date, in the other of the two
// orders (a year of four digits written first is always year, month, day),
// separated by the locale's date separator, "/", "-" or "."; a year of one or
// two digits follows the rule of dateSerial. An optional time follows after
// blanks: hours and minutes, optional seconds, separated by the locale's time
// separator or ":", and an optional AM or PM. Blanks around the text are
// ignored. False when the text is no such date.
bool parseDateTime(const QString& text, QDateTime& result, DateOrder order = DateOrder::Locale);

}  // namespace rt
