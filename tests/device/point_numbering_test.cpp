// Point counting and numbering from tables of configuration reply bytes and
// I/O position tables, for every device family; no device is needed.
#include <gtest/gtest.h>
#include "common/scoped_test_context.h"
#include "directory/connect_notes.h"

#include <map>

#include "device/kiv_point_support.h"
#include "device_fixture.h"

using devicetest::newKivData;

namespace {

// A device object whose cache holds a configuration reply and a position table.
struct DeviceState {
  qint16 kivType = 6;
  QString version;
  int dataLength = 248;
  std::map<int, int> config;     // frame position -> byte
  std::map<int, int> positions;  // I/O position -> point type
};

struct Kiv {
  explicit Kiv(const DeviceState& s) {
    data = newKivData();
    data->KivType = s.kivType;
    data->KivProtocolVersion = s.version;
    frame::Buffer reply{};
    reply[5] = static_cast<std::uint8_t>(s.dataLength);
    for (const auto& [pos, value] : s.config) reply[pos] = static_cast<std::uint8_t>(value);
    data->StoreKivConfig(reply);
    std::vector<std::uint8_t> table(256, 0);
    for (const auto& [pos, type] : s.positions) table[pos] = static_cast<std::uint8_t>(type);
    data->StorePointTypePosition(table);
    kiv.ConfigData(data);
  }
  std::shared_ptr<clsKivData> data;
  clsKiv kiv;
};

class PointNumbering : public ::testing::Test {
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    messages = ui::installScriptedInteraction();
    // As the composition does: what the device object tells is shown in boxes.
    setRequestNotices(boxedRequestNotices());
  }
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

}  // namespace

