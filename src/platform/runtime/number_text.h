// The general number text of floating-point values: the text the program
// shows and stores for single- and double-precision values.
#pragma once

#include <QString>

namespace rt {

constexpr int kSingleDigits = 7;   // significant digits of a single-precision text
constexpr int kDoubleDigits = 15;  // significant digits of a double-precision text

// The value rounded to `significantDigits` significant digits (1 to 17, else
// rt::Error 5), without trailing zeros, with the default QLocale's decimal
// point and a leading '-' for negative values. The decimal exponent of the
// rounded value decides the form, as C's %G does: below -4, or at least
// `significantDigits`, gives the exponent form (mantissa, "E", sign, at least
// two exponent digits: "1.234568E+07", "1E-05"); anything else the plain form
// ("123456.7", "0.0001"). Zero is "0", whatever its sign. The text reads back
// (rt::cDbl) as the value at that precision.
// NaN gives "NaN" and the infinities "Infinity" and "-Infinity"; these do not
// read back as numbers, and callers that show device values decide what to show.
QString generalNumberText(double value, int significantDigits);

// generalNumberText with 7 digits for a single, 15 for a double.
QString singleText(float value);
QString doubleText(double value);

}  // namespace rt
