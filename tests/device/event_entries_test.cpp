// Entries in the device's own event log against the simulated device: the
// bytes of the point-type entry (opcode 18) and of the 960-family entry
// (opcode 20) as the device receives them, the entries refused before any
// request, and a refused exchange read as failure.
#include "device_fixture.h"

#include "common/config_source_double.h"
#include "common/error_number.h"
#include "device/device_logs.h"
#include "sim_event_entries.h"

using namespace devicetest;

namespace {

// Fixture for the entry tests. The handlers put what the simulated device accepts into entries, so
// a test can check an entry twice: as the frame that was sent, in requests(), and as the device
// took it, in entries.
class EventEntriesTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    kivsim::installEventEntryHandlers(*device, entries);
  }
  kivsim::EventEntries entries;
};

TEST_F(EventEntriesTest, PointTypeEntryLayout) {
  struct Case {
    const char* name;
    qint16 pointType, parameter, point;
    QString user, text;
    QByteArray operatorBytes, textBytes;
  };
  // The operator takes three bytes, filled with blanks, and the text ten, filled with zeros.
  // Characters go out as one ANSI byte each, so "Änderung" is 8 bytes and two zeros follow. The
  // explicit length 10 keeps those zeros, since a QByteArray made from a plain literal ends at the
  // first one.
  const std::vector<Case> cases = {
      {"configuration save", 49, 1, 1, "LOI", "Config To File", "LOI", "Config To "},
      {"short text zero filled", 50, 7, 3, "LOI", "FW U", "LOI", QByteArray("FW U\0\0\0\0\0\0", 10)},
      {"two-character operator", 150, 0, 0, "AB", "0123456789", "AB ", "0123456789"},
      {"long operator cut", 248, 255, 255, "ABCDEF", "", "ABC", QByteArray(10, '\0')},
      {"ANSI characters", 49, 2, 9, "J\u00F6r", "\u00C4nderung", "J\xF6r", QByteArray("\xC4nderung\0\0", 10)},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    entries.clear();
    EXPECT_TRUE(kiv->as<DeviceLogs>()->LogKivEvent(c.pointType, c.parameter, c.point, c.user, c.text)) << c.name;
    ASSERT_EQ(requests().size(), 1) << c.name;
    QByteArray data;
    // Values above 127, such as point type 150, keep their bit pattern in the cast and go out as
    // one unsigned byte.
    data.append(static_cast<char>(c.pointType));
    data.append(static_cast<char>(c.parameter));
    data.append(static_cast<char>(c.point));
    data.append(c.operatorBytes);
    data.append(c.textBytes);
    EXPECT_EQ(requests().at(0), requestFrame(18, data)) << c.name;
    // Three number bytes, three operator bytes and ten text bytes make 16 data bytes, and the
    // frame adds 8 more: 24.
    EXPECT_EQ(requests().at(0).size(), 22 + 2) << c.name;
    ASSERT_EQ(entries.entries().size(), 1) << c.name;
  }
}

// A calibration entry travels under opcode 18 too and is told apart by its first byte, 79. Two
// numbers, three operator bytes, two little-endian floats of four bytes and two closing bytes fill
// the same 16 data bytes as a point-type entry.
TEST_F(EventEntriesTest, CalibrationEntryLayout) {
  struct Case {
    const char* name;
    CalibrationEventEntry entry;
    QByteArray bytes;  // the 16 data bytes as the device receives them
  };
  // 1.5f is 00 00 C0 3F, -2.25f is 00 00 10 C0, 0.8f is CD CC 4C 3F.
  const std::vector<Case> cases = {
      {"a set zero of an analog input",
       {0, 4, "LOI", 1.5f, -2.25f, 3, 0},
       bytes({79, 0, 4, 'L', 'O', 'I', 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x10, 0xC0, 3, 0})},
      {"a one-character operator is blank filled",
       {5, 0, "A", 0.8f, 0.0f, 40, 4},
       bytes({79, 5, 0, 'A', ' ', ' ', 0xCD, 0xCC, 0x4C, 0x3F, 0, 0, 0, 0, 40, 4})},
      {"a cancel on the last I/O place, the operator cut to three",
       {29, 255, "OPERATOR", 0.0f, 1.5f, 3, 0},
       bytes({79, 29, 255, 'O', 'P', 'E', 0, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F, 3, 0})},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    entries.clear();
    // Success is 0 here, whereas the two LogKivEvent calls return true.
    EXPECT_EQ(kiv->as<DeviceLogs>()->LogCalibrationEvent(c.entry), 0) << c.name;
    ASSERT_EQ(requests().size(), 1) << c.name;
    EXPECT_EQ(requests().at(0), requestFrame(18, c.bytes)) << c.name;
    EXPECT_EQ(requests().at(0).size(), 22 + 2) << c.name;
    ASSERT_EQ(entries.entries().size(), 1) << c.name;
    const auto decoded = kivsim::calibrationEntryOf(entries.entries().at(0));
    ASSERT_TRUE(decoded) << c.name;
    // Exact comparison holds even for 0.8f, because all four bytes of the float travel unrounded.
    EXPECT_EQ(decoded->found, c.entry.valueFound) << c.name;
    EXPECT_EQ(decoded->left, c.entry.valueLeft) << c.name;
  }
}

