// The mid and single-box series' history reads against a simulated device
// over TCP loopback: where the hourly and daily logs stand (never wrapped,
// wrapped to index 0, wrapped), what a read of all archived data gives newest
// first, the blocks a wrapped daily log is read in, points kept in RAM areas,
// and a read that stops at what the file already holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "collect/history_520.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/history_records.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "runtime/date_time.h"
#include "sim_history_520.h"
#include "views/views.h"

namespace {

const QDateTime kNewest(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC);

quint32 hoursBack(int hours) { return static_cast<quint32>(kNewest.addSecs(-3600LL * hours).toSecsSinceEpoch()); }

struct WalkCase {
  const char* name;
  const char* persona;
  int written;  // hourly entries written, one an hour up to kNewest
  qint32 oldest, newest;
  int readAll;
  int dailyPointer, dailyRead;
  std::vector<std::pair<int, int>> dailyBlocks;  // (first index, count) of the daily stamp requests
};

class MidLogWalks : public ::testing::Test,
                    protected testctx::ScopedTestContext,
                    public testui::ScriptedServices<>,
                    public testsim::OnlineSession,
                    public ::testing::WithParamInterface<WalkCase> {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    gUserName() = QStringLiteral("LOI");
    gPassword() = QStringLiteral("1000");
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(GetParam().persona));
    ASSERT_TRUE(persona);
    startPersona(*persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    addProgramUser();
    if (GetParam().written > 0) mid.fill(kNewest, GetParam().written, 90);
    mid.install(*device, persona->reportedType);
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify());
    messages->clear();
  }
  void TearDown() override {
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endSession();
    closeProgramDatabases();
  }
  // The (first index, count) of each stamp request since the last clear.
  std::vector<std::pair<int, int>> stampRequests() const {
    std::vector<std::pair<int, int>> out;
    for (const QByteArray& r : sim->requests()) {
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) != 130 || static_cast<std::uint8_t>(r[7]) != 254) continue;
      out.emplace_back(static_cast<std::uint8_t>(r[9]) | (static_cast<std::uint8_t>(r[10]) << 8),
                       static_cast<std::uint8_t>(r[8]));
    }
    return out;
  }

  QTemporaryDir dir;
  kivsim::MidHistory mid;
};

TEST_P(MidLogWalks, PointersAndReadsFollowTheCircularLogs) {
  const WalkCase& c = GetParam();
  efm::DeviceHistory device;
  std::vector<collect::HistoryLogPointers> pointers;
  collect::History520 history(*view, device, pointers);
  history.clock = kNewest.addSecs(1800);
  const bool singleBox = collect::isSingleBoxFamily(view->KivType());
  ASSERT_TRUE(singleBox ? history.GetHistoryPointers_452() : history.GetHistoryPointers_520());
  EXPECT_FALSE(singleBox ? history.GetHistoryPointers_520() : history.GetHistoryPointers_452()) << "the other family";
  ASSERT_TRUE(singleBox ? history.GetHistoryPointers_452() : history.GetHistoryPointers_520());
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0].OldestPeriodicIndex, c.oldest);
  EXPECT_EQ(pointers[0].NewestPeriodicIndex, c.newest);
  EXPECT_EQ(device.segments[0].Index[historytype::kDaily], c.dailyPointer);
  if (c.readAll > 0) {
    EXPECT_EQ(pointers[0].NewestPeriodicTime.toSecsSinceEpoch(), hoursBack(0));
  }

  // Points 45 and 70: areas 1 and 2 on the single-box series.
  efm::HistoryBlock block;
  ASSERT_TRUE(history.ReadPointHistory_520(historytype::kPeriodic, {45, 70}, {0, 0}, std::nullopt, block));
  ASSERT_EQ(static_cast<int>(block.timeStamps.size()), c.readAll);
  for (int k = 0; k < c.readAll; ++k) ASSERT_EQ(block.timeStamps[k], hoursBack(k)) << "entry " << k;
  if (c.readAll > 0) {
    EXPECT_DOUBLE_EQ(block.values[0][0], 45.0 + c.written - 1);
    EXPECT_DOUBLE_EQ(block.values[0][1], 70.0 + c.written - 1);
  }

  sim->clearRequests();
  ASSERT_TRUE(history.ReadPointHistory_520(historytype::kDaily, {45}, {0}, std::nullopt, block));
  EXPECT_EQ(static_cast<int>(block.timeStamps.size()), c.dailyRead);
  EXPECT_EQ(stampRequests(), c.dailyBlocks);

  // Nothing newer than what the file holds: each point stops at its first entry.
  ASSERT_TRUE(history.ReadPointHistory_520(historytype::kPeriodic, {45, 70}, {hoursBack(0), hoursBack(0)},
                                           std::nullopt, block));
  for (const std::vector<double>& row : block.values)
    for (double v : row) EXPECT_EQ(v, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, MidLogWalks,
    ::testing::Values(
        // 100 hours (4 midnights): neither log has wrapped.
        WalkCase{"NeverWrappedMid", "523", 100, 0, 99, 100, 4, 4, {{840, 4}, {844, 31}}},
        // 840 hours: the hourly pointer is back at 0, the newest entry is 839.
        WalkCase{"HourlyAtIndex0SingleBox", "610", 840, 0, 839, 840, 0, 35, {{840, 35}}},
        // 45 days: the hourly log wrapped at 120, the daily pointer stands at 10 of 35.
        WalkCase{"BothWrapped", "452", 1080, 240, 239, 840, 10, 35, {{840, 10}, {850, 25}}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
