// The tool tips of the alarm and integrity marks of the AO/DO, wellhead/tank,
// IEC 62591 and network radio modules over their bits, and what other windows
// read of a position of the slot table: plain functions over the table.
#include <gtest/gtest.h>

#include <QString>

#include "runtime/error.h"
#include "tree/module_status.h"
#include "tree/module_tips.h"

#include "module_table_fixture.h"

// Has to stay at global scope, where QString lives, for gtest to find it when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using moduletest::lines;
using moduletest::table;

TEST(ModuleTips, AlarmAndIntegrityLinesOfTheModuleKinds) {
  struct Case {
    const char* name;
    qint16 type;
    qint32 alarm, integrity, channelConfig;
    QString alarmText, integrityText;
  };
  // In the first row 0x09 sets bits 0 and 3; config 0x08 has only bit 3 set, giving AO-1 and DO-4.
  // The config steers alarm lines only: with 0x04 in all three fields, wellhead channel 3 alarms
  // as DI-3 but its integrity line stays AI-3. In 0x01080001 bit 24 is the network, listed before
  // bits 0 and 19 for devices 1 and 20.
  const Case cases[] = {
      {"AO/DO by channel config", 31, 0x09, 0, 0x08, lines({"AO-1 Alarm", "DO-4 Alarm"}), {}},
      {"AO/DO channels 7 and 8 unreported", 31, 0xC0, 0, 0, {}, {}},
      {"AO/DO readback is always AO", 31, 0, 0x03, 0x02, {}, lines({"AO-1 Readback Failure", "AO-2 Readback Failure"})},
      {"wellhead digital input", 37, 0x04, 0x04, 0x04, lines({"DI-3 Alarm"}), lines({"AI-3 Out of Range"})},
      {"wellhead analog input", 37, 0x04, 0, 0, lines({"AI-3 Alarm"}), {}},
      {"wellhead outputs whatever the config", 37, 0x30, 0x30, 0x30, lines({"DO-1 Alarm", "DO-2 Alarm"}),
       lines({"DO-1 Relay Failure", "DO-2 Relay Failure"})},
      {"IEC 62591 network first", 36, 0, 0x01080001, 0, {},
       lines({"Network Error", "Device 1 Error", "Device 20 Error"})},
      {"IEC 62591 bits 20 to 23 unreported", 36, 0, 0x00F00000, 0, {}, {}},
      {"radio device 25", 43, 0x01000000, 0x01000000, 0, lines({"Device 25 Alarm"}), lines({"Device 25 Error"})},
      {"radio network", 43, 0, 0x02000000, 0, {}, lines({"Network Error"})},
      {"all clear", 37, 0, 0, 0, {}, {}},
  };
  constexpr int kPosition = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both words go into one table, so a row also shows that neither tip picks up the other's
    // bits.
    const ModuleSlotTable t = table(kPosition, c.type, c.alarm, c.integrity, c.channelConfig);
    EXPECT_EQ(modulestatus::alarmToolTip(kPosition, t), c.alarmText);
    EXPECT_EQ(modulestatus::integrityToolTip(kPosition, t), c.integrityText);
  }
}

TEST(ModuleTips, AnUnknownKindOrAPositionOutsideTheTableGivesNoLines) {
  // Kind 99 has all alarm bits set; the integrity word leaves its top eight bits clear, so a
  // module condition such as bit 31's is not in play.
  const ModuleSlotTable t = table(6, 99, -1, 0x00FFFFFF, 0);
  EXPECT_EQ(modulestatus::alarmToolTip(6, t), QString());
  EXPECT_EQ(modulestatus::integrityToolTip(6, t), QString());
  EXPECT_EQ(modulestatus::alarmToolTip(kModuleSlotCount, t), QString());
  EXPECT_EQ(modulestatus::integrityToolTip(-1, t), QString());
}

TEST(ModuleTips, ApplicationSubtypeAndChannelPointTypesComeFromTheTable) {
  ModuleSlotTable t{};
  t[7].moduleType = 27;
  t[7].applicationNumber = 3;
  t[7].channelPointTypes = {1, 2, 3, 4, 5, 40, 85, 0};
  EXPECT_EQ(moduletips::AppModuleSubType(t, 7), 3);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(moduletips::AppModulePointType(t, 7), (std::array<qint16, 8>{1, 2, 3, 4, 5, 40, 85, 0}));
  EXPECT_EQ(moduletips::AppModuleSubType(t, 8), 0);
  // Unlike the tool tips, which come back empty, these readers throw on a position outside the
  // table.
  EXPECT_THROW(moduletips::AppModuleSubType(t, kModuleSlotCount), rt::Error);
  EXPECT_THROW(moduletips::AppModulePointType(t, -1), rt::Error);
}

}  // namespace
