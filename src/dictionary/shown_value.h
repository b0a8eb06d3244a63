// The one place a number of a parameter becomes the text a person reads, on
// a form's box, in a grid and in an export: the device's number scaled by
// the dictionary's conversion first (method 1 divides by value1 into a
// single, method 2 lays the quotient out with three decimals), then laid out
// with the decimals the parameter's type shows (a single at most 7, a double
// at most 15, halves to the even neighbour), once. Texts, TLPs and dates are
// not numbers here: their text is the value's own (ParameterValue::toText).
#pragma once

#include "dictionary/field.h"

#include <QString>
#include <optional>

struct ShownNumber {
  QString text;
  // The number the text stands for before its decimals were cut (what a
  // selection control compares with its entries).
  double number = 0;
};

// The shown text of a field whose value is a number (a whole number but a
// TIME, a finite single or double); none for any other value.
std::optional<ShownNumber> shownNumber(const Field& field);

// The same for a number kept as text (the system's text form, a stored
// table's row): a text that holds no number comes back as it is.
QString shownNumberText(const QString& text, const FieldScaling& scaling, qint16 typeCode);

// The conversion alone, on a number kept as text: the quotient's text
// (method 1 a single's shortest text, method 2 three decimals); the text as
// it is when it holds no number or the conversion does not apply (no
// method, a divisor of 0); "NaN" for a quotient beyond a single.
QString scaledNumberText(const QString& text, const FieldScaling& scaling);

// A number laid out with the decimals a single (kDataTypeFL) or a double
// (kDataTypeDOUBLE) shows; the text of any other type is left as it is.
QString decimalsShown(const QString& text, qint16 typeCode);
