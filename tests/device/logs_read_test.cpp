// Event and alarm log reads against a simulated device whose circular logs
// have wrapped: the walk backwards from the log pointer, the stop at an old
// record, the viewer asking to close, the collection's cancel, a failed
// request and a reply whose record count does not add up.
#include "device_fixture.h"
#include "logs_fixture.h"
#include "sim_logs.h"

#include "device/kiv_alarms.h"
#include "device/kiv_events.h"

using namespace KivReadWriteSupport;
using namespace devicetest;
using logtest::RecordingWindow;

namespace {

constexpr quint32 kT0 = 1700000000;

// The sentence a failed log read gives its caller to tell ("" for none).
QString sentenceOf(const rt::Result<int>& read) { return read.failure() ? read.failure()->sentence : QString(); }

class LogRead : public DeviceTest {
 protected:
  void useDevice(std::uint8_t kivType, int eventCapacity, int alarmCapacity) {
    setUpDevice(kivType);
    events = std::make_unique<kivsim::CircularLog>(eventCapacity);
    alarms = std::make_unique<kivsim::CircularLog>(alarmCapacity);
    kivsim::installCircularLogs(*device, *events, *alarms);
    app::linkState().setCancelCollection(false);
  }
  void TearDown() override {
    app::linkState().setCancelCollection(false);
    DeviceTest::TearDown();
  }
  // Data bytes of request i.
  QByteArray requestData(int i) const {
    const QByteArray r = requests().at(i);
    return r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }

  std::unique_ptr<kivsim::CircularLog> events, alarms;
};

}  // namespace

