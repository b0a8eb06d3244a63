// Meter values benchmark: a simulated Kiv960 with orifice and linear meter
// runs whose values move on every read, throttled to a serial line rate over
// a real pseudo-terminal; the orifice meter values form opened on run 1 and
// its auto scan run tick after tick. It prints the parameter-list reads
// (opcode 180) of one tick against the most that carry the form's bound
// rows in order under the protocol's list read (its batch counts 7, then
// twice each value's length and its TLP, and closes below 250) plus the one
// read of the station's Zb, and the time a tick takes against the wire time
// of its frames (10 bits a byte) with the processor's share of it; goals:
// reads at most that, time within 1.05 of the wire time, the processor busy at most
// 10 % of the time. With --form 237 the same for the 237's meter values
// form on a 237 run whose rates and accumulations move (no station read).
//
//   bench_meter_values [--baud RATE] [--ticks N] [--form 237]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "app/settings.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/points/frm_meter_values_960.h"
#include "forms/points/frm_meter_values_small.h"
#include "link/frame.h"
#include "shell/feature_context.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kReadOpcode = 180;

int fewestReads(const kivsim::PointStore& store, const FormDef& def) {
  constexpr int kStart = 7, kLimit = 250;
  int reads = 0, estimate = kLimit;
  for (const ControlDef& c : def.Controls) {
    if (c.IsDuplicate || c.Parameter >= 256 || c.PointType == 0) continue;
    const kivsim::ParameterDef* p = store.parameter(c.PointType, c.Parameter);
    const int length = p ? p->length : 0;
    if (estimate >= kLimit || estimate + length + 3 >= kLimit) {
      ++reads;
      estimate = kStart;
    }
    estimate += 2 * length + 3;
  }
  return reads;
}

// The ticks of an opened values form of kind F on run 1, and its figures.
template <class F>
int runTicks(bench::Sandbox& sandbox, bench::PersonaDevice& device, int ticks, int baud, int box, int extraReads,
             const char* what) {
  auto* form = new F();
  ui::FormRef<F> ref(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0);
  if (!ref || !form->isVisible()) {
    std::fprintf(stderr, "bench_meter_values: the form did not open\n");
    sandbox.printMessages();
    return 1;
  }
  form->cmdButtonClick(PointForm::kButtonAutoScan);
  const QString before = form->TextBox(box).Text();
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  for (int i = 0; i < ticks && ref; ++i) form->scanTick();
  const double seconds = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  int reads = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kReadOpcode) ++reads;
  const int fewest = fewestReads(device.store, form->formDef) + extraReads;
  const bool moved = ref && form->TextBox(box).Text() != before;
  std::printf("device: %s, run 1, %d ticks (%d baud)\n", what, ticks, baud);
  std::printf("reads a tick: made %.1f, goal at most %d (the bound rows by the list read's batch%s)\n",
              static_cast<double>(reads) / ticks, fewest, extraReads > 0 ? ", then the station's Zb" : "");
  std::printf("values moved: %s; taken %.3f s, wire %.3f s, ratio %.3f (goal at most 1.05), processor %.1f %% "
              "(goal at most 10 %%)\n",
              moved ? "yes" : "no", seconds, wire, wire > 0 ? seconds / wire : 0.0, t.cpuPercent());
  sandbox.printMessages();
  if (ref) {
    form->cmdButtonClick(PointForm::kButtonAutoScan);
    form->Unload();
  }
  return moved && reads <= fewest * ticks ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_meter_values");
  int baud = 9600;
  int ticks = 5;
  QString which;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--ticks") && i + 1 < args.size()) ticks = args[++i].toInt();
    else if (args[i] == QLatin1String("--form") && i + 1 < args.size()) which = args[++i];
  }
  if (baud <= 0 || ticks < 1 || (!which.isEmpty() && which != QLatin1String("237"))) {
    std::fprintf(stderr, "usage: bench_meter_values [--baud RATE] [--ticks N] [--form 237]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  const bool small = which == QLatin1String("237");
  bench::PersonaDevice device;
  if (!device.start("bench_meter_values", sandbox.databases, baud,
                    small ? QStringLiteral("values-237-1.20") : QStringLiteral("meters-960-3.62-s1")))
    return 1;

  // The bench drives the ticks itself: the scan's own timer never comes due.
  app::options().setAutoUpdateInterval(3600.0e3f);
  const int result = small ? runTicks<frmMeterValues_230>(sandbox, device, ticks, baud, 8, 0, "237 1.20")
                           : runTicks<frmMeterValuesOrifice_960>(sandbox, device, ticks, baud, 9, 1,
                                                                 "Kiv960 3.62 series 1, orifice");
  device.stop();
  return result;
}
