// The "..." button beside a TLP box of a settings form: the TLP selector
// opened on the box's TLP, and the form marked edited only when another TLP
// was chosen (Cancel, or the same TLP again, changes nothing).
#pragma once

#include <QtGlobal>

class PointForm;
namespace ui {
class TextBox;
}

namespace settingsforms {
// True when the box took another TLP; a read-only form offers nothing.
bool pickTlp(PointForm& form, ui::TextBox& box, int listNumber);
}  // namespace settingsforms
