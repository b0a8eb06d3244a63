// What the transfer windows that run a long device operation (the save and
// the download of a configuration) do alike around the run: the status texts
// that the run keeps changing, and the refused close while it goes on.
#pragma once

#include <initializer_list>

namespace app {
class LongOperation;
}
namespace ui {
class Form;
}

namespace transfer {

// The labels Label(i) of `form` for each index in `labels` change while a
// run goes on: they keep the width `width` and never resize the window.
void steadyRunTexts(ui::Form& form, std::initializer_list<int> labels, int width);

// A window with `run` under way stays: the user's close box and any other
// close are refused until the run has ended. `run` outlives the window.
void stayWhileRunning(ui::Form& form, const app::LongOperation& run);

}  // namespace transfer
