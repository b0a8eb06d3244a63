// Device file transfer benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal takes a 64 KB file through a view
// (open for writing, the whole content in blocks of 230 bytes, close) and
// gives it back (open for reading, the blocks the device sends, close). It
// prints the requests of each way against the least (one open and one close,
// one write a 230 bytes, one read a block of the device's), the time against
// the wire time of the frames exchanged (goal at most 1.05) and the program
// thread's processor share while it waits for the wire (goal at most 5 %).
//
//   bench_device_files [--baud RATE] [--kbytes N]
#include <QApplication>
#include <QBuffer>
#include <cstdio>
#include <functional>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "device/device_file_support.h"
#include "sim_files.h"
#include "ui/controls.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kWriteBlock = 230;
const QString kName = QStringLiteral("BENCH.BIN");

QByteArray contents(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + 17) & 0xFF);
  return b;
}

struct Leg {
  const char* name;
  bool done = false;
  int requests = 0;
  int least = 0;
  double wall = 0;
  double wire = 0;
  double cpu = 0;
};

void print(const Leg& leg) {
  std::printf("%-5s %s, %d requests (least %d), taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %%\n", leg.name,
              leg.done ? "whole" : "FAILED", leg.requests, leg.least, leg.wall, leg.wire,
              leg.wire > 0 ? leg.wall / leg.wire : 0.0, leg.wall > 0 ? 100.0 * leg.cpu / leg.wall : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_device_files");
  int baud = 19200;
  int kbytes = 64;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--kbytes")) kbytes = args[++i].toInt();
  }
  if (baud < 300 || kbytes < 1 || kbytes > 1024) {
    std::fprintf(stderr, "usage: bench_device_files [--baud RATE] [--kbytes N, 1 to 1024]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  kivsim::DeviceFiles files;
  bench::PersonaDevice device;
  const bool started = device.start("bench_device_files", sandbox.databases, baud, QStringLiteral("960"),
                                    [&files](kivsim::Device& d, kivsim::PointStore&) { kivsim::installFileHandlers(d, files); });
  if (!started) return 1;
  ViewAccess* view = device.online.view.get();
  const QByteArray file = contents(kbytes * 1024);
  ui::ProgressBar progress(nullptr);

  // Runs one way of the transfer and measures it.
  auto measure = [&](Leg& leg, const std::function<bool()>& run) {
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    leg.done = run();
    leg.wall = t.wallSeconds();
    leg.cpu = t.cpuSeconds();
    leg.wire = device.wireSeconds(kBitsPerByte);
    leg.requests = static_cast<int>(device.requests().size());
  };

  Leg write{"write"};
  write.least = 2 + (static_cast<int>(file.size()) + kWriteBlock - 1) / kWriteBlock;
  measure(write, [&] {
    const QString handle = DeviceFileSupport::DeviceOpenFile(view, QString(), kName, 4);
    if (handle.isEmpty()) return false;
    const bool written = DeviceFileSupport::DeviceWriteFile(view, handle, file, &progress);
    return DeviceFileSupport::DeviceCloseFile(view, handle) && written;
  });

  Leg read{"read"};
  read.least = 2 + (static_cast<int>(file.size()) + kivsim::DeviceFiles::kMaxBlock - 1) / kivsim::DeviceFiles::kMaxBlock;
  QByteArray back;
  measure(read, [&] {
    const QString handle = DeviceFileSupport::DeviceOpenFile(view, QString(), kName, 0);
    if (handle.isEmpty()) return false;
    QBuffer into(&back);
    into.open(QIODevice::WriteOnly);
    const bool whole = DeviceFileSupport::DeviceReadFile(view, handle, into, &progress);
    return DeviceFileSupport::DeviceCloseFile(view, handle) && whole;
  });
  const bool same = back == file;

  std::printf("device: 960, a file of %d bytes at %d baud, read back %s\n", static_cast<int>(file.size()), baud,
              same ? "the same" : "DIFFERENT");
  print(write);
  print(read);
  std::printf("goal: the least requests, at most 1.05 of the wire time, the processor at most 5 %%\n");
  device.stop();
  sandbox.printMessages();
  return write.done && read.done && same ? 0 : 1;
}
