// The mid and single-box series' history reads against a simulated device
// over TCP loopback: where the hourly and daily logs stand (never wrapped,
// wrapped to index 0, wrapped), what a read of all archived data gives newest
// first, the blocks a wrapped daily log is read in, points kept in RAM areas,
// a read that stops at what the file already holds, chosen ranges, a pointer
// outside its log, and the configured history points of both families.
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

// A simulated device of `persona` whose hourly log holds `written` entries
// (one an hour up to kNewest) and whose daily log has `days` entries.
class MidDevice : public ::testing::Test,
                  protected testctx::ScopedTestContext,
                  public testui::ScriptedServices<>,
                  public testsim::OnlineSession {
 public:
  void start(const char* personaName, int written, int days = 35) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(personaName));
    ASSERT_TRUE(persona);
    startPersona(*persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    addProgramUser();
    mid.setDailyDays(days);
    if (written > 0) mid.fill(kNewest, written, 90);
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
  // The (first index, count) of each block of stamps asked for since the
  // last clear (the index search's single stamps left out).
  std::vector<std::pair<int, int>> stampRequests() const {
    std::vector<std::pair<int, int>> out;
    for (const QByteArray& r : sim->requests()) {
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) != 130 || static_cast<std::uint8_t>(r[7]) != 254) continue;
      if (static_cast<std::uint8_t>(r[8]) == 1) continue;
      out.emplace_back(static_cast<std::uint8_t>(r[9]) | (static_cast<std::uint8_t>(r[10]) << 8),
                       static_cast<std::uint8_t>(r[8]));
    }
    return out;
  }

  // The collection's reader of the device's history, its stamps' years counted back from `clock`.
  collect::History520& reader(const QDateTime& clock) {
    history520 = std::make_unique<collect::History520>(*view, deviceHistory, pointers);
    history520->clock = clock;
    return *history520;
  }

  QTemporaryDir dir;
  kivsim::MidHistory mid;
  efm::DeviceHistory deviceHistory;
  std::vector<collect::HistoryLogPointers> pointers;
  std::unique_ptr<collect::History520> history520;
};

class MidLogWalks : public MidDevice, public ::testing::WithParamInterface<WalkCase> {
 public:
  void SetUp() override { start(GetParam().persona, GetParam().written); }
};

TEST_P(MidLogWalks, PointersAndReadsFollowTheCircularLogs) {
  const WalkCase& c = GetParam();
  collect::History520& history = reader(kNewest.addSecs(1800));
  const bool singleBox = collect::isSingleBoxFamily(view->KivType());
  ASSERT_TRUE(singleBox ? history.GetHistoryPointers_452() : history.GetHistoryPointers_520());
  EXPECT_FALSE(singleBox ? history.GetHistoryPointers_520() : history.GetHistoryPointers_452()) << "the other family";
  ASSERT_TRUE(singleBox ? history.GetHistoryPointers_452() : history.GetHistoryPointers_520());
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0].OldestPeriodicIndex, c.oldest);
  EXPECT_EQ(pointers[0].NewestPeriodicIndex, c.newest);
  EXPECT_EQ(deviceHistory.segments[0].Index[historytype::kDaily], c.dailyPointer);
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

// A chosen range is found by index and read alone, in blocks of at most 60,
// also where it wraps past slot 0; a wrapped daily log longer than 60 days
// goes round in blocks of 60 as well. The 523's hourly log holds 1080 hours
// (pointer 240: slot j < 240 is j - 239 hours from the newest, slot j >= 240
// is j - 1079); the daily log of the last case has 100 days, 130 written.
struct RangeCase {
  const char* name;
  qint16 historyType;
  int written, days;
  int fromHours, toHours;  // the range, in hours before the newest entry (none: all archived data)
  std::pair<int, int> found;  // the first and last index of the range
  std::vector<std::pair<int, int>> blocks;
  int newestBack, entries;  // the newest entry read (hours back) and how many
};

// A case by its name: the listing of the cases, which names each entry of the
// suite, then stays the same from one run to the next.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class MidRangeReads : public MidDevice, public ::testing::WithParamInterface<RangeCase> {
 public:
  void SetUp() override { start("523", GetParam().written, GetParam().days); }
};

