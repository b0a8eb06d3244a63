// Data collection benchmark, two devices throttled to a serial line rate over
// a real pseudo-terminal, each collected into a new EFM file by the
// collection window's run with its meters checked:
// - a simulated Kiv960 with two history segments of ten points each, their
//   periodic logs full (840 entries) and their daily logs full (35 entries);
// - a simulated 233 of the mid series whose 15 history points archive its
//   meter run, its hourly log full (840 entries) and its daily log full (35).
// - the Lattor district regulator "lattor-collect" (its five history points,
//   an hourly log of 840 wrapped at 130 and a daily log of 35 wrapped at 10,
//   both time-of-day profiles) collected by the Lattor data collection at
//   9600 baud (the line such a device is reached over), profiles, periodic
//   and daily history into new files.
// For each it prints the history requests sent (the time-stamp and value
// reads: opcode 135 on the Kiv960, 130 on the 233) against the fewest that
// blocks of 60 entries allow (one time-stamp read and one read per point a
// block), the other requests of the run by opcode, and the time taken
// against the wire time of the frames exchanged (10 bits a byte); goals:
// history requests equal to the minimum, time within 1.05 of the wire time.
//
//   bench_collect [--baud RATE] [--persona NAME [--keep FILE]]
//
// With a persona named, the one device collected is that persona's, whole,
// as the simulator program serves it, every meter checked; the minimum is
// then counted from the history it holds (archiveMinimum). `--keep FILE`
// keeps the EFM file collected there (CI's package check converts it).
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <algorithm>
#include <map>
#include <set>
#include <memory>

#include "bench_cpu.h"
#include "bench_flagship.h"
#include "bench_history_site.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "collect/collect_run.h"
#include "devfiles/lattor_collection.h"
#include "device/cls_kiv.h"
#include "link/frame.h"
#include "runtime/date_time.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "sim_tod_profiles.h"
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
  for (int s = 0; s < kSegments; ++s)
    archive.segments[s] = bench::analogSegment(QByteArray("Station ") + QByteArray::number(s + 1), kPointsPerSegment,
                                               kPeriodicEntries, kDailyEntries);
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

// The requests of a run by opcode.
std::map<int, int> byOpcode(const QList<QByteArray>& requests) {
  std::map<int, int> out;
  for (const QByteArray& r : requests) ++out[static_cast<std::uint8_t>(r[frame::kPosOpcode])];
  return out;
}

void printRun(const std::map<int, int>& requests, int historyOpcode, int minimum, bool done, double seconds,
              double wire, double cpuPercent, int baud) {
  std::printf("%-24s %9s %9s\n", "requests", "made", "minimum");
  const QString history = QStringLiteral("history entries (%1)").arg(historyOpcode);
  const auto made = requests.find(historyOpcode);
  std::printf("%-24s %9d %9d\n", qPrintable(history), made == requests.end() ? 0 : made->second, minimum);
  for (const auto& [opcode, n] : requests)
    if (opcode != historyOpcode) std::printf("%-24s %9d %9s\n", qPrintable(QStringLiteral("opcode %1").arg(opcode)), n, "-");
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken (%d baud, "
              "10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, baud);
}

// The 233 of the mid series: the persona whose 15 history points archive its
// meter run, both logs full and written up to the last whole hour.
constexpr int kMidPoints = 15;

class MidBench {
 public:
  bool start(const QString& databases, int baud, const QDateTime& now) {
    return device_.start("bench_collect", databases, baud, QStringLiteral("233-collect"),
                         [&](kivsim::Device& device, kivsim::PointStore&) {
                           clock_ = std::make_unique<kivsim::DeviceClock>(device, now);
                           history_.fill(rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0)),
                                         kPeriodicEntries, kMidPoints);
                           history_.install(device, device.kivType());
                         });
  }

  int run(const QString& file) {
    collect::CollectSession run(device_.online.view);
    run.GetMeterData();
    run.GetKivHeader();
    run.GetHistoryPointers();
    collect::CollectChoice choice;
    choice.checkedKeys.insert(QStringLiteral("mtr0"));
    device_.clearRequests();
    bench::CpuClock t;
    t.start();
    const bool done = run.CollectKivData(file, choice);
    const double seconds = t.wallSeconds();
    const double cpuPercent = t.cpuPercent();
    // Each full log is read once, newest first, in blocks of 60 from its
    // pointer (0 here): a time-stamp read and one read per point a block.
    const int blocks = ceilDiv(kPeriodicEntries, kEntriesPerRequest) + ceilDiv(kDailyEntries, kEntriesPerRequest);
    std::printf("device: 233, %d history points, %d hourly and %d daily entries\n", kMidPoints, kPeriodicEntries,
                kDailyEntries);
    printRun(byOpcode(device_.requests()), 130, blocks * (1 + kMidPoints), done, seconds,
             device_.wireSeconds(kBitsPerByte), cpuPercent, device_.baud());
    return done ? 0 : 1;
  }

  void stop() {
    device_.stop([this] { clock_.reset(); });
  }

 private:
  bench::PersonaDevice device_;
  std::unique_ptr<kivsim::DeviceClock> clock_;
  kivsim::MidHistory history_;
};

