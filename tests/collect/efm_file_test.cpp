// The EFM data file on real files in a temporary folder: a new file from the
// template, the append checks against a file collected before, old history,
// the newest stored data, and the history tables' writers over reruns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "collect/efm_file.h"
#include "common/case_name.h"
#include "common/error_number.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "runtime/date_time.h"

namespace {

// The device's clock when the collection starts.
const QDateTime kDeviceTime = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 30, 0));

quint32 secondsAt(const QDateTime& t) { return efm::deviceSeconds(t); }

// Device TLP texts are already in the stored form here; a real view reads
// named forms against its dictionary.
QString sameTlp(const QString& text) { return text; }

HistoryPointRecord point(qint16 number, const char* tlp, qint16 archive = 1, qint16 avg = 0) {
  HistoryPointRecord p;
  p.PointNumber = number;
  p.PointTag = QStringLiteral("Point %1").arg(number);
  p.TLP = QString::fromLatin1(tlp);
  p.ArchiveType = archive;
  p.AvgRateType = avg;
  return p;
}

// Two segments of a flagship device, both configured, both chosen.
efm::DeviceHistory twoSegments() {
  efm::DeviceHistory d;
  d.segments.resize(2);
  for (int s = 0; s < 2; ++s) {
    d.segments[s].Description = QStringLiteral("Meter %1").arg(s + 1);
    d.segments[s].SegmentSize = 10;
    d.segments[s].Entries = {60, 840, 35, 0, 0};
    d.segments[s].Index = {3, 100, 5, 0, 0};
    d.segments[s].NumConfiguredPoints = 3;
  }
  d.points = {{point(0, "136, 0, 0"), point(1, "124, 0, 5"), point(2, "124, 0, 6", 2, 1)},
              {point(0, "136, 0, 0"), point(1, "124, 1, 5"), point(2, "124, 1, 6")}};
  d.selected = {true, true};
  return d;
}

class EfmFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir_.path()));
    setProgramDatabaseFolder(dir_.path());
    target_ = dir_.filePath(QStringLiteral("Meadow_A3G1_2026-03-10.efm"));
  }

  // A new file as a first collection makes it: the template copy and the
  // device's header row, committed.
  void makeCollectedFile(qint16 kivType = 6, const QString& station = QStringLiteral("Meadow")) {
    db::WholeFile whole(target_);
    efm::startNewFile(whole);
    {
      db::Connection cn = efm::openFile(whole.path());
      cn.execute(QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (?, 3, 1, ?)"),
                 {kivType, station});
    }
    whole.commit();
  }

  QString cell(const QString& sql) {
    const auto r = testdb::rows(target_, sql);
    return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
  }
  int count(const char* table) { return cell(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(); }

  // One collection's history of a segment: configuration, then its block.
  qint32 collect(efm::DeviceHistory& d, const efm::HistoryBlock& block, int segment = 0,
                 const QDateTime& deviceTime = kDeviceTime, const QString& op = QStringLiteral("LOI")) {
    db::Connection cn = efm::openFile(target_);
    const qint32 header = efm::saveHistoryConfiguration(cn, 1, op, deviceTime, d, sameTlp);
    const auto last = efm::lastHistoryTimes(cn, segment, historytype::kPeriodic, block.pointNumbers, deviceTime);
    efm::saveHistoryData(cn, header, d, segment, historytype::kPeriodic, block, last);
    return header;
  }

  testctx::ScopedTestContext context_;
  QTemporaryDir dir_;
  QString target_;
};

// Hourly entries ending an hour before the device's clock.
efm::HistoryBlock hourly(int entries, std::vector<qint16> points = {0, 1, 2}, int hoursBack = 1) {
  efm::HistoryBlock b;
  b.pointNumbers = std::move(points);
  b.timeStamps.push_back(0);  // a slot never written
  b.values.push_back(std::vector<double>(b.pointNumbers.size(), 0.0));
  for (int i = entries; i >= 1; --i) {
    b.timeStamps.push_back(secondsAt(kDeviceTime.addSecs(-3600LL * (i - 1 + hoursBack))));
    std::vector<double> row;
    for (size_t j = 0; j < b.pointNumbers.size(); ++j) row.push_back(i * 10.0 + static_cast<double>(j));
    b.values.push_back(row);
  }
  return b;
}

