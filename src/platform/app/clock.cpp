// Program clock, yield and delay; see clock.h for the fast-forward clock.
#include "app/clock.h"
#include "app/idle_skip.h"
#include "app/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <optional>

namespace app {
namespace {

// Under the fast-forward clock, real time between two yields counts for at
// most this much program time: a test process that the machine's other work
// holds off the processor for a while must not see its timers and time-outs
// run out while it was not running.
constexpr qint64 kMaxRealPerYieldMs = 2;

// Counts the events the program's main thread handles (an application-wide
// filter sees each one first): a yield during which the count stayed put had
// nothing to do.
class HandledEvents : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
  quint64 count = 0;
};

struct ClockState {
  QElapsedTimer real;
  qint64 skipped = 0;        // program time added on top of real time (real clock)
  qint64 skipPerYield = 0;   // 0: real clock
  // Fast-forward clock: program time at the last yield, and the real time then.
  qint64 base = 0;
  qint64 realAtYield = 0;
  // The last yield of the main thread handled no event and fired no timer.
  bool idleYield = false;
  // Real time at the main thread's last yield that did something.
  qint64 busyAtReal = 0;
  QPointer<HandledEvents> handled;
  ClockState() { real.start(); }
  qint64 sinceYield() const { return std::min(real.elapsed() - realAtYield, kMaxRealPerYieldMs); }
};

ClockState& state() {
  static ClockState s;
  return s;
}

// The events the main thread has handled so far (counting starts at the
// first call), or nothing when this is not the main thread.
std::optional<quint64> handledEvents() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) return std::nullopt;
  auto& s = state();
  if (!s.handled) {
    s.handled = new HandledEvents(application);
    application->installEventFilter(s.handled);
  }
  return s.handled->count;
}

}  // namespace

qint64 msecs() {
  auto& s = state();
  if (s.skipPerYield > 0) return s.base + s.sinceYield();
  return s.real.elapsed() + s.skipped;
}

qint64 usecs() {
  auto& s = state();
  if (s.skipPerYield > 0) return msecs() * 1000;
  return s.real.nsecsElapsed() / 1000 + s.skipped * 1000;
}

quint32 tickCount() { return static_cast<quint32>(msecs() & 0xFFFFFFFF); }

void doEvents() {
  auto& s = state();
  const std::optional<quint64> before = s.skipPerYield > 0 ? handledEvents() : std::nullopt;
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (s.skipPerYield > 0) {
    // Give the kernel a moment to move bytes between the ends of a
    // pseudo-terminal or a loopback connection, then skip ahead.
    QThread::usleep(50);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    s.base += s.sinceYield() + s.skipPerYield;
    s.realAtYield = s.real.elapsed();
    Timer::fireDue();
    if (before) {
      s.idleYield = !timers::firedAtLastCheck() && handledEvents() == before;
      if (!s.idleYield) s.busyAtReal = s.realAtYield;
    }
  }
}

void waitForEvents(qint64 maxMs) {
  if (isFastForward()) {
    doEvents();
    return;
  }
  if (!QCoreApplication::instance()) {
    // No event loop to wait in: nothing can happen but the passing of time.
    if (maxMs > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(maxMs, INT_MAX)));
    return;
  }
  // The deadline is a timer of its own: its event ends the wait when nothing
  // else does. Any other event (bytes on a port, a click, a timer) ends it first.
  std::optional<QTimer> deadline;
  if (maxMs >= 0) {
    deadline.emplace();
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    deadline->start(static_cast<int>(std::min<qint64>(maxMs, INT_MAX)));
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool waitUntil(const std::function<bool()>& done, qint64 timeoutMs) {
  const qint64 until = msecs() + std::max<qint64>(0, timeoutMs);
  for (;;) {
    if (done()) return true;
    const qint64 left = until - msecs();
    if (left <= 0) return done();
    waitForEvents(left);
  }
}

bool pollEverySecond(const std::function<Poll()>& poll, qint64 timeoutMs, bool pauseFirst, qint64 intervalMs) {
  const qint64 start = msecs();
  if (pauseFirst) delay(intervalMs);
  for (;;) {
    const Poll answer = poll();
    if (answer != Poll::Again) return answer == Poll::Done;
    if (msecs() - start >= timeoutMs) return false;
    delay(intervalMs);
  }
}

void delay(qint64 ms) {
  const quint32 start = tickCount();
  const auto elapsed = [start] { return static_cast<qint64>(static_cast<quint32>(tickCount() - start)); };
  do {
    waitForEvents(std::max<qint64>(0, ms - elapsed()));
    skipIdleTime(ms - elapsed());
  } while (elapsed() < ms);
}

void skipIdleTime(qint64 leftMs, qint64 quietRealMs) {
  auto& s = state();
  if (s.skipPerYield <= 0 || leftMs <= 0 || !s.idleYield || !handledEvents()) return;
  const qint64 untilTimer = timers::untilNextDue();
  // Past the last timer nothing of the program's own is left to happen:
  // only what comes from outside, for which it waits `quietRealMs` first.
  if (untilTimer >= leftMs && s.real.elapsed() - s.busyAtReal < quietRealMs) return;
  const qint64 step = std::min(leftMs, untilTimer);
  if (step > 0) s.base += step;
}

void useFastForwardClock(qint64 skipPerYieldMs) {
  auto& s = state();
  if (skipPerYieldMs <= 0) return useRealClock();
  if (s.skipPerYield <= 0) {
    s.base = s.real.elapsed() + s.skipped;
    s.realAtYield = s.real.elapsed();
  }
  s.skipPerYield = skipPerYieldMs;
}

void useRealClock() {
  auto& s = state();
  if (s.skipPerYield > 0) {
    // Program time goes on from where the fast-forward clock left it.
    s.skipped = std::max(s.skipped, s.base + s.sinceYield() - s.real.elapsed());
    s.skipPerYield = 0;
  }
}

bool isFastForward() { return state().skipPerYield > 0; }

void advance(qint64 ms) {
  if (ms <= 0) return;
  auto& s = state();
  if (s.skipPerYield > 0)
    s.base += ms;
  else
    s.skipped += ms;
}

}  // namespace app
