// Meter calibration benchmark: a simulated Kiv960 with orifice meter runs
// whose inputs share a multivariable sensor and whose averages are archived
// in two history segments, throttled to a serial line rate over a real
// pseudo-terminal, identified as the program connects. The orifice meter
// calibration form is opened on run 1, the BLM report's history check is
// made as Freeze makes it, the inputs are frozen (no report) and the form is
// closed, which puts them back. It prints the requests of each step, the
// history check's reads against one per history point type with points, and
// the time taken against the wire time of every frame (10 bits a byte);
// goals: one read per history type with points, time within 1.05 of the
// wire time.
//
//   bench_meter_calibration [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_link_setup.h"
#include "bench_online_view.h"
#include "bench_sandbox.h"
#include "forms/calibration/frm_meter_calibration.h"
#include "forms/calibration/meter_calibration_family.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_meter_calibration.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;

class Bench {
 public:
  bool start(const QString& databases, int baud) {
    baud_ = baud;
    if (!bench::openDatabases("bench_meter_calibration", databases)) return false;
    simThread_.call([&] {
      sim_ = std::make_unique<kivsim::Simulator>();
      const kivsim::Persona persona = kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30"));
      device_ = std::make_unique<kivsim::Device>(*sim_, persona.reportedType);
      device_->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
      kivsim::applyPersona(*device_, store_, userData_, persona, QDir(databases).filePath(QStringLiteral("kiv.mdb")));
    });
    if (!bench::openSimulatorLink(simThread_, *sim_, baud, "bench_meter_calibration")) return false;
    return bench::identifyOnlineView("bench_meter_calibration", online_);
  }

  std::shared_ptr<clsView> view() const { return online_.view; }
  void clear() {
    simThread_.call([this] { sim_->clearRequests(); });
  }
  int requests() {
    int n = 0;
    simThread_.call([&] { n = sim_->requestCount(); });
    return n;
  }
  double wireSeconds() {
    qint64 bytes = 0;
    simThread_.call([&] {
      bytes = sim_->replyBytes();
      for (const QByteArray& r : sim_->requests()) bytes += r.size();
    });
    return static_cast<double>(bytes) * kBitsPerByte / baud_;
  }

  void stop() {
    releaseView(online_.view);
    online_ = {};
    unloadCommForm();
    closeProgramDatabases();
    simThread_.call([this] {
      device_.reset();
      sim_.reset();
    });
  }

 private:
  int baud_ = 9600;
  bench::SimulatorThread simThread_;
  std::unique_ptr<kivsim::Simulator> sim_;
  std::unique_ptr<kivsim::Device> device_;
  kivsim::PointStore store_;
  kivsim::UserData userData_;
  bench::OnlineView online_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_meter_calibration");
  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_meter_calibration");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  Bench bench;
  if (!bench.start(sandbox.databases, baud)) return 1;

  bench.clear();
  bench::CpuClock t;
  t.start();
  auto* form = new MeterCalibrationForm(orificeMeterFamily());
  ui::FormRef<MeterCalibrationForm> ref(form);
  form->mParentView = bench.view();
  form->ShowTheForm(1, 0);
  const int opening = bench.requests();
  // The BLM format's history check, as Freeze makes it before the prompts.
  const bool averages = ref && orificeMeterFamily().historyAverages(*bench.view(), form->state).value_or(false);
  const int history = bench.requests() - opening;
  if (ref) form->cmdButtonClick(MeterCalibrationForm::kFreeze);
  const bool frozen = ref && form->frozen();
  const int freezing = bench.requests() - opening - history;
  if (ref) form->cmdButtonClick(MeterCalibrationForm::kDone);
  const double seconds = t.wallSeconds();
  const double wire = bench.wireSeconds();
  const int all = bench.requests();
  // Point types 125 and 126 hold the run's history points.
  const int historyTypes = 2;
  std::printf("device: Kiv960 3.30, orifice run 1 on one sensor, %d baud\n", baud);
  std::printf("requests: opening %d, history check %d (goal %d, one per history type with points), freeze %d, "
              "all %d\n",
              opening, history, historyTypes, freezing, all);
  std::printf("averages found: %s, inputs frozen: %s, form closed: %s\n", averages ? "yes" : "no",
              frozen ? "yes" : "no", ref ? "no" : "yes");
  std::printf("taken %.3f s, wire time %.3f s, ratio %.3f (goal at most 1.05), processor %.1f %%\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, t.cpuPercent());
  sandbox.printMessages();
  bench.stop();
  return averages && frozen && !ref && history == historyTypes ? 0 : 1;
}
