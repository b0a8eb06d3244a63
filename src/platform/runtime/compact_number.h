// A number laid out by a pattern, or in the exponent form where the pattern
// would spell out hundreds of digits: the text of grids, read-outs and axes
// that any finite value must fit.
#pragma once

#include <QString>

namespace rt {

// A number in `pattern` (rt::formatNumber), unless its text would take more
// than `widest` characters (a magnitude the pattern lays out digit by digit,
// such as 1E+308 in "0.0000"): then the double's general text in the exponent
// form ("3.40282346638529E+38"), which keeps the 15 significant digits the
// pattern keeps. A value that is no number is "NaN", "Infinity" or "-Infinity".
constexpr int kCompactNumberWidest = 18;
QString compactNumber(double value, const QString& pattern, int widest = kCompactNumberWidest);

}  // namespace rt
