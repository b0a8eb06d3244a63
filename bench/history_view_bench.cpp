// History display benchmark: a simulated Kiv960 throttled to a serial line
// rate over a real pseudo-terminal, whose history segment 0 holds ten points
// with a full periodic log (840 entries), read into the flagship history
// display as a person reads it (the selection's segment checked, "Hour/
// Periodic", OK). It prints the block reads sent (opcode 139 command 1)
// against the fewest that blocks fitting a reply allow (five entries of ten
// points a reply), and the time taken against the wire time of the frames
// exchanged (10 bits a byte); goals: equal, and within 1.05. Then Select New
// reads the 840 entries of a segment of twenty points, off the line's rate,
// saves them as a history file and prints the time to open and show that
// file (goal: within a second). Last, that file is cut to one time stamp and
// given 3,000, 6,000 and 12,000 points, and each is opened: the time a point
// takes stays flat as the points grow (goal: the 12,000 points' within twice
// the 3,000 points', the whole within a few seconds), as the grid is sized
// and styled once, not once a column.
//
//   bench_history_view [--baud RATE]
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "bench_cpu.h"
#include "db/connection.h"
#include "bench_flagship.h"
#include "bench_history_site.h"
#include "bench_sandbox.h"
#include "logview/frm_history_display_960.h"
#include "logview/frm_history_select_960.h"
#include "logview/history_blocks.h"
#include "link/frame.h"
#include "runtime/date_time.h"
#include "sim_history_logs.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kPoints = 10;
constexpr int kPeriodicEntries = 840;
// The points of the segment whose history is saved and opened again.
constexpr int kFilePoints = 20;

void fillHistory(bench::FlagshipDevice& dev, kivsim::HistoryArchive& archive, const QDateTime& now) {
  archive.segments[0] = bench::analogSegment("General", kPoints, kPeriodicEntries, 35);
  archive.segments[1] = bench::analogSegment("Meter 1", kFilePoints, kPeriodicEntries, 35);
  // Two segments and their history points, as the device reports them.
  dev.device->setNumPoints(124, 2);
  dev.device->setNumPoints(125, kPoints);
  dev.device->setNumPoints(126, kFilePoints);
  kivsim::installHistoryArchive(*dev.device, dev.store, archive);
  for (int s = 0; s < 2; ++s)
    archive.fill(s, 1, kPeriodicEntries, rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0)), 3600);
}

