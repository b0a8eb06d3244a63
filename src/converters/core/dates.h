// The dates of an EFM file as the converters read them: the file's own form
// "yyyy-MM-dd hh:mm:ss" (upload times) and the collecting machine's short
// date form followed by hh:mm:ss (alarm and event times), and a date and
// time taken apart into the six numbers the export files hold.
#pragma once

#include <QDateTime>
#include <QString>

namespace conv {

// Reads a date with an optional time. The date is year-month-day when its
// year of four digits comes first, else day, month and year in the order of
// the user's short date format (month, day, year in the C locale) or, when
// that gives no valid date, with day and month the other way round. Between
// the three numbers may stand blanks, "/", "-", ".", "," and the format's
// own separators and quoted text ("31.12.07 г."); digits of any script count.
// A year of two digits is 1930 to 2029. The time, the last word, is hours
// and minutes with optional seconds, by ":" or the locale's time separator,
// with an optional AM or PM; a "T" may stand for the blank. False when the
// text is no such date.
bool parseDateTime(const QString& text, QDateTime& result);

// Second, minute, hour, day, month and the last two digits of the year, as
// decimal texts: all "0" for a text that is no date, and day, month and year
// "0" for a date of 1 January 1970 (its time of day kept).
struct DateParts {
  QString second = QStringLiteral("0"), minute = QStringLiteral("0"), hour = QStringLiteral("0"),
          day = QStringLiteral("0"), month = QStringLiteral("0"), year = QStringLiteral("0");
  // A text that holds something but no date: its parts are zeros.
  bool unreadable = false;
};
// Trims `dateText` in place and takes it apart.
DateParts SplitDateTime(QString& dateText);

}  // namespace conv
