// app::Timer: a repeating or single-shot timer on the program's clock.
//
// Under the real clock it is a QTimer; under the fast-forward clock it fires
// from doEvents() when program time reaches it, so timed behaviour (a notice
// that closes itself after 3 s, a carrier watch every 3 s) runs in tests at
// the pace of the clock.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace app {

class Timer {
 public:
  Timer();
  ~Timer();
  Q_DISABLE_COPY(Timer)

  void setInterval(qint64 ms);
  qint64 interval() const { return interval_; }
  void setSingleShot(bool single) { singleShot_ = single; }
  void start();
  void start(qint64 ms) { setInterval(ms); start(); }
  void stop();
  bool isActive() const { return active_; }

  std::function<void()> onTimeout;

  // Fires the timers that are due on the fast-forward clock. Called by doEvents().
  static void fireDue();

 private:
  void fire();
  static bool isOwnLiveTimer(Timer* t);

  qint64 interval_ = 0;
  qint64 due_ = 0;
  bool singleShot_ = false;
  bool active_ = false;
  QThread* thread_ = nullptr;  // the thread that made it, the one it fires in
  std::unique_ptr<QTimer> qtimer_;
};

// Calls `f` once after `ms` milliseconds of program time. The timer deletes itself.
void singleShot(qint64 ms, std::function<void()> f);

}  // namespace app
