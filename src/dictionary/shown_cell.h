// What a grid's cell shows of a parameter's value: the parameter's facts in
// the view's dictionary (its data type and its scaling), then the one place
// a field becomes its shown text (shownNumber), as a form's boxes have it.
// What a person types into a cell is read back the same way, the scaling
// undone (valueOfTyped), before the write's own conversion.
#pragma once

#include "dictionary/field.h"

#include <QString>
#include <optional>

class ViewAccess;

namespace shown {

// The facts of parameter `parameter` of point type `pointType` in the view's
// dictionary (type, scaling); none when the dictionary has no row for it.
std::optional<FieldFacts> parameterFacts(ViewAccess& view, qint16 pointType, qint16 parameter);

// The text of a value read for `entry`: a number scaled and laid out with
// its type's decimals; any other value (a text, a TLP, a date, a value not
// read) `asRead`, the text the caller had for it.
QString cellText(ViewAccess& view, const ParameterEntry& entry, const QString& asRead);

// The same for a value kept as text (the system's text form of a read).
QString cellText(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& asRead);

// A text typed into the cell of `key`, in the units the cell shows, as a
// value of its parameter's type with the scaling undone, as a box takes it
// (Field::valueOfText; FieldRefused thrown for a number the parameter
// cannot take, naming it and its range). A text, a TLP, a blank cell or a
// parameter the dictionary has no row for stays the text typed, for the
// write's own conversion.
ParameterValue valueOfTyped(ViewAccess& view, const ParameterKey& key, const QString& typed);

}  // namespace shown
