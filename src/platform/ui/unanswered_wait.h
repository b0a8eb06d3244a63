// The guard of a wait for a person under the tests' fast-forward clock, where
// nobody can answer: a window that still waits (a modal form, the login)
// after ten minutes of program time ends the run with its name, instead of
// leaving the test waiting for ever.
#pragma once

#include <QString>
#include <QtGlobal>

namespace ui {

// Ends the run when the fast-forward clock runs and the wait for the window
// `name`, begun at `shownAt` (app::msecs()), has lasted past the guard's time.
void guardUnansweredWait(const QString& name, qint64 shownAt);

}  // namespace ui
