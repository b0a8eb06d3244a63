// Discrete output auto scan benchmark: a simulated Kiv960 of the output
// personas throttled to a serial line rate over a real pseudo-terminal; the
// discrete output screen opened by the program's own path on a physical
// output and scanning for a while at the auto-scan option's interval. It
// prints the reads made, the time the scan ran and the program's processor
// time as a share of it; goal: at most 10 %, the program waiting for the
// wire and the timer without using the processor.
//
//   bench_discrete_output_scan [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "app/clock.h"
#include "app/program_options.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/points/frm_discrete_output_960.h"
#include "forms/points/point_forms.h"
#include "link/frame.h"
#include "ui/form.h"
#include "views/views.h"

namespace {

constexpr int kWholePointOpcode = 167;
constexpr int kBitsPerByte = 10;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_discrete_output_scan");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_discrete_output_scan", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_discrete_output_scan", sandbox.databases, baud, QStringLiteral("outputs-960-3.01")))
    return 1;

  // The screen of slot 31 as the dispatcher makes it.
  PointForm* form = nullptr;
  for (const PointFormEntry& e : pointFormEntries())
    if (e.slot == kSlotDiscreteOutput960) form = e.make();
  if (!form) return 1;
  ui::FormRef<PointForm> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(2, 0);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_discrete_output_scan: the screen did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->cmdButton_Click(PointForm::kButtonAutoScan);
  // The program waits in its event loop as a person would leave it scanning.
  app::waitUntil([] { return false; }, 1000LL * seconds);
  form->cmdButton_Click(PointForm::kButtonAutoScan);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int reads = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kWholePointOpcode) ++reads;
  std::printf("device: Kiv960 3.01, one discrete output scanned every %.0f ms for %d s (%d baud)\n",
              static_cast<double>(app::options().autoUpdateInterval()), seconds, baud);
  std::printf("reads %d, taken %.3f s, wire %.3f s, processor %.1f %% of the time taken\n", reads, wall,
              device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  form->Unload();
  device.stop();
  return reads > 0 ? 0 : 1;
}
