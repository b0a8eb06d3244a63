// Link benchmark: N exchanges of maximal frames (248 data bytes each way)
// with the simulated device throttled to a serial line rate, over a real
// pseudo-terminal. Prints the time taken against the wire time of the bytes
// (10 bits a byte) plus the configured delays; the ratio is the figure.
// Beside it, the processor time of the program's thread as a share of the
// time taken (the simulator runs on a thread of its own and is printed
// apart): a program that waits for the wire should use next to none.
//
//   bench_link [--exchanges N] [--baud RATE ...]
#include "kiv_sim.h"
#include "bench_cpu.h"
#include "app/clock.h"
#include "app/settings.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

struct Outcome {
  int ok = 0;
  double seconds = 0;
  double wireSeconds = 0;
  double cpuPercent = 0;     // the program's thread
  double simCpuPercent = 0;  // the simulator's thread
};

Outcome run(int baud, int exchanges) {
  bench::SimulatorThread simThread;
  std::unique_ptr<kivsim::Simulator> sim;
  QString path;
  simThread.call([&] {
    sim = std::make_unique<kivsim::Simulator>();
    sim->setBaudRate(baud);
    sim->setHandler(180, [](const QByteArray& data) { return QByteArray(frame::kMaxDataLength, char(data.size())); });
    path = sim->openPty();
  });
  struct Release {
    bench::SimulatorThread& t;
    std::unique_ptr<kivsim::Simulator>& s;
    ~Release() { t.call([this] { s.reset(); }); }
  } release{simThread, sim};
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM1"), path);

  unloadCommForm();
  gComm().CommPort(1);
  gComm().BaudRate(baud);
  gComm().TotalTimeoutConstant(5.0f);
  Outcome out;
  if (!commForm().OpenCommPort(1, false)) return out;

  const QByteArray request = frame::build(240, 240, 3, 1, 180, QByteArray(frame::kMaxDataLength, '\x11'));
  frame::Buffer tx{};
  std::copy(request.begin(), request.end(), tx.begin());
  frame::Buffer rx{};
  bench::CpuClock t;
  const double simCpu0 = simThread.cpuSeconds();
  t.start();
  for (int i = 0; i < exchanges; ++i) {
    int received = 0;
    if (gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received) == 0) ++out.ok;
  }
  out.seconds = t.wallSeconds();
  out.cpuPercent = t.cpuPercent();
  out.simCpuPercent = out.seconds > 0 ? 100.0 * (simThread.cpuSeconds() - simCpu0) / out.seconds : 0.0;
  const double bytesPerExchange = request.size() + frame::kFrameSize;
  out.wireSeconds = exchanges * bytesPerExchange * 10.0 / baud;
  unloadCommForm();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  app::setSettingsFile(dir.filePath(QStringLiteral("bench.ini")));
  app::useRealClock();

  int exchanges = 0;
  QList<int> rates;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--exchanges") && i + 1 < args.size()) exchanges = args[++i].toInt();
    else if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) rates << args[++i].toInt();
  }
  if (rates.isEmpty()) rates = {9600, 115200};

  std::printf("%-8s %9s %6s %10s %10s %7s %7s %7s\n", "baud", "exchanges", "ok", "taken s", "wire s", "ratio", "cpu %",
              "sim %");
  for (int baud : rates) {
    const int n = exchanges > 0 ? exchanges : (baud <= 9600 ? 10 : 60);
    const Outcome o = run(baud, n);
    std::printf("%-8d %9d %6d %10.3f %10.3f %7.3f %7.1f %7.1f\n", baud, n, o.ok, o.seconds, o.wireSeconds,
                o.wireSeconds > 0 ? o.seconds / o.wireSeconds : 0.0, o.cpuPercent, o.simCpuPercent);
    std::fflush(stdout);
  }
  std::printf("goals: ratio within 1.05 (no key delays configured); the program's processor time at most 5 %% "
              "of the time taken at 9600 baud, 15 %% at 115200\n");
  return 0;
}
