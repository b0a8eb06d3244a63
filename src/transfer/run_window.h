// What the transfer windows that run a long device operation (the save and
// the download of a configuration) do alike around the run: the status texts
// that the run keeps changing, the timer that starts the run, the refused
// close while it goes on and the Close that stops it.
#pragma once

#include <functional>
#include <initializer_list>

class QColor;
class QString;
namespace app {
class LongOperation;
class Timer;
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

// The events of a run window: `timer` fires once, into `onTimer`; the window
// stays while `run` goes on (stayWhileRunning); when it unloads, the timer
// stops and `onUnload` lets go of what the window held.
void runWindowEvents(ui::Form& form, app::Timer& timer, const app::LongOperation& run, std::function<void()> onTimer,
                     std::function<void()> onUnload);

// The status line Label(3) of `form`: `text`, on `colour` (an invalid colour:
// the window's own background).
void showRunStatus(ui::Form& form, const QString& text, const QColor& colour);

// Close while a run may still go on: the run is asked to stop. True while it
// still runs: it is then marked `cancelled` and the window stays.
bool stopRun(app::LongOperation& run, bool& cancelled);

}  // namespace transfer
