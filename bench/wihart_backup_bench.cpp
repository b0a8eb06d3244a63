// WirelessHART form benchmark: the IEC 62591 module's diagnostic log backed
// up to its USB drive on a simulated Kiv960 over a real pseudo-terminal at a
// serial line rate, the module taking about 30 s for it.
//
// 1. The backup from its Start Backup button to "Backup COMPLETED.": the
//    module's status reads a second (goal: one) and the processor's share of
//    the time while the form waits (goal: at most 10 %).
// 2. The Statistics tab's read: the requests it takes (goal: one).
//
//   bench_wihart_backup [--baud RATE] [--seconds N]   (N: the backup's seconds)
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/frm_wihart.h"
#include "sim_device.h"
#include "sim_iec_module.h"
#include "ui/form_registry.h"
#include "ui/tab_strip.h"
#include "views/views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_wihart_backup");

  int baud = 19200;
  int seconds = 30;
  if (!bench::readScanArguments(qapp.arguments(), "bench_wihart_backup", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases({QStringLiteral("hart.mdb")})) return 1;
  bench::PersonaDevice device;
  std::shared_ptr<kivsim::IecModules> iec;
  if (!device.start("bench_wihart_backup", sandbox.databases, baud, QStringLiteral("wihart-960-3.60"),
                    [&](kivsim::Device& d, kivsim::PointStore&) {
                      iec = kivsim::iecModulesOf(d);
                      if (!iec) return;
                      // Idle 2 s after the preparation, then the backup runs for the rest.
                      iec->idleAfterMs = 2000;
                      iec->backupMs = std::max(1, seconds - 4) * 1000LL;
                    }))
    return 1;
  if (!iec) {
    std::fprintf(stderr, "bench_wihart_backup: the persona has no IEC 62591 module\n");
    return 1;
  }

  auto* form = new frmWiHart;
  ui::FormRef<frmWiHart> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0, frmWiHart::kDiagnosticsTab);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_wihart_backup: the form did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.60 with its IEC 62591 module, at %d baud\n", baud);

  int before = 0;
  device.simThread.call([&] { before = iec->count(95, 0); });
  bench::CpuClock t;
  t.start();
  form->cmdButtonClick(9);
  const double taken = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int polls = 0;
  device.simThread.call([&] { polls = iec->count(95, 0) - before; });
  std::printf("backup: %.1f s, %d status reads (%.2f a second; goal: one), processor %.1f %% of the time "
              "(goal: at most 10 %%)\n",
              taken, polls, taken > 0 ? polls / taken : 0.0, cpu);

  form->SSTab().setTab(frmWiHart::kStatisticsTab);
  app::waitUntil([&] { return !form->busy(); }, 60000);
  device.clearRequests();
  form->ReadStatistics();
  const qsizetype reads = device.requests().size();
  std::printf("statistics read: %lld request(s) (goal: one)\n", static_cast<long long>(reads));
  const bool said = sandbox.metMessages();
  if (f) form->Unload();
  device.stop([&] { iec.reset(); });
  return !said && polls > 0 && reads == 1 ? 0 : 1;
}
