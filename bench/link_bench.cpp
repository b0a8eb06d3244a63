// Link benchmark: N exchanges of maximal frames (248 data bytes each way)
// with the simulated device throttled to a serial line rate, over a real
// pseudo-terminal. Prints the time taken against the wire time of the bytes
// (10 bits a byte) plus the configured delays; the ratio is the figure.
//
//   bench_link [--exchanges N] [--baud RATE ...]
#include "kiv_sim.h"
#include "app/clock.h"
#include "app/settings.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Outcome {
  int ok = 0;
  double seconds = 0;
  double wireSeconds = 0;
};

Outcome run(int baud, int exchanges) {
  kivsim::Simulator sim;
  sim.setBaudRate(baud);
  sim.setHandler(180, [](const QByteArray& data) { return QByteArray(frame::kMaxDataLength, char(data.size())); });
  const QString path = sim.openPty();
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM1"), path);

  resetGComm();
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
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < exchanges; ++i) {
    int received = 0;
    if (gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received) == 0) ++out.ok;
  }
  out.seconds = t.nsecsElapsed() / 1e9;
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

  std::printf("%-8s %9s %6s %10s %10s %7s\n", "baud", "exchanges", "ok", "taken s", "wire s", "ratio");
  for (int baud : rates) {
    const int n = exchanges > 0 ? exchanges : (baud <= 9600 ? 10 : 60);
    const Outcome o = run(baud, n);
    std::printf("%-8d %9d %6d %10.3f %10.3f %7.3f\n", baud, n, o.ok, o.seconds, o.wireSeconds,
                o.wireSeconds > 0 ? o.seconds / o.wireSeconds : 0.0);
    std::fflush(stdout);
  }
  std::printf("goal: ratio within 1.05 (no key delays configured)\n");
  return 0;
}