// Checks every point of a segment and the periodic log, then presses OK,
// once the selection is up.
void chooseOnceShown(frmHistorySelect_960* select, const QString& segment, const std::function<void()>& before,
                     const std::function<void()>& after) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [=] {
    if (!select->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    select->control<ui::OptionButton>(QStringLiteral("Option1"), 1).setValue(true);
    ui::Node node = select->tree().Nodes(segment);
    node.setChecked(true);
    select->tree().NodeCheck(node);
    before();
    select->pressOK();
    after();
  });
  poll->start();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_history_view");
  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_history_view");
  if (!parsed) return 2;
  const int baud = parsed->baud;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::FlagshipSession session("bench_history_view");
  if (!session.start(sandbox.databases, baud, 1)) return 1;
  kivsim::HistoryArchive archive;
  const QDateTime now = QDateTime::currentDateTime();
  session.simThread.call([&] { fillHistory(session.dev, archive, rt::naiveDateTime(now.date(), now.time())); });
  // The device is identified again with its history segment.
  if (!session.kiv->ReadInitialKivInfo(false)) return 1;

  auto* select = new frmHistorySelect_960();
  select->mParentView = session.view;
  bool done = false;
  double seconds = 0, cpuPercent = 0;
  bench::CpuClock t;
  chooseOnceShown(
      select, QStringLiteral("S0"),
      [&] {
        session.simThread.call([&] { session.dev.sim->clearRequests(); });
        t.start();
      },
      [&] {
        seconds = t.wallSeconds();
        cpuPercent = t.cpuPercent();
        done = select->display() && select->display()->grid().Rows() == kPeriodicEntries + 1;
      });
  select->ViewHistoryFromKiv();

  QList<QByteArray> requests;
  session.simThread.call([&] { requests = session.dev.sim->requests(); });
  int blockReads = 0;
  for (const QByteArray& r : requests)
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 139 && static_cast<std::uint8_t>(r[frame::kPosData]) == 1)
      ++blockReads;
  const int minimum = static_cast<int>(historyread::blocksOf(kPeriodicEntries, 0, kPoints).size());
  const double wire = session.wireSeconds(kBitsPerByte);
  std::printf("device: Kiv960, one history segment of %d points, %d periodic entries\n", kPoints, kPeriodicEntries);
  std::printf("%-24s %9s %9s\n", "requests", "made", "minimum");
  std::printf("%-24s %9d %9d\n", "block reads (139/1)", blockReads, minimum);
  std::printf("%-24s %9d %9s\n", "other requests", static_cast<int>(requests.size()) - blockReads, "-");
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken (%d baud, "
              "10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, baud);

  int result = done ? 0 : 1;
  if (frmHistoryDisplay_960* display = select->display()) {
    // The twenty points of the other segment, read off the line's rate
    // through Select New, make the file that is opened again.
    session.simThread.call([&] { session.dev.sim->setBaudRate(0); });
    chooseOnceShown(select, QStringLiteral("S1"), [] {}, [] {});
    display->cmdButton_Click(frmHistoryDisplay_960::kSelectNew);
    const bool read = display->grid().Rows() == kPeriodicEntries + 1 && display->grid().Cols() == kFilePoints + 3;
    const QString file = sandbox.file(QStringLiteral("bench.pdb"));
    if (read && display->saveTo(file)) {
      auto* opened = new frmHistoryDisplay_960();
      QElapsedTimer open;
      open.start();
      const bool shown = opened->DisplayHistoryFromFile(file);
      std::printf("history file of %d entries of %d points opened %s in %.3f s (goal: within 1 s)\n",
                  opened->grid().Rows() - 1, opened->grid().Cols() - 3, shown ? "and shown" : "NOT shown",
                  open.nsecsElapsed() / 1e9);
      opened->Unload();
      double perPointFirst = 0;
      for (const int points : {3000, 6000, 12000}) {
        const QString wide = sandbox.file(QStringLiteral("wide%1.pdb").arg(points));
        QFile::copy(file, wide);
        {
          db::Connection cn(wide);
          cn.executeScript(QStringLiteral(
              "DELETE FROM tHistoryData WHERE TimeStampID > 1; DELETE FROM tTimeStamps WHERE TimeStampID > 1;"
              "WITH RECURSIVE p(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM p WHERE i < %2) INSERT INTO "
              "tHistoryPointParameters (HistorySegmentID, PointNumber, PointTag, UserTag, ArchiveType, "
              "ArchiveTypeName, ParameterName) SELECT 1, i % 240, 'Point ' || i, '', 1, 'PGM DATA', 'Value' FROM p;"
              "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) SELECT 1, "
              "HistoryPointID, 1, HistoryPointID FROM tHistoryPointParameters WHERE HistoryPointID > %3;")
                               .arg(kFilePoints + 1)
                               .arg(points)
                               .arg(kFilePoints));
        }
        auto* many = new frmHistoryDisplay_960();
        QElapsedTimer manyOpen;
        manyOpen.start();
        const bool manyShown = many->DisplayHistoryFromFile(wide) && many->grid().Cols() == points + 3;
        const double s = manyOpen.nsecsElapsed() / 1e9;
        if (perPointFirst == 0) perPointFirst = s / points;
        std::printf("history file of 1 entry of %d points opened %s in %.3f s, %.1f us a point (%.2f of the "
                    "3,000 points')\n",
                    points, manyShown ? "and shown" : "NOT shown", s, s / points * 1e6,
                    perPointFirst > 0 ? s / points / perPointFirst : 0.0);
        if (!manyShown) result = 1;
        many->Unload();
      }
    } else {
      std::printf("history of %d points NOT read and saved\n", kFilePoints);
      result = 1;
    }
    display->Unload();
  }
  session.stop();
  return result;
}
