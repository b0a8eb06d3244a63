// Skipping what a wait has nothing to do in, under the tests' fast-forward
// clock (app/clock.h): the waits that reach their deadline only by the
// passing of time (a delay, the guard of a window nobody answers) jump
// ahead instead of yielding a few milliseconds at a time.
#pragma once

#include <QtGlobal>

namespace app {

// Under the fast-forward clock, a wait of the main thread whose last yield
// had nothing to do (no event handled, no timer fired) moves program time on
// at once: by up to `leftMs`, but no further than the next timer that is
// due, and past every timer to the end of `leftMs` only when no yield has
// done anything for `quietRealMs` of real time (bytes or a real timer may
// still come from outside). delay() does this with no quiet time, since it
// waits for nothing. Under the real clock it does nothing.
void skipIdleTime(qint64 leftMs, qint64 quietRealMs = 0);

namespace timers {

// True when the last firing of due timers of this thread fired any.
bool firedAtLastCheck();

// Program time until the next timer of this thread is due on the
// fast-forward clock: 0 when one is due already, the largest number when
// none runs (a timer stopped since may still count: the wait is then only
// shorter).
qint64 untilNextDue();

}  // namespace timers
}  // namespace app