// The Lattor district regulator: five configured history points, its hourly
// log wrapped at slot 130, its daily log of 35 wrapped at slot 10, both
// time-of-day profiles; collected at 9600 baud.
constexpr int kLattorPoints = 5;
constexpr int kLattorBaud = 9600;

class LattorBench {
 public:
  bool start(const QString& databases, const QDateTime& now) {
    return device_.start("bench_collect", databases, kLattorBaud, QStringLiteral("lattor-collect"),
                         [&](kivsim::Device& device, kivsim::PointStore&) {
                           clock_ = std::make_unique<kivsim::DeviceClock>(device, now);
                           const QDateTime hour = rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0));
                           history_.setDailyDays(kDailyEntries);
                           history_.fill(hour, kPeriodicEntries + 130, 90);
                           history_.fillDaily(hour.date(), kDailyEntries + 10, 90);
                           history_.install(device, device.kivType());
                           profiles_.install(device);
                         });
  }

  int run(const QString& base) {
    lattor::LattorCollection run(device_.online.view);
    lattor::Choice choice;
    choice.todProfiles = choice.periodicHistory = choice.dailyHistory = true;
    device_.clearRequests();
    bench::CpuClock t;
    t.start();
    const bool done = run.CollectLattorData(base, choice) == lattor::Outcome::Completed;
    const double seconds = t.wallSeconds();
    const double cpuPercent = t.cpuPercent();
    // Newest first in blocks of 60 from each pointer: a block more where the
    // walk meets the log's first slot (the hourly log's 130 gives 3 + 12
    // blocks, the daily log's 10 gives 2), a time-stamp read and one read
    // per point a block; and 48 profile reads.
    const int blocks = 15 + 2;
    std::printf("device: Lattor district regulator, %d history points, %d hourly and %d daily entries, 48 profile hours\n",
                kLattorPoints, kPeriodicEntries, kDailyEntries);
    printRun(byOpcode(device_.requests()), 130, blocks * (1 + kLattorPoints), done, seconds,
             device_.wireSeconds(kBitsPerByte), cpuPercent, device_.baud());
    std::printf("profile reads (opcode 88): %d of 48\n", byOpcode(device_.requests())[88]);
    return done ? 0 : 1;
  }

  void stop() {
    device_.stop([this] { clock_.reset(); });
  }

 private:
  bench::PersonaDevice device_;
  std::unique_ptr<kivsim::DeviceClock> clock_;
  kivsim::MidHistory history_;
  kivsim::TodProfiles profiles_;
};

// The fewest history requests a collection of `segments` of `archive`
// needs: each log's written entries newest first, in blocks of 60 that do
// not cross the log's end, a time-stamp read and one read per point a
// block; and, on a log not full, one time-stamp read that finds its first
// unwritten slot when no block read already holds it.
int archiveMinimum(const kivsim::HistoryArchive& archive, const std::set<int>& segments) {
  int requests = 0;
  for (int segment : segments) {
    const auto it = archive.segments.find(segment);
    if (it == archive.segments.end() || it->second.points.empty()) continue;
    const int points = static_cast<int>(it->second.points.size());
    for (const kivsim::HistoryLog* log : {&it->second.periodic, &it->second.daily}) {
      int written = 0;
      for (int slot = 0; slot < log->entries(); ++slot)
        if (log->stamp(slot) != kivsim::kUnwrittenStamp) ++written;
      // Newest first from the slot before the index down to slot 0, then from the log's end.
      const int beforeEnd = std::min(written, log->index());
      const int afterEnd = written - beforeEnd;
      requests += (ceilDiv(beforeEnd, kEntriesPerRequest) + ceilDiv(afterEnd, kEntriesPerRequest)) * (1 + points);
      if (written == log->entries()) continue;
      const bool foundInABlock = written < log->index() ? written % kEntriesPerRequest != 0
                                 : afterEnd > 0         ? afterEnd % kEntriesPerRequest != 0
                                                        : false;
      if (!foundInABlock) ++requests;
    }
  }
  return requests;
}

