// What the firmware windows share: the frame a user program
// administrator's button command runs in, and the hosts of a flash download
// and of a small series program download bound to a form's status line,
// progress bar and cancel request.
#pragma once

#include <QString>
#include <functional>

#include "firmware/small_user_program.h"
#include "firmware/update_host.h"

namespace ui {
class Form;
}

namespace firmware {

// The state of an administrator's button frame, kept by the form.
struct ButtonFrame {
  bool& busy;
  bool downloading;
  bool& cancelRequested;
  int closeIndex;
};

// Runs the command of button `index` of `form`. While a command runs a
// click only asks a running download to stop (Close); otherwise the list
// ("ListBox") is locked, the hourglass shown and the status line
// ("lblStatus") emptied while `command` runs, an error it throws is
// reported, and afterwards the list is unlocked, `afterwards` runs (when
// given) and Close unloads the form. Nothing is touched once the form has gone.
void runButtonCommand(ui::Form& form, int index, const ButtonFrame& frame, const std::function<void()>& command,
                      const std::function<void()>& afterwards = {});

// Binds a host's progress, cancel and still-open answers to `form`: the
// progress goes to its "ProgressBar", the cancel is `cancelRequested` while
// the form is open.
void bindFormProgress(UpdateHost& host, ui::Form& form, const bool& cancelRequested);

// Binds a program download's host to `form`: the form's name, the status
// line ("lblStatus") set through `status` and read back, the progress on its
// "ProgressBar", the cancel `cancelRequested` (and a form gone), a warning
// box, and waits that let the window's events run. The view, the warm start
// and the closing texts are the form's own.
void bindProgramHost(SmallProgramHost& host, ui::Form& form, const bool& cancelRequested,
                     const std::function<void(const QString&)>& status);

}  // namespace firmware
