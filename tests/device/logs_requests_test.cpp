// The small device requests against the simulated device: the clock of each
// family, an old-style display whose read fails part-way, memory reads and
// writes at their bounds, log and history pointers, history segment point
// lists, and a cold start waited out on the fast-forward clock.
#include "device_fixture.h"
#include "common/service_fakes.h"

#include <QTemporaryDir>
#include "sim_logs.h"

#include "app/clock.h"
#include "device/kiv_log_pointers.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"

using namespace KivReadWriteSupport;
using namespace devicetest;

namespace {

class SmallRequests : public DeviceTest {
 protected:
  void useDevice(std::uint8_t kivType) {
    setUpDevice(kivType);
    extras = std::make_unique<kivsim::DeviceExtras>(*device);
  }
  void TearDown() override {
    extras.reset();
    DeviceTest::TearDown();
    if (dictionaryOpen) closeProgramDatabases();
  }
  // The restart parameters are written and read through the view's dictionary.
  void loadDictionary(const QString& version) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    dictionaryOpen = true;
    data->KivProtocolVersion = version;
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
  }
  QTemporaryDir dir;
  bool dictionaryOpen = false;
  QByteArray requestData(int i) const {
    const QByteArray r = requests().at(i);
    return r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }
  std::unique_ptr<kivsim::DeviceExtras> extras;
};

}  // namespace

TEST_F(SmallRequests, ClockYearByFamily) {
  struct Case { std::uint8_t type; qint16 year; };
  for (const Case c : {Case{2, 24}, Case{6, 2024}}) {
    useDevice(c.type);
    KivClock clock{};
    ASSERT_EQ(ReadKivClock(*view, clock), 0);
    EXPECT_EQ(clock, (KivClock{30, 20, 10, 5, 3, c.year})) << int(c.type);
    EXPECT_EQ(requests().at(0), requestFrame(7, {}));
  }
  sim->injectFault({kivsim::FaultKind::ErrorReply, 5}, 10);
  KivClock kept{1, 2, 3, 4, 5, 6};
  EXPECT_NE(ReadKivClock(*view, kept), 0);
  EXPECT_EQ(kept, (KivClock{1, 2, 3, 4, 5, 6}));
}

