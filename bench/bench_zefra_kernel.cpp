// Programming-suite kernel benchmark: a simulated Marlix 237 with its kernel
// ("zefra-237-empty") throttled to a serial line rate over a real
// pseudo-terminal takes a kernel image of --kbytes KB (64 by default) by
// the administrator's own download (operations 24 and 25, 220-byte memory
// writes, the flash address and CRC, operations 26 and 27 with the flash's
// silence). It prints the memory writes against one per 220 bytes of the
// image, and the download's time against the wire time of the frames
// exchanged plus its fixed waits (200 ms, 1 s, a 1 s poll per operation,
// and the 2 s after Program-Flash, while the device is silent), goal at most 1.05,
// with the program thread's processor share, goal at most 10 %.
//
//   bench_zefra_kernel [--baud RATE] [--kbytes N]
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/zefra_downloads.h"
#include "sim_zefra_kernel.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;

void putLe(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

QByteArray kernel(int size) {
  QByteArray file(136 + size, '\0');
  putLe(file, 0, 100);
  putLe(file, 4, 65520);
  putLe(file, 8, 0x600000);
  file.replace(12, 5, "1.0.0");
  putLe(file, 128, static_cast<quint32>(size));
  putLe(file, 132, 0x1234);
  for (int i = 0; i < size; ++i) file[136 + i] = static_cast<char>((i * 131 + 17) & 0xFF);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_zefra_kernel");
  int baud = 19200;
  int kbytes = 64;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--kbytes")) kbytes = args[++i].toInt();
  }
  if (baud < 300 || kbytes < 1) {
    std::fprintf(stderr, "usage: bench_zefra_kernel [--baud RATE] [--kbytes N]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_zefra_kernel", sandbox.databases, baud, QStringLiteral("zefra-237-empty"))) return 1;
  const QString path = QDir(sandbox.databases).filePath(QStringLiteral("kernel.bin"));
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(kernel(kbytes * 1024));
  }
  firmware::UpdateHost host;
  host.view = device.online.view;
  host.warn = [](const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); };
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  const zefra::DownloadOutcome outcome = zefra::downloadKernel(host, path);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);
  int writes = 0;
  device.simThread.call([&] {
    if (const auto k = kivsim::zefraKernelOf(*device.device)) writes = static_cast<int>(k->writeSizes.size());
  });
  // 200 ms and 1 s, a 1 s poll for each of the four operations, and the 2 s
  // after Program-Flash, within which the device's flash is programmed.
  const double waited = 0.2 + 1.0 + 4 * 1.0 + 2.0;
  const int least = (kbytes * 1024 + 8 + 219) / 220;
  const bool done = outcome.kind == zefra::DownloadOutcome::Completed;
  std::printf("device: zefra-237-empty, %d KB kernel at %d baud: %s, %d memory writes (least %d)\n", kbytes, baud,
              done ? "downloaded" : "FAILED", writes, least);
  std::printf("taken %.3f s, wire %.3f s, waits %.1f s, ratio %.3f, processor %.1f %%\n", wall, wire, waited,
              wire + waited > 0 ? wall / (wire + waited) : 0.0, cpu);
  std::printf("goal: at most 1.05 of the wire time plus the waits, processor at most 10 %%\n");
  device.stop();
  sandbox.printMessages();
  return done ? 0 : 1;
}
