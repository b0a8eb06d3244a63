// Small series user program benchmark: a simulated Marlix 233 on firmware
// 2.11 throttled to a serial line rate over a real pseudo-terminal takes a
// program of --kbytes KB (64 by default) into its second slot by the
// administrators' own download (memory writes between the update commands,
// Write-To-Flash, Update-Complete, the restart and the wait for the device).
// It prints the memory writes against one per 235 bytes of the image, and
// the download's time against the wire time of the frames exchanged plus
// its waits (the fixed waits, the device's restart and the first read of
// each command's outcome), goal at most 1.05.
//
//   bench_small_user_program [--baud RATE] [--kbytes N]
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_image_run.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "firmware/small_image.h"
#include "firmware/small_user_program.h"
#include "sim_user_programs_small.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kWrite = 235;
constexpr int kOutcomePollMs = 500;

void putLe(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A program for User Pgm 2 in code segments 5 and 6 (from 1), data 9 and 10.
QByteArray program(int size) {
  QByteArray image(size, '\0');
  for (int i = 0; i < size; ++i) image[i] = static_cast<char>((i * 131 + 17) & 0xFF);
  image[16] = 2;
  image[17] = 4;
  image[18] = 2;
  image[19] = 8;
  image[20] = 1;
  image[22] = image[23] = 0;
  image.replace(24, 32, QByteArray("Bench Program").leftJustified(32, ' '));
  QByteArray header(64, '\0');
  putLe(header, 0, 233);
  putLe(header, 4, 4);
  putLe(header, 8, 0x790000 + 4 * 0x10000);
  putLe(header, 12, firmware::swappedCrc(image));
  putLe(header, 16, static_cast<quint32>(size));
  return header + image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_small_user_program");
  bench::ImageRun run;
  if (!run.readArguments("bench_small_user_program", qapp.arguments())) return 2;
  bench::PersonaDevice device;
  if (!run.start("bench_small_user_program", sandbox, device, QStringLiteral("up-233-2.11"),
                 QStringLiteral("bench.bin"), program(run.kbytes * 1024)))
    return 1;
  const int baud = run.baud;
  const int kbytes = run.kbytes;
  const QString& path = run.path;
  firmware::SmallProgramHost host;
  host.view = device.online.view;
  host.formName = QStringLiteral("bench");
  double waited = 0;
  host.wait = [&waited](int ms) {
    waited += ms / 1000.0;
    app::delay(ms);
  };
  host.warn = [](const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); };
  device.clearRequests();
  firmware::SmallUserProgramDownload download(host, firmware::profile233());
  bench::CpuClock t;
  t.start();
  const int result = download.DownloadUserProgram(path);
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  int polled = 0;
  device.simThread.call([&] {
    if (const auto p = kivsim::smallUserProgramsOf(*device.device))
      for (int c : p->commands) polled += (c == 19 || c == 20) ? 0 : 1;
  });
  waited += polled * kOutcomePollMs / 1000.0;
  const int least = (kbytes * 1024 + kWrite - 1) / kWrite;
  std::printf("device: up-233-2.11, %d KB at %d baud: %s, %d memory writes (least %d) in %d passes\n", kbytes, baud,
              result == 0 ? "downloaded" : "FAILED", download.writes(), least, download.passes());
  std::printf("taken %.3f s, wire %.3f s, waits %.1f s, ratio %.3f\n", wall, wire, waited,
              wire + waited > 0 ? wall / (wire + waited) : 0.0);
  std::printf("goal: at most 1.05 of the wire time plus the waits\n");
  device.stop();
  sandbox.printMessages();
  return result == 0 ? 0 : 1;
}
