// Program clock, yield and delay; see clock.h for the fast-forward clock.
#include "app/clock.h"
#include "app/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace app {
namespace {

struct ClockState {
  QElapsedTimer real;
  qint64 skipped = 0;        // program time added on top of real time
  qint64 skipPerYield = 0;   // 0: real clock
  ClockState() { real.start(); }
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

qint64 msecs() {
  auto& s = state();
  return s.real.elapsed() + s.skipped;
}

quint32 tickCount() { return static_cast<quint32>(msecs() & 0xFFFFFFFF); }

void doEvents() {
  auto& s = state();
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (s.skipPerYield > 0) {
    // Give the kernel a moment to move bytes between the ends of a
    // pseudo-terminal or a loopback connection, then skip ahead.
    QThread::usleep(50);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    s.skipped += s.skipPerYield;
    Timer::fireDue();
  }
}

void delay(qint64 ms) {
  const quint32 start = tickCount();
  do {
    doEvents();
  } while (static_cast<qint64>(static_cast<quint32>(tickCount() - start)) < ms);
}

void useFastForwardClock(qint64 skipPerYieldMs) { state().skipPerYield = skipPerYieldMs; }

void useRealClock() { state().skipPerYield = 0; }

bool isFastForward() { return state().skipPerYield > 0; }

void advance(qint64 ms) {
  if (ms > 0) state().skipped += ms;
}

}  // namespace app