TEST_F(EfmFileTest, ANewFileIsTheTemplateKeptToItsOwnerAndAppearsOnlyWhenCommitted) {
  {
    db::WholeFile whole(target_);
    efm::startNewFile(whole);
    EXPECT_EQ(QFileInfo(whole.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    EXPECT_FALSE(QFileInfo::exists(target_));
  }
  EXPECT_FALSE(QFileInfo::exists(target_)) << "a run that never completed leaves no file";
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.efm*")}, QDir::Files), QStringList{});

  makeCollectedFile();
  ASSERT_TRUE(QFileInfo::exists(target_));
  for (const char* table : {"tHistoryHeader", "tHistorySegmentParameters", "tHistoryPointParameters",
                            "tHistoryDataHeader", "tTimeStamps", "tHistoryData"}) {
    EXPECT_EQ(count(table), 0) << table;
  }
  efm::DeviceHistory d = twoSegments();
  EXPECT_EQ(collect(d, hourly(2)), 1) << "identities start from 1";
  EXPECT_EQ(d.segments[0].HistorySegmentID, 1);
  EXPECT_EQ(d.points[0][0].HistoryPointID, 1);
  EXPECT_EQ(cell(QStringLiteral("SELECT MIN(TimeStampID) FROM tTimeStamps")), QStringLiteral("1"));
}

TEST_F(EfmFileTest, AnAppendIsWrittenToACopyAndLeavesTheFileUnchangedUntilCommitted) {
  makeCollectedFile();
  {
    db::WholeFile whole(target_);
    efm::startAppend(whole);
    db::Connection cn = efm::openFile(whole.path());
    efm::DeviceHistory d = twoSegments();
    efm::saveHistoryConfiguration(cn, 1, QStringLiteral("LOI"), kDeviceTime, d, sameTlp);
    // cancelled here
  }
  EXPECT_EQ(count("tHistoryPointParameters"), 0);
}

struct DeviceCase {
  const char* what;
  efm::StoredHeader device;
  bool headerStored;
  efm::DeviceCheck expected;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.what; }


class DeviceCheckTest : public EfmFileTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceCheckTest, AnAppendTakesOnlyTheFilesOwnDevice) {
  const DeviceCase& c = GetParam();
  if (c.headerStored) {
    makeCollectedFile();
  } else {
    db::WholeFile whole(target_);
    efm::startNewFile(whole);
    whole.commit();
  }
  db::Connection cn = efm::openFile(target_);
  EXPECT_EQ(efm::checkDevice(efm::readStoredConfiguration(cn, 2), c.device), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceCheckTest,
    ::testing::Values(DeviceCase{"the same device", {6, 3, 1, "Meadow"}, true, efm::DeviceCheck::Same},
                      DeviceCase{"another device type", {11, 3, 1, "Meadow"}, true, efm::DeviceCheck::TypeMismatch},
                      DeviceCase{"another station name", {6, 3, 1, "Meadow "}, true, efm::DeviceCheck::StationMismatch},
                      DeviceCase{"a name in other case", {6, 3, 1, "meadow"}, true, efm::DeviceCheck::StationMismatch},
                      DeviceCase{"another address", {6, 4, 1, "Meadow"}, true, efm::DeviceCheck::StationMismatch},
                      DeviceCase{"another group", {6, 3, 2, "Meadow"}, true, efm::DeviceCheck::StationMismatch},
                      DeviceCase{"a file with no device", {6, 3, 1, "Meadow"}, false, efm::DeviceCheck::TypeMismatch}),
    [](const auto& info) { return testcase::nameOf(info.param.what); });

TEST_F(EfmFileTest, AStoredSegmentTheDeviceCannotHoldIsRefused) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  d.selected = {false, true};
  collect(d, hourly(1), 1);
  db::Connection cn = efm::openFile(target_);
  EXPECT_EQ(errorNumberOf([&] { efm::readStoredConfiguration(cn, 1); }), 9);
  const efm::StoredConfiguration stored = efm::readStoredConfiguration(cn, 2);
  ASSERT_EQ(stored.points[1].size(), 3u);
  EXPECT_EQ(stored.points[1][1].TLP, QStringLiteral("124, 1, 5"));
  EXPECT_TRUE(stored.points[0].empty());
}

struct MismatchCase {
  const char* what;
  std::function<void(efm::DeviceHistory&)> change;
  bool mismatch;
};
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.what; }


