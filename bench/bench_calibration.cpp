// Sensor calibration benchmark: a simulated Marlix 452 whose calibration
// modes and commands are carried out a few reads late, throttled to a serial
// line rate over a real pseudo-terminal; the single-box calibration dialog
// runs a whole calibration of its first analog input as the analog input
// form opens it (calibrate mode, Set Zero, Set Span, Done), with its live
// reading each second. Nearly all of that time the program waits for the
// device and for the once-a-second polls: it prints the processor's share of
// the run's wall time; goal: at most 10 %.
//
//   bench_calibration [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/timer.h"
#include "bench_calibration_dialog.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/calibration/frm_calibrate_452.h"
#include "kiv_sim.h"
#include "sim_calibration.h"
#include "sim_device.h"
#include "sim_event_entries.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "ui/form.h"
#include "views/views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_calibration");

  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_calibration");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::CalibrationDevice<kivsim::SensorCalibration> bench;
  if (!bench.start("bench_calibration", sandbox.databases, baud, QStringLiteral("452"))) return 1;

  auto dialog = std::make_unique<frmCalibrate_452>();
  dialog->m_ParentView = bench.view();
  dialog->mTextBox2 = QStringLiteral("FT-101 DP");
  // The person at the dialog: a reference typed, a few live readings watched, the button pressed.
  bench::DialogPerson person(
      [&] { return dialog->form(); }, [&] { return !dialog->busy(); }, {QStringLiteral("0"), QStringLiteral("100")},
      [&](bool done) { dialog->cmdButton_Click(done ? frmCalibrate_452::kDone : frmCalibrate_452::kAction); });
  person.start();
  bench::CpuClock t;
  t.start();
  dialog->ShowTheForm(0, 3, 1, 5);
  const double seconds = t.wallSeconds();
  const double processor = t.cpuPercent();
  person.stop();
  const int steps = dialog->resultRows();
  const int events = bench.events();
  std::printf("device: Marlix 452, analog input 1 calibrated: %d steps, %d events logged, %d presses (%d baud)\n", steps,
              events, person.presses(), baud);
  std::printf("taken %.3f s, processor %.1f %% of the time taken\n", seconds, processor);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  dialog.reset();
  bench.stop();
  return steps == 2 && events == 2 ? 0 : 1;
}
