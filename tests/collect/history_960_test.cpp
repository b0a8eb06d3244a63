// The flagship history reads against a simulated device over TCP loopback:
// where a log's pointers stand (never wrapped, wrapped, wrapped to index 0,
// empty) and which entries a read of all archived data or of a chosen range
// gives, newest first.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QTemporaryDir>

#include "collect/history_960.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/frame.h"
#include "link/cls_comm.h"
#include "runtime/date_time.h"
#include "sim_history_logs.h"
#include "views/views.h"

namespace {

// The newest entry of every log stands here; entries are one hour apart.
const QDateTime kNewest = rt::naiveDateTime(QDate(2026, 3, 10), QTime(13, 0));
constexpr int kEntries = 840;

quint32 hoursBack(int hours) { return static_cast<quint32>(rt::secondsSince1970(kNewest.addSecs(-3600LL * hours))); }

struct LogCase {
  const char* name;
  int written;  // hourly entries the device has written
  qint32 oldest, newest;
  int readAll;  // entries a read of all archived data gives
  // A chosen range in hours back from the newest entry (none when both 0),
  // and the entries it gives, the newest of them `firstBack` hours back.
  int startBack, endBack, inRange, firstBack;
};

class LogWalks : public ::testing::Test,
                 protected testctx::ScopedTestContext,
                 public testui::ScriptedServices<>,
                 public testsim::OnlineSession,
                 public ::testing::WithParamInterface<LogCase> {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    addProgramUser();
    kivsim::HistorySegmentDef seg;
    seg.description = "General";
    for (int p = 0; p < 2; ++p) {
      kivsim::HistoryPointDef point;
      point.point = p;
      point.tag = "AI";
      point.tlp[0] = 103;
      point.tlp[1] = static_cast<std::uint8_t>(p);
      point.tlp[2] = 21;
      seg.points.push_back(point);
    }
    seg.periodic = kivsim::HistoryLog(kEntries);
    seg.daily = kivsim::HistoryLog(35);
    archive.segments[0] = seg;
    kivsim::installHistoryArchive(*device, *store, archive);
    if (GetParam().written > 0) archive.fill(0, 1, GetParam().written, kNewest, 3600);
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

  QTemporaryDir dir;
  kivsim::HistoryArchive archive;
};

TEST_P(LogWalks, PointersAndReadsFollowTheCircularLog) {
  const LogCase& c = GetParam();
  collect::History960 history(*view, [] { return true; });
  ASSERT_TRUE(history.GetHistoryPointers_960());
  ASSERT_GE(history.pointers.size(), 1u);
  EXPECT_EQ(history.pointers[0].OldestPeriodicIndex, c.oldest);
  EXPECT_EQ(history.pointers[0].NewestPeriodicIndex, c.newest);

  efm::HistoryBlock block;
  const std::vector<quint32> nothingStored{0, 0};
  ASSERT_TRUE(history.ReadPointHistory_960(0, 1, {0, 1}, nothingStored, std::nullopt, block));
  ASSERT_EQ(static_cast<int>(block.timeStamps.size()), c.readAll);
  for (int k = 0; k < c.readAll; ++k) ASSERT_EQ(block.timeStamps[k], hoursBack(k)) << "entry " << k << " newest first";
  if (c.readAll > 0) {
    EXPECT_DOUBLE_EQ(block.values[0][1], kivsim::HistoryArchive::valueAt(0, 1, hoursBack(0)));
  }

  // Nothing newer than what a file holds: each point stops at its first entry.
  const std::vector<quint32> allStored{hoursBack(0), hoursBack(0)};
  ASSERT_TRUE(history.ReadPointHistory_960(0, 1, {0, 1}, allStored, std::nullopt, block));
  for (const std::vector<double>& row : block.values)
    for (double v : row) EXPECT_EQ(v, 0.0) << "no value is taken";

  if (c.startBack == 0 && c.endBack == 0) return;
  const collect::HistoryRange range{kNewest.addSecs(-3600LL * c.startBack), kNewest.addSecs(-3600LL * c.endBack)};
  ASSERT_TRUE(history.ReadPointHistory_960(0, 1, {0, 1}, nothingStored, range, block));
  ASSERT_EQ(static_cast<int>(block.timeStamps.size()), c.inRange);
  EXPECT_EQ(block.timeStamps.front(), hoursBack(c.firstBack));
  EXPECT_EQ(block.timeStamps.back(), hoursBack(c.firstBack + c.inRange - 1));
}

// A read of all archived data asks for each block's time stamps and, for a
// block that holds entries, each point's values: a log not full ends with
// the time stamps of a block that holds none, whose values are not asked for.
TEST_P(LogWalks, ABlockWithoutEntriesIsNotReadForValues) {
  const LogCase& c = GetParam();
  collect::History960 history(*view, [] { return true; });
  ASSERT_TRUE(history.GetHistoryPointers_960());
  sim->clearRequests();
  efm::HistoryBlock block;
  ASSERT_TRUE(history.ReadPointHistory_960(0, 1, {0, 1}, {0, 0}, std::nullopt, block));
  int stampReads = 0, valueReads = 0;
  for (const QByteArray& r : sim->requests()) {
    ASSERT_GT(r.size(), frame::kPosData + 2);
    ASSERT_EQ(static_cast<std::uint8_t>(r[frame::kPosOpcode]), 135);
    // Segment, point, then what is read: 1 the periodic values, 3 their time stamps.
    const int what = static_cast<std::uint8_t>(r[frame::kPosData + 2]);
    if (what == 3) ++stampReads;
    if (what == 1) ++valueReads;
  }
  // The entries in blocks of 60 (these logs' entries fill whole blocks from
  // either end), and the block that finds a log not full at its end.
  const int entries = std::min(c.written, kEntries);
  const int blocks = (entries + 59) / 60;
  EXPECT_EQ(valueReads, 2 * blocks);
  EXPECT_EQ(stampReads, blocks + (entries < kEntries ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LogWalks,
    ::testing::Values(
        // 100 entries in slots 0 to 99: the slot written next is unwritten.
        LogCase{"NeverWrapped", 100, 0, 99, 100, 10, 2, 9, 2},
        // 840 entries: the device writes slot 0 next, the newest is slot 839.
        LogCase{"WrappedToIndex0", kEntries, 0, kEntries - 1, kEntries, 10, 2, 9, 2},
        // 900 entries: the oldest is the slot written next (60).
        LogCase{"Wrapped", 900, 60, 59, kEntries, 10, 2, 9, 2},
        // A range over the wrap (slot 830, 69 hours back, to slot 20, 39 back).
        LogCase{"RangeOverTheWrap", 900, 60, 59, kEntries, 69, 39, 31, 39},
        // A range starting before the oldest entry and ending after the newest.
        LogCase{"RangeBeyondTheLog", 100, 0, 99, 100, 500, -5, 100, 0},
        LogCase{"EmptyLog", 0, 0, kEntries - 1, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

}  // namespace
