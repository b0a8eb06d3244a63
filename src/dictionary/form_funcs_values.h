// FormFuncs, numbers and time: number texts in the user's locale, the
// dictionary's value conversions, bit tests, the sort of a list of numbers,
// device time (seconds since 1970, no time zone) and the responsive wait.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <span>

namespace FormFuncs {

// The number a numeric text holds (the user's locale: decimal and thousands
// separators, exponent, blanks around it); 0 for any other text and for a
// number beyond the range of a double. Never shows a message.
double StringToDouble(const QString& text);

// A numeric text rounded to 7 (15) decimal places, halves to the even
// neighbour, and laid out as "0.0######" ("0.0##############"); any other
// text (such as NaN) comes back unchanged.
QString FormatSingle(const QString& text);
QString FormatDouble(const QString& text);

// The decimals that show a single with seven significant digits: 7 below 1,
// one fewer for each further whole digit, 0 from 1000000 on, and 0 for a
// value that is no number.
qint16 NumberOfDecimalPlaces(float value);

// Applies a dictionary value conversion to a value text: method 1 divides by
// value1 and gives the single's shortest text, method 2 divides and lays the
// quotient out as "0.000"; other methods and texts that are not numeric come
// back unchanged. A failure (value1 of 0) is reported and gives "".
// value2 is part of the dictionary's conversion and used by no method here.
QString ConvertKivData(const QString& text, qint16 method, float value1, const QVariant& value2 = {});

// Whether bit n (0 = least significant, 31 = sign bit) of a 32-bit pattern
// held as a signed or an unsigned number is set. Bit numbers 32 and below 0
// give False. A bit number above 32, or a value outside -2147483648 to
// 4294967295, throws rt::Error 6.
bool IsBitSet(qint16 n, double value);

// Sorts whole numbers ascending in place. Every value moved through the
// sort's temporaries is stored rounded to a 32-bit whole number (rt::Error 6
// when it does not fit). An empty list is left alone.
void SortArray(std::span<double> values);
// Sorts values[first..last] in place; the element after `last`, when there
// is one, must be no smaller than any of the range (SortArray sees to that).
// A range outside the list throws rt::Error 9.
void QuickSortRange(std::span<double> values, qint32 first, qint32 last);

// Midnight, 1 January 1970, plus `seconds` (no time zone is applied).
QDateTime ConvertSecondsSince1970ToDate(qint32 seconds);
// The same for a count the device keeps unsigned (0 to 4294967295, so that
// times after 19 January 2038 read as the device means them).
QDateTime ConvertUnsignedSecondsSince1970ToDate(quint32 seconds);
// Whole seconds from midnight, 1 January 1970, to the date; 0 for a date
// before 1970. A date whose count does not fit 32 bits (after 03:14:07 on
// 19 January 2038) gives 0 too, shown nowhere (DateToSecondsSince1970OrThrow
// throws it, for a caller that must tell).
qint32 ConvertDateToSecondsSince1970(const QDateTime& date);
// The same count without the report: the failure is thrown as rt::Error 6,
// for callers that must not go on with 0 after it.
qint32 DateToSecondsSince1970OrThrow(const QDateTime& date);

// Waits at least `ms` milliseconds while the event loop runs (at least once).
void Delay(qint32 ms);

}  // namespace FormFuncs
