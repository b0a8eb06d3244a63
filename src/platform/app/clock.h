// The program's clock and event-loop yield.
//
// Every device exchange and connection wait is a busy wait that yields to the
// event loop with doEvents() and reads the clock. Tests install a fast-forward
// clock: it runs with real time, and every yield also skips a few milliseconds,
// so that waits of seconds cost a test almost nothing while bytes that really
// travel (pseudo-terminals, TCP loopback) still arrive between yields.
#pragma once

#include <QtGlobal>

namespace app {

// Milliseconds on the program's monotonic clock (starts near 0).
qint64 msecs();

// The system's millisecond tick count: wraps at 2^32 like the Windows one, so
// waits measured on it must use unsigned differences.
quint32 tickCount();

// Yields once to the event loop: runs pending events (timers, comm events,
// clicks) and returns. Under the fast-forward clock time then skips ahead.
void doEvents();

// Returns after at least `ms` milliseconds on the tick count, yielding on
// every pass of its wait.
void delay(qint64 ms);

// Switches to the fast-forward clock: every yield skips `skipPerYieldMs`
// milliseconds of program time. Used by tests.
void useFastForwardClock(qint64 skipPerYieldMs = 5);

// Back to the real clock (program time keeps increasing, never jumps back).
void useRealClock();

// True while the fast-forward clock is in use.
bool isFastForward();

// Moves program time forward at once (fires due timers at the next yield).
void advance(qint64 ms);

}  // namespace app
