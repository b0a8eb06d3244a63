// The texts of the module marks over a module's kind and bits, the module a
// mark opens on which tab, and the module panel's entry rules, without a
// device: the builders and rules are plain functions.
#include <gtest/gtest.h>

#include <QString>

#include "rtunet/rtu_net_module_status.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/error.h"
#include "tree/module_panel.h"
#include "tree/module_status.h"

#include "module_table_fixture.h"

// gtest finds a PrintTo through the namespace of the argument's type. QString lives at global
// scope, so this overload has to stay outside the unnamed namespace for failures to show the text
// itself.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace modulestatus;

using moduletest::lines;
using moduletest::table;

TEST(ModuleMarkTexts, AlarmToolTipsByPositionKindAndBits) {
  // label is the mark asked for, position the slot filled in. They differ only in the meter row,
  // where the mark reads the bits of slot 0.
  struct Case {
    const char* name;
    int label;
    int position;
    qint16 type;
    qint32 bits;
    qint32 channelConfig;
    QString text;
  };
  // A set bit picks a line, and on mixed kinds channelConfig picks its prefix. In the AI/DI row
  // 0x05 sets bits 0 and 2; config 0x04 has only bit 2 set, so they read AI-1 and DI-3. The CPU's
  // 0x0110 sets bits 4 and 8: SYS AI-1 on mark 0, Meter-1 on the meter mark. Its 0x11 lists bit 4
  // first, then bit 0 as SYS AI-5.
  const Case cases[] = {
      // The CPU's own mark lists its system inputs; the meter mark below it the meters.
      {"cpu", 0, 0, 16, 0x0110, 0, lines({"SYS AI-1 Alarm"})},
      {"meter", kMeterMark, 0, 16, 0x0110, 0, lines({"Meter-1 Alarm"})},
      {"cpu order", 0, 0, 16, 0x11, 0, lines({"SYS AI-1 Alarm", "SYS AI-5 Alarm"})},
      {"six point", 5, 5, 25, 0x03, 0x01, lines({"RTD Alarm", "DI-1 Alarm"})},
      {"on-board six point", 4, 4, 23, 0x52, 0x31, lines({"DI-1 Alarm", "DO-2 Alarm", "DI-4 Alarm"})},
      {"on-board RTD", 4, 4, 24, 0x01, 0, lines({"RTD Alarm"})},
      {"DVS", 1, 1, 18, 0x03, 0, lines({"SP Alarm", "DP Alarm"})},
      {"PIM", 1, 1, 19, 0x0F, 0, lines({"P2 Alarm", "P1 Alarm", "PI-1 Alarm", "PI-2 Alarm"})},
      {"AI/DI", 6, 6, 29, 0x05, 0x04, lines({"AI-1 Alarm", "DI-3 Alarm"})},
      {"AO/DO", 7, 7, 31, 0x21, 0x20, lines({"AO-1 Alarm", "DO-6 Alarm"})},
      {"wellhead", 7, 7, 37, 0x31, 0x01, lines({"DI-1 Alarm", "DO-1 Alarm", "DO-2 Alarm"})},
      {"radio", 8, 8, 43, 0x01000001, 0, lines({"Device 1 Alarm", "Device 25 Alarm"})},
      {"application", 9, 9, 27, 0x01, 0, lines({"Active Alarm"})},
      {"MVS", 5, 5, 26, 0x20, 0, lines({"MVS-6 Alarm"})},
      {"RTD", 5, 5, 28, 0x04, 0, lines({"RTD-3 Alarm"})},
      {"relay", 5, 5, 30, 0x02, 0, lines({"DO-2 Alarm"})},
      // Positions 2 and 3 and kinds without a builder say nothing.
      {"display", 2, 2, 20, 0xFF, 0, QString()},
      {"comm", 5, 5, 40, 0xFF, 0, QString()},
      {"no bit", 5, 5, 29, 0, 0, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleSlotTable t = table(c.position, c.type, c.bits, 0, c.channelConfig);
    EXPECT_EQ(alarmToolTip(c.label, t), c.text);
  }
}

// Leaves the alarm bits at zero, so that only the integrity bits, the kind and the application's
// error text can shape the tip.
TEST(ModuleMarkTexts, IntegrityToolTipsPutTheModuleConditionsFirst) {
  struct Case {
    const char* name;
    int position;
    qint16 type;
    qint32 bits;
    qint32 channelConfig;
    QString appError;
    QString text;
  };
  // The casts are needed because 0x80000000u exceeds qint32 and brace initialisation rejects a
  // narrowing constant. That bit reads Controller Failure on kind 20 but Comm Failure on kind 40.
  // The network bit depends on the kind too: bit 24 for WirelessHART, bit 25 for the radio, whose
  // bit 24 belongs to device 25.
  const Case cases[] = {
      {"AI/DI whatever the channel", 6, 29, 0x04, 0x04, {}, lines({"AI-3 Out of Range"})},
      {"HART by channel", 5, 33, 0x11, 0, {}, lines({"HRT-1 Out of Range", "HRT-1 Readback Error"})},
      {"controller", 2, 20, qint32(0x80000000u), 0, {}, lines({"Controller Failure"})},
      {"comm", 5, 40, qint32(0x80000000u), 0, {}, lines({"Comm Failure"})},
      {"application", 9, 27, qint32(0x80000003u), 0, QStringLiteral("E"),
       lines({"Comm Failure", "E", "Module Revision Mismatch"})},
      // Every bit set: the five conditions, then the kind's own lines.
      {"all bits", 5, 30, -1, 0, {},
       lines({"Comm Failure", "Invalid Module for Slot", "Module/Sensor Mismatch", "Module in Boot Mode",
              "Module Failure", "DO-1 Relay Failure", "DO-2 Relay Failure", "DO-3 Relay Failure",
              "DO-4 Relay Failure", "DO-5 Relay Failure", "DO-6 Relay Failure"})},
      {"cpu", 0, 16, 0x85, 0, {}, lines({"CPU Overload", "I/O Disabled", "SYS AI-1 Out of Range"})},
      {"PIM", 1, 19, 0x09, 0, {}, lines({"P1 Comm Failure", "P2 Out of Range"})},
      {"WirelessHART", 5, 36, 0x01000002, 0, {}, lines({"Network Error", "Device 2 Error"})},
      {"radio", 6, 43, 0x02000001, 0, {}, lines({"Network Error", "Device 1 Error"})},
      {"six point", 4, 23, 0x09, 0, {}, lines({"AI-1 Out of Range", "RTD Out of Range"})},
      {"AO/DO", 11, 31, 0x03, 0, {}, lines({"AO-1 Readback Failure", "AO-2 Readback Failure"})},
      {"wellhead", 7, 37, 0x11, 0, {}, lines({"AI-1 Out of Range", "DO-1 Relay Failure"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleSlotTable t = table(c.position, c.type, 0, c.bits, c.channelConfig, c.appError);
    EXPECT_EQ(integrityToolTip(c.position, t), c.text);
  }
}

// Checks two separate lookups: the label alone gives the module, while the tab also needs the
// module's kind and, for kind 36, its integrity bits.
TEST(ModuleMarkTexts, AMarkOpensItsModuleOnTheTabOfItsKind) {
  struct Case {
    int label;
    qint16 type;
    qint32 integrityBits;
    int module;
    int tab;
  };
  // In these rows a label equals its module record, except that label 3 leads to record 2 and the
  // meter mark to record 0. For kind 36, bit 24 chooses tab 9 over tab 10.
  const Case cases[] = {
      {kMeterMark, 16, 0, 0, 7},  // the meter mark: the CPU's meter points
      {0, 16, 0, 0, 4},
      {3, 20, 0, 2, 5},           // the display's mark: record 2 on its LCD tab
      {5, 36, 0x01000000, 5, 9},  // a network error: the network
      {5, 36, 0x1, 5, 10},
      {6, 43, 0, 6, 0},
      {7, 40, 0, 7, -1},          // any other kind keeps the tab shown
      {8, 29, 0, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ModuleSlot m;
    m.moduleType = c.type;
    m.IntegrityBits = c.integrityBits;
    EXPECT_EQ(markModule(c.label), c.module);
    EXPECT_EQ(markTab(c.label, m), c.tab);
  }
}

TEST(ModulePanelRules, EntryChecksAndConversions) {
  using namespace modulepanel;
  // The inactivity time is checked against 10 to 255 minutes.
  ASSERT_TRUE(rangeOf(43));
  EXPECT_EQ(rangeMessage(*rangeOf(43)), QStringLiteral("Value must be between 10 and 255"));
  struct RangeCase {
    int box;
    int low, high;
  };
  for (const RangeCase& c : {RangeCase{49, 0, 65535}, RangeCase{55, 0, 254}, RangeCase{57, 0, 27},
                             RangeCase{67, 10, 3600}}) {
    ASSERT_TRUE(rangeOf(c.box)) << c.box;
    EXPECT_EQ(rangeOf(c.box)->low, c.low);
    EXPECT_EQ(rangeOf(c.box)->high, c.high);
  }
  EXPECT_FALSE(rangeOf(56));
  // Text that is no number counts as 0 here, whereas joinKeyWord below throws on it.
  EXPECT_EQ(boxNumber(QStringLiteral("abc")), 0);

  // Join-key words are signed 32-bit values, whatever their length.
  EXPECT_EQ(joinKeyWord(QStringLiteral("FFFFFFFF")), -1);
  EXPECT_EQ(joinKeyWord(QStringLiteral("00000001")), 1);
  // The smallest 32-bit value is written as a subtraction because 2147483648 itself does not fit
  // an int.
  EXPECT_EQ(joinKeyWord(QStringLiteral("80000000")), qint32(-2147483647 - 1));
  // Four digits are not sign-extended from 16 bits: FFFF stays 65535, and only a set bit 31 makes
  // a word negative.
  EXPECT_EQ(joinKeyWord(QStringLiteral("FFFF")), 65535);
  for (const char* bad : {"", "12G4", "123456789", "-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(joinKeyWord(QString::fromLatin1(bad)), rt::Error);
  }

  // The channel index goes above the low byte: 3 * 256 + 7 = 775. An empty ID counts as 0, which
  // leaves 2 * 256 = 512.
  EXPECT_EQ(radioNetworkValue(QStringLiteral("7"), 3), 775);
  EXPECT_EQ(radioNetworkValue(QStringLiteral(""), 2), 512);

  // Rates ending in 1 lose that extra unit; a rate already normal, or another one such as 4800,
  // comes back unchanged.
  for (const auto& [from, to] : {std::pair{"9601", "9600"}, {"19201", "19200"}, {"38401", "38400"},
                                 {"57601", "57600"}, {"19200", "19200"}, {"4800", "4800"}})
    EXPECT_EQ(normaliseRate(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;

  // The entries' values decide, not how many there are: both lists hold two, yet 13 passes and 14
  // does not. An empty list and a null pointer set no limit.
  const QList<qint16> thirteen{3, 13}, fourteen{3, 14}, none;
  EXPECT_TRUE(twelveDevicesAllowed(&thirteen));
  EXPECT_FALSE(twelveDevicesAllowed(&fourteen));
  EXPECT_TRUE(twelveDevicesAllowed(&none));
  EXPECT_TRUE(twelveDevicesAllowed(nullptr));

  // The result is a nominal figure: 10^(27/10) is about 501, shown as 500.
  EXPECT_EQ(RtuNetworkSupport::DbmToMilliwatts(27), QStringLiteral("500"));
  EXPECT_EQ(RtuNetworkSupport::DbmToMilliwatts(20), QStringLiteral("100"));
  EXPECT_EQ(RtuNetworkSupport::DbmToMilliwatts(0), QStringLiteral("1"));
}

// The IEC 62591 module's status from its state word, and the radio network's status codes.
TEST(ModulePanelRules, WirelessHartAndNetworkStatusTexts) {
  using namespace modulepanel;
  // Bits 7 and 6 flag a failure and the bits below carry the state. 0x80 | 5 puts Radio Failure
  // before the text of state 5; 63 fills all six lower bits and still counts as no failure, with
  // no text.
  const struct {
    quint32 word;
    const char* text;
    bool failed;
  } states[] = {
      {4, "On-line", false},
      {0, "Initializing", false},
      {0x80 | 5, "Radio Failure, On-line, Active Advertising Enabled", true},
      // A failure keeps its separator before a state without a text.
      {0x40 | 7, "HART Server Failure, ", true},
      // Bit 7 comes before bit 6.
      {0xC0 | 3, "Radio Failure, Waiting to Join Network", true},
      {6, "", false},
      {63, "", false},
  };
  for (const auto& c : states) {
    const WirelessHartStatus s = wirelessHartStatusOf(c.word);
    EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.word;
    EXPECT_EQ(s.failed, c.failed) << c.word;
  }
  // The rows step just past both ends of the known runs, 0 to 3 and 128 to 131, where the text
  // must be empty.
  const std::pair<int, const char*> codes[] = {{0, "Initializing"},
                                               {1, "Not Joined"},
                                               {2, "Joined - Not Commissioned"},
                                               {3, "Joined - Commissioned"},
                                               {4, ""},
                                               {127, ""},
                                               {128, "Radio Failure"},
                                               {129, "Invalid Network Configuration"},
                                               {130, "Backplane UART Failure"},
                                               {131, "Invalid Device ID"},
                                               {132, ""},
                                               {-1, ""}};
  for (const auto& [code, text] : codes) EXPECT_EQ(rtunet::networkStatusText(code), QString::fromLatin1(text)) << code;
}

TEST(ModulePanelRules, KeyFilters) {
  using namespace modulepanel;
  struct Case {
    int box;
    char typed;
    std::optional<char> kept;
  };
  // Boxes 48, 70 and 77 take hexadecimal digits, and a small letter comes back as a capital; 55
  // and 67 drop the 'A' and the '.' typed into them.
  const Case cases[] = {
      {48, 'a', 'A'}, {48, 'F', 'F'}, {48, 'g', std::nullopt}, {70, '9', '9'}, {77, 'x', std::nullopt},
      {55, '5', '5'}, {55, 'A', std::nullopt}, {67, '.', std::nullopt},
      // The others take what the form engine's filter takes.
      {43, 'x', 'x'}, {49, '-', '-'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
    const std::optional<QChar> kept = filterKey(c.box, QLatin1Char(c.typed));
    ASSERT_EQ(kept.has_value(), c.kept.has_value());
    if (kept) {
      EXPECT_EQ(*kept, QLatin1Char(*c.kept));
    }
  }
  // Character 8 is the backspace, which the hexadecimal filter has to let through or that key
  // could not correct the box.
  EXPECT_EQ(filterKey(48, QChar(8)), QChar(8));
}

}  // namespace
