// CPU image download benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal takes a CPU image of --kbytes KB
// (1024 by default) from the firmware form's download, by the program's own
// requests. It prints the download's time without its fixed pauses (the 5 s
// after the clear and the 3 s after the preparation) against the wire time
// of the frames exchanged; goal: at most 1.05. Then the wait while the
// device flashes runs for --seconds seconds (10 by default) and its
// processor time is printed as a share of it; goal: at most 10 %.
//
//   bench_cpu_image [--baud RATE] [--kbytes N] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <span>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "dictionary/device_identity.h"
#include "firmware/cpu_download.h"
#include "firmware/device_restart.h"
#include "link/crc16.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr double kFixedPauses = 8.0;

// A CPU image of `size` body bytes whose header's CRC is right.
QByteArray cpuImage(int size) {
  QByteArray body;
  body.reserve(size);
  for (int i = 0; i < size; ++i) body.append(static_cast<char>((i * 131 + 17) & 0xFF));
  QByteArray h(56, '\0');
  const auto put32 = [&h](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  h.replace(0, 8, QByteArray("KIVIMAGE"));
  put32(8, 0x80000001U);
  put32(12, 0x2000);
  put32(16, static_cast<quint32>(size));
  h.replace(20, 4, QByteArray("3.40"));
  const auto* p = reinterpret_cast<const std::uint8_t*>(body.constData());
  const qint32 crc =
      KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(p, static_cast<std::size_t>(size)), size, 0);
  h[54] = static_cast<char>(crc & 0xFF);
  h[55] = static_cast<char>((crc >> 8) & 0xFF);
  return h + body;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_cpu_image");
  int baud = 115200;
  int seconds = 10;
  int kbytes = 1024;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--kbytes")) kbytes = args[i + 1].toInt();
  QStringList scanArgs;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--kbytes")) {
      ++i;
      continue;
    }
    scanArgs << args[i];
  }
  if (!bench::readScanArguments(scanArgs, "bench_cpu_image", baud, seconds) || kbytes < 1) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_cpu_image", sandbox.databases, baud, QStringLiteral("fw-960-s0"))) return 1;
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("cpu.dli"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(cpuImage(kbytes * 1024)) < 0) return 1;
  out.close();

  device.clearRequests();
  firmware::CpuImageDownload download(device.online.view, 0, {});
  bench::CpuClock t;
  t.start();
  const bool sent = download.DownloadImage(file);
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  std::printf("device: Kiv960, a CPU image of %d KB at %d baud: %s, %d requests\n", kbytes, baud,
              sent ? "sent" : "FAILED", static_cast<int>(device.requests().size()));
  std::printf("taken %.3f s without the %.0f s of fixed pauses, wire %.3f s, ratio %.3f\n", wall - kFixedPauses,
              kFixedPauses, wire, wire > 0 ? (wall - kFixedPauses) / wire : 0.0);
  std::printf("goal: at most 1.05 of the wire time\n");

  firmware::RestartPlan plan;
  plan.firstPauseMs = 0;
  plan.decompressSeconds = 0;
  plan.flashSeconds = seconds;
  firmware::RestartHost host;
  bench::CpuClock w;
  w.start();
  firmware::waitWhileFlashing(plan, host, false);
  std::printf("flash wait %.3f s, processor %.1f %% of it\n", w.wallSeconds(), w.cpuPercent());
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  device.stop();
  return sent ? 0 : 1;
}
