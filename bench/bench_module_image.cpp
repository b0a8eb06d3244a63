// Module image benchmark: a simulated Kiv960 throttled to a serial line rate
// over a real pseudo-terminal takes a module image of --kbytes KB (200 by
// default) through the modules' boot loader as the firmware form sends it:
// the erase and the image record in blocks of 220 bytes to the application
// module left in boot mode (slot 5), then the rest as display data in blocks
// of 128 bytes to a running application module (slot 1), with the form's
// fixed waits (2 s after the erase, 200 ms after each image block, 100 ms
// after each request of the displays, 500 ms after each finalize). It prints
// the time without those waits against the wire time of the frames
// exchanged, goal at most 1.05.
//
//   bench_module_image [--baud RATE] [--kbytes N]
#include <QApplication>
#include <cstdio>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "firmware/module_boot_loader.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kImageRecordMost = 65535 + 4;
constexpr int kDisplayMost = 65535;

QByteArray body(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_module_image");
  int baud = 19200;
  int kbytes = 200;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--kbytes") && i + 1 < args.size()) kbytes = args[++i].toInt();
    else if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else {
      std::fprintf(stderr, "usage: bench_module_image [--baud RATE] [--kbytes N]\n");
      return 2;
    }
  }
  if (kbytes < 1 || baud < 300) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_module_image", sandbox.databases, baud, QStringLiteral("fw-960-module-in-boot"))) return 1;
  const int total = kbytes * 1024;
  const QByteArray record = body(std::min(total, kImageRecordMost), 17);
  const QByteArray displays = body(total - static_cast<int>(record.size()), 5);
  device.clearRequests();
  double fixed = 0;
  auto wait = [&fixed](int ms) {
    app::delay(ms);
    fixed += ms / 1000.0;
  };
  bench::CpuClock t;
  t.start();
  bool ok = true;
  firmware::ModuleBootLoader boot(device.online.view, 5);
  ok = boot.EraseFlash();
  wait(2000);
  for (qsizetype at = 0; ok && at < record.size(); at += firmware::kAppModuleKind.blockSize) {
    ok = boot.SendImageBlock(0x80000 + static_cast<quint32>(at), record.mid(at, firmware::kAppModuleKind.blockSize));
    wait(200);
  }
  firmware::ModuleBootLoader running(device.online.view, 1);
  ok = ok && running.InitializeDisplayWrite();
  wait(100);
  int displayCount = 0;
  for (qsizetype at = 0; ok && at < displays.size(); at += kDisplayMost) {
    const QByteArray d = displays.mid(at, kDisplayMost);
    ++displayCount;
    ok = running.StartDisplayWrite(static_cast<int>(d.size()));
    wait(100);
    for (qsizetype off = 0; ok && off < d.size(); off += firmware::kDisplayBlock) {
      ok = running.SendDisplayBlock(static_cast<int>(off), d.mid(off, firmware::kDisplayBlock));
      wait(100);
    }
    ok = ok && running.FinalizeDisplayWrite();
    wait(500);
    ok = ok && running.VerifyDisplayWrite();
  }
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  std::printf("module image of %d bytes (record %d, %d displays) at %d baud: %s, %d requests\n", total,
              static_cast<int>(record.size()), displayCount, baud, ok ? "sent" : "FAILED",
              static_cast<int>(device.requests().size()));
  std::printf("taken %.3f s without %.1f s of fixed waits, wire %.3f s, ratio %.3f\n", wall - fixed, fixed, wire,
              wire > 0 ? (wall - fixed) / wire : 0.0);
  std::printf("goal: at most 1.05 of the wire time\n");
  device.stop();
  sandbox.printMessages();
  return ok ? 0 : 1;
}
