// I/O monitor benchmark: a simulated Kiv960 with points of all 15 point
// types the monitor offers on the flagship family, throttled to a serial line
// rate over a real pseudo-terminal; the monitor opened by the program's own
// path for every point of every type, then updated over and over. It prints
// the parameter-list reads (opcode 180) one update makes against the fewest
// that the protocol's list read allows (its batch counts 7, then twice each
// value's length and its TLP, and closes below 250; rows in the monitor's
// order, none split), beside what frames of 248 data bytes would need, and
// the time an update takes against the wire time of its frames (10 bits a
// byte); goals: requests equal, time within 1.05 of the wire time.
//
//   bench_io_monitor [--baud RATE] [--updates N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/settings.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_sandbox.h"
#include "bench_persona.h"
#include "dictionary/db_support.h"
#include "formkit/form_services.h"
#include "shell/feature_context.h"
#include "forms/settings/frm_io_monitor.h"
#include "forms/settings/io_monitor_table.h"
#include "kiv_sim.h"
#include "link/frame.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kReadOpcode = 180;

// The length of a row's value as the simulated device keeps it (0 when it has none).
int valueLength(const kivsim::PointStore& store, const TLP_Row& r) {
  const kivsim::ParameterDef* def = store.parameter(r.PointType, r.Parameter);
  return def ? def->length : 0;
}

// The fewest parameter-list reads that carry `rows` in order under the
// protocol's list read: a request's estimate starts at 7, takes a row while
// the row's value and TLP keep it below 250, counts that value twice, and
// closes once it reaches 250.
int fewestReads(const kivsim::PointStore& store, const TLP_List& rows) {
  constexpr int kStart = 7, kLimit = 250;
  int reads = 0, estimate = kLimit;
  for (const TLP_Row& r : rows) {
    const int length = valueLength(store, r);
    if (estimate >= kLimit || estimate + length + 3 >= kLimit) {
      ++reads;
      estimate = kStart;
    }
    estimate += 2 * length + 3;
  }
  return reads;
}

// The fewest reads if every request and reply frame were filled to
// frame::kMaxDataLength data bytes (what the protocol's batch gives up).
int fewestFullFrameReads(const kivsim::PointStore& store, const TLP_List& rows) {
  int reads = 0, request = 0, reply = 0;
  for (const TLP_Row& r : rows) {
    const int length = valueLength(store, r);
    if (reads == 0 || request + 3 > frame::kMaxDataLength || reply + 3 + length > frame::kMaxDataLength) {
      ++reads;
      request = 1;
      reply = 1;
    }
    request += 3;
    reply += 3 + length;
  }
  return reads;
}

class Bench {
 public:
  bool start(const QString& databases, int baud) {
    if (!device_.start("bench_io_monitor", databases, baud, QStringLiteral("960-monitor"))) return false;
    view_ = device_.online.view;
    kiv_ = device_.online.kiv;
    return true;
  }

  // Every point of every offered type, as the selection's Select All hands them on.
  IoPointList allPoints() {
    IoPointList points;
    for (qint16 t : iomonitor::offeredPointTypes(view_->KivType(), 0))
      for (qint16 n = 1; n <= kiv_->NumPoints(t, true); ++n) points << QStringLiteral("%1.%2").arg(t).arg(n);
    return points;
  }

  // The rows one update reads, in the monitor's order.
  TLP_List rowsOf(const IoPointList& points) {
    TLP_List rows;
    qint16 previous = -1;
    std::vector<iomonitor::Row> table;
    for (const QString& item : points) {
      const qint16 t = static_cast<qint16>(item.section(QLatin1Char('.'), 0, 0).toInt());
      const qint16 n = static_cast<qint16>(item.section(QLatin1Char('.'), 1, 1).toInt());
      if (t != previous) table = iomonitor::rowsOf(t, view_->KivType()).value_or(std::vector<iomonitor::Row>{{t, 0}});
      previous = t;
      for (const iomonitor::Row& r : table) rows.push_back({r.pointType, n, r.parameter, {}});
    }
    return rows;
  }

  std::shared_ptr<clsView> view() const { return view_; }
  const kivsim::PointStore& store() const { return device_.store; }

  void clearRequests() { device_.clearRequests(); }
  int reads() {
    int n = 0;
    for (const QByteArray& r : device_.requests())
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kReadOpcode) ++n;
    return n;
  }
  double wireSeconds() { return device_.wireSeconds(kBitsPerByte); }

  void stop() {
    view_.reset();
    kiv_.reset();
    device_.stop();
  }

 private:
  bench::PersonaDevice device_;
  std::shared_ptr<clsKiv> kiv_;
  std::shared_ptr<clsView> view_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_io_monitor");

  int baud = 9600;
  int updates = 5;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--updates") && i + 1 < args.size()) updates = args[++i].toInt();
  }
  if (baud <= 0 || updates < 1) {
    std::fprintf(stderr, "usage: bench_io_monitor [--baud RATE] [--updates N]\n");
    return 2;
  }
  const QString& databases = sandbox.databases;
  if (!sandbox.copyDeviceDatabases()) return 1;
  Bench bench;
  if (!bench.start(databases, baud)) return 1;

  const IoPointList points = bench.allPoints();
  const TLP_List rows = bench.rowsOf(points);
  // The monitor opens by the program's path (its grids, their tags and the first read).
  app::options().setAutoUpdateInterval(3600.0e3f);  // the bench drives the updates itself
  openIoMonitor(bench.view(), points);
  frmIoMonitor* monitor = frmIoMonitor::loaded();
  if (!monitor) {
    std::fprintf(stderr, "bench_io_monitor: the monitor did not open\n");
    return 1;
  }
  const int first = monitor->updateCount();
  bench.clearRequests();
  bench::CpuClock t;
  t.start();
  for (int u = 0; u < updates; ++u) monitor->UpdateIoValues();
  const double seconds = t.wallSeconds();
  const double wire = bench.wireSeconds();
  const int made = bench.reads();
  const int done = monitor->updateCount() - first;
  std::printf("device: Kiv960, %d points of %zu point types, %zu values an update, %d updates (%d baud)\n",
              static_cast<int>(points.size()), monitor->grids().size(), rows.size(), updates, baud);
  std::printf("reads an update: made %.1f, minimum %d (with every frame full: %d)\n",
              static_cast<double>(made) / updates, fewestReads(bench.store(), rows),
              fewestFullFrameReads(bench.store(), rows));
  std::printf("completed %d of %d; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", done,
              updates, seconds, wire, wire > 0 ? seconds / wire : 0.0, t.cpuPercent());
  std::printf("goals: reads made equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  monitor->cmdButton_Click(2);
  bench.stop();
  return done == updates ? 0 : 1;
}
