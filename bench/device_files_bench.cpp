// Device file transfer benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal takes a 64 KB file through a view
// (open for writing, the whole content in blocks of 230 bytes, close) and
// gives it back (open for reading, the blocks the device sends, close). It
// prints the requests of each way against the least (one open and one close,
// one write a 230 bytes, one read a block of the device's), the time against
// the wire time of the frames exchanged (goal at most 1.05) and the program
// thread's processor share while it waits for the wire (goal at most 5 %).
// Then the device file browser: its Read File of a file of 1 MB on a Kiv960
// (the open, one read a block the device sends, the close), and its opening
// on a 237, whose listing costs one request a page, one size a file and the
// space.
//
//   bench_device_files [--baud RATE] [--kbytes N] [--browser-kbytes N] [--files N]
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <cstdio>
#include <functional>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/frm_read_device_file.h"
#include "device/device_file_support.h"
#include "shell/screen_forms.h"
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
  int browserKbytes = 1024;
  int listedFiles = 60;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--kbytes")) kbytes = args[++i].toInt();
    else if (args[i] == QLatin1String("--browser-kbytes")) browserKbytes = args[++i].toInt();
    else if (args[i] == QLatin1String("--files")) listedFiles = args[++i].toInt();
  }
  if (baud < 300 || kbytes < 1 || kbytes > 1024 || browserKbytes < 0 || browserKbytes > 4096 || listedFiles < 1 ||
      listedFiles > 255) {
    std::fprintf(stderr,
                 "usage: bench_device_files [--baud RATE] [--kbytes N, 1 to 1024] [--browser-kbytes N, 0 (none) to "
                 "4096] [--files N, 1 to 255]\n");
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
  device.stop();

  // The browser, opened from its slot as the dispatcher opens it; the save
  // dialog answers a file of the sandbox.
  ScreenFormRegistry registry;
  const QString saved = sandbox.file(QStringLiteral("BROWSE.BIN"));
  registry.setSaveAsChooser([&saved](const QString&, qint16& kind, const QString&) {
    kind = 0;
    return saved;
  });
  registerDevfilesWindows(registry);
  setProgramRegistry(&registry);
  auto* screen = dynamic_cast<ReadDeviceFileScreen*>(registry.form(110));
  bool browserOk = screen != nullptr;

  Leg browse{"browser read"};
  browse.done = true;
  if (browserOk && browserKbytes > 0) {
    kivsim::DeviceFiles browserFiles;
    const QByteArray big = contents(browserKbytes * 1024);
    browserFiles.setFile(QStringLiteral("/flash/data/"), QStringLiteral("BROWSE.BIN"), big);
    if (!device.start("bench_device_files", sandbox.databases, baud, QStringLiteral("960"),
                      [&browserFiles](kivsim::Device& d, kivsim::PointStore&) {
                        kivsim::installFileHandlers(d, browserFiles);
                      }))
      return 1;
    screen->setParentView(device.online.view);
    screen->ShowTheForm(0, 0);
    frmReadDeviceFile* form = screen->openForm();
    browse.least = 2 + (static_cast<int>(big.size()) + kivsim::DeviceFiles::kMaxBlock - 1) / kivsim::DeviceFiles::kMaxBlock;
    measure(browse, [&] {
      if (!form || form->fileTree().Nodes.Count() != 1) return false;
      form->fileTree().setSelectedItem(form->fileTree().Nodes(1));
      form->fileTree().NodeClick(form->fileTree().Nodes(1));
      form->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadFile).pushButton()->click();
      QFile back(saved);
      return sandbox.messages->texts().contains(QStringLiteral("Read Device File COMPLETED.")) &&
             back.open(QIODevice::ReadOnly) && back.readAll() == big;
    });
    if (form) form->Unload();
    QCoreApplication::processEvents();
    device.stop();
  }

  Leg listing{"237 listing"};
  if (browserOk) {
    kivsim::DeviceFiles listedSystem;
    for (int i = 0; i < listedFiles; ++i)
      listedSystem.setFile(QString(), QStringLiteral("FILE%1.DAT").arg(i, 3, 10, QLatin1Char('0')), contents(100 + i));
    if (!device.start("bench_device_files", sandbox.databases, baud, QStringLiteral("237"),
                      [&listedSystem](kivsim::Device& d, kivsim::PointStore&) {
                        kivsim::installFileHandlers(d, listedSystem);
                      }))
      return 1;
    // Names of 11 characters and their 0 bytes: 22 of them fill a reply.
    const int pages = (listedFiles + 21) / 22;
    listing.least = pages + listedFiles + 1;
    screen->setParentView(device.online.view);
    measure(listing, [&] {
      screen->ShowTheForm(0, 0);
      frmReadDeviceFile* form = screen->openForm();
      return form && form->fileGrid().Rows() == listedFiles + 1;
    });
    if (frmReadDeviceFile* form = screen->openForm()) form->Unload();
    QCoreApplication::processEvents();
    device.stop();
  }
  setProgramRegistry(nullptr);
  if (browserKbytes > 0) {
    std::printf("browser: a file of %d bytes read with Read File at %d baud\n", browserKbytes * 1024, baud);
    print(browse);
  }
  std::printf("browser: a 237 folder of %d files listed with their sizes and the space\n", listedFiles);
  print(listing);
  std::printf("goal: the least requests, at most 1.05 of the wire time, the processor at most 5 %%\n");
  sandbox.printMessages();
  return write.done && read.done && same && browserOk && browse.done && listing.done ? 0 : 1;
}
