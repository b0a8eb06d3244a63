// The error report of the history windows: "<window>:<place> Error <n>",
// a line break (CR LF) and the error's description, in a box with OK.
#pragma once

#include "ui/interaction.h"

#include <QString>

namespace rt {
class Error;
}
namespace ui {
class Form;
}

namespace historyerror {

// An empty `place` reports "<window> Error <n>".
void report(const ui::Form& window, const QString& place, const rt::Error& e, ui::Icon icon = ui::Icon::None);
void report(const ui::Form& window, const char* place, const rt::Error& e, ui::Icon icon = ui::Icon::None);

}  // namespace historyerror
