// The frame a device file window's button command runs in.
#pragma once

#include <functional>

namespace ui {
class Form;
}

namespace devfiles {

// Runs a button's `command` for `form` with `busy` set and the hourglass
// shown; a run-time error it throws is reported as the click's. Afterwards
// the window's events run, `busy` is cleared and the pointer restored.
// False when the form closed meanwhile (nothing of it is touched then).
bool runButtonCommand(ui::Form& form, bool& busy, const std::function<void()>& command);

}  // namespace devfiles
