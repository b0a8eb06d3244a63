// app::Timer on the program clock: QTimer under the real clock, fired from
// doEvents() under the fast-forward clock.
#include "app/timer.h"
#include "app/clock.h"
#include "app/idle_skip.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace app {
namespace {

// Timers of every thread (a benchmark runs the simulated device on a thread
// of its own); each thread fires only its own. Neither the list nor its lock
// is ever destroyed: timers held by statics (the communication form's) end at
// exit in any order and still take themselves out of it.
std::mutex& registryMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<Timer*>& registry() {
  static auto* timers = new std::vector<Timer*>;
  return *timers;
}

// Of this thread's timers on the fast-forward clock: the program time at
// which the next is due (one started since counts at once), and whether the
// last firing of due ones fired any.
thread_local qint64 earliestDue = std::numeric_limits<qint64>::max();
thread_local bool firedLast = false;

}  // namespace

// Still alive, and made by this thread.
bool Timer::isOwnLiveTimer(Timer* t) {
  std::lock_guard lock(registryMutex());
  const auto& r = registry();
  return std::find(r.begin(), r.end(), t) != r.end() && t->thread_ == QThread::currentThread();
}

Timer::Timer() : thread_(QThread::currentThread()) {
  std::lock_guard lock(registryMutex());
  registry().push_back(this);
}

Timer::~Timer() {
  std::lock_guard lock(registryMutex());
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Timer::setInterval(qint64 ms) { interval_ = std::max<qint64>(0, ms); }

void Timer::start() {
  active_ = true;
  due_ = msecs() + interval_;
  if (isFastForward()) {
    if (qtimer_) qtimer_->stop();
    if (thread_ == QThread::currentThread()) earliestDue = std::min(earliestDue, due_);
    return;
  }
  if (!qtimer_) {
    qtimer_ = std::make_unique<QTimer>();
    qtimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer_.get(), &QTimer::timeout, [this] { fire(); });
  }
  qtimer_->setSingleShot(singleShot_);
  qtimer_->start(static_cast<int>(std::min<qint64>(interval_, INT_MAX)));
}

void Timer::stop() {
  active_ = false;
  if (qtimer_) qtimer_->stop();
}

void Timer::fire() {
  if (!active_) return;
  if (singleShot_) {
    active_ = false;
  } else {
    due_ = msecs() + interval_;
  }
  // A copy: the handler may delete this timer.
  auto handler = onTimeout;
  if (handler) handler();
}

void Timer::fireDue() {
  // Copy: a handler can start, stop or delete timers.
  std::vector<Timer*> timers;
  {
    std::lock_guard lock(registryMutex());
    timers = registry();
  }
  const qint64 now = msecs();
  firedLast = false;
  for (Timer* t : timers) {
    if (!isOwnLiveTimer(t)) continue;  // deleted meanwhile, or another thread's
    if (t->active_ && !(t->qtimer_ && t->qtimer_->isActive()) && t->due_ <= now) {
      t->fire();
      firedLast = true;
    }
  }
  // The next due, among the timers still running.
  earliestDue = std::numeric_limits<qint64>::max();
  std::lock_guard lock(registryMutex());
  for (const Timer* t : registry())
    if (t->thread_ == QThread::currentThread() && t->active_ && !(t->qtimer_ && t->qtimer_->isActive()))
      earliestDue = std::min(earliestDue, t->due_);
}

namespace timers {

bool firedAtLastCheck() { return firedLast; }

qint64 untilNextDue() {
  if (earliestDue == std::numeric_limits<qint64>::max()) return earliestDue;
  return std::max<qint64>(0, earliestDue - msecs());
}

}  // namespace timers

void singleShot(qint64 ms, std::function<void()> f) {
  auto* t = new Timer;
  t->setSingleShot(true);
  t->onTimeout = [t, f = std::move(f)] {
    f();
    delete t;
  };
  t->start(ms);
}

}  // namespace app