TEST_F(SmallRequests, DisplayReadFailingAtTheFourthRequestKeepsTheLinesRead) {
  useDevice(3);
  for (int line = 0; line < 21; ++line) extras->setDisplayLine(2, line, QByteArray("Line ") + QByteArray::number(line));
  extras->displayFailFromLine = 9;
  OldStyleDisplayLines lines;
  for (auto& l : lines) l.fill('z');
  EXPECT_FALSE(ReadOldStyleDisplayFromKiv(*view, 2, lines).ok());
  EXPECT_EQ(requestData(0), bytes({2, 3, 0}));
  EXPECT_EQ(requestData(3), bytes({2, 3, 9}));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lines[8].data()), 7), QByteArray("Line 8 "));
  EXPECT_EQ(lines[9][0], 'z');
  EXPECT_EQ(lines[20][79], 'z');

  extras->displayFailFromLine = -1;
  EXPECT_TRUE(ReadOldStyleDisplayFromKiv(*view, 2, lines).ok());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lines[20].data()), 7), QByteArray("Line 20"));

  // A display number beyond the request's byte is refused before anything is sent.
  sim->clearRequests();
  const rt::Outcome refused = ReadOldStyleDisplayFromKiv(*view, 300, lines);
  EXPECT_FALSE(refused.ok());
  ASSERT_NE(refused.failure(), nullptr);
  EXPECT_EQ(refused.failure()->kind, rt::FailureKind::ValueRefused);
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(SmallRequests, MemoryReadsWhatTheDeviceReturns) {
  useDevice(6);
  for (int i = 0; i < 64; ++i) extras->memory[0x1200 + i] = static_cast<char>(i + 1);
  std::vector<std::uint8_t> buffer(100, 0xEE);
  EXPECT_EQ(KivReadMemory(0x1200, buffer), 0);
  EXPECT_EQ(requestData(0), bytes({0x00, 0x12, 0, 0}));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[63], 64);
  EXPECT_EQ(buffer[64], 0xEE);

  extras->memoryReplyBytes = 0;
  std::vector<std::uint8_t> untouched(4, 0xEE);
  EXPECT_EQ(KivReadMemory(0x1200, untouched), 0);
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(4, 0xEE));

  // A reply of more bytes than the array holds is the reply's fault, in words; the read shows nothing.
  extras->memoryReplyBytes = 8;
  const rt::Outcome tooLong = KivReadMemory(0x1200, untouched);
  EXPECT_EQ(tooLong.code(), kRequestFailed);
  ASSERT_NE(tooLong.failure(), nullptr);
  EXPECT_EQ(tooLong.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_EQ(tooLong.failure()->sentence, QStringLiteral("The reply holds more bytes than the array."));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(SmallRequests, MemoryWriteBounds) {
  useDevice(6);
  std::vector<std::uint8_t> bytesToWrite(300);
  for (std::size_t i = 0; i < bytesToWrite.size(); ++i) bytesToWrite[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(KivWriteMemory(0x100, bytesToWrite, 10, 244), 0);
  const QByteArray request = requests().at(0);
  EXPECT_EQ(static_cast<std::uint8_t>(request[frame::kPosDataLength]), 248);
  EXPECT_EQ(request.size(), 254 + 2);
  EXPECT_EQ(static_cast<std::uint8_t>(extras->memory[0x100]), 10);
  EXPECT_EQ(static_cast<std::uint8_t>(extras->memory[0x100 + 243]), 253);

  EXPECT_EQ(KivWriteMemory(0x100, bytesToWrite, 0, 0), 0);
  EXPECT_EQ(requestData(1), bytes({0x00, 0x01, 0, 0}));

  // Bytes outside the array or beyond one request are the caller's fault: nothing is sent or shown.
  for (const auto& [first, count] : {std::pair<qint32, qint16>{0, 245}, {100, 244}}) {
    const rt::Outcome written = KivWriteMemory(0x100, bytesToWrite, first, count);
    EXPECT_EQ(written.code(), kRequestFailed) << first << " " << count;
    ASSERT_NE(written.failure(), nullptr);
    EXPECT_EQ(written.failure()->kind, rt::FailureKind::Program);
  }
  EXPECT_EQ(requests().size(), 2);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(SmallRequests, LogAndHistoryPointers) {
  useDevice(3);
  extras->pointers.dayHistoryPtr = 7;
  extras->pointers.maxAlarms = 240;
  extras->pointers.alarmPtr = 12;
  extras->pointers.extendedEntries = 40000;
  extras->pointers.minutesMinute = 60;
  clsAlmEvtHistPointers_520 p;
  ASSERT_TRUE(GetAlarmEventHistoryPointers(p, view.get()).ok());
  EXPECT_EQ(p.DayHistoryPtr, 7);
  EXPECT_EQ(p.MaxAlarms, 240);
  EXPECT_EQ(p.AlarmPtr, 12);
  EXPECT_EQ(p.NumExtendedHistoryEntries, 40000);
  EXPECT_EQ(p.NumMinutesMinuteHistory, 60);

  // Values above 32767 are the device's own: every 16-bit value is kept.
  struct Case {
    quint16 maxEvents, alarmPtr;
  };
  for (const Case c : {Case{40000, 32768}, Case{65535, 65535}, Case{32767, 0}}) {
    extras->pointers.maxEvents = c.maxEvents;
    extras->pointers.alarmPtr = c.alarmPtr;
    clsAlmEvtHistPointers_520 wide;
    ASSERT_TRUE(GetAlarmEventHistoryPointers(wide, view.get()).ok()) << c.maxEvents;
    EXPECT_EQ(wide.MaxEvents, c.maxEvents);
    EXPECT_EQ(wide.AlarmPtr, c.alarmPtr);
    EXPECT_EQ(wide.MaxAlarms, 240);
  }

  messages->clear();
  clsAlmEvtHistPointers_520 fresh;
  sim->injectFault({kivsim::FaultKind::ErrorReply, 4}, 10);
  EXPECT_FALSE(GetAlarmEventHistoryPointers(fresh).ok());  // through the active view
  EXPECT_EQ(fresh.AlarmPtr, 0);
  EXPECT_TRUE(messages->messages.empty());
}

// The bytes of the pointer reply that hold no value (after the extended
// history's 16-bit size, after the daily pointer and before the minute
// history's size) may carry anything: no value takes them.
TEST_F(SmallRequests, LogPointersAboveThirtyTwoThousandWithJunkInTheBytesNotTaken) {
  useDevice(3);
  struct Case {
    int extendedPtr, extendedEntries, hourPtr, dayPtr;
    char junk;
  };
  const Case cases[] = {{40000, 45000, 40001, 200, '\xFF'}, {65535, 65535, 32768, 255, '\x80'}, {0, 0, 0, 0, '\x7F'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extendedEntries);
    extras->pointers.extendedHistoryPtr = c.extendedPtr;
    extras->pointers.extendedEntries = c.extendedEntries;
    extras->pointers.hourHistoryPtr = c.hourPtr;
    extras->pointers.dayHistoryPtr = c.dayPtr;
    extras->pointers.minutesMinute = 60;
    const kivsim::Device::Handler plain = device->handler(120);
    device->setHandler(120, [plain, junk = c.junk](const QByteArray& data) {
      QByteArray reply = plain(data);
      for (int at : {10, 11, 13, 14, 15, 23}) reply[at] = junk;
      return reply;
    });
    clsAlmEvtHistPointers_520 p;
    ASSERT_TRUE(GetAlarmEventHistoryPointers(p, view.get()).ok());
    EXPECT_EQ(p.ExtendedHistoryPtr, c.extendedPtr);
    EXPECT_EQ(p.NumExtendedHistoryEntries, c.extendedEntries);
    EXPECT_EQ(p.HourHistoryPtr, c.hourPtr);
    EXPECT_EQ(p.DayHistoryPtr, c.dayPtr);
    EXPECT_EQ(p.MaxAlarms, 240);
    EXPECT_EQ(p.NumMinutesMinuteHistory, 60);
    device->setHandler(120, plain);
  }
}

TEST_F(SmallRequests, HistorySegmentPointLists) {
  useDevice(6);
  extras->historySegmentPoints[0] = QByteArray();
  extras->historySegmentPoints[2] = bytes({0, 1, 5});
  std::vector<std::uint8_t> list{9, 9};
  ASSERT_TRUE(GetHistorySegmentPoints(0, list, view.get()));
  EXPECT_EQ(list, std::vector<std::uint8_t>{0});
  ASSERT_TRUE(GetHistorySegmentPoints(2, list, view.get()));
  EXPECT_EQ(list, (std::vector<std::uint8_t>{3, 0, 1, 5}));
  EXPECT_EQ(requestData(1), bytes({0, 2}));
  EXPECT_FALSE(GetHistorySegmentPoints(7, list, view.get()));
  EXPECT_EQ(list, (std::vector<std::uint8_t>{3, 0, 1, 5}));
}

TEST_F(SmallRequests, ColdStartWaitsUntilTheDeviceAnswersAgain) {
  useDevice(3);
  loadDictionary(QStringLiteral("1.00"));
  gComm().NumRetries(0);
  extras->installRestartRequests(2);
  EXPECT_EQ(RestartKiv(view.get(), kColdStart, 1), 0);
  EXPECT_EQ(extras->restarts(), 1);
  const QStringList texts = statusTexts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.contains(QStringLiteral("Sending Cold Start request.")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Waiting for restart...")));
  EXPECT_EQ(texts.last(), QStringLiteral("Cold Start request COMPLETED."));
}

TEST_F(SmallRequests, RefusedRestartRequestIsReported) {
  useDevice(3);
  loadDictionary(QStringLiteral("1.00"));
  gComm().NumRetries(0);
  device->setHandler(181, [](const QByteArray&) { return kivsim::errorReply(3); }, kivsim::Access::Write);
  EXPECT_NE(RestartKiv(view.get(), kWarmStart, 1), 0);
  EXPECT_EQ(requestData(0).mid(1, 3), bytes({13, 0, 16}));
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Send Warm Start request FAILED."));
}

TEST_F(SmallRequests, RestartByViewAndKind) {
  useDevice(3);
  loadDictionary(QStringLiteral("1.00"));
  extras->installRestartRequests(0);
  EXPECT_EQ(RestartKiv(view.get(), kWaitOnly, 0), 0);  // answers at once: no texts
  EXPECT_TRUE(statusTexts().filter(QStringLiteral("restart"), Qt::CaseInsensitive).isEmpty());
  EXPECT_EQ(RestartKiv(view.get(), 9, 0), -1);
  EXPECT_EQ(extras->restarts(), 0);

  // A flagship view answers 0 at once; a file view of an older device -1.
  class FileView : public TestView {
   public:
    using TestView::TestView;
    qint16 ViewType() const override { return kViewConfigFile960; }
  };
  FileView flagshipFile(kiv.get(), data.get(), 6);
  EXPECT_EQ(RestartKiv(&flagshipFile, kColdStart, 1), 0);
  FileView olderFile(kiv.get(), data.get(), 3);
  EXPECT_EQ(RestartKiv(&olderFile, kColdStart, 1), -1);
  EXPECT_EQ(RestartKiv(nullptr, kColdStart, 1), -1);
}

// The device's own port is its Enhanced Comm module's: a cold start closes
// the PC's port, waits until the PC lists it again and reopens it, as the
// device sees on its line; a warm start leaves the port open.
TEST_F(SmallRequests, EnhancedCommPortClosedAndReopenedOnColdStart) {
  useDevice(10);
  loadDictionary(QStringLiteral("1.00"));
  extras->installRestartRequests(0);
  device->setConfigByte(85, 2);
  // The link goes over the device's serial line instead of TCP.
  gComm().ClosePort();
  ASSERT_TRUE(app::waitUntil([&] { return sim->connectionsEnded() == 1; }, 2000));
  ASSERT_TRUE(openSerialLink(3));
  // The port the module provides is gone from the PC's list at the first look.
  int lookups = 0;
  setPcSerialPortSource(testsvc::listedPorts([&, path = serialPath] {
    return ++lookups >= 2 ? std::vector<PcSerialPort>{PcSerialPort{path, QStringLiteral("Simulated"), QStringLiteral("sim")}}
                          : std::vector<PcSerialPort>{};
  }));
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  ASSERT_EQ(data->KivConfig(85), 2);
  // The device has seen the serial line opened once (after the TCP client).
  const int opened = sim->connectionsAccepted();
  const int closed = sim->connectionsEnded();
  ASSERT_EQ(opened, 2);
  setModuleTypeLookup(testsvc::moduleTypes([](ViewAccess&, qint16 slot) { return static_cast<qint16>(slot == 6 ? 45 : 0); }));
  EXPECT_TRUE(IsEnhancedCommPort(*view, 3));
  EXPECT_FALSE(IsEnhancedCommPort(*view, 0));

  EXPECT_EQ(WaitForRestart(*view, kWarmStart, 0), 0);
  EXPECT_EQ(sim->connectionsEnded() - closed, 0);
  EXPECT_EQ(WaitForRestart(*view, kColdStart, 0), 0);
  EXPECT_EQ(sim->connectionsEnded() - closed, 1);
  EXPECT_EQ(lookups, 2);
  EXPECT_EQ(sim->connectionsAccepted() - opened, 1);
  setModuleTypeLookup(nullptr);
}
