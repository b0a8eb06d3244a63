// Data files made from the template: the header rows written once, events
// and alarms saved twice and loaded back, all-or-nothing saves, and files
// that are no data files.
#include "logs_fixture.h"

#include "db/connection.h"
#include "device/kiv_alarm_files.h"
#include "device/kiv_event_files.h"
#include "device/kiv_header.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace KivReadWriteSupport;
using namespace logtest;

namespace {

// Fixture that makes data files and the records saved in them. The records are fixed except for
// the few values passed in, so a test can tell by those values which save a row came from.
class DataFiles : public DictionaryTest {
 protected:
  // The versions must be set before a header is saved: the firmware version 3.30F and the program
  // version 1.00A are written to tFileInformation at that point and checked there.
  void SetUp() override {
    DictionaryTest::SetUp();
    useType(6, QStringLiteral("3.30"));
    data->FirmwareVersion = QStringLiteral("3.30F");
    app::files().setAppVersion(QStringLiteral("1.00A"));
    app::files().setKivDbVersion(QStringLiteral("2.00"));
  }

  // Only the operator and the minute vary. After two saves into one file they show whose upload
  // data was kept.
  KivHeaderRecord header(const QString& op, int minute) const {
    KivHeaderRecord h;
    h.KivType = 6;
    h.KivAddress = 240;
    h.KivGroup = 240;
    h.StationName = QStringLiteral("Well 7");
    h.Operator = op;
    h.TimeUploaded = QDateTime(QDate(2024, 3, 5), QTime(10, minute, 0), Qt::UTC);
    return h;
  }

  // A new file with its header rows; returns the tKivHeader key.
  qint32 newFile(const QString& file) {
    // The file has to exist first, because SaveKivHeader fails on a missing one. The key it
    // returns is what the event and alarm saves take to link their upload header to this row.
    CreateDataFile(file);
    qint32 id = 0;
    EXPECT_TRUE(SaveKivHeader(*view, file, header(QStringLiteral("LOI"), 0), id).ok());
    return id;
  }

  // Returns the first value of the result as a number, so it also serves to read a single column
  // such as EventIndex. The connection lasts only for the call and does not stay open across the
  // next save.
  static qint64 count(const QString& file, const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(sql).toLongLong();
  }

  // The first grid text is stored in the Type column, which is how the queries below pick out one
  // event. The index matters only for saves that keep sequence numbers.
  static KivEventRecord event(qint16 type, qint32 time, const QString& text, qint16 index = 0) {
    KivEventRecord e;
    e.EventType = type;
    e.EventTimeRaw = time;
    e.EventTLP = QStringLiteral("91,0,2");
    e.EventCode = 3;
    e.EventIndex = index;
    e.GridText = {text, QStringLiteral("LOI"), QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("desc")};
    return e;
  }

  // The tag is the first grid text and is stored in the Tag column, by which the tests find an
  // alarm again.
  static KivAlarmRecord alarm(qint16 type, qint32 time, const QString& tag) {
    KivAlarmRecord a;
    a.AlarmType = type;
    a.AlarmTimeRaw = time;
    a.AlarmCode = 2;
    a.AlarmTLP = QStringLiteral("1,0,3");
    a.GridText = {tag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("High Alarm")};
    return a;
  }
};

}  // namespace

// Only the part after the last point counts, so "Well.tar.alm" gives "alm". A name without a point
// gives "?" rather than an empty string.
TEST(DataFileType, ExtensionAfterTheLastPoint) {
  EXPECT_EQ(FileTypeOf(QStringLiteral("/data/Well.efm")), QStringLiteral("efm"));
  EXPECT_EQ(FileTypeOf(QStringLiteral("/data/Well.tar.alm")), QStringLiteral("alm"));
  EXPECT_EQ(FileTypeOf(QStringLiteral("Well")), QStringLiteral("?"));
}