// The collection of a named persona's whole device, every meter checked.
int runPersona(bench::Sandbox& sandbox, int baud, const QString& persona, const QString& keep) {
  bench::FlagshipSession session("bench_collect");
  if (!session.start(sandbox.databases, baud, 1, persona)) return 1;
  collect::CollectSession run(session.view);
  run.GetMeterData();
  run.GetKivHeader();
  run.GetHistoryPointers();
  collect::CollectChoice choice;
  std::set<int> segments;
  for (std::size_t m = 0; m < run.meters.meters.size(); ++m) {
    choice.checkedKeys.insert(QStringLiteral("mtr%1").arg(m));
    segments.insert(run.meters.meters[m].SegmentNumber);
  }
  session.simThread.call([&] { session.dev.sim->clearRequests(); });
  bench::CpuClock t;
  t.start();
  const bool done = run.CollectKivData(sandbox.file(QStringLiteral("persona.efm")), choice);
  const double seconds = t.wallSeconds();
  const double cpuPercent = t.cpuPercent();
  QList<QByteArray> requests;
  int minimum = 0;
  session.simThread.call([&] {
    requests = session.dev.sim->requests();
    if (session.dev.site) minimum = archiveMinimum(session.dev.site->historyArchive, segments);
  });
  std::printf("device: persona %s, %zu meters checked, segments", qPrintable(persona), run.meters.meters.size());
  for (int segment : segments) std::printf(" %d", segment);
  std::printf("\n");
  printRun(byOpcode(requests), 135, minimum, done, seconds, session.wireSeconds(kBitsPerByte), cpuPercent, baud);
  session.stop();
  std::printf("goals: history requests equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  if (done && !keep.isEmpty()) {
    QFile::remove(keep);
    if (!QFile::copy(sandbox.file(QStringLiteral("persona.efm")), keep)) {
      std::fprintf(stderr, "bench_collect: the collected file could not be kept as %s\n", qPrintable(keep));
      return 1;
    }
    std::printf("kept: %s\n", qPrintable(keep));
  }
  return done ? 0 : 1;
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
  const QStringList args = qapp.arguments();
  const qsizetype keepAt = args.indexOf(QLatin1String("--keep"));
  const QString keep = keepAt > 0 && keepAt + 1 < args.size() ? args.at(keepAt + 1) : QString();
  if (!parsed->persona.isEmpty()) return runPersona(sandbox, baud, parsed->persona, keep);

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

  QList<QByteArray> requests;
  session.simThread.call([&] { requests = session.dev.sim->requests(); });
  // Each full log is read once, newest first, in blocks of 60 from its current
  // index (0 here): a time-stamp read and one read per point a block.
  const int blocks = ceilDiv(kPeriodicEntries, kEntriesPerRequest) + ceilDiv(kDailyEntries, kEntriesPerRequest);
  const int minimum = kSegments * blocks * (1 + kPointsPerSegment);

  std::printf("device: Kiv960, %d history segments of %d points, %d periodic and %d daily entries each\n", kSegments,
              kPointsPerSegment, kPeriodicEntries, kDailyEntries);
  printRun(byOpcode(requests), 135, minimum, done, seconds, session.wireSeconds(kBitsPerByte), cpuPercent, baud);
  session.stop();

  MidBench mid;
  if (!mid.start(sandbox.databases, baud, rt::naiveDateTime(now.date(), now.time()))) return 1;
  const int midResult = mid.run(sandbox.file(QStringLiteral("bench_233.efm")));
  mid.stop();
  LattorBench lattorDevice;
  if (!lattorDevice.start(sandbox.databases, rt::naiveDateTime(now.date(), now.time()))) return 1;
  const int lattorResult = lattorDevice.run(sandbox.file(QStringLiteral("bench_lattor")));
  lattorDevice.stop();
  std::printf("goals: history requests equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  return done && midResult == 0 && lattorResult == 0 ? 0 : 1;
}
