// The HART form's decisions by device type, firmware and module kind.
#include "forms/modules/hart_form_rules.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "runtime/line_break.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace hart {

namespace {

constexpr int kDeviceBlockLength = 47;
constexpr int kExtendedBlockLength = 9;
// A set bit means the resistor is disabled, so enabling it clears the bit.
constexpr quint32 kResistorDisabledBit = 0x80000000u;

}  // namespace

// The 237 is tested first, so smartModule makes no difference for it.
Layout layoutFor(qint16 kivType, bool smartModule) {
  if (devfamily::isMarlix237(kivType)) return Layout::Marlix237;
  return smartModule ? Layout::Smart : Layout::Legacy;
}

// The 237 does not show them, and two families do from a given firmware on. Device types not named
// here show them whatever their version.
bool showsDownloadValues(qint16 kivType, const QString& version) {
  if (devfamily::isMarlix237(kivType)) return false;
  if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(version, QStringLiteral("3.10"));
  if (devfamily::isPv4400(kivType)) return rt::versionAtLeast(version, QStringLiteral("2.20"));
  return true;
}

// The reverse default of showsDownloadValues: a device type not named here has no units tag.
bool showsUnitsTag(qint16 kivType, const QString& version) {
  if (devfamily::isKiv960L(kivType)) return rt::versionAtLeast(version, QStringLiteral("1.02"));
  if (devfamily::isPv4400(kivType)) return rt::versionAtLeast(version, QStringLiteral("2.20"));
  return false;
}

// First parameter of a device's block, with devices counted from 1. The blocks follow one another
// without gaps: device 1 starts at 21, device 2 at 68 and device 5 at 209, ending at 255.
int deviceBlock(int device) { return 21 + kDeviceBlockLength * (device - 1); }

// Same scheme with shorter blocks: device 1 starts at 5, device 2 at 14 and device 5 at 41. The
// device number is not checked here or in deviceBlock, so callers must pass 1 or more.
int extendedBlock(int device) { return 5 + kExtendedBlockLength * (device - 1); }

// The option sits in the first parameter of the device's block. The legacy layout uses other bit
// arguments than the other two layouts, so the layout must match the module being edited.
ControlBinding updateOptionBinding(int device, Layout layout) {
  const int parameter = deviceBlock(device);
  if (layout == Layout::Legacy) return ControlBinding::bits(85, parameter, 127, 4);
  return ControlBinding::bits(85, parameter, 128, 128);
}

// I/O type 1 is the analog output, as in ioLayoutFor; other values get the input presets.
AdPresets adPresetsFor(int ioType) { return ioType == 1 ? AdPresets{5150, 26400} : AdPresets{740, 3700}; }

// Changes only the top bit and keeps the other 31 as they are. With parameter 5, disabling gives
// 0x80000005 and enabling that value again gives 5.
quint32 withTerminationResistor(quint32 parameter7, bool enabled) {
  return enabled ? parameter7 & ~kResistorDisabledBit : parameter7 | kResistorDisabledBit;
}

// --- codes as texts ------------------------------------------------------------------------

