// The caption a person reads for a bound control: the row's caption beside
// it, a check box's or option's own text, or else its parameter's name in
// the dictionary. Messages that refuse a value name the field by it, beside
// its TLP.
#pragma once

#include <QString>

class BoundForm;
struct ControlDef;

QString fieldCaption(BoundForm& form, const ControlDef& d);
