// Format patterns for numbers ("0.00", "0.0######") and for dates and times
// ("mm/dd/yyyy hh:nn:ss"), decimal rounding, and the test of a numeric text
// in the user's locale.
#pragma once

#include <QDateTime>
#include <QString>

namespace rt {

// True when the text is a number in the user's locale: blanks around it, an
// optional sign, digits with the locale's thousands separators between them
// and at most one decimal separator, an optional exponent; or "&H" and
// hexadecimal digits (as rt::cDbl reads them). A number beyond the range of a
// double is not numeric. The number is stored in *value when given.
bool isNumeric(const QString& text, double* value = nullptr);

// The value rounded to `places` decimal places (0 to 30), halves going to the
// even neighbour. The decision is taken on the value's decimal digits to 15
// significant digits, the precision a double is shown with, so that 0.0625
// is a half at three places while the binary noise of 123456.7 is not seen.
// NaN and the infinities come back unchanged.
double roundToDecimals(double value, int places);

// A number laid out by a pattern of digit places: the whole part is made of
// '0' (a digit that is always shown) and '#' (a digit shown only when
// needed); an optional '.' stands for the locale's decimal separator and is
// followed by '0' places (always shown) and '#' places (shown when not a
// trailing zero). The value is rounded to the places there are, halves away
// from zero, on its digits to 15 significant digits. No thousands separators. A value whose shown digits are all
// zero has no sign. Any other pattern character is rt::Error 5.
// Examples: "0.000" gives 6.250 for 6.25; "0.0######" gives 2.0 for 2.
QString formatNumber(double value, const QString& pattern);

// A date and time laid out by a pattern: yyyy (four-digit year), yy
// (two-digit year), mm / m (month with / without a leading zero, or the
// minutes when it directly follows an hour place), dd / d (day), hh / h
// (24-hour hours), nn / n (minutes), ss / s (seconds), "/" the locale's date
// separator and ":" its time separator; every other character stands as it is.
QString formatDateTime(const QDateTime& value, const QString& pattern);

}  // namespace rt