QString HartUnitText(int code) {
  // The table is built once, on the first call. Slots that no group below fills stay null, and
  // those codes are shown as plain numbers.
  static const std::array<const char*, 256> kTexts = [] {
    std::array<const char*, 256> t{};
    const char* const first[] = {
        "Undef", "InH2O", "InHg", "FtH2O", "mmH2O", "mmHg", "PSI", "bar", "mbar", "g/SqCm", "kg/SqCm", "PA",
        "kPA", "torr", "ATM", "CuFt/min", "gal/min", "l/min", "ImpGal/min", "CuMtr/hr", "ft/s", "mtr/s",
        "gal/s", "MilGal/day", "l/s", "MilL/day", "CuFt/s", "CuFt/day", "CuMtr/s", "CuMtr/day", "ImpGal/hr",
        "ImpGal/day", "degC", "degF", "degR", "Kelvin", "mV", "Ohm", "Hz", "mA", "gal", "liter", "ImpGal",
        "CuMtr", "ft", "meter", "bbl", "in", "cm", "mm", "min", "sec", "hr", "day", nullptr, "cpoise",
        "uSiemen", "%", "volts", "pH", "gram", "kg", "MetTon", "lb", "ShTon", "LTon"};
    // The position in this list is the unit code, so an entry must not be inserted or removed. The
    // nullptr keeps place 54 free: without it "cpoise" would move from 55 to 54, and the rest
    // after it.
    for (size_t i = 0; i < std::size(first); ++i) t[i] = first[i];
    const char* const mass[] = {"g/s", "g/min", "g/hr", "kg/s", "kg/min", "kg/hr", "kg/day", "MetTon/min",
                                "MetTon/hr", "MetTon/day", "lb/s", "lb/min", "lb/hr", "lb/day", "ShTon/min",
                                "ShTon/hr", "ShTon/day", "LTon/hr", "LTon/day"};
    // The later groups start at a fixed offset, so code 73 is mass[3], "kg/s". Codes 66 to 69 lie
    // between the groups and have no text.
    for (size_t i = 0; i < std::size(mass); ++i) t[70 + i] = mass[i];
    const char* const density[] = {"SGU", "g/CuCm", "kg/CuMtr", "lb/gal", "lb/CuFt", "g/ml", "kg/l", "g/l",
                                   "lb/CuIn", "ShTon/CuYd", "degTwad", "degBrix", "degBaum hv", "degBaum lt",
                                   "degAPI", "% sol-wt", "% sol-vol", "degBall", "proof/vol", "proof/mass",
                                   "bush", "CuYd", "CuFt", "CuIn"};
    for (size_t i = 0; i < std::size(density); ++i) t[90 + i] = density[i];
    t[120] = "mtr/hr";
    const char* const flow[] = {"CuFt/hr", "CuMtr/min", "bbl/sec", "bbl/min", "bbl/hr", "bbl/day", "gal/hr",
                                "ImpGal/sec", "l/hr"};
    for (size_t i = 0; i < std::size(flow); ++i) t[130 + i] = flow[i];
    const char* const other[] = {"% Stm Qual", "Ft.In16", "CuFt/lb", "MCF/day"};
    for (size_t i = 0; i < std::size(other); ++i) t[150 + i] = other[i];
    t[160] = "% Plato";
    const char* const reserved[] = {"Not Used", "Reserved", "Reserved", "Special", "Reserved", "Reserved"};
    for (size_t i = 0; i < std::size(reserved); ++i) t[250 + i] = reserved[i];
    return t;
  }();
  if (code < 0 || code > 255) return QStringLiteral("?");
  // Code 32 gives "degC" and code 54 gives "54". Codes outside 0 to 255 have already returned "?",
  // so the index stays inside the table.
  const char* text = kTexts[static_cast<size_t>(code)];
  return text ? QString::fromLatin1(text) : QString::number(code);
}

QString commStatusText(int code) {
  switch (code) {
    case 1: return QStringLiteral("Scanning");
    case 2: return QStringLiteral("Dual Master");
    case 3: return QStringLiteral("Pass Thru");
    case 4: return QStringLiteral("Bursting Device");
    default: return QStringLiteral("Not Scanning");
  }
}

QString DeviceStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("No Device");
    case 1: return QStringLiteral("Communicating");
    case 2: return QStringLiteral("Comm Error");
    default: return QString::number(code) + QStringLiteral(" - Undefined");
  }
}

