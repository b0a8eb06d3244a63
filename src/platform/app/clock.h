// The program's clock and event-loop yield.
//
// Every device exchange and connection wait blocks in the event loop until an
// event arrives or its deadline passes, so a waiting program uses no processor
// time while events (Cancel, the communications monitor, timers, repaints)
// still run. Tests install a fast-forward clock: every yield or wait skips a
// few milliseconds and returns at once, so that waits of seconds cost a test
// almost nothing while bytes that really travel (pseudo-terminals, TCP
// loopback) still arrive between yields. Real time counts too, but at most a
// couple of milliseconds between two yields, so a test that a loaded machine
// holds off the processor finds its program time where it left it.
#pragma once

#include <QtGlobal>
#include <functional>

namespace app {

// Milliseconds on the program's monotonic clock (starts near 0).
qint64 msecs();

// The same clock in microseconds, for pacing that whole milliseconds would
// round too coarsely (bytes of a fast serial line). Under the fast-forward
// clock it moves in whole milliseconds with msecs().
qint64 usecs();

// The system's millisecond tick count: wraps at 2^32 like the Windows one, so
// waits measured on it must use unsigned differences.
quint32 tickCount();

// Yields once to the event loop: runs pending events (timers, comm events,
// clicks) and returns. Under the fast-forward clock time then skips ahead.
void doEvents();

// Blocks in the event loop until at least one event has been handled or
// `maxMs` milliseconds have passed (a negative `maxMs`: no deadline). Under
// the fast-forward clock it is one doEvents() and returns at once.
void waitForEvents(qint64 maxMs);

// Handles events, blocking between them, until `done` answers true or
// `timeoutMs` milliseconds of program time have passed. `done` is asked first,
// then after every event. True when `done` answered true.
bool waitUntil(const std::function<bool()>& done, qint64 timeoutMs);

// What one poll of pollEverySecond answers: ask again a second later, done,
// or give up at once.
enum class Poll { Again, Done, GiveUp };

// The wait of a command that the device carries out on its own: asks `poll`
// (after a first pause of `intervalMs` when `pauseFirst`), then again every
// `intervalMs` of elapsed program time, handling events between, until it
// answers Done or GiveUp or `timeoutMs` have passed since the start. True
// when it answered Done.
bool pollEverySecond(const std::function<Poll()>& poll, qint64 timeoutMs, bool pauseFirst, qint64 intervalMs = 1000);

// Returns after at least `ms` milliseconds on the tick count, handling events
// meanwhile (at least one yield, even for 0).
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
