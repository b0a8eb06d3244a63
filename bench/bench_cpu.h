// What a benchmark measures of the program's own processor use: the
// processor time of the program's thread against the wall time of a stretch
// of work, with the simulated device kept out of it on a thread of its own.
// A program that waits for the wire should use next to nothing.
#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace bench {

// Processor time (user and system) the calling thread has used, in seconds.
inline double threadCpuSeconds() {
  rusage u{};
  if (::getrusage(RUSAGE_THREAD, &u) != 0) return 0;
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall time and the calling thread's processor time since start().
class CpuClock {
 public:
  void start() {
    cpu0_ = threadCpuSeconds();
    wall_.start();
  }
  double wallSeconds() const { return static_cast<double>(wall_.nsecsElapsed()) / 1e9; }
  double cpuSeconds() const { return threadCpuSeconds() - cpu0_; }
  // The processor's share of the wall time, in per cent.
  double cpuPercent() const {
    const double wall = wallSeconds();
    return wall > 0 ? 100.0 * cpuSeconds() / wall : 0.0;
  }

 private:
  QElapsedTimer wall_;
  double cpu0_ = 0;
};

// The figures of a stretch of work repeated: each run's time against its
// wire time and its processor share, summed up as the median and the worst.
class RunFigures {
 public:
  void add(double wireRatio, double cpuPercent) {
    ratios_.push_back(wireRatio);
    cpus_.push_back(cpuPercent);
  }
  double medianRatio() const { return median(ratios_); }
  double worstRatio() const { return ratios_.empty() ? 0 : *std::max_element(ratios_.begin(), ratios_.end()); }
  double medianCpu() const { return median(cpus_); }

 private:
  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::vector<double> ratios_;
  std::vector<double> cpus_;
};

// A thread with its own event loop for the simulated device: everything of
// the simulator is made, used and destroyed there through call(), so its
// work never counts as the program's.
class SimulatorThread {
 public:
  SimulatorThread() {
    thread_.start();
    context_->moveToThread(&thread_);
  }
  ~SimulatorThread() {
    thread_.quit();
    thread_.wait();
    delete context_;
  }
  SimulatorThread(const SimulatorThread&) = delete;
  SimulatorThread& operator=(const SimulatorThread&) = delete;

  // Runs `f` on the simulator's thread and returns once it has run.
  template <class F>
  void call(F&& f) {
    QMetaObject::invokeMethod(context_, std::forward<F>(f), Qt::BlockingQueuedConnection);
  }

  // Processor time the simulator's thread has used, in seconds.
  double cpuSeconds() {
    double s = 0;
    call([&s] { s = threadCpuSeconds(); });
    return s;
  }

 private:
  QThread thread_;
  QObject* context_ = new QObject;
};

}  // namespace bench
