// Numeric conversions as the program's algorithms expect them: rounding half
// to even, overflow errors, the conversion of number texts, and the leading
// number of a text (val).
#pragma once

#include <QString>
#include <QtGlobal>

namespace rt {

// The nearest integer value; a value exactly halfway between two integers goes
// to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN and infinities come back unchanged.
double roundHalfEven(double value);

// To a 16-bit / 32-bit integer, rounding half to even. Throws rt::Error 6
// (overflow) when the rounded value does not fit, and for NaN and infinities.
qint16 cInt(double value);
qint32 cLng(double value);

// To single precision (nearest float). Throws rt::Error 6 when a finite value
// lies beyond the float range; NaN and infinities pass through.
float cSng(double value);

// To double precision: the value itself (the counterpart of the text form below).
double cDbl(double value);

// From a number text. Accepted: blanks around the number; an optional sign;
// digits with at most one decimal point (the default QLocale's decimal point);
// an optional exponent (E or e, optional sign, digits); or "&H" and hexadecimal
// digits, which read as a 16-bit two's-complement value when there are at most
// four digits and as a 32-bit one when there are five to eight.
// Anything else, the empty text included, throws rt::Error 13 (type mismatch);
// a number beyond the target's range throws rt::Error 6 (overflow).
qint16 cInt(const QString& text);
qint32 cLng(const QString& text);
float cSng(const QString& text);
double cDbl(const QString& text);

// The leading number of a text, read the way BASIC's Val reads it: leading
// blanks are skipped; then an optional sign, digits, at most one '.', and an
// optional exponent (E or e, optional sign, digits). Blanks, tabs and line
// feeds between these characters are skipped. The decimal point is always '.',
// whatever the locale. "&H" followed by hexadecimal digits reads as cInt/cLng
// do for hexadecimal texts. Reading stops at the first character that cannot
// continue the number; a text without a number gives 0. A number beyond the
// double range, or more than eight hexadecimal digits, throws rt::Error 6.
double val(const QString& text);

}  // namespace rt
