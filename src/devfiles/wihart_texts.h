// The texts and colours the WirelessHART form derives from the values it
// reads: the module's mode, health and type, a field device's commission,
// communication and device status, the network's join state, and the join
// key's words between their hexadecimal boxes and the module's numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace wihart {

// Colours as the controls take them (0x00BBGGRR).
constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kGreen = 0x0000FF00;
constexpr quint32 kYellow = 0x0000FFFF;

struct ShownStatus {
  QString text;
  quint32 backColor;  // ui::kColorButtonFace where the status is no alarm
};

QString systemModeText(qint64 code);
QString boardHealthText(qint64 code);
// The code, " - " and the module's name.
QString moduleTypeText(qint64 code);
// The commission status; a communication status other than 0 overrides it.
ShownStatus commissionStatus(qint64 code, qint64 commStatus);
ShownStatus commStatus(qint64 code);
// Red when bit 0, 2 or 7 of the HART field device status is set.
bool deviceStatusAlarms(qint64 status);
// The set bits of the device status, bit 7 first, one text each.
QStringList deviceStatusBits(qint64 status);
// The network status word (139.17): the failure, ", " and the join state.
ShownStatus networkStatus(qint64 value);
// A commissioned device's status in the device list: "Good", "Comm Error"
// or "Field Error".
QString listedStatus(qint64 commStatus, qint64 deviceStatus);

// A join key word's box: its upper-case hexadecimal text without leading zeros.
QString joinKeyHex(qint64 word);
// The signed 32-bit number of a box of 1 to 8 hexadecimal digits; none for
// any other text (empty, longer, not hexadecimal).
std::optional<qint32> joinKeyWord(const QString& hex);

// A process variable's status byte: the limit status (bits 4 and 5) and the
// quality (bits 6 and 7), the value taken as a 32-bit pattern.
QString limitStatusText(qint64 status);
QString qualityText(qint64 status);
// A discrete variable's status: "Local Override" (bit 0) before "Fault Mode"
// (bit 1), else "Good".
QString discreteStatusText(qint64 status);
// The burst trigger modes, the list position being the code a message's
// trigger mode parameter takes.
const QStringList& burstTriggerModes();
// A trigger level belongs to the Windowed, Rising and Falling modes (not to
// Continuous, On-Change or a mode the list lacks).
bool triggerLevelApplies(const QString& modeText);

// The highest network ID a module takes (not on a Marlix 237).
constexpr int kMaxNetworkId = 36863;

}  // namespace wihart