TEST_F(DataFiles, HeaderWrittenTwiceKeepsOneRowOfEach) {
  const QString file = path(QStringLiteral("Well.evt"));
  const qint32 first = newFile(file);
  // Starts at a value no check would accept, so the test shows that the second save hands back the
  // key of the existing row although it adds none.
  qint32 second = -1;
  KivHeaderRecord other = header(QStringLiteral("ABC"), 5);
  other.StationName = QStringLiteral("Other");
  EXPECT_TRUE(SaveKivHeader(*view, file, other, second).ok());
  EXPECT_EQ(first, second);
  for (const char* table : {"tKivHeader", "tFileInformation", "TFileInfoToKIVInfo"}) {
    EXPECT_EQ(count(file, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 1) << table;
  }
  db::Connection cn(file, db::OpenMode::ReadOnly);
  // The first header wins: the second save named the station "Other", yet the row still says "Well
  // 7".
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT StationName FROM tKivHeader")).text(), QStringLiteral("Well 7"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT FileType FROM tFileInformation")).text(), QStringLiteral("evt"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT FirmwareVersionAtCreate FROM tFileInformation")).text(), QStringLiteral("3.30F"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT VANTRELVersionAtCreate FROM tFileInformation")).text(), QStringLiteral("1.00A"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT KivHeaderID FROM TFileInfoToKIVInfo")).toLongLong(), first);
}

TEST_F(DataFiles, HeaderOfAMissingFileFails) {
  qint32 id = 0;
  const rt::Outcome saved = SaveKivHeader(*view, path(QStringLiteral("missing.evt")), header(QStringLiteral("LOI"), 0), id);
  EXPECT_FALSE(saved.ok());
  ASSERT_TRUE(saved.failure());
  EXPECT_TRUE(saved.failure()->sentence.startsWith(QStringLiteral("SaveKivHeader Error 53")));
  EXPECT_TRUE(messages->messages.empty()) << "the caller tells it";
  // The failed save must not leave a new file behind under the missing name.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.evt"))));
}

