// The AC I/O module form's rules without a window: the output type behind
// its three flags and back, the flags a change of type leaves stale, the
// texts of the relay status and the pages of each channel mode.
#include <gtest/gtest.h>

#include "forms/modules/acio_form_rules.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using acio::OutputType;

TEST(AcioFormRules, FlagsGiveTheOutputTypeAndTheTypeGivesItsFlagsBack) {
  struct Case {
    acio::Flags flags;
    OutputType type;
    bool timeOn;
  };
  const Case cases[] = {
      {{0, 0, 0}, OutputType::Latched, false},  {{0, 0, 1}, OutputType::Tdo, false},
      {{0, 1, 0}, OutputType::Toggle, true},    {{0, 1, 1}, OutputType::TdoToggle, false},
      {{1, 0, 0}, OutputType::Momentary, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(acio::codeOf(c.flags));
    EXPECT_EQ(acio::outputTypeOf(acio::codeOf(c.flags)), c.type);
    const acio::Flags back = acio::flagsOf(c.type);
    EXPECT_EQ(acio::codeOf(back), acio::codeOf(c.flags));
    EXPECT_EQ(acio::timeOnEditable(c.type), c.timeOn);
  }
  // Codes no type stands for are Latched.
  for (int code : {5, 6, 7, -1}) EXPECT_EQ(acio::outputTypeOf(code), OutputType::Latched) << code;
}

TEST(AcioFormRules, TheStaleFlagsOfAChangeOfType) {
  struct Case {
    acio::Flags was, now;
    std::vector<int> cleared;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {28}},       // TDO to Momentary
      {{0, 1, 1}, {1, 0, 0}, {28, 27}},   // TDO Toggle to Momentary: TDO first
      {{1, 0, 0}, {0, 1, 0}, {25}},       // Momentary to Toggle
      {{1, 0, 0}, {0, 0, 0}, {}},         // to Latched: nothing
      {{0, 0, 1}, {0, 1, 0}, {}},         // TDO to Toggle
      {{0, 1, 0}, {0, 1, 0}, {}},         // no change
      {{0, 0, 0}, {1, 0, 1}, {}},         // a code no type stands for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(acio::codeOf(c.was)) + " to " + std::to_string(acio::codeOf(c.now)));
    EXPECT_EQ(acio::staleFlagParameters(c.was, c.now), c.cleared);
  }
}

TEST(AcioFormRules, TextsOfTheModePowerAndRelay) {
  EXPECT_EQ(acio::channelModeText(QStringLiteral("0")), QStringLiteral("INPUT"));
  EXPECT_EQ(acio::channelModeText(QStringLiteral("1")), QStringLiteral("OUTPUT"));
  EXPECT_EQ(acio::channelModeText(QStringLiteral("2")), QStringLiteral("2"));
  EXPECT_EQ(acio::powerInText(QStringLiteral("1")), QStringLiteral("AC Power Detected"));
  EXPECT_EQ(acio::powerInText(QStringLiteral("0")), QStringLiteral("AC Power Off"));
  struct Case {
    const char* raw;
    const char* text;
    bool fault;
  };
  for (const Case& c : {Case{"0", "Normal", false}, Case{"1", "Over-Current Fault", true},
                        Case{"2", "Relay Failure", true}, Case{"7", "Relay Failure", true}}) {
    const acio::RelayStatus s = acio::relayStatus(QString::fromLatin1(c.raw));
    EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.raw;
    EXPECT_EQ(s.fault, c.fault) << c.raw;
  }
}

TEST(AcioFormRules, APageOfTheOtherModeMovesToItsCounterpart) {
  EXPECT_EQ(acio::pageFor(true, acio::kDiGeneral), acio::kDoGeneral);
  EXPECT_EQ(acio::pageFor(true, acio::kDiAdvanced), acio::kDoAdvanced);
  EXPECT_EQ(acio::pageFor(true, acio::kDiAlarms), acio::kDoAlarms);
  EXPECT_EQ(acio::pageFor(true, acio::kTdoParameters), acio::kTdoParameters);
  EXPECT_EQ(acio::pageFor(false, acio::kDoGeneral), acio::kDiGeneral);
  EXPECT_EQ(acio::pageFor(false, acio::kDoAdvanced), acio::kDiAdvanced);
  EXPECT_EQ(acio::pageFor(false, acio::kTdoParameters), acio::kDiGeneral);
  EXPECT_EQ(acio::pageFor(false, acio::kDoAlarms), acio::kDiAlarms);
  EXPECT_TRUE(acio::showsOutputPages(QStringLiteral("1")));
  EXPECT_FALSE(acio::showsOutputPages(QStringLiteral("2")));
}

}  // namespace