class HistoryMismatchTest : public EfmFileTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(HistoryMismatchTest, AppendIsRefusedWhenAChosenSegmentChanged) {
  makeCollectedFile();
  efm::DeviceHistory first = twoSegments();
  first.selected = {true, false};
  collect(first, hourly(1));
  efm::DeviceHistory now = twoSegments();
  now.selected = {true, false};
  GetParam().change(now);
  db::Connection cn = efm::openFile(target_);
  EXPECT_EQ(efm::historyConfigurationMismatch(efm::readStoredConfiguration(cn, 2), now, sameTlp), GetParam().mismatch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryMismatchTest,
    ::testing::Values(
        MismatchCase{"nothing changed", [](efm::DeviceHistory&) {}, false},
        MismatchCase{"only a tag changed", [](efm::DeviceHistory& d) { d.points[0][1].PointTag = "Renamed"; }, false},
        MismatchCase{"an unchosen segment differs", [](efm::DeviceHistory& d) { d.points[1][2].ArchiveType = 9; },
                     false},
        MismatchCase{"a point number changed", [](efm::DeviceHistory& d) { d.points[0][2].PointNumber = 7; }, true},
        MismatchCase{"an archive type changed", [](efm::DeviceHistory& d) { d.points[0][2].ArchiveType = 3; }, true},
        MismatchCase{"an averaging type changed", [](efm::DeviceHistory& d) { d.points[0][0].AvgRateType = 4; }, true},
        MismatchCase{"a TLP changed", [](efm::DeviceHistory& d) { d.points[0][1].TLP = "124, 0, 7"; }, true},
        MismatchCase{"a point was added",
                     [](efm::DeviceHistory& d) {
                       d.points[0].push_back(point(3, "124, 0, 9"));
                       d.segments[0].NumConfiguredPoints = 4;
                     },
                     true},
        MismatchCase{"a chosen segment was never stored",
                     [](efm::DeviceHistory& d) { d.selected = {true, true}; }, true}),
    [](const auto& info) { return testcase::nameOf(info.param.what); });

struct OldHistoryCase {
  const char* what;
  int oldestDaysBack;
  bool asks;
};
void PrintTo(const OldHistoryCase& c, std::ostream* os) { *os << c.what; }


class OldHistoryTest : public EfmFileTest, public ::testing::WithParamInterface<OldHistoryCase> {};

TEST_P(OldHistoryTest, OnlyHistoryMoreThan35CalendarDaysOldIsOfferedForRemoval) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  const int back = GetParam().oldestDaysBack;
  if (back >= 0) {
    // The oldest entry late in its day, an hour before midnight: calendar days count, not hours.
    efm::HistoryBlock b = hourly(1);
    b.timeStamps[1] = secondsAt(rt::naiveDateTime(kDeviceTime.date().addDays(-back), QTime(23, 0)));
    collect(d, b);
  }
  db::Connection cn = efm::openFile(target_);
  EXPECT_EQ(efm::asksToRemoveOldHistory(cn, kDeviceTime), GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Cases, OldHistoryTest,
                         ::testing::Values(OldHistoryCase{"a file without history", -1, false},
                                           OldHistoryCase{"35 days back", 35, false},
                                           OldHistoryCase{"36 days back", 36, true}),
                         [](const auto& info) { return testcase::nameOf(info.param.what); });

TEST_F(EfmFileTest, RemovingOldHistoryKeepsTheCutOffsDayTimeAndTheConfiguration) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  efm::HistoryBlock b = hourly(1);
  // 40 days back, 35 days back an hour before and at the device's time of day, yesterday.
  const QDateTime cut = efm::oldHistoryCutOff(kDeviceTime);
  EXPECT_EQ(cut, rt::naiveDateTime(QDate(2026, 2, 3), QTime(14, 30)));
  b.timeStamps = {secondsAt(kDeviceTime.addDays(-40)), secondsAt(cut.addSecs(-3600)), secondsAt(cut),
                  secondsAt(kDeviceTime.addDays(-1))};
  b.values.assign(4, {1.0, 2.0, 3.0});
  collect(d, b);
  ASSERT_EQ(count("tHistoryData"), 12);
  {
    db::Connection cn = efm::openFile(target_);
    efm::removeOldHistory(cn, kDeviceTime);
  }
  EXPECT_EQ(count("tTimeStamps"), 2);
  EXPECT_EQ(count("tHistoryData"), 6);
  EXPECT_EQ(cell(QStringLiteral("SELECT MIN(TimeStamp) FROM tTimeStamps")), QStringLiteral("2026-02-03 14:30:00"));
  EXPECT_EQ(count("tHistoryPointParameters"), 6);
  EXPECT_EQ(count("tHistorySegmentParameters"), 2);
  EXPECT_EQ(count("tHistoryDataHeader"), 1);
}

