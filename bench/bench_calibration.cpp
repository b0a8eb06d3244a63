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
#include "bench_persona_device.h"
#include "bench_sandbox.h"
#include "forms/calibration/frm_calibrate_452.h"
#include "sim_calibration.h"
#include "sim_event_entries.h"
#include "ui/form.h"


int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_calibration");

  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_calibration [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice bench;
  kivsim::EventEntries eventEntries;
  std::unique_ptr<kivsim::SensorCalibration> calibration;
  if (!bench.start("bench_calibration", sandbox.databases, QStringLiteral("452"), baud,
                   [&](kivsim::Device& device, kivsim::PointStore& store) {
                     kivsim::installEventEntryHandlers(device, eventEntries);
                     calibration = std::make_unique<kivsim::SensorCalibration>(device, store);
                   }))
    return 1;

  auto dialog = std::make_unique<frmCalibrate_452>();
  dialog->m_ParentView = bench.view();
  dialog->mTextBox2 = QStringLiteral("FT-101 DP");
  // The person at the dialog: a reference typed, a few live readings watched, the button pressed.
  int presses = 0;
  app::Timer person;
  person.setInterval(3000);
  person.onTimeout = [&] {
    ui::Form* f = dialog->form();
    if (!f || !f->isVisible() || dialog->busy()) return;
    const char* references[] = {"0", "100"};
    if (presses < 2) {
      f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).setText(QString::fromLatin1(references[presses]));
      ++presses;
      dialog->cmdButton_Click(frmCalibrate_452::kAction);
    } else {
      ++presses;
      dialog->cmdButton_Click(frmCalibrate_452::kDone);
    }
  };
  person.start();
  bench::CpuClock t;
  t.start();
  dialog->ShowTheForm(0, 3, 1, 5);
  const double seconds = t.wallSeconds();
  const double processor = t.cpuPercent();
  person.stop();
  const int steps = dialog->resultRows();
  int events = 0;
  bench.onSimulator([&] { events = static_cast<int>(eventEntries.entries().size()); });
  std::printf("device: Marlix 452, analog input 1 calibrated: %d steps, %d events logged, %d presses (%d baud)\n", steps,
              events, presses, baud);
  std::printf("taken %.3f s, processor %.1f %% of the time taken\n", seconds, processor);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  dialog.reset();
  bench.stop([&] { calibration.reset(); });
  return steps == 2 && events == 2 ? 0 : 1;
}