TEST_F(LogRead, FlagshipEventsWalkBackwardsFromThePointer) {
  useDevice(6, 240, 240);
  // 245 power-lost events: the log has wrapped and its pointer is 5.
  for (quint32 i = 0; i < 245; ++i) events->append(logtest::flagshipRecord(5, kT0 + i, logtest::le32(kT0)));
  ASSERT_EQ(events->pointer(), 5);

  std::vector<KivEventRecord> read(240);
  RecordingWindow window;
  EXPECT_TRUE(GetKivEvents(*view, read, &window, false, false, 0));

  EXPECT_EQ(requestData(0), bytes({0, 0, 0}));
  EXPECT_EQ(requestData(1), bytes({10, 235, 0}));
  EXPECT_EQ(requestData(2), bytes({10, 225, 0}));
  EXPECT_EQ(requests().size(), 1 + 24);
  for (int i = 0; i < 240; ++i) ASSERT_EQ(read[i].EventTimeRaw, static_cast<qint32>(kT0 + 244 - i)) << i;
  EXPECT_EQ(read[0].GridText[0], QStringLiteral("Power Lost"));
  EXPECT_EQ(window.grid.rows, 241);
  EXPECT_EQ(window.grid.cell(1, 0), QStringLiteral("1"));
  EXPECT_EQ(window.grid.cell(1, 1), QString::number(kT0 + 244));
  EXPECT_EQ(window.grid.cell(1, 3), QStringLiteral("Power Lost"));
  EXPECT_TRUE(window.busyReading);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(LogRead, EventsStopAtTheFirstRecordNotLaterThanTheLastTime) {
  useDevice(6, 240, 240);
  for (quint32 i = 0; i < 40; ++i) events->append(logtest::flagshipRecord(5, kT0 + i));
  std::vector<KivEventRecord> read(240);
  RecordingWindow window;
  EXPECT_TRUE(GetKivEvents(*view, read, &window, false, false, static_cast<qint32>(kT0 + 25)));
  EXPECT_EQ(read[13].EventTimeRaw, static_cast<qint32>(kT0 + 26));
  EXPECT_EQ(read[14].EventType, 0);  // left as it was
  EXPECT_EQ(window.grid.rows, 15);
  EXPECT_EQ(requests().size(), 3);  // the pointer, then two blocks
}

TEST_F(LogRead, ViewerAskingToCloseStopsTheRead) {
  useDevice(6, 240, 240);
  for (quint32 i = 0; i < 100; ++i) events->append(logtest::flagshipRecord(5, kT0 + i));
  std::vector<KivEventRecord> read(240);
  RecordingWindow window;
  window.closeAfterRows = 15;
  EXPECT_FALSE(GetKivEvents(*view, read, &window, false, false, 0));
  EXPECT_FALSE(window.busyReading);
  EXPECT_EQ(window.grid.maxRow, 15);
  EXPECT_EQ(window.grid.rows, -1);
  EXPECT_EQ(requests().size(), 3);
}

TEST_F(LogRead, CancelledCollectionStopsQuietly) {
  useDevice(6, 240, 240);
  for (quint32 i = 0; i < 30; ++i) events->append(logtest::flagshipRecord(5, kT0 + i));
  app::linkState().setCancelCollection(true);
  std::vector<KivEventRecord> read(240);
  EXPECT_TRUE(GetKivEvents(*view, read, nullptr, false, false, 0));
  EXPECT_EQ(requests().size(), 1);
  EXPECT_EQ(read[0].EventType, 0);
}

TEST_F(LogRead, FailedOrInconsistentRepliesFailTheRead) {
  useDevice(6, 240, 240);
  for (quint32 i = 0; i < 60; ++i) events->append(logtest::flagshipRecord(5, kT0 + i));
  std::vector<KivEventRecord> read(240);
  RecordingWindow window;
  // The third request is refused: the first block stays read. (The device
  // copies a handler for each call, so the count lives outside it.)
  device->setHandler(119, [this, n = std::make_shared<int>(0)](const QByteArray& data) {
    if (++*n >= 3) return kivsim::errorReply(4);
    QByteArray reply(1, data[0]);
    reply.append(QByteArray(2, '\0'));
    reply.append(bytes({events->pointer(), 0}));
    const int first = static_cast<std::uint8_t>(data[1]) | (static_cast<std::uint8_t>(data[2]) << 8);
    for (int k = 0; k < static_cast<std::uint8_t>(data[0]); ++k) reply.append(events->slot(first + k).leftJustified(22, '\0'));
    return reply;
  });
  EXPECT_EQ(sentenceOf(GetKivEvents(*view, read, &window, false, false, 0)), QStringLiteral("Read Events from device FAILED."));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
  EXPECT_EQ(window.grid.rows, 11);

  // A reply that names more records than it holds.
  messages->clear();
  device->setHandler(119, [](const QByteArray& data) {
    QByteArray reply(1, static_cast<char>(data[0] == 0 ? 0 : 9));
    reply.append(bytes({0, 0, 30, 0}));
    reply.append(QByteArray(22 * 2, '\x05'));
    return reply;
  });
  std::vector<KivEventRecord> again(240);
  EXPECT_EQ(sentenceOf(GetKivEvents(*view, again, nullptr, false, false, 0)), QStringLiteral("Read Events from device FAILED."));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
  EXPECT_EQ(again[0].EventType, 0);

  // A reply too short to hold the pointer.
  messages->clear();
  device->setHandler(119, [](const QByteArray&) { return bytes({0, 0, 0, 0xF0}); });
  EXPECT_EQ(sentenceOf(GetKivEvents(*view, again, nullptr, false, false, 0)), QStringLiteral("Read Events from device FAILED."));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
}

TEST_F(LogRead, OlderAlarmsReadInBlocksOfTenRoundTheLog) {
  useDevice(3, 240, 25);
  // 28 alarms into a log of 25: the pointer is 3. Times one minute apart.
  for (int i = 0; i < 28; ++i) {
    const QByteArray tagAndValue = QByteArray("TAG       ") + logtest::f32(static_cast<float>(i));
    alarms->append(logtest::olderRecord(0x11, 0x02, 24, 3, 5, 10, i, 0, tagAndValue));
  }
  ASSERT_EQ(alarms->pointer(), 3);
  std::vector<KivAlarmRecord> read(25);
  RecordingWindow window;
  EXPECT_TRUE(GetKivAlarms(*view, read, &window, 0));
  EXPECT_EQ(requestData(1), bytes({10, 18, 0}));
  EXPECT_EQ(requestData(2), bytes({10, 8, 0}));
  EXPECT_EQ(requestData(3), bytes({5, 3, 0}));
  EXPECT_EQ(read[0].GridText[2], QStringLiteral("27.0"));
  EXPECT_EQ(read[24].GridText[2], QStringLiteral("3.0"));
  EXPECT_EQ(read[0].GridText[3], QStringLiteral("DP High Alarm"));
  EXPECT_EQ(window.grid.rows, 26);
  EXPECT_EQ(window.grid.cell(1, 6), QStringLiteral("DP High Alarm"));
}

TEST_F(LogRead, AlarmsStopAtAnEmptySlotOrAnOldAlarm) {
  useDevice(6, 240, 240);
  std::vector<KivAlarmRecord> read(240);
  RecordingWindow window;
  EXPECT_TRUE(GetKivAlarms(*view, read, &window, 0));  // an empty log
  EXPECT_EQ(window.grid.rows, 2);
  EXPECT_EQ(read[0].AlarmType, 0);

  for (quint32 i = 0; i < 12; ++i) alarms->append(logtest::flagshipRecord(0x43, kT0 + i, "TEXT", 23));
  EXPECT_TRUE(GetKivAlarms(*view, read, nullptr, static_cast<qint32>(kT0 + 11)));
  EXPECT_EQ(read[0].AlarmType, 0);
  EXPECT_TRUE(GetKivAlarms(*view, read, nullptr, static_cast<qint32>(kT0 + 9)));
  EXPECT_EQ(read[1].AlarmTimeRaw, static_cast<qint32>(kT0 + 10));
  EXPECT_EQ(read[1].GridText[1], QStringLiteral("Alarm Set"));
  EXPECT_EQ(read[2].AlarmType, 0);

  window.closeAfterRows = 1;
  EXPECT_FALSE(GetKivAlarms(*view, read, &window, 0));
  EXPECT_FALSE(window.busyReading);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(LogRead, LongFlagshipRecordsComeTwoAtATime) {
  setUpDevice(15);
  QList<QByteArray> records;
  for (quint32 i = 0; i < 5; ++i) records << logtest::flagshipRecord(6, kT0 + i, logtest::le32(kT0), 92);
  device->setEventRecords(records);
  std::vector<KivEventRecord> read(240);
  EXPECT_TRUE(GetKivEvents(*view, read, nullptr, false, false, 0));
  EXPECT_EQ(requestData(1), bytes({0, 2, 3, 0}));  // the event log, two from index 3
  EXPECT_EQ(requestData(3), bytes({0, 2, 239, 0}));  // round the log to its empty end
  EXPECT_EQ(read[0].EventTimeRaw, static_cast<qint32>(kT0 + 4));
  EXPECT_EQ(read[4].EventTimeRaw, static_cast<qint32>(kT0));
  EXPECT_EQ(read[0].GridText[0], QStringLiteral("Clock Set"));
  EXPECT_EQ(read[5].EventType, 0);
}

TEST_F(LogRead, AuditLogShowsTheSequenceNumbers) {
  setUpDevice(16);
  QList<QByteArray> records;
  for (int i = 0; i < 3; ++i) {
    QByteArray r = logtest::olderRecord(151, 0, 24, 3, 5, 10, 20 + i, 0, {}, 24);
    r[22] = static_cast<char>(40 + i);
    records << r;
  }
  device->setAuditRecords(records);
  std::vector<KivEventRecord> read(240);
  RecordingWindow window;
  EXPECT_TRUE(GetKivEvents(*view, read, &window, false, true, 0));
  EXPECT_EQ(requestData(1), bytes({9, 234, 0}));
  EXPECT_EQ(requestOpcodes().first(), 133);
  EXPECT_EQ(read[0].EventIndex, 42);
  EXPECT_EQ(read[0].GridText[4], QStringLiteral("Audit Log Download"));
  EXPECT_EQ(window.grid.cell(1, 0), QStringLiteral("42"));
  EXPECT_EQ(window.grid.cell(3, 0), QStringLiteral("40"));
  EXPECT_EQ(window.grid.rows, 4);
}

TEST_F(LogRead, ShortAlarmRepliesStillMoveAWholeBlockBack) {
  useDevice(6, 240, 240);
  // Every block answers only its four newest alarms.
  device->setHandler(118, [](const QByteArray& data) {
    const int n = static_cast<std::uint8_t>(data[0]);
    const int first = static_cast<std::uint8_t>(data[1]) | (static_cast<std::uint8_t>(data[2]) << 8);
    QByteArray reply(1, static_cast<char>(std::min(n, 4)));
    reply.append(bytes({0, 0, 30, 0}));
    for (int k = std::max(0, n - 4); k < n; ++k) {
      reply.append(logtest::flagshipRecord(0x44, kT0 + static_cast<quint32>((first + k + 10) % 240), "X", 23));
    }
    return reply;
  });
  std::vector<KivAlarmRecord> read(240);
  EXPECT_TRUE(GetKivAlarms(*view, read, nullptr, 0));
  EXPECT_EQ(requestData(1), bytes({10, 20, 0}));
  EXPECT_EQ(requestData(2), bytes({10, 10, 0}));
  EXPECT_EQ(requestData(3), bytes({10, 0, 0}));
  EXPECT_EQ(requests().size(), 25);
  EXPECT_EQ(read[0].AlarmTimeRaw, static_cast<qint32>(kT0 + 39));
  EXPECT_EQ(read[4].AlarmTimeRaw, static_cast<qint32>(kT0 + 29));
  EXPECT_EQ(read[95].AlarmType, 0x44);
  EXPECT_EQ(read[96].AlarmType, 0);
}

namespace {

// The second page of a log read goes wrong: its count names more records than
// were asked for, or the reply holds fewer records than its count names.
enum class PageFault { CountAboveThePage, ShortPage };

struct PageFaultCase {
  const char* name;
  bool alarms;
  PageFault fault;
};

class LogPageFault : public LogRead, public ::testing::WithParamInterface<PageFaultCase> {};

}  // namespace

TEST_P(LogPageFault, BothLogsFailOnABadPageAndKeepTheFirst) {
  const PageFaultCase c = GetParam();
  useDevice(6, 240, 240);
  kivsim::CircularLog& log = c.alarms ? *alarms : *events;
  const int size = c.alarms ? 23 : 22;
  for (quint32 i = 0; i < 60; ++i)
    log.append(c.alarms ? logtest::flagshipRecord(0x43, kT0 + i, "TEXT", size) : logtest::flagshipRecord(5, kT0 + i));
  const int opcode = c.alarms ? 118 : 119;
  device->setHandler(opcode, [&log, c, size, pages = std::make_shared<int>(0)](const QByteArray& data) {
    const int asked = static_cast<std::uint8_t>(data[0]);
    const int first = static_cast<std::uint8_t>(data[1]) | (static_cast<std::uint8_t>(data[2]) << 8);
    int count = asked, records = asked;
    if (asked > 0 && ++*pages == 2) {
      if (c.fault == PageFault::CountAboveThePage) count = asked + 1;
      else records = asked - 1;
    }
    QByteArray reply(1, static_cast<char>(count));
    reply.append(QByteArray(2, '\0'));
    reply.append(bytes({log.pointer() & 0xFF, log.pointer() >> 8}));
    for (int k = 0; k < records; ++k) reply.append(log.slot((first + k) % log.capacity()).leftJustified(size, '\0'));
    return reply;
  });

  RecordingWindow window;
  std::vector<KivAlarmRecord> alarmsRead(240);
  std::vector<KivEventRecord> eventsRead(240);
  const rt::Result<int> read =
      c.alarms ? GetKivAlarms(*view, alarmsRead, &window, 0) : GetKivEvents(*view, eventsRead, &window, false, false, 0);

  EXPECT_FALSE(read);
  EXPECT_EQ(sentenceOf(read), c.alarms ? QStringLiteral("Read Alarms from device FAILED.")
                                       : QStringLiteral("Read Events from device FAILED."));
  EXPECT_TRUE(messages->messages.empty()) << "the read shows nothing";
  EXPECT_EQ(requests().size(), 3);  // the pointer, the first page, the bad one: nothing after it
  EXPECT_EQ(window.grid.rows, 11);  // the first page stays shown
  if (c.alarms) {
    EXPECT_EQ(alarmsRead[9].AlarmTimeRaw, static_cast<qint32>(kT0 + 50));
    EXPECT_EQ(alarmsRead[10].AlarmType, 0);
  } else {
    EXPECT_EQ(eventsRead[9].EventTimeRaw, static_cast<qint32>(kT0 + 50));
    EXPECT_EQ(eventsRead[10].EventType, 0);
  }
  EXPECT_TRUE(window.busyReading);
}

INSTANTIATE_TEST_SUITE_P(Pages, LogPageFault,
                         ::testing::Values(PageFaultCase{"AlarmCountAboveThePage", true, PageFault::CountAboveThePage},
                                           PageFaultCase{"AlarmShortPage", true, PageFault::ShortPage},
                                           PageFaultCase{"EventCountAboveThePage", false, PageFault::CountAboveThePage},
                                           PageFaultCase{"EventShortPage", false, PageFault::ShortPage}),
                         [](const ::testing::TestParamInfo<PageFaultCase>& info) { return std::string(info.param.name); });
