// The WirelessHART form's derived texts.
#include "devfiles/wihart_texts.h"

#include <utility>

#include "device/iec_network_state.h"
#include "ui/controls.h"

namespace wihart {

namespace {

// Maps numeric status codes to the words a form shows, in some cases with a color, and converts a
// join key word to hex digits and back. The functions keep no changing state, so they can be
// called in any order. Table lookups are held in bounds either by a range test or by a mask as
// wide as the table. Mode, health and commission codes without a text show their number through
// undefined, which keeps an unfamiliar code readable.
QString undefined(qint64 code) { return QString::number(code) + QStringLiteral(" - Undefined"); }

}  // namespace

QString systemModeText(qint64 code) {
  switch (code) {
    case 0: return QStringLiteral("Run Mode");
    case 1: return QStringLiteral("Boot Mode");
    case 2: return QStringLiteral("Module Failure");
    default: return undefined(code);
  }
}

QString boardHealthText(qint64 code) {
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Module Not Installed");
    case 2: return QStringLiteral("Comm Failure");
    default: return undefined(code);
  }
}

QString moduleTypeText(qint64 code) {
  static const std::pair<qint64, const char*> kNames[] = {
      {0, "No Module"},   {1, "AC I/O Module"},       {2, "PI 4-Point Module"},  {3, "Advanced Pulse Module"},
      {26, "MVS Module"}, {30, "DO Relay 6-Point Module"}, {33, "HART Module"}, {35, "Data Logger Module"},
      {36, "IEC62591 Module"}};
  const char* name = "Undefined";
  // The numbers are distinct, so running on after a match changes nothing; code 5 matches none and
  // gives "5 - Undefined".
  for (const auto& [number, text] : kNames)
    if (number == code) name = text;
  return QString::number(code) + QStringLiteral(" - ") + QString::fromLatin1(name);
}

ShownStatus commissionStatus(qint64 code, qint64 comm) {
  // A communication error outranks the commission code: even code 5 then shows as a failure in
  // red.
  if (comm != 0) return {QStringLiteral("Communication Failure"), kRed};
  static const char* const kTexts[] = {"Idle (not used)",
                                       "Configuring Burst Command (1 of 4)",
                                       "Configuring Burst Variables (2 of 4)",
                                       "Configuring Burst Rate (3 of 4)",
                                       "Enabling Bursting (4 of 4)",
                                       "Bursting",
                                       "Data Stale",
                                       "Communication Failure",
                                       "Disabling Bursting",
                                       "Bursting DRM",
                                       "Commission Failure"};
  // Guards the index into the eleven texts; a text added to the table needs this bound raised too.
  if (code < 0 || code > 10) return {undefined(code), ui::kColorButtonFace};
  // Only 5, 6 and 7 are colored; the others, 10 included, keep the button face.
  const quint32 color = code == 5 ? kGreen : code == 6 ? kYellow : code == 7 ? kRed : ui::kColorButtonFace;
  return {QString::fromLatin1(kTexts[code]), color};
}

ShownStatus commStatus(qint64 code) {
  if (code == 0) return {QStringLiteral("Communicating"), ui::kColorButtonFace};
  return {QStringLiteral("Comm Error"), kRed};
}

// 0x85 is bits 7, 2 and 0: device malfunction, analog output saturated and primary variable out of
// limits. The other bits are listed by deviceStatusBits but raise no alarm here.
bool deviceStatusAlarms(qint64 status) { return (status & 0x85) != 0; }

QStringList deviceStatusBits(qint64 status) {
  static const char* const kBits[] = {"Primary Variable Out of Limits", "Non-Primary Variable Out of Limits",
                                      "Analog Output Saturated",        "Analog Output Current Fixed",
                                      "More Status Available",          "Cold Start",
                                      "Configuration Changed",          "Field Device Malfunction"};
  QStringList lines;
  // The table is indexed by bit number and walked from the top, so 0x81 lists the malfunction
  // before the primary variable. Status 0 gives an empty list.
  for (int bit = 7; bit >= 0; --bit)
    if (status & (qint64{1} << bit)) lines << QString::fromLatin1(kBits[bit]);
  return lines;
}

ShownStatus networkStatus(qint64 value) {
  const iecmodule::NetworkState state = iecmodule::networkStateOf(value);
  return {state.text, state.failed ? kRed : ui::kColorButtonFace};
}

QString listedStatus(qint64 comm, qint64 status) {
  // Only the low 32 bits of comm count. This test comes first, so a failed link hides whatever the
  // status bits say.
  if (static_cast<qint32>(comm) != 0) return QStringLiteral("Comm Error");
  if (deviceStatusAlarms(status)) return QStringLiteral("Field Error");
  return QStringLiteral("Good");
}

QString joinKeyHex(qint64 word) {
  // Narrowing first makes a negative word show as its 32-bit pattern: -1 gives FFFFFFFF. Leading
  // zeros are not added, so 255 gives FF.
  const quint32 bits = static_cast<quint32>(word);
  return QString::number(bits, 16).toUpper();
}

std::optional<qint32> joinKeyWord(const QString& hex) {
  // Eight hex digits fill 32 bits, so a longer text is refused even if it starts with zeros.
  if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
  // Checked by hand because toUInt in base 16 also takes a 0x prefix and surrounding blanks. The
  // limit of 128 keeps out digits of other scripts, which isDigit accepts.
  for (QChar c : hex)
    if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("ABCDEFabcdef").contains(c)) return std::nullopt;
  bool ok = false;
  const quint32 bits = hex.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // Reverses joinKeyHex: FFFFFFFF comes back as -1.
  return static_cast<qint32>(bits);
}

QString limitStatusText(qint64 status) {
  static const char* const kTexts[] = {"Not Limited", "Low Limited", "High Limited", "Constant"};
  const quint32 bits = static_cast<quint32>(status);
  // Bits 4 and 5 select the text: 0x60 shifts to 6, masks to 2 and reads "High Limited".
  return QString::fromLatin1(kTexts[(bits >> 4) & 3]);
}

QString qualityText(qint64 status) {
  static const char* const kTexts[] = {"Bad", "Degrade", "Manual/Fixed", "Good"};
  const quint32 bits = static_cast<quint32>(status);
  // Bits 6 and 7 select the text, so the same 0x60 gives 1, "Degrade".
  return QString::fromLatin1(kTexts[(bits >> 6) & 3]);
}

QString discreteStatusText(qint64 status) {
  const quint32 bits = static_cast<quint32>(status);
  // Bit 0 wins when both are set: status 3 reads "Local Override".
  if (bits & 1) return QStringLiteral("Local Override");
  if (bits & 2) return QStringLiteral("Fault Mode");
  return QStringLiteral("Good");
}

const QStringList& burstTriggerModes() {
  // Three of these spellings are compared literally in triggerLevelApplies, so a rewording must be
  // made in both places.
  static const QStringList modes{QStringLiteral("Continuous"), QStringLiteral("Windowed"), QStringLiteral("Rising"),
                                 QStringLiteral("Falling"), QStringLiteral("On-Change")};
  return modes;
}

bool triggerLevelApplies(const QString& modeText) {
  // A mode the list has no item for (no selection) has no level either.
  return modeText == QLatin1String("Windowed") || modeText == QLatin1String("Rising") ||
         modeText == QLatin1String("Falling");
}

}  // namespace wihart