TEST_F(EfmFileTest, TheNewestStoredAlarmAndEventTimesAreUnsignedDeviceSeconds) {
  makeCollectedFile();
  {
    db::Connection cn = efm::openFile(target_);
    EXPECT_EQ(efm::lastAlarmTime(cn), 0u);
    EXPECT_EQ(efm::lastEventTime(cn), 0u);
    // Past 2038 a device's seconds no longer fit a signed 32-bit number.
    for (qint64 raw : {1000LL, 3000000000LL, 2000000LL}) {
      cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmTimeRaw) VALUES (1, ?)"), {raw});
      cn.execute(QStringLiteral("INSERT INTO tEvents (EventHeaderID, EventTimeRaw) VALUES (1, ?)"), {raw / 2});
    }
    EXPECT_EQ(efm::lastAlarmTime(cn), 3000000000u);
    EXPECT_EQ(efm::lastEventTime(cn), 1500000000u);
    cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmTimeRaw) VALUES (1, -5)"));
    EXPECT_EQ(efm::lastAlarmTime(cn), 3000000000u);
    cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmTimeRaw) VALUES (1, 5000000000)"));
    EXPECT_EQ(errorNumberOf([&] { efm::lastAlarmTime(cn); }), 6);
  }
  EXPECT_EQ(efm::timeStampText(3000000000u), QStringLiteral("2065-01-24 05:20:00"));
}

TEST_F(EfmFileTest, ARerunWithNothingNewAddsNoRowsAndANewerOneOnlyTheNewEntries) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  collect(d, hourly(5));
  EXPECT_EQ(count("tTimeStamps"), 5);
  EXPECT_EQ(count("tHistoryData"), 15);

  efm::DeviceHistory again = twoSegments();
  collect(again, hourly(5), 0, kDeviceTime, QStringLiteral("JDS"));
  EXPECT_EQ(count("tTimeStamps"), 5);
  EXPECT_EQ(count("tHistoryData"), 15);
  EXPECT_EQ(count("tHistoryHeader"), 1);
  EXPECT_EQ(cell(QStringLiteral("SELECT Operator FROM tHistoryHeader")), QStringLiteral("JDS"));
  EXPECT_EQ(count("tHistorySegmentParameters"), 2);
  EXPECT_EQ(count("tHistoryPointParameters"), 6);
  EXPECT_EQ(again.points[0][2].HistoryPointID, d.points[0][2].HistoryPointID);

  // Two hours later the log holds two more entries; the segment row keeps
  // what the first collection stored.
  efm::DeviceHistory later = twoSegments();
  later.segments[0].Index[historytype::kPeriodic] = 102;
  collect(later, hourly(7, {0, 1, 2}, -1), 0, kDeviceTime.addSecs(7200));
  EXPECT_EQ(count("tTimeStamps"), 7);
  EXPECT_EQ(count("tHistoryData"), 21);
  EXPECT_EQ(count("tHistoryDataHeader"), 1);
  EXPECT_EQ(cell(QStringLiteral("SELECT PeriodicIndex FROM tHistorySegmentParameters WHERE SegmentNumber = 0")),
            QStringLiteral("100"));
}

