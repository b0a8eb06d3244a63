// Single-box flash download benchmark: a simulated Marlix 452 throttled to a
// serial line rate over a real pseudo-terminal takes an image of four
// segments (16 KB each, two erased blocks in each) by the firmware update's
// block download. It prints the memory writes against the blocks that hold
// something other than 0xFF, the time without the fixed pacing (100 ms
// before the prepare and between the closing steps, 30 ms before each sent
// block, and the two status polls of 2 s) against the wire time of the
// frames exchanged, goal at most 1.05, and the processor time as a share of
// the whole run, which is mostly the polls' waits: goal at most 10 %.
//
//   bench_segment_flash [--baud RATE]
#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "firmware/flash_download.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kSegmentBytes = 16 * 1024;
constexpr int kBlock = 235;

QByteArray segmentImage(int segment) {
  QByteArray b(kSegmentBytes, '\0');
  for (int i = 0; i < kSegmentBytes; ++i) b[i] = static_cast<char>((i * 131 + segment) % 255);
  // Two erased blocks the download passes over.
  b.replace(kBlock * 10, kBlock, QByteArray(kBlock, static_cast<char>(0xFF)));
  b.replace(kBlock * 40, kBlock, QByteArray(kBlock, static_cast<char>(0xFF)));
  const quint32 linear = static_cast<quint32>(segment) * 16;
  for (int i = 0; i < 4; ++i) b[24 + i] = static_cast<char>((linear >> (8 * i)) & 0xFF);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_segment_flash");
  int baud = 19200;
  int seconds = 1;  // not used: the run takes as long as it takes
  if (!bench::readScanArguments(qapp.arguments(), "bench_segment_flash", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_segment_flash", sandbox.databases, baud, QStringLiteral("flash-452"))) return 1;
  device.clearRequests();
  firmware::UpdateHost host;
  host.view = device.online.view;
  firmware::FlashDownload download(host, firmware::firmwareFlashVariant());
  const int segments[] = {0xC000, 0xD000, 0xE000, 0xF000};
  download.startProgress(static_cast<qint64>(kSegmentBytes) * 4);
  bench::CpuClock t;
  t.start();
  bool ok = true;
  int sentBlocks = 0;
  for (int segment : segments) {
    QByteArray image = segmentImage(segment);
    for (int at = 0; at < image.size(); at += kBlock)
      if (image.mid(at, kBlock) != QByteArray(std::min<qsizetype>(kBlock, image.size() - at), static_cast<char>(0xFF)))
        ++sentBlocks;
    ok = download.downloadImage(image, static_cast<qint32>(image.size()), QByteArray(firmware::kImageHeaderBytes, '\0')) && ok;
  }
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  const double fixed = 4 * (0.1 + 2.0 + 0.1 + 0.1 + 0.1 + 2.0) + sentBlocks * 0.03;
  std::printf("device: flash-452, 4 segments of %d bytes at %d baud: %s\n", kSegmentBytes, baud, ok ? "programmed" : "FAILED");
  std::printf("memory writes %d against %d blocks that are not erased\n", download.writes(), sentBlocks);
  std::printf("taken %.3f s without %.2f s of pacing, wire %.3f s, ratio %.3f\n", wall - fixed, fixed, wire,
              wire > 0 ? (wall - fixed) / wire : 0.0);
  std::printf("goal: at most 1.05 of the wire time\n");
  std::printf("processor %.1f %% of the run\n", t.cpuPercent());
  std::printf("goal: processor at most 10 %%\n");
  device.stop();
  sandbox.printMessages();
  return ok ? 0 : 1;
}
