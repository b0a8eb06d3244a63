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

}  // namespace testwait