QString InUseStatusText(int code) {
  static const char* const kTexts[] = {"Live or Last Live Value, No Failure", "Last Live Value, Scanning Disabled",
                                       "Failed to Last Live Value",           "Failed to Download Value",
                                       "Failed to Failsafe Value",            "Set to Download Value",
                                       "Set to Failsafe Value"};
  // Codes 0 to 6 have a text; a negative or higher code is shown as its number.
  if (code >= 0 && code < static_cast<int>(std::size(kTexts))) return QString::fromLatin1(kTexts[code]);
  return QString::number(code);
}

// Lists the set bits of a status word from bit 15 down to bit 0, one per line. A value of 65 (bits
// 6 and 0) gives "Configuration Changed", then "Primary Variable Out of Limits". Zero gives an
// empty text, and bits above 15 are not looked at.
QString deviceStatusToolTip(qint64 value) {
  static const char* const kBits[] = {"Primary Variable Out of Limits", "Non-Primary Variable Out of Limits",
                                      "Analog Output Saturated",        "Analog Output Current Fixed",
                                      "More Status Available",          "Cold Start",
                                      "Configuration Changed",          "Field Device Malfunction"};
  QStringList lines;
  for (int bit = 15; bit >= 0; --bit) {
    if ((value & (qint64{1} << bit)) == 0) continue;
    // kBits has texts for bits 0 to 7 only, so this test also keeps the index inside the array.
    lines << (bit < 8 ? QString::fromLatin1(kBits[bit]) : QStringLiteral("Bit %1 - Undefined").arg(bit));
  }
  return lines.join(rt::kCrLf);
}

// Reads a code back from a caption. Text that is not a number gives 0, a number outside the 16-bit
// signed range gives -1, and a fraction is rounded with halves away from zero: "2.5" gives 3,
// "40000" gives -1.
int codeOf(const QString& caption) {
  bool ok = false;
  const double v = caption.trimmed().toDouble(&ok);
  if (!ok || v < -32768.0 || v > 32767.0) return ok ? -1 : 0;
  return static_cast<int>(std::lround(v));
}

// --- entry rules ---------------------------------------------------------------------------

bool isHartTextBox(int index) { return hartTextLimit(index) > 0; }

// Only the letters a to z are changed, by the fixed ASCII distance of 32: 97 becomes 65. Control
// keys such as backspace pass through unchanged.
int upperCaseKey(int keyAscii) { return keyAscii >= 'a' && keyAscii <= 'z' ? keyAscii - 32 : keyAscii; }

int hartTextLimit(int index) {
  // The boxes come in groups of 36 per device, starting at 29, 65, 101, 137 and 173. The last one
  // with a limit is 180, the fifth device's descriptor (173 + 7).
  if (index < 29 || index > 180) return 0;
  // Index 71 gives (71 - 29) % 36 = 6, the second device's message with 32 characters. A result of
  // 0 marks a box that is not a HART text, which is what isHartTextBox tests.
  switch ((index - 29) % 36) {
    case 0: return 8;   // tag
    case 6: return 32;  // message
    case 7: return 16;  // descriptor
    default: return 0;
  }
}

// --- the I/O type layout -------------------------------------------------------------------

bool editsAdjustedValues(qint16 kivType, const QString& version) {
  // This family may edit whatever its firmware, so it is answered before the version tests.
  if (devfamily::isKiv960L(kivType)) return true;
  if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(version, QStringLiteral("3.10"));
  if (devfamily::isPv4400(kivType)) return rt::versionAtLeast(version, QStringLiteral("2.20"));
  return false;
}