TEST_F(PointNumbering, CountsComeFromTheFamilysReplyPositions) {
  struct Case {
    const char* what;
    DeviceState setup;
    qint16 pointType;
    bool convert;
    qint16 expected;
  };
  const Case cases[] = {
      {"flagship: type 80 at position 45, inside data length 40", {6, {}, 40, {{45, 7}, {46, 9}}}, 80, false, 7},
      {"flagship: position 46 lies past data length 40", {6, {}, 40, {{45, 7}, {46, 9}}}, 81, false, 0},
      {"flagship: an older type number is no flagship type", {6, {}, 248, {{68, 4}}}, 3, false, 0},
      {"flagship: converted, 3 counts as 103", {6, {}, 248, {{68, 4}}}, 3, true, 4},
      {"flagship: below 60", {15, {}, 248, {{24, 9}}}, 59, false, 0},
      {"PV4400: 114 never", {11, {}, 248, {{79, 5}}}, 114, false, 0},
      {"Kiv960: 114 counts", {6, {}, 248, {{79, 5}}}, 114, false, 5},
      {"type 8 point type 8, version 1.10", {8, "1.10", 248, {}}, 8, false, 1},
      {"type 8 point type 8, version 1.20", {8, "1.20", 248, {}}, 8, false, 3},
      {"type 8 point type 8, version 2.00", {8, "2.00", 248, {}}, 8, false, 3},
      {"type 2 point type 8", {2, "2.00", 248, {}}, 8, false, 1},
      {"older: point type 0", {2, {}, 248, {{25, 6}}}, 0, false, 6},
      {"older: point type 1", {2, {}, 248, {{6, 8}}}, 1, false, 8},
      {"older: point type 3", {2, {}, 248, {{7, 4}}}, 3, false, 4},
      {"older: point type 10 shares 7's position", {2, {}, 248, {{10, 2}}}, 10, false, 2},
      {"older: point type 19 sums three bytes", {2, {}, 248, {{14, 1}, {15, 2}, {16, 3}}}, 19, false, 6},
      {"type 8: point type 19 is one byte", {8, {}, 248, {{14, 1}, {15, 2}, {16, 3}}}, 19, false, 1},
      {"older: point type 21 on type 3", {3, {}, 248, {}}, 21, false, 20},
      {"older: point type 21 on type 4", {4, {}, 248, {}}, 21, false, 0},
      {"type 8: point type 86", {8, {}, 248, {}}, 86, false, 1},
      {"type 12: point type 6", {12, {}, 248, {{12, 5}}}, 6, false, 0},
      {"type 3: point type 9", {3, {}, 248, {}}, 9, false, 8},
      {"type 2: point type 9 has no position", {2, {}, 248, {{0, 240}}}, 9, false, 0},
      {"older: point type 30 at 54", {2, {}, 248, {{54, 12}}}, 30, false, 12},
      {"older: point type 30 past the data", {2, {}, 40, {{54, 12}}}, 30, false, 0},
      {"older: negative", {2, {}, 248, {}}, -1, false, 0},
      {"older: point type 11", {2, {}, 248, {}}, 11, false, 0},
      {"Marlix 237: point type 8 from index 92", {10, "1.20", 248, {{92, 30}}}, 8, false, 2},
      {"Marlix 237: point type 21, version 1.10", {10, "1.10", 248, {{129, 7}}}, 21, false, 20},
      {"Marlix 237: point type 21, 1.20, index 129 is 7", {10, "1.20", 248, {{129, 7}}}, 21, false, 68},
      {"Marlix 237: point type 21, 1.20, index 129 is 6", {10, "1.20", 248, {{129, 6}}}, 21, false, 56},
      {"Marlix 237: point type 20", {10, "1.20", 248, {{94, 3}}}, 20, false, 3},
      {"Marlix 237: point type 40", {10, "1.20", 248, {{64, 4}}}, 40, false, 4},
      {"Marlix 237: point type 60", {10, "1.20", 248, {{95, 11}}}, 60, false, 11},
      {"Marlix 237: point type 199", {10, "1.20", 248, {{234, 12}}}, 199, false, 12},
      {"Marlix 237: point type 200", {10, "1.20", 248, {{235, 13}}}, 200, false, 0},
      {"Marlix 237: point type 9", {10, "1.20", 248, {}}, 9, false, 0},
  };
  for (const Case& c : cases) {
    Kiv k(c.setup);
    EXPECT_EQ(k.kiv.NumPoints(c.pointType, c.convert), c.expected) << c.what;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(PointNumbering, TheSmallSeriesCountIsTheSameForTheFileReader) {
  Kiv k({10, "1.20", 248, {{95, 11}, {92, 16}}});
  EXPECT_EQ(KivSupport_230::NumPoints_230(*k.data, 60), 11);
  EXPECT_EQ(KivSupport_230::NumPoints_230(*k.data, 8), 2);
}

// A count the device's bytes cannot give shows no points, as a configuration
// file's does; no handler's report reaches the person for it.
TEST_F(PointNumbering, APointType19SumOverAByteCountsNoPoints) {
  Kiv k({2, {}, 248, {{14, 200}, {15, 50}, {16, 10}}});
  EXPECT_EQ(k.kiv.NumPoints(19, false), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(PointNumbering, IoPointsAreNumberedByTheirPlaceInThePositionTable) {
  // Two points of type 102 at positions 4 and 9, one of 103 at 5, three soft points of type 95.
  Kiv k({6, {}, 248, {{67, 2}, {68, 1}, {60, 3}}, {{4, 102}, {5, 103}, {9, 102}}});
  struct Case {
    qint16 pointType, logical, io;
  };
  for (const Case c : {Case{102, 1, 4}, Case{102, 2, 9}, Case{103, 1, 5}, Case{95, 1, 0}, Case{95, 3, 2}}) {
    EXPECT_EQ(k.kiv.IoPointNumber(c.pointType, c.logical), c.io) << c.pointType << "/" << c.logical;
    EXPECT_EQ(k.kiv.LogicalPointNumber(c.pointType, c.io), c.logical) << c.pointType << "/" << c.io;
  }
  // Beyond the count, or before the first point: the logical number less one, and no logical point back.
  EXPECT_EQ(k.kiv.IoPointNumber(102, 3), 2);
  EXPECT_EQ(k.kiv.IoPointNumber(102, 0), -1);
  EXPECT_EQ(k.kiv.LogicalPointNumber(102, 5), 0);   // another type there
  EXPECT_EQ(k.kiv.LogicalPointNumber(102, 239), 0);
  EXPECT_EQ(k.kiv.LogicalPointNumber(102, 240), 0);  // outside the table
  EXPECT_EQ(k.kiv.LogicalPointNumber(102, -1), 0);
  EXPECT_EQ(k.kiv.LogicalPointNumber(95, 3), 0);    // past the count of 3
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(PointNumbering, ACountAboveThePositionsFoundKeepsTheLogicalNumberLessOne) {
  Kiv k({6, {}, 248, {{67, 2}}, {{4, 102}}});
  EXPECT_EQ(k.kiv.IoPointNumber(102, 2), 1);
}

TEST_F(PointNumbering, HartChannelsMapThroughTheChannelTable) {
  // Points of type 85 at positions 3 and 7; the HART channel map swaps them.
  Kiv k({6, {}, 248, {{49, 2}, {50, 2}}, {{3, 85}, {7, 85}}});
  k.kiv.hartChannelMap() = {0, 2, 1};
  EXPECT_EQ(k.kiv.IoPointNumber(84, 1), 7);
  EXPECT_EQ(k.kiv.IoPointNumber(84, 2), 3);
  EXPECT_EQ(k.kiv.LogicalPointNumber(84, 7), 1);
  EXPECT_EQ(k.kiv.LogicalPointNumber(85, 7), 2);
  EXPECT_EQ(k.kiv.as<FlagshipPointMap>()->Logical84to85(1), 2);
  EXPECT_EQ(k.kiv.as<FlagshipPointMap>()->Logical85to84(1), 2);
  EXPECT_EQ(k.kiv.as<FlagshipPointMap>()->Logical85to84(5), 0);
  EXPECT_TRUE(messages->messages.empty());

  // A map shorter than the count: the result reached so far is answered, and nothing said.
  k.kiv.hartChannelMap() = {0, 2};
  EXPECT_EQ(k.kiv.IoPointNumber(84, 2), 1);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(PointNumbering, TheLowestLogicalNumberFailsAtOnce) {
  Kiv k({6, {}, 248, {}});
  EXPECT_EQ(k.kiv.IoPointNumber(95, -32768), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(PointNumbering, PhysicalLocationsAreModuleAndChannel) {
  struct Case {
    const char* what;
    DeviceState setup;
    qint16 kivType, pointType, logical;
    const char* expected;
  };
  const Case cases[] = {
      {"8 points a module", {6, {}, 248, {{10, 2}, {66, 1}}, {{13, 101}}}, 6, 101, 1, "1-6"},
      {"16 points a module", {6, {}, 248, {{66, 1}}, {{13, 101}}}, 6, 101, 1, "0-14"},
      {"a soft point type", {6, {}, 248, {{60, 1}}, {}}, 6, 95, 1, ""},
      {"past the count", {6, {}, 248, {{66, 1}}, {{13, 101}}}, 6, 101, 2, ""},
      {"counted but not placed", {6, {}, 248, {{66, 2}}, {{13, 101}}}, 6, 101, 2, "0-0"},
      {"older: first position", {2, {}, 248, {{6, 2}}, {{0, 1}, {18, 1}}}, 2, 1, 1, "A1"},
      {"older: position 18", {2, {}, 248, {{6, 2}}, {{0, 1}, {18, 1}}}, 2, 1, 2, "B3"},
      {"older: point type 56 is 3", {2, {}, 248, {{7, 1}}, {{5, 3}}}, 2, 56, 1, "A6"},
      {"older: not an I/O type", {2, {}, 248, {{25, 1}}, {}}, 2, 0, 1, ""},
  };
  for (const Case& c : cases) {
    Kiv k(c.setup);
    EXPECT_EQ(k.kiv.PhysicalLocation(c.kivType, c.pointType, c.logical), QString::fromLatin1(c.expected)) << c.what;
  }
}

TEST_F(PointNumbering, OlderSeriesScanOnly70Positions) {
  Kiv k({2, {}, 248, {{6, 2}}, {{5, 1}, {70, 1}}});
  EXPECT_EQ(k.kiv.IoPointNumber(1, 2), 1);
  EXPECT_EQ(k.kiv.LogicalPointNumber(1, 70), 0);
  EXPECT_EQ(KivPointSupport::positionScanLength(2), 70);
  EXPECT_EQ(KivPointSupport::positionScanLength(15), 240);
}

// A device object without metadata is the program's fault: its report is told.
TEST_F(PointNumbering, ACountWithoutMetadataIsToldAsTheProgramsFault) {
  clsKiv kiv;
  EXPECT_EQ(kiv.NumPoints(3, false), 0);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("clsKiv:NumPoints Error 91\n")))
      << messages->texts().first().toStdString();
}
