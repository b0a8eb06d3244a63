// PID loop trend benchmark: a simulated Marlix 237 of the PID loop persona
// throttled to a serial line rate over a real pseudo-terminal; the PID loop
// screen opened by the program's own path on the primary loop, its trend
// shown and its auto scan running for a while (one read a scan tick at the
// auto-scan option's interval, one a trend sample at the loop's period of a
// second). Then a Marlix 234's pulse interface module that keeps working:
// the diagnostic's read, its request and 5 s of polls. It prints the reads
// made, the time each part took and the program's processor time as a
// share of it; goal: at most 10 % each, the program waiting for the wire
// and the timers without using the processor.
//
//   bench_pid_trend_scan [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>
#include <map>

#include "app/clock.h"
#include "app/program_options.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "chart/trend_chart.h"
#include "forms/modules/frm_pim_data_234.h"
#include "forms/points/frm_pid_loop_230.h"
#include "forms/points/point_forms.h"
#include "link/frame.h"
#include "sim_pulse_interface_module.h"
#include "ui/form.h"
#include "views/views.h"

namespace {

constexpr int kListReadOpcode = 180;
constexpr int kWholePointOpcode = 167;
constexpr int kModuleOpcode = 190;
constexpr int kBitsPerByte = 10;

// The trend's read: eight parameters of point type 48.
bool isTrendRead(const QByteArray& r) {
  return static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kListReadOpcode && r.size() > frame::kPosData + 3 &&
         static_cast<std::uint8_t>(r[frame::kPosData]) == 8 &&
         static_cast<std::uint8_t>(r[frame::kPosData + 3]) == 30;
}

int runPidTrend(bench::Sandbox& sandbox, int baud, int seconds) {
  bench::PersonaDevice device;
  if (!device.start("bench_pid_trend_scan", sandbox.databases, baud, QStringLiteral("pid-237-1.09"))) return 1;
  // The screen of slot 100 as the dispatcher makes it.
  PointForm* form = nullptr;
  for (const PointFormEntry& e : pointFormEntries())
    if (e.slot == kSlotPidLoop230) form = e.make();
  auto* loop = dynamic_cast<frmPIDLoop_230*>(form);
  if (!loop) return 1;
  ui::FormRef<PointForm> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_pid_trend_scan: the screen did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->cmdButton_Click(frmPIDLoop_230::kButtonTrend);
  form->cmdButton_Click(PointForm::kButtonAutoScan);
  // The program waits in its event loop as a person would leave it scanning.
  app::waitUntil([] { return false; }, 1000LL * seconds);
  form->cmdButton_Click(PointForm::kButtonAutoScan);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int samples = 0;
  int scanReads = 0;
  for (const QByteArray& r : device.requests()) {
    const int opcode = static_cast<std::uint8_t>(r[frame::kPosOpcode]);
    if (isTrendRead(r)) ++samples;
    else if (opcode == kListReadOpcode || opcode == kWholePointOpcode) ++scanReads;
  }
  std::map<int, int> byOpcode;
  for (const QByteArray& r : device.requests()) ++byOpcode[static_cast<std::uint8_t>(r[frame::kPosOpcode])];
  for (const auto& [op, n] : byOpcode) std::printf("opcode %d: %d requests\n", op, n);
  std::printf("device: Marlix 237 1.09, loop 1 scanned every %.0f ms with its trend at its 1 s period for %d s (%d baud)\n",
              static_cast<double>(app::options().autoUpdateInterval()), seconds, baud);
  std::printf("scan reads %d, trend samples %d (plotted %d), taken %.3f s, wire %.3f s, processor %.1f %% of the time taken\n",
              scanReads, samples, loop->trendChart().count(1), wall, device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  form->Unload();
  device.stop();
  return samples > 0 && scanReads > 0 ? 0 : 1;
}

int runPimPolls(bench::Sandbox& sandbox, int baud) {
  bench::PersonaDevice device;
  if (!device.start("bench_pid_trend_scan", sandbox.databases, baud, QStringLiteral("pim-234-2.00"),
                    [](kivsim::Device& d, kivsim::PointStore&) {
                      if (auto m = kivsim::pulseInterfaceModuleOf(d))
                        m->behaviour = kivsim::PulseInterfaceModule::Behaviour::WorksForEver;
                    }))
    return 1;
  device.clearRequests();
  auto* form = new frmPIMdata_234();
  ui::FormRef<frmPIMdata_234> f(form);
  form->mParentView = device.online.view;
  bench::CpuClock t;
  t.start();
  form->ShowTheForm(1, 0);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int exchanges = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kModuleOpcode) ++exchanges;
  std::printf("device: Marlix 234 2.00, its pulse interface module working for ever (%d baud)\n", baud);
  std::printf("module exchanges %d (the request and its polls), taken %.3f s, wire %.3f s, processor %.1f %% of the time taken\n",
              exchanges, wall, device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  if (f) form->Unload();
  device.stop();
  return exchanges > 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_pid_trend_scan");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_pid_trend_scan", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  const int pid = runPidTrend(sandbox, baud, seconds);
  const int pim = runPimPolls(sandbox, baud);
  return pid != 0 ? pid : pim;
}