// An output returns early, so version, mode and list index affect the tabs and the units tag of an
// input only.
IoLayout ioLayoutFor(int ioType, qint16 kivType, const QString& version, CommMode mode, int devicesListIndex) {
  IoLayout l;
  const bool g = editsAdjustedValues(kivType, version);
  const bool marlix = devfamily::isMarlix237(kivType);
  l.output = ioType == 1;
  if (l.output) {
    l.ioText = QStringLiteral("Analog Output");
    l.frameCaption = QStringLiteral("D/A Values");
    l.zeroCaption = QStringLiteral("Adjusted D/A 0% :");
    l.spanCaption = QStringLiteral("Adjusted D/A 100% :");
    l.rawCaption = QStringLiteral("Raw D/A Output :");
    // The 237 may edit the adjusted values of an output but not of an input, where g alone
    // decides.
    l.adjustedEditable = g || marlix;
    l.rangeEditable = true;
    l.pvEditable = true;
    l.unitsTag = false;
    // -1 marks an output as having no device tab count; the clamp below keeps an input's count
    // from 0 to 5.
    l.deviceTabs = -1;
    return l;
  }
  l.ioText = QStringLiteral("Analog Input");
  l.frameCaption = QStringLiteral("A/D Values");
  l.zeroCaption = QStringLiteral("Adjusted A/D 0% :");
  l.spanCaption = QStringLiteral("Adjusted A/D 100% :");
  l.rawCaption = QStringLiteral("Raw A/D Input :");
  l.adjustedEditable = g;
  l.rangeEditable = g;
  l.pvEditable = false;
  l.unitsTag = showsUnitsTag(kivType, version);
  // Point-to-point has one device. In multidrop the list index is one less than the count, so
  // index 2 gives 3 tabs and -1, nothing selected, gives 0. Other modes get all 5.
  l.deviceTabs = mode == CommMode::PointToPoint ? 1 : mode == CommMode::Multidrop ? devicesListIndex + 1 : 5;
  l.deviceTabs = std::clamp(l.deviceTabs, 0, 5);
  return l;
}

// Every condition must hold. I/O type 0 is required here, whereas ioLayoutFor treats any value
// other than 1 as an input.
bool calibrationTabEnabled(bool online, bool readOnly, CommMode mode, int ioType, bool scanningEnabled) {
  return online && !readOnly && mode == CommMode::PointToPoint && ioType == 0 && scanningEnabled;
}

// --- the 237's module integrity ------------------------------------------------------------

Integrity integrityOf(int channel, quint32 analogFaults, quint32 faults20, quint32 faults21,
                      const std::array<QString, 5>& tags) {
  Integrity r;
  if (channel < 1 || channel > 4) return r;  // a channel a module does not have: no bit of it is read
  // The range test comes before the shift because shifting a 32-bit value by 32 or more is
  // undefined in C++.
  auto bit = [](quint32 value, int b) { return b >= 0 && b < 32 && (value & (1u << b)) != 0; };
  QStringList items;
  if (bit(analogFaults, channel - 1)) items << QStringLiteral("AI Out of Range");
  // The analog word holds the input faults of channels 1 to 4 in bits 0 to 3 and the output faults
  // in bits 4 to 7. Channel 2 reads bits 1 and 5.
  if (bit(analogFaults, 4 + channel - 1)) items << QStringLiteral("AO Readback Error");
  for (int d = 1; d <= 5; ++d) {
    // Each channel has a byte in both fault words, and its five devices use the low five bits.
    // Channel 3, device 2 is bit 8 * 2 + 1 = 17.
    const int b = 8 * (channel - 1) + d - 1;
    const bool e20 = bit(faults20, b);
    const bool e21 = bit(faults21, b);
    r.statusRed[static_cast<size_t>(d - 1)] = e20;
    r.deviceStatusRed[static_cast<size_t>(d - 1)] = e21;
    // A device with both faults is listed once in the text; the two red flags still tell them
    // apart.
    if (e20 || e21) items << deviceTabCaption(d, tags[static_cast<size_t>(d - 1)]) + QStringLiteral(" Error");
  }
  r.text = items.join(QStringLiteral(", "));
  return r;
}

QString deviceTabCaption(int device, const QString& tag) {
  // A tag of nothing but spaces counts as empty, so the tab shows "Device 2" instead of a blank
  // caption.
  const QString trimmed = tag.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Device %1").arg(device) : trimmed;
}

}  // namespace hart
