// Data collection benchmark: a simulated Kiv960 with two history segments of
// ten points each, their periodic logs full (840 entries) and their daily
// logs full (35 entries), throttled to a serial line rate over a real
// pseudo-terminal, collected into a new EFM file by the collection window's
// run with both stations' meters checked. It prints the history requests
// sent (the time-stamp and value reads, opcode 135) against the fewest that
// blocks of 60 entries allow (one time-stamp read and one read per point a
// block), the other requests of the run by opcode, and the time taken
// against the wire time of the frames exchanged (10 bits a byte); goals:
// history requests equal to the minimum, time within 1.05 of the wire time.
//
//   bench_collect [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <map>
#include <memory>

#include "bench_cpu.h"
#include "bench_flagship.h"
#include "bench_sandbox.h"
#include "collect/collect_run.h"
#include "device/cls_kiv.h"
#include "link/frame.h"
#include "runtime/date_time.h"
#include "sim_history_logs.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kSegments = 2;
constexpr int kPointsPerSegment = 10;
constexpr int kPeriodicEntries = 840;
constexpr int kDailyEntries = 35;
constexpr int kEntriesPerRequest = 60;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// The history the benchmark device keeps: segment s belongs to station s,
// whose orifice meter s is checked; its points log analog inputs.
void fillHistory(bench::FlagshipDevice& dev, kivsim::HistoryArchive& archive, const QDateTime& now) {
  for (int s = 0; s < kSegments; ++s) {
    kivsim::HistorySegmentDef seg;
    seg.description = QByteArray("Station ") + QByteArray::number(s + 1);
    for (int p = 0; p < kPointsPerSegment; ++p) {
      kivsim::HistoryPointDef point;
      point.point = p;
      point.tag = QByteArray("Point ") + QByteArray::number(p + 1);
      point.tlp[0] = 103;
      point.tlp[1] = 0;
      point.tlp[2] = 21;
      seg.points.push_back(point);
    }
    seg.periodic = kivsim::HistoryLog(kPeriodicEntries);
    seg.daily = kivsim::HistoryLog(kDailyEntries);
    archive.segments[s] = seg;
  }
  // A station for each segment.
  dev.device->setNumPoints(112, kSegments);
  kivsim::installHistoryArchive(*dev.device, dev.store, archive);
  const QDateTime hour = rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0));
  const QDateTime day = rt::naiveDateTime(now.date(), QTime(0, 0));
  for (int s = 0; s < kSegments; ++s) {
    archive.fill(s, 1, kPeriodicEntries, hour, 3600);
    archive.fill(s, 2, kDailyEntries, day, 86400);
    bench::setNumber(dev.store, 112, s, 12, s);
    bench::setNumber(dev.store, 113, s, 11, s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_collect");
  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_collect");
  if (!parsed) return 2;
  const int baud = parsed->baud;
  if (!sandbox.copyDeviceDatabases()) return 1;

  // Two points a point type: two stations and two orifice meters, two segments.
  bench::FlagshipSession session("bench_collect");
  if (!session.start(sandbox.databases, baud, kSegments)) return 1;
  kivsim::HistoryArchive archive;
  const QDateTime now = QDateTime::currentDateTime();
  session.simThread.call([&] { fillHistory(session.dev, archive, rt::naiveDateTime(now.date(), now.time())); });
  // The device is identified again with its second station.
  if (!session.kiv->ReadInitialKivInfo(false)) return 1;

  collect::CollectSession run(session.view);
  run.GetMeterData();
  run.GetKivHeader();
  run.GetHistoryPointers();
  collect::CollectChoice choice;
  for (int m = 0; m < kSegments; ++m) choice.checkedKeys.insert(QStringLiteral("mtr%1").arg(m));

  session.simThread.call([&] { session.dev.sim->clearRequests(); });
  bench::CpuClock t;
  t.start();
  const bool done = run.CollectKivData(sandbox.file(QStringLiteral("bench.efm")), choice);
  const double seconds = t.wallSeconds();
  const double cpuPercent = t.cpuPercent();

  std::map<int, int> byOpcode;
  QList<QByteArray> requests;
  session.simThread.call([&] { requests = session.dev.sim->requests(); });
  for (const QByteArray& r : requests) ++byOpcode[static_cast<std::uint8_t>(r[frame::kPosOpcode])];
  // Each full log is read once, newest first, in blocks of 60 from its current
  // index (0 here): a time-stamp read and one read per point a block.
  const int blocks = ceilDiv(kPeriodicEntries, kEntriesPerRequest) + ceilDiv(kDailyEntries, kEntriesPerRequest);
  const int minimum = kSegments * blocks * (1 + kPointsPerSegment);

  std::printf("device: Kiv960, %d history segments of %d points, %d periodic and %d daily entries each\n", kSegments,
              kPointsPerSegment, kPeriodicEntries, kDailyEntries);
  std::printf("%-24s %9s %9s\n", "requests", "made", "minimum");
  std::printf("%-24s %9d %9d\n", "history entries (135)", byOpcode[135], minimum);
  for (const auto& [opcode, n] : byOpcode)
    if (opcode != 135) std::printf("%-24s %9d %9s\n", qPrintable(QStringLiteral("opcode %1").arg(opcode)), n, "-");
  const double wire = session.wireSeconds(kBitsPerByte);
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken (%d baud, "
              "10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, baud);
  std::printf("goals: history requests equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  session.stop();
  return done ? 0 : 1;
}
