// Small and mid series image download benchmark: a simulated Marlix 523
// (four sectors of 64 KB) and a Marlix 233 (an image of --kbytes KB, 256 by
// default), each throttled to a serial line rate over a real
// pseudo-terminal, take their image from the firmware form's download by the
// program's own requests. It prints each download's time without its fixed
// waits (a second before each request's first status read, and the 233's
// 1.2 s after its first two requests) against the wire time of the frames
// exchanged, goal at most 1.05, and the memory writes against one per 240
// (mid) or 235 bytes. Then the form's wait while the device programs its
// flash runs for --seconds seconds (10 by default): its processor time as a
// share of it, goal at most 10 %.
//
//   bench_small_image [--baud RATE] [--kbytes N] [--seconds N]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "firmware/small_download.h"
#include "firmware/small_image.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;

QByteArray body(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + 17) & 0xFF);
  return b;
}

QByteArray image233(int size) {
  QByteArray h(firmware::kHeader233Bytes, '\0');
  const auto put32 = [&h](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const QByteArray image = body(size);
  put32(0, 233);
  put32(4, 4);
  put32(8, firmware::kApplicationStart233);
  put32(12, firmware::swappedCrc(image));
  return h + image;
}

bool run(bench::Sandbox& sandbox, int baud, const char* persona, const QByteArray& bytes, int piece, double fixedPerRequest,
         double fixedExtra) {
  bench::PersonaDevice device;
  if (!device.start("bench_small_image", sandbox.databases, baud, QString::fromLatin1(persona))) return false;
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("image.bin"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0) return false;
  out.close();
  device.clearRequests();
  firmware::UpdateHost host;
  host.view = device.online.view;
  firmware::SmallImageDownload download(host, device.online.view->KivType());
  bench::CpuClock t;
  t.start();
  const bool sent = download.DownloadImage(file);
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  const int payload = piece == firmware::kPieceMid ? static_cast<int>(bytes.size()) : static_cast<int>(bytes.size()) - 64;
  const int least = (payload + piece - 1) / piece;
  // Each request but the 233's closing program-flash write waits a second before its first read.
  const int waits = piece == firmware::kPieceMid ? 9 : 3;
  const double fixed = waits * fixedPerRequest + fixedExtra;
  std::printf("device: %s, %d bytes at %d baud: %s, %d memory writes (least %d), %d requests\n", persona,
              static_cast<int>(bytes.size()), baud, sent ? "sent" : "FAILED", download.writes(), least,
              static_cast<int>(device.requests().size()));
  std::printf("taken %.3f s without %.1f s of fixed waits, wire %.3f s, ratio %.3f\n", wall - fixed, fixed, wire,
              wire > 0 ? (wall - fixed) / wire : 0.0);
  std::printf("goal: at most 1.05 of the wire time\n");
  device.stop();
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_small_image");
  int baud = 19200;
  int seconds = 10;
  int kbytes = 256;
  const QStringList args = qapp.arguments();
  QStringList scanArgs;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--kbytes") && i + 1 < args.size()) {
      kbytes = args[++i].toInt();
      continue;
    }
    scanArgs << args[i];
  }
  if (!bench::readScanArguments(scanArgs, "bench_small_image", baud, seconds) || kbytes < 1) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bool ok = run(sandbox, baud, "fw-523-1.10", body(static_cast<int>(firmware::kMidImageBytes)), firmware::kPieceMid, 1.0, 0.0);
  ok = run(sandbox, baud, "fw-233-1.20", image233(kbytes * 1024), firmware::kPieceSmall, 1.0, 1.2) && ok;
  bench::CpuClock w;
  w.start();
  for (int i = 0; i < seconds; ++i) app::delay(1000);
  std::printf("flash wait %.3f s, processor %.1f %% of it\n", w.wallSeconds(), w.cpuPercent());
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  return ok ? 0 : 1;
}