// Two saves into one file share a single upload header. The later save replaces its operator and
// time and adds its events after the earlier ones.
TEST_F(DataFiles, EventsSavedTwiceThenLoaded) {
  const QString file = path(QStringLiteral("Well.evt"));
  const qint32 id = newFile(file);
  // The third record is empty, with event type 0, and ends the list. The event after it is not
  // stored, so this save writes two rows, "a" and "b".
  const std::vector<KivEventRecord> first = {event(5, 1000, QStringLiteral("a")), event(6, 900, QStringLiteral("b")),
                                             KivEventRecord{}, event(5, 800, QStringLiteral("never"))};
  EXPECT_TRUE(SaveEventsToFile(file, id, header(QStringLiteral("LOI"), 1), first, false).ok());
  const std::vector<KivEventRecord> second = {event(2, 2000, QStringLiteral("c"))};
  EXPECT_TRUE(SaveEventsToFile(file, id, header(QStringLiteral("XYZ"), 2), second, false).ok());

  EXPECT_EQ(count(file, QStringLiteral("SELECT COUNT(*) FROM tEventHeader")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT COUNT(DISTINCT EventHeaderID) FROM tEvents")), 1);
  // Numbering starts again at 1 with each save: "c" is the third row of the file but the first of
  // its own save.
  EXPECT_EQ(count(file, QStringLiteral("SELECT EventIndex FROM tEvents WHERE Type = 'c'")), 1);
  {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    // The raw time counts seconds from the start of 1970: 1000 seconds are 16 minutes and 40
    // seconds.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EventTime FROM tEvents WHERE Type = 'a'")).text(),
              QStringLiteral("1/1/1970 00:16:40"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EventTLP FROM tEvents WHERE Type = 'a'")).text(), QStringLiteral("91,0,2"));
  }

  KivHeaderRecord loaded;
  std::vector<KivEventRecord> events;
  ASSERT_TRUE(GetEventsFromFile(file, loaded, events).ok());
  EXPECT_EQ(loaded.Operator, QStringLiteral("XYZ"));
  EXPECT_EQ(loaded.TimeUploaded.time(), QTime(10, 2, 0));
  EXPECT_EQ(loaded.StationName, QStringLiteral("Well 7"));
  // Three stored events and one empty record behind them. Its event type 0 marks the end, just as
  // in the lists given to a save.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].EventTimeRaw, 1000);
  EXPECT_EQ(events[1].GridText[0], QStringLiteral("b"));
  EXPECT_EQ(events[2].EventIndex, 1);
  EXPECT_EQ(events[2].GridText[4], QStringLiteral("desc"));
  EXPECT_EQ(events[3].EventType, 0);
  EXPECT_TRUE(events[0].EventTLP.isEmpty());  // not read back
}

// With the last argument true the save keeps the EventIndex of the record, here 77. With false it
// would be numbered 1, as the first event of its save.
TEST_F(DataFiles, AuditLogSaveKeepsTheSequenceNumbers) {
  const QString file = path(QStringLiteral("Well.log"));
  const qint32 id = newFile(file);
  const std::vector<KivEventRecord> audits = {event(151, 1000, QStringLiteral("a"), 77)};
  EXPECT_TRUE(SaveEventsToFile(file, id, header(QStringLiteral("LOI"), 1), audits, true).ok());
  EXPECT_EQ(count(file, QStringLiteral("SELECT EventIndex FROM tEvents")), 77);
}

TEST_F(DataFiles, LoadingStopsAtAnEmptyRowAndRejectsOtherFiles) {
  const QString file = path(QStringLiteral("Well.evt"));
  const qint32 id = newFile(file);
  EXPECT_TRUE(SaveEventsToFile(file, id, header(QStringLiteral("LOI"), 1), std::vector{event(5, 10, QStringLiteral("a"))}, false).ok());
  {
    db::Connection cn(file);
    // Adds a row of event type 0 and a normal one behind it, to show that the load does not go
    // past the empty row.
    cn.execute(QStringLiteral("INSERT INTO tEvents (EventType, Type) VALUES (0, 'x'), (5, 'y')"));
  }
  KivHeaderRecord loaded;
  std::vector<KivEventRecord> events;
  ASSERT_TRUE(GetEventsFromFile(file, loaded, events).ok());
  // The list has room for all three rows plus the closing record, although filling stops at the
  // second row. Record 2 therefore stays at type 0 while its row in the file holds 5. A caller
  // must stop at the first type 0 and not rely on the size.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].GridText[0], QStringLiteral("a"));
  EXPECT_EQ(events[1].EventType, 0);
  EXPECT_EQ(events[2].EventType, 0);

  // The name ends in .evt, so it is the content that gets the file refused, not the extension.
  const QString text = path(QStringLiteral("notes.evt"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2048, 'x'));
  // QFile buffers what is written, so the file is closed before the load opens it.
  f.close();
  const rt::Outcome read = GetEventsFromFile(text, loaded, events);
  ASSERT_NE(read.failure(), nullptr);
  EXPECT_EQ(read.failure()->sentence, text + QStringLiteral(" is not a valid Events file."));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
  // The list still held four records from the load before. A refused file leaves one empty record,
  // so a caller sees no old events.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(DataFiles, FailedSaveLeavesTheFileAsItWas) {
  const QString file = path(QStringLiteral("Well.alm"));
  const qint32 id = newFile(file);
  {
    db::Connection cn(file);
    // Without tAlarms the alarm itself cannot be stored, while tAlarmHeader is still there to take
    // a row. This makes the save fail with only part of its work possible.
    cn.execute(QStringLiteral("DROP TABLE tAlarms"));
  }
  const rt::Outcome saved =
      SaveAlarmsToFile(file, id, header(QStringLiteral("LOI"), 1), std::vector{alarm(0x41, 10, QStringLiteral("T"))});
  ASSERT_NE(saved.failure(), nullptr);
  // A table the program's file always has: a programming fault's report, given to the caller.
  EXPECT_TRUE(saved.failure()->sentence.startsWith(QStringLiteral("SaveAlarmsToFile Error ")));
  EXPECT_TRUE(messages->messages.empty()) << "the save shows nothing";
  // The save is all or nothing: no upload header may remain for alarms that were never stored.
  EXPECT_EQ(count(file, QStringLiteral("SELECT COUNT(*) FROM tAlarmHeader")), 0);
}

// The alarm counterpart of the event test: one upload header for both saves, taken over by the
// later one, and the alarms in the order they were saved.
TEST_F(DataFiles, AlarmsSavedTwiceThenLoaded) {
  const QString file = path(QStringLiteral("Well.alm"));
  const qint32 id = newFile(file);
  EXPECT_TRUE(SaveAlarmsToFile(file, id, header(QStringLiteral("LOI"), 1),
                               std::vector{alarm(0x41, 300, QStringLiteral("T1")), alarm(0x01, 200, QStringLiteral("T2"))}).ok());
  EXPECT_TRUE(SaveAlarmsToFile(file, id, header(QStringLiteral("XYZ"), 2), std::vector{alarm(0x41, 400, QStringLiteral("T3"))}).ok());
  EXPECT_EQ(count(file, QStringLiteral("SELECT COUNT(*) FROM tAlarmHeader")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT KivHeaderID FROM tAlarmHeader")), id);
  // As with events, the index starts again at 1 in the second save, so T3 does not get 3.
  EXPECT_EQ(count(file, QStringLiteral("SELECT AlarmIndex FROM tAlarms WHERE Tag = 'T3'")), 1);

  KivHeaderRecord loaded;
  std::vector<KivAlarmRecord> alarms;
  ASSERT_TRUE(GetAlarmsFromFile(file, loaded, alarms).ok());
  EXPECT_EQ(loaded.Operator, QStringLiteral("XYZ"));
  // T1, T2 and T3, then an empty record of alarm type 0 that ends the list.
  ASSERT_EQ(alarms.size(), 4u);
  EXPECT_EQ(alarms[0].AlarmTimeRaw, 300);
  EXPECT_EQ(alarms[0].GridText, (std::array<QString, 4>{QStringLiteral("T1"), QStringLiteral("Alarm Set"),
                                                         QStringLiteral("1.5"), QStringLiteral("High Alarm")}));
  EXPECT_EQ(alarms[0].AlarmCode, 0);  // not stored back
  EXPECT_TRUE(alarms[0].AlarmTLP.isEmpty());
  EXPECT_EQ(alarms[2].GridText[0], QStringLiteral("T3"));
  EXPECT_EQ(alarms[3].AlarmType, 0);
}

// The file has its tKivHeader row but no alarms were ever saved to it, so tAlarmHeader is empty.
// That is refused as a fault of the file, not reported as a programming error.
TEST_F(DataFiles, AlarmFileWithoutUploadHeaderFailsToLoad) {
  const QString file = path(QStringLiteral("Well.alm"));
  newFile(file);
  KivHeaderRecord loaded;
  std::vector<KivAlarmRecord> alarms;
  const rt::Outcome read = GetAlarmsFromFile(file, loaded, alarms);
  ASSERT_NE(read.failure(), nullptr);
  EXPECT_EQ(read.failure()->kind, rt::FailureKind::FileRefused);
  EXPECT_EQ(read.failure()->sentence, QStringLiteral("The file \"%1\" cannot be read: tAlarmHeader has no row.")
                                          .arg(QDir::toNativeSeparators(file)));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
  // Even a failed load leaves the closing empty record, so code that walks the list up to type 0
  // still finds its end.
  EXPECT_EQ(alarms.size(), 1u);
}

TEST_F(DataFiles, ConfigurationHeaderReadBack) {
  const QString file = path(QStringLiteral("Well.960"));
  const qint32 id = newFile(file);
  KivHeaderRecord loaded;
  // A new file has a tKivHeader row only. The configuration read also needs a row in tConfigHeader
  // and fails until one is inserted.
  const rt::Outcome noUpload = GetKivHeaderFromFile(file, loaded);
  EXPECT_FALSE(noUpload.ok());
  ASSERT_TRUE(noUpload.failure());
  EXPECT_EQ(noUpload.failure()->sentence,
            QStringLiteral("The file \"Well.960\" cannot be read: The file has no configuration header."));
  {
    db::Connection cn(file);
    // The upload time is given here as year-month-day text, which the read must take as well as
    // the short date form the saves write.
    cn.execute(QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, 'LOI', "
                              "'2024-03-05 10:20:30')"),
               {id});
  }
  // The read fills in the record it is given and does not reset it first. A firmware version set
  // beforehand has to survive.
  loaded.FirmwareVersion = QStringLiteral("kept");
  ASSERT_TRUE(GetKivHeaderFromFile(file, loaded).ok());
  EXPECT_EQ(loaded.KivAddress, 240);
  EXPECT_EQ(loaded.Operator, QStringLiteral("LOI"));
  EXPECT_EQ(loaded.TimeUploaded.time(), QTime(10, 20, 30));
  EXPECT_EQ(loaded.FirmwareVersion, QStringLiteral("kept"));
}

// Other readers of event and alarm files take EventTime, AlarmTime and
// TimeUploaded as text: the user's short date, a blank and hh:nn:ss. The
// upload time reads back whatever the locale's order of day, month and year.
TEST_F(DataFiles, TimeColumnsHoldTheUsersShortDateAndTheTime) {
  struct Case { const char* name; QLocale locale; QString event, alarm, uploaded; };
  const QLocale german(QLocale::German, QLocale::Germany);
  // The expected German dates come from QLocale itself, since the exact short form depends on the
  // locale data. For the C locale they are written out: month, day and year without leading zeros.
  const auto shortDate = [&](const QDate& d) { return german.toString(d, QLocale::ShortFormat); };
  const Case cases[] = {
      {"C", QLocale::c(), QStringLiteral("1/1/1970 00:16:40"), QStringLiteral("3/4/2024 13:05:09"),
       QStringLiteral("3/5/2024 10:07:00")},
      {"German", german, shortDate(QDate(1970, 1, 1)) + QStringLiteral(" 00:16:40"),
       shortDate(QDate(2024, 3, 4)) + QStringLiteral(" 13:05:09"), shortDate(QDate(2024, 3, 5)) + QStringLiteral(" 10:07:00")},
  };
  // The alarm time is raw seconds since 1970 in UTC. For this date that is 1709557509, which still
  // fits a qint32.
  const qint32 alarmTime = static_cast<qint32>(QDateTime(QDate(2024, 3, 4), QTime(13, 5, 9), Qt::UTC).toSecsSinceEpoch());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the saves, which format with the default locale, and stay set for the
    // loads, which have to read the same form back.
    QLocale::setDefault(c.locale);
    // Each locale gets its own pair of files with one event and one alarm, so the queries below
    // need no condition to find their row.
    const QString events = path(QStringLiteral("%1.evt").arg(QLatin1String(c.name)));
    const QString alarms = path(QStringLiteral("%1.alm").arg(QLatin1String(c.name)));
    const qint32 eventId = newFile(events);
    const qint32 alarmId = newFile(alarms);
    const std::vector<KivEventRecord> oneEvent = {event(5, 1000, QStringLiteral("a"))};
    const std::vector<KivAlarmRecord> oneAlarm = {alarm(1, alarmTime, QStringLiteral("TAG"))};
    EXPECT_TRUE(SaveEventsToFile(events, eventId, header(QStringLiteral("LOI"), 7), oneEvent, false).ok());
    EXPECT_TRUE(SaveAlarmsToFile(alarms, alarmId, header(QStringLiteral("LOI"), 7), oneAlarm).ok());
    {
      db::Connection cn(events, db::OpenMode::ReadOnly);
      EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EventTime FROM tEvents")).text(), c.event);
      EXPECT_EQ(cn.scalar(QStringLiteral("SELECT TimeUploaded FROM tEventHeader")).text(), c.uploaded);
    }
    {
      db::Connection cn(alarms, db::OpenMode::ReadOnly);
      EXPECT_EQ(cn.scalar(QStringLiteral("SELECT AlarmTime FROM tAlarms")).text(), c.alarm);
      EXPECT_EQ(cn.scalar(QStringLiteral("SELECT TimeUploaded FROM tAlarmHeader")).text(), c.uploaded);
    }
    KivHeaderRecord loaded;
    std::vector<KivEventRecord> readEvents;
    ASSERT_TRUE(GetEventsFromFile(events, loaded, readEvents).ok());
    // Day 5 and month 3 could be swapped without any parse error. Reading the text in the wrong
    // order would give 3 May, so this comparison catches it.
    EXPECT_EQ(loaded.TimeUploaded, QDateTime(QDate(2024, 3, 5), QTime(10, 7, 0), Qt::UTC));
    std::vector<KivAlarmRecord> readAlarms;
    ASSERT_TRUE(GetAlarmsFromFile(alarms, loaded, readAlarms).ok());
    EXPECT_EQ(loaded.TimeUploaded, QDateTime(QDate(2024, 3, 5), QTime(10, 7, 0), Qt::UTC));
  }
  // The default locale belongs to the whole process, so it is set back for the tests that run
  // afterwards.
  QLocale::setDefault(QLocale::c());
}
