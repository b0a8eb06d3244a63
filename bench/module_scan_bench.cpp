// Module view auto scan benchmark: a simulated Marlix 237 whose modules
// report alarms and faults, throttled to a serial line rate over a real
// pseudo-terminal; its tree window built by the program's own path and its
// module view's auto scan started from the panel's button, left to tick for
// a while as the active window. It prints the ticks done, the time taken
// against the wire time of the frames exchanged, and the program's
// processor share over the run, most of which is spent waiting for replies;
// goal: a processor share of at most 10 %.
//
//   bench_module_scan [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/program_options.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "bench_tree_window.h"
#include "composition/composition.h"
#include "shell/feature_context.h"
#include "tree/frm_config_tree.h"
#include "views/views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_module_scan");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_module_scan", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_module_scan", sandbox.databases, baud, QStringLiteral("237-status"))) return 1;
  composition::installTreeServices();
  const std::shared_ptr<clsView> view = device.online.view;

  QMdiArea area;
  std::shared_ptr<frmConfigTree> tree = bench::openTreeWindow(area, view);

  app::options().setAutoUpdateInterval(1000.0f);
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  tree->cmdButton_Click(12);
  // Every tick's Update reads the module point again.
  const qint64 end = app::msecs() + qint64(seconds) * 1000;
  while (app::msecs() < end && tree->mScanState == 1) app::waitForEvents(50);
  const double taken = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(10);
  const int requests = static_cast<int>(device.requests().size());
  tree->cmdButton_Click(12);
  std::printf("device: Marlix 237 with 12 module points, module view auto scan every %.0f ms (%d baud)\n",
              static_cast<double>(gAutoUpdateInterval()), baud);
  std::printf("ran %.1f s: %d requests, wire %.3f s; processor %.1f %% of the time taken\n", taken, requests, wire,
              cpu);
  std::printf("goal: processor at most 10 %% while the scan waits for the device\n");
  sandbox.printMessages();
  tree->Unload();
  tree.reset();
  device.stop();
  return requests > 0 ? 0 : 1;
}
