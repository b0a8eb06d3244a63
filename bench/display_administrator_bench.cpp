// Display administrator benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal; the display administrator opened
// on it downloads a display file of 20,000 bytes into an empty slot and reads
// the device's display table again. It prints the download's requests
// against the fewest (one a 220 bytes), the time taken against the wire time
// of the frames exchanged (10 bits a byte) and the processor's share of the
// time taken. Goals: requests equal to the fewest, the ratio at most 1.05,
// the processor at most 10 %.
//
//   bench_display_administrator [--baud RATE]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

#include "app/timer.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "displays/frm_display_administrator.h"
#include "link/frame.h"
#include "shell/program_globals.h"
#include "sim_display_personas.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kDisplayBytes = 20000;
constexpr int kBlock = 220;
constexpr int kSlot = 2;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_display_administrator");
  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_display_administrator");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_display_administrator", sandbox.databases, {QStringLiteral("display.mdb")}))
    return 1;
  ProgramFiles::setPaths(sandbox.databases);
  QByteArray display = kivsim::inputsDisplayImage();
  display.append(QByteArray(kDisplayBytes - display.size(), '\0'));
  const QString path = QDir(sandbox.databases).filePath(QStringLiteral("bench.dsp"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(display) != display.size()) return 1;
  }
  bench::PersonaDevice device;
  if (!device.start("bench_display_administrator", sandbox.databases, baud, QStringLiteral("admin-960"), {}))
    return 1;

  int requests = 0;
  double seconds = 0, wire = 0, processor = 0;
  auto* form = new frmDisplayAdministrator();
  form->mParentView = device.online.view;
  // The step runs once the window is up (its opening reads the device first).
  std::function<void()> step;
  step = [&] {
    frmDisplayAdministrator* f = frmDisplayAdministrator::shown();
    if (!f) {
      app::singleShot(20, step);
      return;
    }
    f->ListBox().setListIndex(kSlot);
    f->txtFileName().setText(path);
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    f->cmdButton_Click(frmDisplayAdministrator::kDownload);
    seconds = t.wallSeconds();
    processor = t.cpuPercent();
    wire = device.wireSeconds(kBitsPerByte);
    for (const QByteArray& r : device.requests())
      if (r.size() > frame::kPosData && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 100 &&
          static_cast<std::uint8_t>(r[frame::kPosData]) == 5)
        ++requests;
    f->cmdButton_Click(frmDisplayAdministrator::kClose);
  };
  app::singleShot(20, step);
  form->ShowTheForm();
  const int fewest = (kDisplayBytes + kBlock - 1) / kBlock;
  std::printf("display of %d bytes into slot %d, Kiv960 3.30 (%d baud)\n", kDisplayBytes, kSlot + 1, baud);
  std::printf("Download and refresh: %d download requests, fewest %d; taken %.3f s, wire %.3f s, ratio %.3f (goal at "
              "most 1.05), processor %.1f %% (goal at most 10 %%)\n",
              requests, fewest, seconds, wire, wire > 0 ? seconds / wire : 0.0, processor);
  sandbox.printMessages();
  device.stop();
  return requests == fewest ? 0 : 1;
}
