// The WirelessHART form's derived texts and the join key's boxes.
#include "devfiles/wihart_texts.h"

#include "ui/controls.h"

#include <gtest/gtest.h>

namespace {

using namespace wihart;

// The upper bits carry the failure and the low three bits the join state. 195 is 0xC3: 128 and 64
// are both set, yet only Radio Failure is worded, so 128 takes precedence over 64. 0xFFFFFF85
// counts by its low byte alone, 128 + 5.
TEST(WiHartTexts, NetworkStatusWords) {
  const struct {
    qint64 value;
    const char* text;
    bool red;
  } cases[] = {
      {195, "Radio Failure, Waiting to Join Network", true},
      {64, "HART Server Failure, Initializing", true},
      {7, "", false},
      {4, "On-line", false},
      {0xFFFFFF85LL, "Radio Failure, On-line, Active Advertising Enabled", true},
  };
  for (const auto& c : cases) {
    const ShownStatus s = networkStatus(c.value);
    EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.value;
    // Red goes with a failure bit only; a state without words, such as 7, keeps the plain button
    // face.
    EXPECT_EQ(s.backColor, c.red ? kRed : ui::kColorButtonFace) << c.value;
  }
}

TEST(WiHartTexts, CommissionStatusAndItsCommunication) {
  EXPECT_EQ(commissionStatus(5, 0).text, QStringLiteral("Bursting"));
  EXPECT_EQ(commissionStatus(5, 0).backColor, kGreen);
  // A nonzero second argument is a communication error and overrides both the text and the colour
  // of the commission state.
  EXPECT_EQ(commissionStatus(5, 3).text, QStringLiteral("Communication Failure"));
  EXPECT_EQ(commissionStatus(5, 3).backColor, kRed);
  EXPECT_EQ(commissionStatus(6, 0).backColor, kYellow);
  // A code without a text keeps its number in the words, so an unfamiliar device state can still
  // be reported.
  EXPECT_EQ(commissionStatus(99, 0).text, QStringLiteral("99 - Undefined"));
  EXPECT_EQ(commStatus(0).text, QStringLiteral("Communicating"));
  EXPECT_EQ(commStatus(3).text, QStringLiteral("Comm Error"));
  EXPECT_EQ(moduleTypeText(12), QStringLiteral("12 - Undefined"));
  EXPECT_EQ(moduleTypeText(36), QStringLiteral("36 - IEC62591 Module"));
  EXPECT_EQ(systemModeText(2), QStringLiteral("Module Failure"));
  EXPECT_EQ(boardHealthText(7), QStringLiteral("7 - Undefined"));
}

TEST(WiHartTexts, DeviceStatusInTheListAndTheToolTip) {
  // Not every set bit is a field error: 64 alone still lists as Good, while 4 does not.
  EXPECT_EQ(listedStatus(0, 64), QStringLiteral("Good"));
  EXPECT_EQ(listedStatus(0, 4), QStringLiteral("Field Error"));
  EXPECT_EQ(listedStatus(3, 0), QStringLiteral("Comm Error"));
  // A communication error hides the device's own status bits.
  EXPECT_EQ(listedStatus(3, 4), QStringLiteral("Comm Error"));
  // 133 is 128 + 4 + 1; the texts come from the highest bit down, and the comparison holds that
  // order.
  EXPECT_EQ(deviceStatusBits(133), (QStringList{"Field Device Malfunction", "Analog Output Saturated",
                                               "Primary Variable Out of Limits"}));
  EXPECT_TRUE(deviceStatusBits(0).isEmpty());
}

// A box takes one to eight hex digits in either case and gives the 32-bit pattern as a signed
// word, so FFFFFFFF is -1. Nine digits, a sign, a space or an empty box give no word, which stays
// distinct from a key of 0.
TEST(WiHartTexts, JoinKeyBoxes) {
  const struct {
    const char* box;
    std::optional<qint32> word;
  } cases[] = {
      {"FFFFFFFF", -1}, {"0", 0}, {"7fffffff", 2147483647}, {"", std::nullopt},
      {"123456789", std::nullopt}, {"12G4", std::nullopt}, {"-1", std::nullopt}, {" 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(joinKeyWord(QString::fromLatin1(c.box)), c.word) << c.box;
  EXPECT_EQ(joinKeyHex(-1), QStringLiteral("FFFFFFFF"));
  // The way back is upper case without leading zeros.
  EXPECT_EQ(joinKeyHex(0xABCD), QStringLiteral("ABCD"));
  EXPECT_EQ(joinKeyHex(0), QStringLiteral("0"));
}

// A process variable's status byte, a discrete variable's status and the
// burst trigger modes that have a level.
TEST(WiHartTexts, VariableStatusAndTriggerLevels) {
  // Bits 6 and 7 choose the quality, bits 4 and 5 the limit: 80 is 0101 0000, so quality 1 is
  // Degrade and limit 1 is Low Limited.
  const struct {
    qint64 status;
    const char* quality;
    const char* limit;
  } bytes[] = {
      {192, "Good", "Not Limited"},
      {48, "Bad", "Constant"},
      {80, "Degrade", "Low Limited"},
      {160, "Manual/Fixed", "High Limited"},
      // Only bits 4 to 7 count, of the value's 32-bit pattern.
      {0xFFFFFF0FLL, "Bad", "Not Limited"},
      {-1, "Good", "Constant"},
  };
  for (const auto& b : bytes) {
    EXPECT_EQ(qualityText(b.status), QString::fromLatin1(b.quality)) << b.status;
    EXPECT_EQ(limitStatusText(b.status), QString::fromLatin1(b.limit)) << b.status;
  }
  EXPECT_EQ(discreteStatusText(3), QStringLiteral("Local Override"));
  EXPECT_EQ(discreteStatusText(2), QStringLiteral("Fault Mode"));
  EXPECT_EQ(discreteStatusText(0), QStringLiteral("Good"));
  // Filtering the offered list, rather than asking about three names, also catches a mode that
  // wrongly gains a level.
  QStringList withLevel;
  for (const QString& mode : burstTriggerModes())
    if (triggerLevelApplies(mode)) withLevel << mode;
  EXPECT_EQ(withLevel, (QStringList{"Windowed", "Rising", "Falling"}));
  // With no mode selected there is no level to show.
  EXPECT_FALSE(triggerLevelApplies(QString()));
}

}  // namespace
