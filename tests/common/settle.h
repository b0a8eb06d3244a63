// Lets the event loop run for a while in real time, for tests whose windows
// must show, resize and repaint.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace testwait {

// Runs the event loop for `ms` real milliseconds.
inline void settle(int ms = 50) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < ms);
}

// Runs the event loop until `done` holds, for at most `limitMs` real
// milliseconds; whether it holds. The limit only bounds a case that fails:
// one that passes goes on as soon as what it waits for is there.
template <class Condition>
inline bool settleUntil(Condition done, int limitMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() >= limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace testwait