TEST_F(EfmFileTest, ATimeStampIsReusedWhereAnyPointHasAValueAndAddedOnlyWithAValue) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  // The first collection stored point 1 alone.
  collect(d, hourly(3, {1}));
  ASSERT_EQ(count("tTimeStamps"), 3);
  // Now points 0 and 1: point 0's values stand at the stored time stamps.
  collect(d, hourly(3, {0, 1}));
  EXPECT_EQ(count("tTimeStamps"), 3);
  EXPECT_EQ(count("tHistoryData"), 6);
  EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(DISTINCT TimeStampID) FROM tHistoryData")), QStringLiteral("3"));

  // Entries no point needs add no time stamp.
  efm::HistoryBlock old = hourly(3, {0, 1}, 10);
  collect(d, old);
  EXPECT_EQ(count("tTimeStamps"), 3);
  EXPECT_EQ(count("tHistoryData"), 6);
}

TEST_F(EfmFileTest, ValuesAfterTheDevicesClockDoNotCountAsStored) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  collect(d, hourly(3));
  db::Connection cn = efm::openFile(target_);
  const QDateTime setBack = kDeviceTime.addDays(-1);
  EXPECT_EQ(efm::lastHistoryTimes(cn, 0, historytype::kPeriodic, {0, 2}, setBack), (std::vector<quint32>{0, 0}));
  EXPECT_EQ(efm::lastHistoryTimes(cn, 0, historytype::kPeriodic, {0, 5}, kDeviceTime),
            (std::vector<quint32>{secondsAt(kDeviceTime.addSecs(-3600)), 0}));
  EXPECT_EQ(efm::lastHistoryTimes(cn, 0, historytype::kDaily, {0}, kDeviceTime), (std::vector<quint32>{0}));
  EXPECT_EQ(efm::lastHistoryTimes(cn, 1, historytype::kPeriodic, {0}, kDeviceTime), (std::vector<quint32>{0}));
}

TEST_F(EfmFileTest, APointMissingFromItsSegmentFailsBeforeAnythingIsWritten) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  collect(d, hourly(1));
  const int values = count("tHistoryData");
  db::Connection cn = efm::openFile(target_);
  efm::HistoryBlock b = hourly(2, {0, 7});
  EXPECT_EQ(errorNumberOf([&] { efm::saveHistoryData(cn, 1, d, 0, historytype::kPeriodic, b, {0, 0}); }), 5);
  EXPECT_EQ(count("tHistoryData"), values);
  EXPECT_EQ(count("tTimeStamps"), 1);
}

TEST_F(EfmFileTest, ASegmentNotChosenOrWithoutPointsGetsNoRows) {
  makeCollectedFile();
  efm::DeviceHistory d = twoSegments();
  d.selected = {false, true};
  d.segments[1].NumConfiguredPoints = 0;
  db::Connection cn = efm::openFile(target_);
  efm::saveHistoryConfiguration(cn, 1, QStringLiteral("LOI"), kDeviceTime, d, sameTlp);
  EXPECT_EQ(count("tHistorySegmentParameters"), 0);
  EXPECT_EQ(count("tHistoryPointParameters"), 0);
  EXPECT_EQ(count("tHistoryHeader"), 1);
}

}  // namespace
