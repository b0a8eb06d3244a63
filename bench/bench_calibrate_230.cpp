// Flagship sensor calibration benchmark: a simulated Kiv960 whose analog
// inputs calibrate themselves from a reference value (calibrate mode shown
// 2 s after it is asked for, a step's calibration type cleared 1.5 s after
// it is written), throttled to a serial line rate over a real
// pseudo-terminal. The flagship calibration dialog runs a calibration of
// the first analog input (Set Zero, Set Span, Done) as its form opens it,
// with its live reading each second. It prints the requests of the run
// beside the live readings against the least the run can make (one read of
// the current values, the scan mode read and written, each write followed
// by its once-a-second read-back until the device shows it, one event a
// step, the end and the scan mode back), and the processor's share of the
// run's wall time; goals: no request beyond that least, processor at most 10 %.
//
//   bench_calibrate_230 [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/timer.h"
#include "bench_calibration_dialog.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/calibration/frm_calibrate_230.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_event_entries.h"
#include "sim_input_calibration.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "ui/form.h"
#include "views/views.h"

namespace {

constexpr int kModeDelayMs = 2000;
constexpr int kTypeDelayMs = 1500;

// Reads a write's read-back needs: once at once, then once a second until the device shows it.
int readBacks(int delayMs) { return 1 + static_cast<int>(std::ceil(delayMs / 1000.0)); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_calibrate_230");

  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_calibrate_230");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::CalibrationDevice<kivsim::InputCalibration> bench;
  if (!bench.start("bench_calibrate_230", sandbox.databases, baud, QStringLiteral("metercal-960-3.20"),
                   [](kivsim::InputCalibration& calibration) {
                     calibration.setModeDelay(kModeDelayMs);
                     calibration.setTypeDelay(kTypeDelayMs);
                   }))
    return 1;
  bench.device().clearRequests();

  auto dialog = std::make_unique<frmCalibrate_230>();
  dialog->m_ParentView = bench.view();
  dialog->mTextBox2 = QStringLiteral("FT-101 DP");
  // The person at the dialog: a reference typed, a few live readings watched, the button pressed.
  // A person presses once the live reading shows.
  bench::DialogPerson person(
      [&] { return dialog->form(); },
      [&] { return dialog->run() && !dialog->run()->busy() && !dialog->run()->liveStale(); },
      {QStringLiteral("0"), QStringLiteral("250")},
      [&](bool done) { dialog->cmdButton_Click(done ? CalibrationRun::kDone : CalibrationRun::kAction); });
  person.start();
  bench::CpuClock t;
  t.start();
  dialog->ShowTheForm(0, 103, 1, 5);
  const double seconds = t.wallSeconds();
  const double processor = t.cpuPercent();
  person.stop();

  // The live readings are the reads of the raw count with the zero shift (103.7 and 103.18).
  const QList<QByteArray> requests = bench.device().requests();
  int live = 0;
  for (const QByteArray& r : requests)
    if (r.size() > 12 && static_cast<quint8>(r[4]) == 180 && static_cast<quint8>(r[6]) == 2 &&
        static_cast<quint8>(r[7]) == 103 && static_cast<quint8>(r[9]) == 7)
      ++live;
  const int steps = static_cast<int>(dialog->run() ? dialog->run()->screen.rows.size() : 0);
  const int least = 1 + 2 + (1 + readBacks(kModeDelayMs)) + steps * (2 + readBacks(kTypeDelayMs) + 1) +
                    (1 + readBacks(kModeDelayMs)) + 1;
  const int made = static_cast<int>(requests.size()) - live;
  std::printf("device: Kiv960, analog input 1 calibrated: %d steps, %d events logged, %d presses (%d baud)\n", steps,
              bench.events(), person.presses(), baud);
  std::printf("requests: %d beside %d live readings; least: %d\n", made, live, least);
  std::printf("taken %.3f s, processor %.1f %% of the time taken\n", seconds, processor);
  std::printf("goals: no request beyond the least, processor at most 10 %%\n");
  sandbox.printMessages();
  dialog.reset();
  bench.stop();
  return steps == 2 ? 0 : 1;
}