TEST_P(MidRangeReads, OnlyTheRangeIsReadInBlocksOfAtMost60) {
  const RangeCase& c = GetParam();
  collect::History520& history = reader(kNewest.addSecs(1800));
  ASSERT_TRUE(history.GetHistoryPointers_520());
  std::optional<collect::HistoryRange> range;
  if (c.fromHours >= 0)
    range = collect::HistoryRange{kNewest.addSecs(-3600LL * c.fromHours), kNewest.addSecs(-3600LL * c.toHours)};
  if (range) {
    EXPECT_EQ(history.AdjustStartEndTimes(c.historyType, *range), c.found);
  }
  sim->clearRequests();
  efm::HistoryBlock block;
  ASSERT_TRUE(history.ReadPointHistory_520(c.historyType, {1}, {0}, range, block));
  EXPECT_EQ(stampRequests(), c.blocks);
  ASSERT_EQ(static_cast<int>(block.timeStamps.size()), c.entries);
  const int step = c.historyType == historytype::kDaily ? 24 : 1;
  for (int k = 0; k < c.entries; ++k)
    ASSERT_EQ(block.timeStamps[k], hoursBack(c.newestBack + step * k)) << "entry " << k;
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, MidRangeReads,
    ::testing::Values(
        RangeCase{"NinetyEntriesInside", historytype::kPeriodic, 1080, 35, 99, 10, {140, 229},
                  {{170, 60}, {140, 30}}, 10, 90},
        RangeCase{"AcrossSlot0", historytype::kPeriodic, 1080, 35, 259, 219, {820, 20}, {{0, 21}, {820, 20}}, 219, 41},
        RangeCase{"BeyondBothEnds", historytype::kPeriodic, 1080, 35, 5000, -5, {240, 239},
                  {{180, 60}, {120, 60}, {60, 60}, {0, 60}, {780, 60}, {720, 60}, {660, 60}, {600, 60}, {540, 60},
                   {480, 60}, {420, 60}, {360, 60}, {300, 60}, {240, 60}},
                  0, 840},
        // 130 midnights in a daily log of 100: pointer 30, the newest midnight 13 hours back.
        RangeCase{"WrappedDailyLogOf100Days", historytype::kDaily, 24 * 130, 100, -1, -1, {0, 0},
                  {{840, 30}, {880, 60}, {870, 10}}, 13, 100},
        // Days 20 to 5 back in the same log: daily slots 9 to 24, asked for as 849 on.
        RangeCase{"DailyRange", historytype::kDaily, 24 * 130, 100, 13 + 24 * 20, 13 + 24 * 5, {9, 24}, {{849, 16}},
                  13 + 24 * 5, 16}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// A pointer the device reports outside its log leaves that log unread.
TEST_F(MidDevice, APointerOutsideItsLogLeavesTheLogUnread) {
  start("523", 100);
  mid.hourly.setPointer(900);
  mid.daily.setPointer(40);
  collect::History520& history = reader(kNewest.addSecs(1800));
  sim->clearRequests();
  ASSERT_TRUE(history.GetHistoryPointers_520());
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_FALSE(pointers[0].NewestPeriodicTime.isValid());
  EXPECT_FALSE(pointers[0].NewestDailyTime.isValid());
  efm::HistoryBlock block;
  for (qint16 type : {historytype::kPeriodic, historytype::kDaily}) {
    ASSERT_TRUE(history.ReadPointHistory_520(type, {1}, {0}, std::nullopt, block));
    EXPECT_TRUE(block.timeStamps.empty());
  }
  for (const QByteArray& r : sim->requests())
    EXPECT_NE(static_cast<std::uint8_t>(r[frame::kPosOpcode]), 130) << "no entry is asked for";
}

// A reply that holds fewer entries than its request asked for is a
// run-time error of the reading procedure, reported under its name.
TEST_F(MidDevice, AReplyShortOfItsEntriesIsReportedByTheReader) {
  start("523", 100);
  collect::History520& history = reader(kNewest.addSecs(1800));
  ASSERT_TRUE(history.GetHistoryPointers_520());
  const kivsim::Device::Handler entries = device->handler(130);
  device->setHandler(130, [entries](const QByteArray& data) {
    QByteArray reply = entries(data);
    // The values of history point 1, and any single stamp, come one entry short.
    if (static_cast<std::uint8_t>(data[1]) == 1 || static_cast<std::uint8_t>(data[2]) == 1) reply.chop(4);
    return reply;
  });
  messages->clear();
  efm::HistoryBlock block;
  EXPECT_FALSE(history.ReadPointHistory_520(historytype::kPeriodic, {1}, {0}, std::nullopt, block));
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("frmCollectKivData:ReadPointHistory_520 Error 9")))
      << messages->texts().first().toStdString();
  EXPECT_EQ(block.timeStamps.size(), 60u) << "the stamps read before the error stay";
  messages->clear();
  EXPECT_EQ(history.ReadTimeStamp_xxx(historytype::kPeriodic, 5), 0u);
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("frmCollectKivData:ReadTimeStamp_xxx Error 9")))
      << messages->texts().first().toStdString();
}

