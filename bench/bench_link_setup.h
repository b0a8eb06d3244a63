// The link every device benchmark runs over: the simulator on a
// pseudo-terminal at the chosen line rate, named as the program's COM1 and
// opened through the communication form, as a person's serial link is. The
// simulator lives on its own thread (see bench_cpu.h).
#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "app/settings.h"
#include "bench_cpu.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"

namespace bench {

// False, with the reason on stderr under the benchmark's name, when the
// pseudo-terminal or the link cannot be opened.
inline bool openSimulatorLink(SimulatorThread& thread, kivsim::Simulator& sim, int baud, const char* benchName) {
  QString path;
  thread.call([&] {
    sim.setBaudRate(baud);
    path = sim.openPty();
  });
  if (path.isEmpty()) {
    std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", benchName);
    return false;
  }
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM1"), path);
  unloadCommForm();
  gComm().CommPort(1);
  gComm().BaudRate(baud);
  gComm().TotalTimeoutConstant(5.0f);
  if (!commForm().OpenCommPort(1, false)) {
    std::fprintf(stderr, "%s: cannot open the link\n", benchName);
    return false;
  }
  return true;
}

// The exchanges' turns as the simulator timed them (see
// Simulator::LinkTiming), in microseconds an exchange: the median turn from
// a reply's last byte to the next request's first byte, their mean over the
// turns under 50 ms (a run's fixed waits left out), and how late a reply's
// last byte left after its wire time on average.
struct Turns {
  int count = 0;
  double medianUs = 0;
  double meanUs = 0;
  double lateUs = 0;
};

inline Turns turnsOf(const kivsim::Simulator::LinkTiming& timing) {
  Turns t;
  std::vector<qint64> turns = timing.turnUs;
  t.count = static_cast<int>(turns.size());
  if (!turns.empty()) {
    std::sort(turns.begin(), turns.end());
    t.medianUs = static_cast<double>(turns[turns.size() / 2]);
    double sum = 0;
    int n = 0;
    for (qint64 us : turns) {
      if (us >= 50000) break;
      sum += static_cast<double>(us);
      ++n;
    }
    if (n > 0) t.meanUs = sum / n;
  }
  if (timing.replies > 0) t.lateUs = static_cast<double>(timing.replyLateUs) / static_cast<double>(timing.replies);
  return t;
}

inline void printTurns(const Turns& t) {
  std::printf("turns: %d, from a reply's last byte to the next request's first byte %.0f us at the median, %.0f us on "
              "average (under 50 ms); a reply's last byte %.0f us after its wire time on average\n",
              t.count, t.medianUs, t.meanUs, t.lateUs);
}

// The pseudo-terminal's own turn, in microseconds at the median of `count`
// exchanges of a byte each way between two threads that do nothing else (0
// when no pseudo-terminal can be opened): the answering end holds each
// answer for `holdUs`, as a device's reply is on the wire, and times the
// turn as the simulator does, from its answer's write to the next byte's
// arrival. Both ends wait in the kernel, as the program and the simulator
// do, and both sit idle through the hold, as in a benchmark's exchanges.
// The turn is the line's own share of every exchange, between a reply's
// last byte and the next request's first, so no ratio goes under the wire
// time plus this turn an exchange.
inline double lineTurnUs(qint64 holdUs, int count) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return 0;
  char name[128];
  int slave = -1;
  if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && ::ptsname_r(master, name, sizeof name) == 0)
    slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) {
    ::close(master);
    return 0;
  }
  termios t{};
  if (::tcgetattr(slave, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
  }
  // One byte read once it is there; false when the other end is gone.
  const auto take = [](int fd) {
    char byte = 0;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
      const ssize_t n = ::read(fd, &byte, 1);
      if (n == 1) return true;
      if (n == 0) return false;
    }
  };
  using Clock = std::chrono::steady_clock;
  std::vector<double> turns;
  turns.reserve(static_cast<std::size_t>(count));
  std::thread device([&] {
    Clock::time_point answered;
    for (int i = 0; i < count; ++i) {
      if (!take(master)) return;
      if (i > 0) turns.push_back(std::chrono::duration<double, std::micro>(Clock::now() - answered).count());
      std::this_thread::sleep_for(std::chrono::microseconds(holdUs));
      if (::write(master, "r", 1) != 1) return;
      answered = Clock::now();
    }
  });
  for (int i = 0; i < count; ++i) {
    if (::write(slave, "q", 1) != 1 || !take(slave)) break;
  }
  ::close(slave);  // ends the device's wait if the loop stopped early
  device.join();
  ::close(master);
  if (turns.empty()) return 0;
  std::sort(turns.begin(), turns.end());
  return turns[turns.size() / 2];
}

// Times the bare line at the run's wire time an exchange and prints it with
// the least ratio it leaves the run: its wire time, its fixed waits and the
// line's turn each exchange, against the wire time and the waits.
inline void printLineFloor(double wireSeconds, int exchanges, double waitSeconds = 0) {
  if (wireSeconds <= 0 || exchanges <= 0) return;
  const double wirePerExchange = wireSeconds / exchanges;
  const int count = std::clamp(static_cast<int>(1.0 / wirePerExchange), 100, 2000);
  const double turnUs = lineTurnUs(static_cast<qint64>(wirePerExchange * 1e6), count);
  std::printf("line: the pseudo-terminal's bare turn %.0f us at the median, held %.0f us an exchange as the run's wire; "
              "floor %.3f (the wire time, the waits and that turn an exchange, of the wire time and the waits)\n",
              turnUs, wirePerExchange * 1e6,
              1.0 + 1e-6 * turnUs * exchanges / (wireSeconds + waitSeconds));
}

}  // namespace bench
