// What the tests that walk the whole program share.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace programtest {

// Lets the event loop run for `ms` real milliseconds (windows show, resize
// and repaint).
inline void settle(int ms = 50) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < ms);
}

}  // namespace programtest