// The configured history points as the collection reads them: what each
// family's persona archives, with the device changed by `edits` first
// (point type, point from 1, parameter, bytes).
struct ConfiguredPoint {
  qint16 number;
  const char* tag;
  const char* tlp;
  qint16 archive, rate;
};

struct ConfigCase {
  const char* name;
  const char* persona;
  std::vector<std::tuple<int, int, int, QByteArray>> edits;
  int refusedOpcode;  // a point read the device refuses (0: none)
  bool read;
  std::vector<ConfiguredPoint> points;
};

class ConfiguredHistoryPoints : public MidDevice, public ::testing::WithParamInterface<ConfigCase> {
 public:
  void SetUp() override { start(GetParam().persona, 0); }
};

TEST_P(ConfiguredHistoryPoints, AreTheDefinedOnesInOrder) {
  const ConfigCase& c = GetParam();
  for (const auto& [pointType, point, parameter, bytes] : c.edits) {
    const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
    ASSERT_NE(def, nullptr);
    store->setValue(pointType, point - 1, parameter, bytes.leftJustified(def->length, '\0'));
  }
  collect::History520& history = reader(kNewest);
  const bool singleBox = collect::isSingleBoxFamily(view->KivType());
  ASSERT_TRUE(singleBox ? history.GetHistoryPointers_452() : history.GetHistoryPointers_520());
  if (!singleBox) {
    EXPECT_FALSE(history.GetHistoryConfiguration_452()) << "the single-box reader on another type";
  }
  if (c.refusedOpcode) sim->setErrorReply(static_cast<std::uint8_t>(c.refusedOpcode), 3);
  messages->clear();
  EXPECT_EQ(singleBox ? history.GetHistoryConfiguration_452() : history.GetHistoryConfiguration_520(), c.read);
  if (!c.read) return;
  if (!c.refusedOpcode) {
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
  const std::vector<HistoryPointRecord>& got = deviceHistory.points[0];
  ASSERT_EQ(got.size(), c.points.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].PointNumber, c.points[i].number);
    EXPECT_EQ(got[i].PointTag.toStdString(), c.points[i].tag);
    EXPECT_EQ(got[i].TLP.toStdString(), c.points[i].tlp);
    EXPECT_EQ(got[i].ArchiveType, c.points[i].archive);
    EXPECT_EQ(got[i].AvgRateType, c.points[i].rate);
  }
  EXPECT_EQ(deviceHistory.segments[0].NumConfiguredPoints, static_cast<qint16>(c.points.size()));
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Families, ConfiguredHistoryPoints,
    ::testing::Values(
        // Archive type 0 (4) and the undefined parameter (5) are not collected;
        // 45 lies in the second RAM area.
        ConfigCase{"SingleBox", "452-collect", {}, 0, true,
                   {{0, "", "7, 0, 3", 128, 0},
                    {1, "", "7, 0, 4", 129, 0},
                    {2, "", "3, 0, 17", 128, 0},
                    {3, "", "7, 1, 3", 128, 0},
                    {45, "", "3, 1, 17", 128, 0}}},
        // A history point whose parameter becomes undefined, and one whose
        // archive type becomes 0; history point 6's tag is the TLP of its
        // meter's tag.
        ConfigCase{"MidUndefinedAndUnarchived", "233-collect",
                   {{8, 1, 5, bytes({0, 0, 0})}, {8, 1, 10, bytes({0})}}, 0, true,
                   {{0, "Hist 1", "METER 1, METDES", 128, 0}, {3, "Hist 4", "METER 1, MEOPBIFI", 128, 0},
                    {4, "Hist 5", "METER 1, PARM5", 129, 12}, {5, "METER 1, TAG", "METER 1, INMUPEBAMU", 128, 0},
                    {6, "Hist 7", "METER 1, PIPDIA", 128, 0}, {7, "Hist 8", "METER 1, PIMARETE", 129, 12},
                    {8, "Hist 9", "METER 1, PIPMAT", 128, 0}, {9, "Hist 10", "METER 1, ORIDIA", 128, 0},
                    {10, "Hist 11", "MVAL 1, VOLDAY", 129, 12}, {11, "Hist 12", "MVAL 1, ENGDAY", 128, 0},
                    {12, "Hist 13", "MVAL 1, VOLHR", 128, 0}, {13, "Hist 14", "MVAL 1, ENGHR", 129, 12},
                    {14, "Hist 15", "MVAL 1, PEXT", 128, 0}}},
        // The device refuses the point reads: the reader fails without a message of its own.
        ConfigCase{"MidRefused", "233-collect", {}, 167, false, {}},
        // The single-box reader passes over a point that does not read.
        ConfigCase{"SingleBoxRefusedReadsNothing", "452-collect", {}, 167, true, {}}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

}  // namespace