TEST_F(EventEntriesTest, Entry960Layout) {
  struct Case {
    const char* name;
    QString text;
    QByteArray textBytes;
  };
  // Opcode 20 fills short text with blanks up to 16 bytes, not with zeros as opcode 18 does.
  const std::vector<Case> cases = {
      {"three characters and 13 blanks", "abc", QByteArray("abc") + QByteArray(13, ' ')},
      {"sixteen exactly", "0123456789ABCDEF", "0123456789ABCDEF"},
      {"longer text cut", "Config From File 2", "Config From File"},
      {"empty text", "", QByteArray(16, ' ')},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    EXPECT_TRUE(kiv->as<DeviceLogs>()->LogKivEvent_960(2, c.text)) << c.name;
    ASSERT_EQ(requests().size(), 1) << c.name;
    EXPECT_EQ(requests().at(0), requestFrame(20, bytes({2}) + c.textBytes)) << c.name;
    // One type byte and 16 text bytes make 17 data bytes; with the 8 of the frame that is 25.
    EXPECT_EQ(requests().at(0).size(), 23 + 2) << c.name;
  }
}

TEST_F(EventEntriesTest, EntriesTheDeviceDoesNotKeepSendNothing) {
  // The numbers on both sides of the accepted 49, 50, 150 and 248. The other arguments are in
  // range, so the refusal comes from the point type alone.
  for (qint16 pointType : {0, 1, 48, 51, 149, 151, 247, 249}) {
    EXPECT_FALSE(kiv->as<DeviceLogs>()->LogKivEvent(pointType, 1, 1, "LOI", "text")) << pointType;
  }
  for (qint16 eventType : {0, 1, 3, 20}) EXPECT_FALSE(kiv->as<DeviceLogs>()->LogKivEvent_960(eventType, "text")) << eventType;
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(EventEntriesTest, NumbersBeyondOneByteAreOverflows) {
  struct Case {
    qint16 parameter, point;
  };
  // 256 and -1 are the first values outside 0 to 255. Point type 49 is an accepted one, so the
  // call gets as far as the numbers and raises an overflow instead of returning false.
  for (const Case c : {Case{256, 1}, Case{-1, 1}, Case{1, 256}, Case{1, -5}}) {
    EXPECT_EQ(errorNumberOf([&] { kiv->as<DeviceLogs>()->LogKivEvent(49, c.parameter, c.point, "LOI", "x"); }), rt::kOverflow)
        << c.parameter << "," << c.point;
  }
  EXPECT_TRUE(requests().isEmpty());
}

// Both opcodes answer with an error, and each member reports it in its own way: false from the two
// LogKivEvent calls, a nonzero number from LogCalibrationEvent, which shares opcode 18.
TEST_F(EventEntriesTest, RefusedExchangeIsFailure) {
  const auto refuse = [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{4}; };
  device->setHandler(18, refuse);
  device->setHandler(20, refuse);
  EXPECT_FALSE(kiv->as<DeviceLogs>()->LogKivEvent(49, 1, 1, "LOI", "Config To File"));
  EXPECT_NE(kiv->as<DeviceLogs>()->LogCalibrationEvent({0, 4, "LOI", 1.0f, 1.0f, 3, 0}), 0);
  EXPECT_FALSE(kiv->as<DeviceLogs>()->LogKivEvent_960(2, "Config To File"));
}

TEST_F(EventEntriesTest, ReachedThroughTheViewsConfig) {
  DeviceLogs& config = *view->as<DeviceLogs>();
  EXPECT_TRUE(config.LogKivEvent(49, 1, 1, gUserName(), "Config To File"));
  EXPECT_TRUE(config.LogKivEvent_960(2, "FW Update "));
  // Both kinds of entry land in one list in the order they were sent, so index 0 is the point-type
  // entry and index 1 the 960 one.
  ASSERT_EQ(entries.entries().size(), 2);
  EXPECT_EQ(entries.entries()[0].operatorId, QByteArray("LOI"));
  EXPECT_EQ(entries.entries()[1].text, QByteArray("FW Update       "));

  // A Config that keeps no device event log does not answer the members.
  testsupport::ConfigSourceDouble file;
  EXPECT_EQ(file.as<DeviceLogs>(), nullptr);
}

}  // namespace
