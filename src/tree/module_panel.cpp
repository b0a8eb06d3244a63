// The module panel's controls and the rules its handlers follow.
#include "tree/module_panel.h"

#include "device/iec_network_state.h"
#include "device/module_types.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "device/six_point_io.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "formkit/control_arrays.h"
#include "ui/controls.h"
#include "ui/tab_strip.h"

namespace modulepanel {

// Decides what the panel of one module shows and builds that panel. The free functions hold no
// state: they map a module type and its parameter words to tabs, rows, captions, option bits and
// fault texts. ModulePanel builds its fourteen tabs once, registers controls by array name and
// index, binds some of them to point parameters and hands user actions to callbacks. Its
// constructor must build the pages before bindControls, which looks the controls up; later calls
// show, hide, lock or fill what is there. A tab number outside the table gives an empty caption.
QString tabCaption(int tab) {
  static const char* const kCaptions[kTabs] = {"General",    "Advanced",    "Advanced",  "I/O Setup", "I/O Points",
                                                "LCD",        "Advanced",    "Meter Points", "Diagnostic", "Network",
                                                "Transmitter", "Network",   "Advanced",  "Encryption"};
  return tab >= 0 && tab < kTabs ? QString::fromLatin1(kCaptions[tab]) : QString();
}

// The numbers are indexes into tabCaption's table, so type 16 gets General, Advanced, I/O Points,
// Meter Points and Diagnostic. Four tabs share the caption Advanced and differ only by number. Tab
// 0 is in every list, which gives showTabs a tab to fall back on. Tab 13 is in none, so a caller
// that wants it must add it.
std::vector<int> tabsOf(qint16 moduleType) {
  switch (moduleType) {
    case 16: return {0, 1, 4, 7, 8};
    case 19: return {0, 2, 4, 8};
    case 18: return {0, 4, 8};
    case 20: return {0, 5, 6};
    case 23: case 25: case 29: case 31: case 37: return {0, 3, 4};
    case 24: case 26: case 28: case 30: case 33: return {0, 4};
    case 36: return {0, 9, 10};
    case 43: return {0, 11, 12};
    default: return {0};
  }
}

// Only type 27 gets additions; the text of other types passes through. Status 5 has bits 0 and 2
// set and appends applicationText and "Module Point Type Mismatch". applicationText is joined even
// when it is empty, so a caller that can have bit 0 set must supply it.
QString integrityLine(const QString& integrity, qint16 actualType, qint64 status, const QString& applicationText) {
  if (actualType != 27) return integrity;
  QStringList x;
  if (status & 1) x << applicationText;
  if (status & 2) x << QStringLiteral("Module Revision Mismatch");
  if (status & 4) x << QStringLiteral("Module Point Type Mismatch");
  const QString extra = x.join(QStringLiteral(", "));
  // These two returns keep a separator from standing alone at either end when one part is empty.
  if (integrity.isEmpty()) return extra;
  if (extra.isEmpty()) return integrity;
  return integrity + QStringLiteral(", ") + extra;
}

TypeControls typeControls(qint16 type, bool online, bool accessPoint, bool carriesLink) {
  TypeControls c;
  using namespace moduletype;
  // Uninstalling needs a connection, and type 16 and the LCD controller never offer it. The
  // enhanced comm module loses it only while it carries the link, because removing it then would
  // cut the connection in use.
  c.uninstallEnabled = online && type != 16 && type != kLcdController && !(type == kEnhancedComm && carriesLink);
  c.commissionVisible = type == kWirelessHart;
  c.commissionEnabled = type == kWirelessHart && online;
  c.commPortVisible = type == kRs232 || type == kRs485 || type == kModem || type == kEnhancedComm;
  c.configureVisible = type == kNetwork;
  // The network module can be configured offline too, provided it is the access point;
  // commissioning above has no such exception.
  c.configureEnabled = type == kNetwork && (accessPoint || online);
  return c;
}

// Answers which frames and resistor rows the I/O Setup tab shows. nullopt means that the type has
// no I/O setup at all, which differs from a layout with nothing switched on.
std::optional<IoSetupLayout> ioSetupLayout(qint16 type, qint64 ioBits) {
  // An option pair's first button (the analog variant) is on while its bit is clear.
  auto analog = [ioBits](int bit) { return ((static_cast<quint64>(ioBits) >> bit) & 1u) == 0; };
  IoSetupLayout l;
  switch (type) {
    case 23: case 25: {
      const sixpointio::Questions q = sixpointio::questionsOf(ioBits);
      l.frame0 = true;
      l.row5 = q.resistorAi1;
      l.row6 = q.resistorAi2;
      l.frame6 = q.resistorFrame();
      return l;
    }
    case 29:
      l.frame16 = true;
      l.rows16and17 = true;
      // A resistor question applies to an analog channel only. With ioBits 0xFE just bit 0 is
      // clear, so channel 1 alone gets its row.
      for (int i = 0; i < 8; ++i) l.resistor8[static_cast<size_t>(i)] = analog(i);
      // The frame goes when no channel is analog: ioBits 0xFF leaves no true entry and so no empty
      // frame.
      l.frame17 = std::find(l.resistor8.begin(), l.resistor8.end(), true) != l.resistor8.end();
      return l;
    case 31:
      // This type shares frame 16 with type 29 but has six channels and no resistor questions, so
      // the remaining members keep their defaults.
      l.frame16 = true;
      return l;
    case 37:
      l.frame19 = true;
      for (int i = 0; i < 4; ++i) l.resistor4[static_cast<size_t>(i)] = analog(i);
      l.frame20 = std::find(l.resistor4.begin(), l.resistor4.end(), true) != l.resistor4.end();
      return l;
    default:
      return std::nullopt;
  }
}

// Most types show their first k rows. Type 19 leaves k at 0 and sets its rows directly, so the
// loop at the end adds nothing to them.
std::array<bool, kChannelRows> channelRowsShown(qint16 type, qint64 ioBits) {
  std::array<bool, kChannelRows> shown{};
  int k = 0;
  switch (type) {
    case 16: k = 5; break;
    case 18: k = 2; break;
    case 23: k = 7; break;
    case 24: k = 1; break;
    case 25: case 26: case 30: case 31: case 37: k = 6; break;
    case 28: k = 3; break;
    case 29: k = 8; break;
    case 33: k = 4; break;
    case 45: k = 2; break;
    case 19:
      // A sensor that is not installed leaves a gap instead of moving the others up: ioBits 2
      // hides row 0 and shows rows 1, 2 and 3. Row numbers thus keep their meaning for the
      // captions and fault texts.
      shown[0] = (ioBits & 1) != 0;
      shown[1] = (ioBits & 2) != 0;
      shown[2] = shown[3] = true;
      break;
    default: break;
  }
  for (int i = 0; i < k; ++i) shown[static_cast<size_t>(i)] = true;
  return shown;
}

QString IoChannelTypeText(qint32 channelConfig, int channel) {
  static const char* const kDigital[] = {"DI-1", "DI-2", "DO-1", "", "DI-3", "DI-4"};
  static const char* const kAnalog[] = {"AI-1", "AI-2", "AO-1", "DO-2", "PI-1", "PI-2"};
  // A set bit means digital. With channelConfig 0x21, channel 0 reads "DI-1", channel 1 "AI-2" and
  // channel 5 "DI-4". Channel 3 has a text only while its bit is clear. Out-of-range channels give
  // an empty string before either table is indexed.
  if (channel < 0 || channel > 5) return {};
  const bool digital = ((static_cast<quint32>(channelConfig) >> channel) & 1u) != 0;
  return QString::fromLatin1(digital ? kDigital[channel] : kAnalog[channel]);
}

// Types 23 and 25 take their captions from channelConfig; types 29, 31 and 37 take theirs from
// ioBits, and the rest are fixed. nullopt says that the type has no captions, while an empty
// string in the array belongs to a row without one.
std::optional<std::array<QString, kChannelRows>> channelCaptions(qint16 type, qint64 ioBits, qint32 channelConfig) {
  std::array<QString, kChannelRows> c;
  auto numbered = [&](int rows, const char* prefix) {
    for (int i = 0; i < rows; ++i) c[static_cast<size_t>(i)] = QString::fromLatin1(prefix) + QString::number(i + 1);
  };
  auto byBit = [&](int rows, const char* set, const char* clear) {
    for (int i = 0; i < rows; ++i)
      c[static_cast<size_t>(i)] = QString::fromLatin1(((static_cast<quint64>(ioBits) >> i) & 1u) ? set : clear) +
                                  QString::number(i + 1);
  };
  switch (type) {
    case 16: numbered(5, "SYS AI-"); break;
    case 18: c[0] = QStringLiteral("DP"); c[1] = QStringLiteral("SP"); break;
    case 19:
      c[0] = QStringLiteral("P1"); c[1] = QStringLiteral("P2"); c[2] = QStringLiteral("PI-1"); c[3] = QStringLiteral("PI-2");
      break;
    case 24: c[0] = QStringLiteral("RTD"); break;
    case 23: case 25:
      for (int i = 0; i < 6; ++i) c[static_cast<size_t>(i)] = IoChannelTypeText(channelConfig, i);
      if (type == 23) c[6] = QStringLiteral("RTD");
      break;
    case 26: numbered(6, "MVS-"); break;
    case 28: numbered(3, "RTD-"); break;
    case 29: byBit(8, "DI-", "AI-"); break;
    case 30: numbered(6, "DO-"); break;
    // The prefixes follow the bit, the number follows the row: ioBits 2 gives "AO-1", "DO-2",
    // "AO-3" and so on.
    case 31: byBit(6, "DO-", "AO-"); break;
    case 33: numbered(4, "HRT-"); break;
    // The enhanced comm module's two rows are its own, not the captions of the module shown before.
    case 45: numbered(2, "COMM-"); break;
    case 37:
      byBit(4, "DI-", "AI-");
      c[4] = QStringLiteral("DO-1");
      c[5] = QStringLiteral("DO-2");
      break;
    default: return std::nullopt;
  }
  return c;
}

// Captions for the option pairs in frame 16, which types 29 and 31 share. Entry i belongs to
// options 49 + 2 * i and 50 + 2 * i, so the third entry captions options 53 and 54. Other types
// get an empty list.
std::vector<std::pair<QString, QString>> ioTypeOptionCaptions(qint16 type) {
  std::vector<std::pair<QString, QString>> c;
  if (type != 29 && type != 31) return c;
  const bool outputs = type == 31;
  for (int i = 0; i < (outputs ? 6 : 8); ++i) {
    const QString n = QString::number(i + 1);
    c.emplace_back((outputs ? QStringLiteral("AO-") : QStringLiteral("AI-")) + n,
                   (outputs ? QStringLiteral("DO-") : QStringLiteral("DI-")) + n);
  }
  return c;
}

// Point types outside the table give 0, so a caller has to treat 0 as having no entry.
qint16 channelScreen(qint16 pointType) {
  switch (pointType) {
    case 1: return 7;
    case 2: return 8;
    case 3: return 1;
    case 4: return 2;
    case 5: return 19;
    case 40: return 14;
    case 85: return 63;
    default: return 0;
  }
}

// The table that ties each option button to a parameter, a mask and the value under that mask.
// bindControls asks for types 16, 20, 23, 29 and 37 only, as 25 equals 23 and 31 is the first part
// of 29. An option added to 25 or 31 alone would therefore never be bound.
std::vector<OptionBits> optionBindings(qint16 type) {
  std::vector<OptionBits> b;
  // A pair on one bit: the first option with the bit clear, the second with it set.
  auto pair = [&b](int first, int second, int parameter, qint64 mask) {
    b.push_back({first, parameter, mask, 0});
    b.push_back({second, parameter, mask, mask});
  };
  // Options each on one whole value of a parameter under `mask`.
  auto values = [&b](int parameter, qint64 mask, std::initializer_list<std::pair<int, qint64>> options) {
    for (const auto& [option, value] : options) b.push_back({option, parameter, mask, value});
  };
  switch (type) {
    case 16:
      // The order of the two options carries the meaning: 21, "Disabled", stands for a clear bit
      // and 20, "Enabled", for a set one. Swapping them would invert the setting.
      pair(21, 20, 11, 1);   // sleep mode
      pair(23, 22, 11, 2);   // loop output voltage
      pair(24, 25, 11, 4);   // LEDs
      values(12, 255, {{27, 0}, {28, 1}, {26, 2}});  // clock speed
      values(13, 255, {{30, 0}, {29, 1}, {31, 2}});  // scan period
      break;
    case 23: case 25: {
      // The channel rows' options 0 to 5 and 8 to 11 (6 and 7 are the fixed DO-2 row).
      const int channelOptions[] = {0, 2, 4, 8, 10};
      // channelOptions has five entries, so kChannelBits must not hold more than that.
      for (size_t i = 0; i < sixpointio::kChannelBits.size(); ++i)
        pair(channelOptions[i], channelOptions[i] + 1, 11, sixpointio::kChannelBits[i].mask);
      pair(12, 13, 11, sixpointio::kResistorBits[0].mask);
      pair(14, 15, 11, sixpointio::kResistorBits[1].mask);
      // Option 17 is "High" and comes first, so a clear bit means a high pulse level and a set bit
      // a low one. The numbers run against the usual order here.
      pair(17, 16, 11, sixpointio::kPulseLevelBits[0].mask);
      pair(19, 18, 11, sixpointio::kPulseLevelBits[1].mask);
      break;
    }
    case 29: case 31:
      for (int i = 0; i < (type == 29 ? 8 : 6); ++i) pair(49 + 2 * i, 50 + 2 * i, 11, qint64(1) << i);
      // The resistor answers occupy bits 8 to 15, above the channel types in bits 0 to 7. For the
      // third channel, i = 2 gives options 69 and 70 on mask 0x400, and a clear bit means "Yes".
      if (type == 29)
        for (int i = 0; i < 8; ++i) pair(65 + 2 * i, 66 + 2 * i, 11, qint64(1) << (i + 8));
      break;
    case 20:
      pair(37, 36, 11, 1);  // port owner
      pair(35, 32, 11, 2);  // LCD mode
      pair(38, 39, 11, 8);  // power savings
      // These parameters hold the setting itself and not a list position, so 19200 is stored as
      // 19200. The mask covers 16 bits, which is enough for 57600.
      values(12, 65535, {{40, 9600}, {41, 19200}, {34, 38400}, {33, 57600}});  // baud rate
      values(13, 65535, {{47, 1}, {48, 2}});                                  // stop bits
      values(14, 65535, {{45, 7}, {46, 8}});                                  // data bits
      values(15, 65535, {{42, 0}, {43, 1}, {44, 2}});                         // parity
      break;
    case 37:
      for (int i = 0; i < 4; ++i) pair(81 + 2 * i, 82 + 2 * i, 11, qint64(1) << i);
      // The four resistor answers follow the four channel types directly, in bits 4 to 7.
      for (int i = 0; i < 4; ++i) pair(93 + 2 * i, 94 + 2 * i, 11, qint64(1) << (i + 4));
      break;
    default: break;
  }
  return b;
}

// Changes only the bits under the mask of a chosen option and keeps the rest. From value 6, option
// 20 of type 16 gives 7 and option 21 gives 6 again. A group with nothing chosen leaves its bits
// as they were; if two options of one mask were chosen, the later binding would win.
qint64 applyOptions(qint64 value, int parameter, const std::vector<OptionBits>& bindings,
                    const std::function<bool(int)>& chosen) {
  for (const OptionBits& o : bindings)
    if (o.parameter == parameter && chosen(o.option)) value = (value & ~o.mask) | (o.bits & o.mask);
  return value;
}

QString pressureUnitsText(double code) {
  static const char* const kUnits[] = {"PSIG", "PSIA", "InH2O", "kPa", "kPag", "kPaa"};
  // Only whole codes from 1 to 6 are used as an index, so 3 gives "InH2O". 0, 7, 2.5 and NaN fail
  // a comparison and end in the question mark.
  if (code >= 1 && code <= 6 && code == std::floor(code)) return QString::fromLatin1(kUnits[static_cast<int>(code) - 1]);
  return QStringLiteral("?");
}


namespace {
// Boxes 44, 45, 47 and 48 are the words of the join key. A box that should take hexadecimal digits
// has to be listed here to get the typed-key filter.
bool hexBox(int box) { return box == 44 || box == 45 || box == 47 || box == 48 || (box >= 70 && box <= 77); }
bool digitBox(int box) { return box == 55 || box == 57 || box == 67; }
}  // namespace

bool hasOwnKeyFilter(int box) { return hexBox(box) || digitBox(box); }

// There are three outcomes: the key as typed, a changed key, or nullopt for one to swallow. In box
// 44 "a" becomes "A" and "g" is refused; in box 55 "a" is refused as well. Backspace, character 8,
// passes, as does every key in a box without a filter.
std::optional<QChar> filterKey(int box, QChar key) {
  if (!hasOwnKeyFilter(box) || key == QChar(8)) return key;
  if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) return key;
  if (hexBox(box)) {
    if (key >= QLatin1Char('A') && key <= QLatin1Char('F')) return key;
    if (key >= QLatin1Char('a') && key <= QLatin1Char('f')) return key.toUpper();
  }
  return std::nullopt;
}

// The limits go with the box, not with the module type: 43 is the inactivity time in minutes, 49
// and 55 are network IDs, 57 is the radio power and 67 the stale data timeout. nullopt means that
// this table sets no limits.
std::optional<Range> rangeOf(int box) {
  switch (box) {
    case 43: return Range{10, 255};
    case 49: return Range{0, 65535};
    case 55: return Range{0, 254};
    case 57: return Range{0, 27};
    case 67: return Range{10, 3600};
    default: return std::nullopt;
  }
}

QString rangeMessage(const Range& r) {
  return QStringLiteral("Value must be between ") + QString::number(r.low) + QStringLiteral(" and ") +
         QString::number(r.high);
}

// Text that is not a number counts as 0, so a caller that must tell an empty box from a typed 0
// has to look at the text itself.
double boxNumber(const QString& text) {
  // Read as every number the user types: with the user's decimal and group separators.
  double v = 0;
  return rt::isNumeric(text.trimmed(), &v) ? v : 0;
}

// Turns one to eight hexadecimal digits into a signed word with the same 32 bits, and throws a
// type mismatch for anything else. "1F" gives 31 and "FFFFFFFF" gives -1.
qint32 joinKeyWord(const QString& hex) {
  const QString digits = hex.trimmed();
  bool ok = false;
  const quint32 v = digits.toUInt(&ok, 16);
  // toUInt alone would take a plus sign or a 0x prefix in base 16, so both are ruled out here. The
  // length test also refuses longer text that only has leading zeros.
  if (digits.isEmpty() || digits.size() > 8 || !ok || digits.startsWith(QLatin1Char('+')) ||
      digits.startsWith(QLatin1Char('-')) || digits.contains(QLatin1Char('x'), Qt::CaseInsensitive))
    throw rt::Error(rt::kTypeMismatch);
  return static_cast<qint32>(v);
}

ChannelIntegrity channelIntegrity(qint16 type, qint64 status) {
  ChannelIntegrity result;
  auto set = [status](int n) { return ((static_cast<quint64>(status) >> n) & 1u) != 0; };
  static const std::pair<int, const char*> kModuleConditions[] = {{31, "Comm Failure"},
                                                                  {30, "Invalid Module"},
                                                                  {29, "Module Mismatch"},
                                                                  {28, "Boot Mode"},
                                                                  {27, "Module Failure"}};
  // The first condition that is set, from bit 31 down, fills every row and ends the search. Status
  // 0x90000000 has bits 31 and 28 set and reports "Comm Failure" alone, because the order of the
  // table is the order of precedence.
  for (const auto& [bit, text] : kModuleConditions) {
    if (!set(bit)) continue;
    result.texts.fill(QString::fromLatin1(text));
    // addHartDeviceFaults reads this flag and then leaves the rows alone.
    result.wholeModule = true;
    return result;
  }
  // A set bit replaces whatever the row held, so where two bits share a row, the call that comes
  // last wins. A clear bit leaves the row as it is.
  auto put = [&](int bit, int row, const char* text) {
    if (set(bit)) result.texts[static_cast<size_t>(row)] = QString::fromLatin1(text);
  };
  const char* const kRange = "Out of Range";
  switch (type) {
    case 16:
      // The bits run against the rows: bit 7 belongs to row 0 and bit 3 to row 4.
      for (int bit = 7; bit >= 3; --bit) put(bit, 7 - bit, kRange);
      break;
    case 18:
      put(1, 0, kRange);
      put(0, 1, kRange);
      break;
    case 19:
      // A sensor out of range says so over its comm failure.
      put(3, 0, "Comm Failure");
      put(2, 1, "Comm Failure");
      put(1, 0, kRange);
      // These two must follow the comm failures. With status 10, bits 3 and 1 are set: row 0 first
      // gets "Comm Failure" and then "Out of Range".
      put(0, 1, kRange);
      break;
    case 23:
    case 25:
      put(3, 0, kRange);
      put(2, 1, kRange);
      put(1, 2, "Readback Error");
      // The on-board module's RTD is its seventh row.
      if (type == 23) put(0, 6, kRange);
      break;
    case 24:
      put(0, 0, kRange);
      break;
    case 26:
      for (int b = 0; b <= 5; ++b) put(b, b, "Integrity Failure");
      break;
    case 28:
      for (int b = 0; b <= 2; ++b) put(b, b, kRange);
      break;
    case 29:
      for (int b = 0; b <= 7; ++b) put(b, b, kRange);
      break;
    case 30:
      for (int b = 0; b <= 5; ++b) put(b, b, "Relay Failure");
      break;
    case 31:
      for (int b = 0; b <= 5; ++b) put(b, b, "Readback Error");
      break;
    case 33:
      // Each HART channel's four conditions in one text; users know " Field Error" with its space.
      for (int r = 0; r < 4; ++r) {
        QStringList texts;
        // Channel r uses bits r, r + 4, r + 8 and r + 12. Status 0x11 sets bits 0 and 4, so the
        // first row reads "Out of Range, Readback Error".
        if (set(r)) texts << QStringLiteral("Out of Range");
        if (set(r + 4)) texts << QStringLiteral("Readback Error");
        if (set(r + 8)) texts << QStringLiteral("Comm Error");
        if (set(r + 12)) texts << QStringLiteral(" Field Error");
        result.texts[static_cast<size_t>(r)] = texts.join(QStringLiteral(", "));
      }
      break;
    case 37:
      for (int b = 0; b <= 3; ++b) put(b, b, kRange);
      for (int b = 4; b <= 5; ++b) put(b, b, "Relay Failure");
      break;
    default:
      break;
  }
  return result;
}

// Adds the faults of single HART devices to the rows that channelIntegrity has filled, so it has
// to run after it. A condition of the whole module stays the only text.
void addHartDeviceFaults(ChannelIntegrity& rows, qint64 commFaults, qint64 fieldFaults) {
  if (rows.wholeModule) return;
  auto set = [](qint64 v, int n) { return ((static_cast<quint64>(v) >> n) & 1u) != 0; };
  for (int r = 0; r < 4; ++r) {
    QStringList texts;
    if (!rows.texts[static_cast<size_t>(r)].isEmpty()) texts << rows.texts[static_cast<size_t>(r)];
    for (int d = 1; d <= 5; ++d) {
      // Each channel has one byte of the word and its devices the lowest five bits of it. Device 3
      // on the third channel is bit 8 * 2 + 3 - 1 = 18.
      const int bit = 8 * r + d - 1;
      if (set(commFaults, bit)) texts << QStringLiteral("Device %1 Comm Error").arg(d);
      if (set(fieldFaults, bit)) texts << QStringLiteral("Device %1 Field Error").arg(d);
    }
    rows.texts[static_cast<size_t>(r)] = texts.join(QStringLiteral(", "));
  }
}

QString wirelessHartDeviceIntegrity(qint64 n, qint64 status, qint64 commErrors, qint64 fieldErrors) {
  if (n < 1) return {};
  // Each word has one bit for each of 32 devices, counted from 1, so device 5 reads bit 4. A
  // higher number has no bit to read and would make the shift too large, hence the text instead.
  if (n > 32) return QStringLiteral("Not Reported");
  auto set = [n](qint64 v) { return ((static_cast<quint64>(v) >> (n - 1)) & 1u) != 0; };
  // The status bit says the device has a fault; a link that fails says so
  // before a field error, and a device whose status bit alone is set is red without a text.
  if (!set(status)) return {};
  if (set(commErrors)) return QStringLiteral("Comm Error");
  if (set(fieldErrors)) return QStringLiteral("Field Error");
  return {};
}

// Each position in the list names the channel row that its entry belongs to. For type 23 the first
// entry goes to row 6, its RTD. Type 25 has no such row and gives -1 there, which a caller must
// skip before indexing.
std::vector<int> alarmRows(qint16 type) {
  switch (type) {
    case 16: return {4, 3, 2, 1, 0};
    case 18: return {1, 0};
    case 19: return {1, 0, 2, 3};
    case 23: return {6, 0, 1, 2, 3, 4, 5};
    case 24: return {0};
    case 25: return {-1, 0, 1, 2, 3, 4, 5};
    case 26: case 30: case 31: case 37: return {0, 1, 2, 3, 4, 5};
    case 28: return {0, 1, 2};
    case 29: case 45: return {0, 1, 2, 3, 4, 5, 6, 7};
    case 33: return {0, 1, 2, 3};
    default: return {};
  }
}

// nullopt marks a point type without an entry, so no parameter number has to stand for it.
std::optional<qint16> alarmParameterOf(qint16 pointType) {
  switch (pointType) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 16;
    case 4: return 8;
    case 5: return 15;
    default: return std::nullopt;
  }
}

// Gives eight digits whatever the size of the value: 31 becomes "0000001F" and -1 becomes
// "FFFFFFFF". The value goes through a signed integer first because converting a negative double
// straight to an unsigned type is undefined.
QString ConvertDecimalToHexadecimal(double word) {
  // The word as the device holds it: an unsigned 32-bit value, nibble by nibble from the lowest.
  const quint32 v = static_cast<quint32>(static_cast<quint64>(static_cast<qint64>(word)) & 0xFFFFFFFFu);
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  for (int nibble = 0; nibble < 8; ++nibble) text.prepend(QLatin1Char(kDigits[(v >> (4 * nibble)) & 0xFu]));
  return text;
}

int ConvertHexDigitToDecimal(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
  if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
  return 0;
}

// Adds the digits from the right, so "1F" is 15 * 1 + 1 * 16 = 31. The sum is a double and stays
// positive for "FFFFFFFF", unlike the signed word from joinKeyWord. Characters that are not
// hexadecimal count as 0, so text is to be checked beforehand.
double ConvertHexadecimalToDecimal(const QString& text) {
  double sum = 0;
  double weight = 1;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    sum += ConvertHexDigitToDecimal(text.at(i)) * weight;
    weight *= 16;
  }
  return sum;
}

// Empty text is accepted, since KeyWordValidator uses this test while the user types and a box
// must be clearable. An empty word is therefore a separate case, which keyWordMessage words
// differently.
bool isKeyWordText(const QString& text) {
  if (text.size() > 8) return false;
  for (QChar c : text)
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')) &&
        !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
      return false;
  return true;
}

// Packs three values into one word: ID 5 on channel 3 gives 5 + 3 * 256 = 773, plus the encryption
// bits of the old value. Addition replaces no bits, so the ID must stay below 256 or it would
// raise the channel.
qint32 radioNetworkValue(const QString& idText, int channel, qint64 encryptionBits) {
  return static_cast<qint32>(rt::roundHalfEven(boxNumber(idText))) + 256 * channel +
         static_cast<qint32>(encryptionBits & kEncryptionBits);
}

QString keyWordMessage(const QString& what, int word, const QString& text) {
  // word counts from 0 but the message counts from 1.
  const QString number = QString::number(word + 1);
  if (text.trimmed().isEmpty())
    return QStringLiteral("Word %1 of the %2 is empty: type 1 to 8 hexadecimal digits (0-9, A-F).").arg(number, what);
  return QStringLiteral("Word %1 of the %2 is not a hexadecimal word: type 1 to 8 hexadecimal digits (0-9, A-F).")
      .arg(number, what);
}

// Only these four exact texts change. Any other text, one with blanks around it included, comes
// back as it was.
QString normaliseRate(const QString& text) {
  if (text == QLatin1String("9601")) return QStringLiteral("9600");
  if (text == QLatin1String("19201")) return QStringLiteral("19200");
  if (text == QLatin1String("38401")) return QStringLiteral("38400");
  if (text == QLatin1String("57601")) return QStringLiteral("57600");
  return text;
}

const char* const kNetworkSizeMessage =
    "Network size cannot be changed to 12 devices because there\r\nare currently commissioned devices between 14 and 24.";

// Looks at the last entry only, so the list must be in ascending order: 3, 12 allows the change
// and 3, 14 does not. A null or empty list counts as no commissioned devices and allows it too.
bool twelveDevicesAllowed(const QList<qint16>* commissioned) {
  return !commissioned || commissioned->isEmpty() || commissioned->last() < 14;
}

EncryptionType encryptionTypeOf(qint64 v) {
  const bool b17 = (v >> 17) & 1;
  const bool b16 = (v >> 16) & 1;
  // Both bits together are a state of their own and have to be tested first, or 0x30000 would be
  // reported as "256 Bit". The third member holds the type's bits at their place in the word,
  // ready to be combined with other fields.
  if (b17 && b16) return {3, QStringLiteral("Not Configured"), qint64(3) << 16};
  if (b17) return {2, QStringLiteral("256 Bit"), qint64(1) << 17};
  if (b16) return {1, QStringLiteral("128 Bit"), qint64(1) << 16};
  return {0, QStringLiteral("None"), 0};
}


WirelessHartStatus wirelessHartStatusOf(qint64 stateWord) {
  const iecmodule::NetworkState state = iecmodule::networkStateOf(stateWord);
  return {state.text, state.failed};
}

}  // namespace modulepanel

namespace {

// Moves the widgets into a new row from left to right, whatever parent they were created with, and
// the stretch at the end keeps them at the left. The row becomes their owner.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : widgets) {
    x->setParent(w);
    h->addWidget(x);
  }
  h->addStretch(1);
  return w;
}

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// A status column's label: its colour is drawn only while it is highlighted.
QLabel* statusLabel(QLabel* l, const QColor& colour) {
  l->setMinimumWidth(110);
  l->setMaximumWidth(260);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, colour);
  pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
  l->setPalette(pal);
  l->setAutoFillBackground(false);
  return l;
}

}  // namespace

QPushButton* ModulePanel::addButton(int index, const QString& caption, QWidget* parent) {
  QPushButton* b = add<ui::CommandButton>(QStringLiteral("cmdButton"), index).pushButton();
  b->setParent(parent);
  b->setText(caption);
  b->setObjectName(QStringLiteral("cmdButton") + QString::number(index));
  buttons_[index] = b;
  // The callback is looked up at the click, so ButtonClick may be set after the panel is built;
  // until then a click does nothing. The captured index is what tells buttons with equal captions
  // apart.
  QObject::connect(b, &QPushButton::clicked, this, [this, index] {
    if (ButtonClick) ButtonClick(index);
  });
  return b;
}

// A maxLength of 0 or less means no limit. Given lengths are also kept in ownLengths_, from which
// keepOwnLengths restores them.
QLineEdit* ModulePanel::addBox(int index, QWidget* parent, int maxLength) {
  ui::TextBox& box = add<ui::TextBox>(QStringLiteral("TextBox"), index);
  QLineEdit* e = box.lineEdit();
  e->setParent(parent);
  e->setObjectName(QStringLiteral("TextBox") + QString::number(index));
  if (maxLength > 0) {
    box.setMaxLength(maxLength);
    ownLengths_[index] = maxLength;
  }
  e->setMaximumWidth(maxLength > 0 && maxLength <= 3 ? 50 : 90);
  boxes_[index] = e;
  // The filter drives the key check, the selection on entry and the validation on leaving; an edit
  // without it, or missing from boxes_, gets none of them.
  e->installEventFilter(this);
  // textChanged fires for text set by the program as well as for typing, so a TextChange handler
  // also runs while values are loaded.
  QObject::connect(e, &QLineEdit::textChanged, this, [this, index] {
    if (TextChange) TextChange(index);
  });
  return e;
}

QLineEdit* ModulePanel::addDisplayBox(int index, QWidget* parent, int width) {
  QLineEdit* e = addBox(index, parent);
  lockBox(index, true);
  // Without focus the box never reaches the select and validate steps of eventFilter. It still is
  // a normal entry of boxes_ and can be bound to a parameter.
  e->setFocusPolicy(Qt::NoFocus);
  e->setMaximumWidth(width);
  e->setMinimumWidth(width);
  return e;
}

QRadioButton* ModulePanel::addOption(int index, const QString& caption, QWidget* parent) {
  QRadioButton* o = add<ui::OptionButton>(QStringLiteral("OptionButton"), index).radioButton();
  o->setParent(parent);
  o->setText(caption);
  // Each group's buttons exclude each other as they sit together: the form's
  // option button keeps that itself, so that a load can also turn every one off.
  o->setObjectName(QStringLiteral("OptionButton") + QString::number(index));
  options_[index] = o;
  // clicked comes from a user's choice and not from a state set by the program, so loading a
  // module does not run OptionClick.
  QObject::connect(o, &QRadioButton::clicked, this, [this, index] {
    if (OptionClick) OptionClick(index);
  });
  return o;
}

QLabel* ModulePanel::arrayLabel(const QString& name, int index, const QString& caption, QWidget* parent) {
  ui::Label& label = add<ui::Label>(name, index);
  QLabel* l = label.label();
  l->setParent(parent);
  label.setCaption(caption);
  // For a single label the index is -1, which would end up in this name; such callers set the
  // plain name again afterwards.
  l->setObjectName(name + QString::number(index));
  return l;
}

QLabel* ModulePanel::addLabel(int index, const QString& caption, QWidget* parent) {
  QLabel* l = arrayLabel(QStringLiteral("Label"), index, caption, parent);
  labels_[index] = l;
  return l;
}

QLabel* ModulePanel::addLabel2(int index, const QString& caption, QWidget* parent) {
  QLabel* l = arrayLabel(QStringLiteral("Label2"), index, caption, parent);
  // The underscore keeps the names apart: Label2 with index 0 would otherwise be called "Label20",
  // just like Label with index 20.
  l->setObjectName(QStringLiteral("Label2_") + QString::number(index));
  labels2_[index] = l;
  return l;
}

QWidget* ModulePanel::optionPair(int group, const QString& text, int first, const QString& firstCaption, int second,
                                 const QString& secondCaption, QWidget* parent) {
  // Each pair is a row of its own: its two buttons exclude each other only.
  // A named row is the frame frGroup of its number, which the refresh shows or hides.
  QWidget* w = group >= 0 ? rowFrame(QStringLiteral("frGroup"), group, parent) : new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  // A pair without a name of its own takes no room for one.
  if (!text.isEmpty()) {
    auto* l = new QLabel(text, w);
    l->setMinimumWidth(48);
    h->addWidget(l);
  }
  // The first option stands left and is the one optionBindings ties to the clear bit, for each
  // pair that is bound. Pass the numbers in the order used there.
  h->addWidget(addOption(first, firstCaption, w));
  h->addWidget(addOption(second, secondCaption, w));
  h->addStretch(1);
  // Only rows with a group number can be hidden on their own; those with -1 go with their frame.
  if (group >= 0) groups_[group] = w;
  return w;
}

QWidget* ModulePanel::rowFrame(const QString& name, int index, QWidget* parent) {
  ui::Frame& frame = add<ui::Frame>(name, index);
  QGroupBox* box = frame.groupBox();
  box->setParent(parent);
  box->setTitle(QString());
  borderless(frame);
  // A row takes no room beyond its controls': it lines up with the plain rows beside it.
  box->setStyleSheet(QStringLiteral("QGroupBox#borderless { border: none; margin: 0px; padding: 0px; }"));
  box->setContentsMargins(0, 0, 0, 0);
  // The frame's name stays the one its border style goes by.
  return box;
}

QGroupBox* ModulePanel::namedFrame(const QString& name, int index, const QString& caption, QWidget* parent) {
  QGroupBox* f = add<ui::Frame>(name, index).groupBox();
  f->setParent(parent);
  f->setTitle(caption);
  // A negative index marks a single frame outside any array, whose name gets no number.
  f->setObjectName(index < 0 ? name : name + QString::number(index));
  return f;
}

QGroupBox* ModulePanel::addFrame(int index, const QString& caption, QWidget* parent) {
  QGroupBox* f = namedFrame(QStringLiteral("Frame"), index, caption, parent);
  frames_[index] = f;
  return f;
}

QGroupBox* ModulePanel::optionGroup(const QString& caption, std::initializer_list<std::pair<int, const char*>> items,
                                    QWidget* parent) {
  auto* g = new QGroupBox(caption, parent);
  auto* v = new QVBoxLayout(g);
  // The buttons share the box as parent, which makes them one exclusive group. Their order here is
  // only the order on screen; the index ties a button to its value.
  for (const auto& [index, text] : items) v->addWidget(addOption(index, QString::fromLatin1(text), g));
  return g;
}

ModulePanel::ModulePanel(QWidget* parent) : BoundForm(QStringLiteral("frModuleInfo"), kModulePointType) {
  setParent(parent);
  // The form's own area holds the panel: its tabs, the status line and the buttons below them.
  QGridLayout* outer = formLayout();
  ui::TabStrip& strip = add<ui::TabStrip>(controlarray::kTabControl, 0);
  tabs_ = strip.tabWidget();
  tabs_->setObjectName(QStringLiteral("SSTab0"));
  // Above the tabs, the caption of the module shown: its type and the slot's name.
  selected_ = arrayLabel(QStringLiteral("lbSelectedModule"), -1, QString(), this);
  selected_->setObjectName(QStringLiteral("lbSelectedModule"));
  QFont bold = selected_->font();
  bold.setBold(true);
  selected_->setFont(bold);
  outer->addWidget(selected_, 0, 0, 1, -1);
  outer->addWidget(tabs_, 1, 0, 1, -1);
  for (int t = 0; t < modulepanel::kTabs; ++t) {
    // Each tab holds one frame, frTab of the tab's number, which the auto scan disables.
    const int tab = strip.addTab(modulepanel::tabCaption(t));
    beginIn(&strip, tab);
    ui::Frame& frame = add<ui::Frame>(QStringLiteral("frTab"), t);
    borderless(frame);
    place(frame);
    end();
    strip.page(tab)->layout()->setContentsMargins(0, 0, 0, 0);
    // The frame keeps the name its border style goes by.
    pages_.push_back(frame.groupBox());
  }
  buildGeneralPage(pages_[0]);
  buildCpuPage(pages_[1]);
  buildSensorPage(pages_[2]);
  buildIoSetupPage(pages_[3]);
  buildIoPointsPage(pages_[4]);
  buildLcdPage(pages_[5]);
  buildLcdAdvancedPage(pages_[6]);
  buildMeterPointsPage(pages_[7]);
  buildDiagnosticPage(pages_[8]);
  buildWirelessHartPage(pages_[9]);
  // The Transmitter tab holds the tree window's device grid (holdDeviceGrid).
  new QVBoxLayout(pages_[10]);
  buildRadioNetworkPage(pages_[11]);
  buildRadioAdvancedPage(pages_[12]);
  buildEncryptionPage(pages_[13]);
  buildButtonRow(outer);
  // Needs every page to be built, because it fetches each control by array name and index.
  bindControls();
  // Connected after the pages are built, so that tabs added above do not start a fit on unfinished
  // pages.
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { fitToCurrentTab(); });
  showTabs({0});
}

void ModulePanel::bindControls() {
  // The boxes that show a parameter of the module point as it is.
  // The IEC 62591 module's network ID and the four words of its join key
  // (hidden: the key shows as hexadecimal words), and the network radio
  // module's network word (hidden), radio power and stale data timeout.
  static const std::pair<int, int> kBoxes[] = {{6, 2},   {3, 3},   {1, 4},   {4, 5},   {2, 6},   {29, 28}, {30, 29},
                                               {41, 20}, {9, 17},  {12, 18}, {13, 19}, {14, 20}, {15, 21},
                                               {16, 17}, {17, 18}, {18, 20}, {19, 21}, {21, 26}, {22, 27}, {49, 11},
                                               {51, 12}, {52, 13}, {53, 14}, {54, 22}, {56, 11}, {57, 14}, {67, 24}};
  // Several boxes share a parameter because module kinds use the same number for different things:
  // parameter 17 feeds box 9 in the CPU frame and box 16 in the PIM frame. A box missing from the
  // list, such as 43, must be filled and read by other means.
  for (const auto& [box, parameter] : kBoxes)
    bindControl(control(QStringLiteral("TextBox"), box), Bind(parameter));
  // The network radio module's access point and time sync bits, and its network size.
  bindControl(control(QStringLiteral("CheckBox"), 0), Bits{12, 1, 1});
  // Each entry is an option with its parameter, mask and value. Time sync is inverted: option 103,
  // "Enabled", stands for a clear bit of parameter 12 and 104 for a set one.
  static const std::pair<int, Bits> kRadioOptions[] = {
      {103, {12, 2, 0}}, {104, {12, 2, 2}}, {101, {13, 1, 0}}, {102, {13, 1, 1}}};
  for (const auto& [option, bits] : kRadioOptions) bindControl(control(QStringLiteral("OptionButton"), option), bits);
  // The options on the module's bits, of every module kind that has them.
  for (qint16 type : {16, 20, 23, 29, 37})
    for (const modulepanel::OptionBits& o : modulepanel::optionBindings(type))
      bindControl(control(QStringLiteral("OptionButton"), o.option),
                  Bits{o.parameter, static_cast<int>(o.mask), static_cast<int>(o.bits)});
}

qint16 ModulePanel::slot() const { return formDef.PointNumber; }

// Only points the form at another slot; no value is read or shown by this step itself.
void ModulePanel::showSlot(qint16 slot) {
  formDef.PointType = kModulePointType;
  formDef.PointNumber = slot;
}

void ModulePanel::setOption(int i, bool on) { control<ui::OptionButton>(QStringLiteral("OptionButton"), i).setValue(on); }

void ModulePanel::setCheckBox(int i, bool on) { control<ui::CheckBox>(QStringLiteral("CheckBox"), i).setValue(on ? 1 : 0); }

// Puts back the lengths given to addBox, such as 3 for box 55 and 5 for box 49. Boxes built
// without a length are left alone.
void ModulePanel::keepOwnLengths() {
  for (const auto& [index, length] : ownLengths_)
    control<ui::TextBox>(QStringLiteral("TextBox"), index).setMaxLength(length);
}

void ModulePanel::PreSaveFormData() {
  // The hook returns nothing, so a refusal has to leave as an exception. Without a PreSave
  // callback the save goes ahead.
  if (PreSave && !PreSave()) throw SaveRefused{};
}

// Locking notes what it changed, and unlocking undoes just that, so display boxes stay locked
// afterwards. A second lock finds nothing left to change and adds no entries, so one unlock is
// enough for both.
void ModulePanel::lockEdits(bool lock) {
  if (!lock) {
    for (int index : lockedBoxes_) lockBox(index, false);
    // A QPointer turns null when its widget is deleted, so a control that went away during the
    // lock is skipped.
    for (const QPointer<QWidget>& w : lockedControls_)
      if (w) w->setEnabled(true);
    lockedBoxes_.clear();
    lockedControls_.clear();
    return;
  }
  for (const auto& [index, box] : boxes_)
    if (!box->isReadOnly()) {
      lockBox(index, true);
      lockedBoxes_.push_back(index);
    }
  std::vector<QWidget*> controls;
  for (const auto& [index, option] : options_) controls.push_back(option);
  controls.push_back(CheckBox(0));
  controls.push_back(Combo1());
  // isEnabled is also false below a disabled parent. Such a control is not noted here, and the
  // unlock will not touch it.
  for (QWidget* w : controls)
    if (w && w->isEnabled()) {
      w->setEnabled(false);
      lockedControls_.emplace_back(w);
    }
}

void ModulePanel::holdDeviceGrid(QWidget* grid) {
  QLayout* l = pages_[10]->layout();
  // A grid that is already on the page is left alone, so repeated calls do not add it to the
  // layout twice.
  if (!grid || grid->parentWidget() == pages_[10]) return;
  grid->setParent(pages_[10]);
  l->addWidget(grid);
  // setParent hides a widget that moves to a new parent, so it has to be shown again. From then on
  // the page owns the grid.
  grid->show();
}

// boxes gives the text box index for each caption in order, so on the General tab the third entry,
// box 6, is the description. The result is the next free grid row.
int ModulePanel::addIdentityRows(QGridLayout* g, QWidget* p, const std::array<int, 10>& boxes, bool general) {
  // A module's identity: the same ten captions on the General and the LCD tab.
  static const char* const kCaptions[] = {"Installed Module :", "Actual Module :", "Description :", "Integrity :",
                                          "Part Number :",      "Serial Number :", "Revision :",    "Build Date :",
                                          "Boot Revision :",    "Boot Build Date :"};
  static const int kWidths[] = {200, 200, 200, 320, 160, 160, 160, 160, 160, 160};
  for (int r = 0; r < 10; ++r) {
    const QString text = QString::fromLatin1(kCaptions[r]);
    // The General tab's build date has a caption the DVS hides, and its description is edited.
    g->addWidget(general && r == 7 ? addLabel(5, text, p) : caption(text, p), r, 0);
    QLineEdit* e = general && r == 2 ? addBox(boxes[r], p, 20) : addDisplayBox(boxes[r], p, kWidths[r]);
    // addBox limits a box with room for 20 characters to 90 pixels, so the description is widened
    // to match the rows around it.
    if (general && r == 2) e->setMaximumWidth(kWidths[r]);
    g->addWidget(e, r, 1);
  }
  return 10;
}

void ModulePanel::buildGeneralPage(QWidget* p) {
  // The module's identity, its integrity and the actions that apply to its type.
  auto* g = new QGridLayout(p);
  int r = addIdentityRows(g, p, {0, 5, 6, 8, 1, 2, 3, 4, 29, 30}, true);
  commPort_ = namedFrame(QStringLiteral("frCommPortCfg"), -1, QStringLiteral("Comm Port Configuration"), p);
  auto* ch = new QHBoxLayout(commPort_);
  ch->addWidget(addButton(13, QStringLiteral("..."), commPort_));
  ch->addStretch(1);
  g->addWidget(commPort_, r++, 0, 1, 2);
  g->addWidget(row(p, {addButton(1, QStringLiteral("Uninstall"), p), addButton(14, QStringLiteral("Commission"), p),
                       addButton(15, QStringLiteral("Configure"), p)}),
               r++, 0, 1, 2);
  g->setColumnStretch(2, 1);
  // r is now the first unused row; giving it the spare height keeps the rows above together at the
  // top.
  g->setRowStretch(r, 1);
}

void ModulePanel::buildCpuPage(QWidget* p) {
  // The CPU's settings, each an option group on bits of its parameters.
  auto* g = new QGridLayout(p);
  // The buttons stand in order of time while their values do not depend on that: optionBindings
  // gives 30, 29 and 31 the values 0, 1 and 2.
  g->addWidget(optionGroup(QStringLiteral("Scan Period (I/O, PID, FST)"), {{30, "50 ms"}, {29, "100 ms"}, {31, "1000 ms"}}, p),
               0, 0);
  g->addWidget(
      optionGroup(QStringLiteral("Clock Speed"), {{27, "3.6864 MHz"}, {28, "14.7456 MHz"}, {26, "29.4912 MHz"}}, p), 0, 1);
  g->addWidget(optionGroup(QStringLiteral("LED Control"), {{24, "LEDs On"}, {25, "LEDs Off"}}, p), 0, 2);
  g->addWidget(optionGroup(QStringLiteral("Loop Output Voltage"), {{23, "24 volts"}, {22, "10 volts"}}, p), 1, 0);
  g->addWidget(optionGroup(QStringLiteral("Sleep Mode"), {{21, "Disabled"}, {20, "Enabled"}}, p), 1, 1);
  g->setColumnStretch(3, 1);
  g->setRowStretch(2, 1);
}

void ModulePanel::buildSensorPage(QWidget* p) {
  // The integral PIM's pressure sensors, each with its uninstall.
  auto* v = new QVBoxLayout(p);
  auto* frame = new QGroupBox(QStringLiteral("Pressure Sensors"), p);
  auto* g = new QGridLayout(frame);
  for (int i = 0; i < 2; ++i) {
    g->addWidget(caption(i == 0 ? QStringLiteral("P1 :") : QStringLiteral("P2 :"), frame), i, 0);
    // Boxes 25 and 26 are not among those bindControls ties to a parameter, so their text has to
    // be set from outside.
    g->addWidget(addDisplayBox(25 + i, frame, 120), i, 1);
    QPushButton* b = add<ui::CommandButton>(QStringLiteral("cmdUninstallSensor"), i).pushButton();
    b->setParent(frame);
    b->setText(i == 0 ? QStringLiteral("Uninstall  P1") : QStringLiteral("Uninstall  P2"));
    b->setObjectName(QStringLiteral("cmdUninstallSensor") + QString::number(i));
    sensorButtons_[i] = b;
    QObject::connect(b, &QPushButton::clicked, this, [this, i] {
      if (UninstallSensorClick) UninstallSensorClick(i);
    });
    g->addWidget(b, i, 2);
  }
  g->setColumnStretch(3, 1);
  v->addWidget(frame);
  v->addStretch(1);
}

void ModulePanel::buildIoSetupPage(QWidget* p) {
  // One I/O type group per module kind, with its resistor questions; the refresh shows the module's.
  auto* v = new QVBoxLayout(p);
  auto* top = new QWidget(p);
  auto* th = new QHBoxLayout(top);
  th->setContentsMargins(0, 0, 0, 0);
  v->addWidget(top);
  // Six-point I/O.
  QGroupBox* f0 = addFrame(0, QStringLiteral("I/O Type"), top);
  auto* v0 = new QVBoxLayout(f0);
  v0->addWidget(optionPair(-1, QString(), 0, QStringLiteral("AI-1"), 1, QStringLiteral("DI-1"), f0));
  v0->addWidget(optionPair(-1, QString(), 2, QStringLiteral("AI-2"), 3, QStringLiteral("DI-2"), f0));
  v0->addWidget(optionPair(-1, QString(), 4, QStringLiteral("AO-1"), 5, QStringLiteral("DO-1"), f0));
  QWidget* fixed = optionPair(-1, QString(), 6, QStringLiteral("DO-2"), 7, QStringLiteral("dummy"), f0);
  // DO-2 has no analog variant: its button is on and cannot be changed, and its partner is only a
  // hidden filler. Neither has an entry in optionBindings.
  OptionButton(6)->setChecked(true);
  OptionButton(6)->setEnabled(false);
  OptionButton(7)->hide();
  v0->addWidget(fixed);
  v0->addWidget(optionPair(-1, QString(), 8, QStringLiteral("PI-1"), 9, QStringLiteral("DI-3"), f0));
  v0->addWidget(optionPair(-1, QString(), 10, QStringLiteral("PI-2"), 11, QStringLiteral("DI-4"), f0));
  th->addWidget(f0);
  QGroupBox* f6 = addFrame(6, QStringLiteral("250 Ohm Resistor Installed"), top);
  auto* v6 = new QVBoxLayout(f6);
  // Groups 5 and 6 match row5 and row6 of ioSetupLayout, so each question can go when its channel
  // is not analog.
  v6->addWidget(optionPair(5, QStringLiteral("AI-1"), 12, QStringLiteral("Yes"), 13, QStringLiteral("No"), f6));
  v6->addWidget(optionPair(6, QStringLiteral("AI-2"), 14, QStringLiteral("Yes"), 15, QStringLiteral("No"), f6));
  v6->addStretch(1);
  th->addWidget(f6);
  QGroupBox* f9 = addFrame(9, QStringLiteral("PI Level"), top);
  auto* v9 = new QVBoxLayout(f9);
  v9->addWidget(optionPair(-1, QStringLiteral("PI-1"), 17, QStringLiteral("High"), 16, QStringLiteral("Low"), f9));
  v9->addWidget(optionPair(-1, QStringLiteral("PI-2"), 19, QStringLiteral("High"), 18, QStringLiteral("Low"), f9));
  v9->addStretch(1);
  th->addWidget(f9);
  // Eight channels (also the six-point AO/DO module's, re-captioned by the refresh).
  QGroupBox* f16 = addFrame(16, QStringLiteral("I/O Type"), top);
  auto* v16 = new QVBoxLayout(f16);
  // Only the last two rows get a group, 10 + 6 = 16 and 10 + 7 = 17. A module with six channels
  // can then hide them while the first six stay.
  for (int i = 0; i < 8; ++i) {
    const QString n = QString::number(i + 1);
    v16->addWidget(optionPair(i >= 6 ? 10 + i : -1, QString(), 49 + 2 * i, QStringLiteral("AI-") + n, 50 + 2 * i,
                              QStringLiteral("DI-") + n, f16));
  }
  th->addWidget(f16);
  QGroupBox* f17 = addFrame(17, QStringLiteral("250 Ohm Resistor Installed"), top);
  auto* v17 = new QVBoxLayout(f17);
  // Each channel has its own group, 18 to 25, and its own pair of options from 65 and 66 up to 79
  // and 80. optionBindings computes the same numbers, so both places must change together.
  for (int i = 0; i < 8; ++i)
    v17->addWidget(optionPair(18 + i, QStringLiteral("AI-") + QString::number(i + 1), 65 + 2 * i, QStringLiteral("Yes"),
                              66 + 2 * i, QStringLiteral("No"), f17));
  // The resistor rows stand together at the top, as the other resistor frames' do.
  v17->addStretch(1);
  th->addWidget(f17);
  // Four channels and two outputs (the wellhead/tank module).
  QGroupBox* f19 = addFrame(19, QStringLiteral("I/O Type"), top);
  auto* v19 = new QVBoxLayout(f19);
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    v19->addWidget(optionPair(-1, QString(), 81 + 2 * i, QStringLiteral("AI-") + n, 82 + 2 * i, QStringLiteral("DI-") + n, f19));
  }
  for (int i = 0; i < 2; ++i) {
    QWidget* w = optionPair(-1, QString(), 89 + 2 * i, QStringLiteral("DO-") + QString::number(i + 1), 90 + 2 * i,
                            QStringLiteral("n/a"), f19);
    // An output has no other type to choose, so the real option is on and both are disabled.
    // Options 89 to 92 are tied to no bits.
    OptionButton(89 + 2 * i)->setChecked(true);
    OptionButton(89 + 2 * i)->setEnabled(false);
    OptionButton(90 + 2 * i)->setEnabled(false);
    v19->addWidget(w);
  }
  th->addWidget(f19);
  QGroupBox* f20 = addFrame(20, QStringLiteral("250 Ohm Resistor Installed"), top);
  auto* v20 = new QVBoxLayout(f20);
  // Groups 32 to 35 hold options 93 to 100, which optionBindings puts on bits 4 to 7.
  for (int i = 0; i < 4; ++i)
    v20->addWidget(optionPair(32 + i, QStringLiteral("AI-") + QString::number(i + 1), 93 + 2 * i, QStringLiteral("Yes"),
                              94 + 2 * i, QStringLiteral("No"), f20));
  v20->addStretch(1);
  th->addWidget(f20);
  th->addStretch(1);
  v->addStretch(1);
}

void ModulePanel::buildIoPointsPage(QWidget* p) {
  // A row per channel: what it is, the tag of its point and the point's form.
  auto* g = new QGridLayout(p);
  g->addWidget(caption(QStringLiteral("POINT"), p), 0, 0);
  g->addWidget(caption(QStringLiteral("TAG"), p), 0, 1);
  g->addWidget(caption(QStringLiteral("CONFIGURATION"), p), 0, 2);
  static const char* const kDesign[] = {"AI-1/DI-1", "AI-2/DI-2", "AO-1/DO-1", "DO-2",
                                        "PI-1/DI-3", "PI-2/DI-4", "RTD",       "PI-2/DI-4"};
  // The row count must not exceed eight: kDesign has eight texts, and the buttons take the indexes
  // from 4 on, so a ninth row would claim 12, the index of Auto Scan.
  for (int r = 0; r < modulepanel::kChannelRows; ++r) {
    QLabel* type = arrayLabel(QStringLiteral("lbIoType"), r, QString::fromLatin1(kDesign[r]), p);
    type->setMinimumWidth(80);
    QLabel* tag = arrayLabel(QStringLiteral("lbIoTag"), r, QStringLiteral("MMMMMMMMMM"), p);
    tag->setMinimumWidth(110);
    ioTypes_.push_back(type);
    ioTags_.push_back(tag);
    g->addWidget(type, r + 1, 0);
    g->addWidget(tag, r + 1, 1);
    g->addWidget(addButton(4 + r, QStringLiteral("..."), p), r + 1, 2, Qt::AlignLeft);
    QLabel* integrity = statusLabel(arrayLabel(QStringLiteral("lbIoIntegrity"), r, QString(), p), QColor(255, 0, 0));
    QLabel* alarm = statusLabel(arrayLabel(QStringLiteral("lbIoAlarm"), r, QString(), p), QColor(255, 255, 0));
    ioIntegrity_.push_back(integrity);
    ioAlarms_.push_back(alarm);
    g->addWidget(integrity, r + 1, 3);
    g->addWidget(alarm, r + 1, 4);
  }
  g->addWidget(caption(QStringLiteral("INTEGRITY"), p), 0, 3);
  g->addWidget(caption(QStringLiteral("ALARMS"), p), 0, 4);
  // The module's own condition below its channels.
  g->addWidget(addLabel(35, QStringLiteral("Integrity :"), p), modulepanel::kChannelRows + 1, 0);
  g->addWidget(addDisplayBox(42, p, 220), modulepanel::kChannelRows + 1, 1, 1, 3);
  g->setHorizontalSpacing(12);
  g->setColumnStretch(5, 1);
}

void ModulePanel::buildLcdPage(QWidget* p) {
  // The LCD's own identity, as the General tab gives a module's.
  auto* g = new QGridLayout(p);
  // With false as the last argument the description is for display only. None of these ten boxes
  // is bound, so the LCD's identity has to be written into them by other code.
  const int r = addIdentityRows(g, p, {32, 37, 38, 39, 33, 34, 35, 36, 40, 31}, false);
  g->setColumnStretch(2, 1);
  g->setRowStretch(r, 1);
}

void ModulePanel::buildLcdAdvancedPage(QWidget* p) {
  // The display's inactivity time, then the settings of the port the LCD runs on.
  auto* v = new QVBoxLayout(p);
  QGroupBox* frame = addFrame(18, QStringLiteral("Inactivity Time"), p);
  auto* h = new QHBoxLayout(frame);
  // The box has no length limit of its own; rangeOf gives the limits, 10 to 255 minutes.
  h->addWidget(addBox(43, frame));
  h->addWidget(new QLabel(QStringLiteral("Minutes"), frame));
  h->addStretch(1);
  v->addWidget(frame);
  QGroupBox* port = addFrame(12, QString(), p);
  auto* g = new QGridLayout(port);
  // Options within a box are listed for the reader; here 37, "LCD Master", is the clear bit and 36
  // the set one.
  g->addWidget(optionGroup(QStringLiteral("&Port Owner"), {{37, "LCD Master"}, {36, "Kiv/Modbus Slave"}}, port), 0, 0);
  g->addWidget(optionGroup(QStringLiteral("&LCD Mode"), {{35, "Normal"}, {32, "BLM"}}, port), 0, 1);
  g->addWidget(optionGroup(QStringLiteral("&Power Savings Mode"), {{38, "Normal"}, {39, "Low Power"}}, port), 0, 2);
  g->addWidget(
      optionGroup(QStringLiteral("&Baud Rate"), {{40, "9600"}, {41, "19.2 K"}, {34, "38.4 K"}, {33, "57.6 K"}}, port),
      1, 0);
  g->addWidget(optionGroup(QStringLiteral("&Stop Bits"), {{47, "1"}, {48, "2"}}, port), 1, 1);
  g->addWidget(optionGroup(QStringLiteral("&Data Bits"), {{45, "7"}, {46, "8"}}, port), 1, 2);
  g->addWidget(optionGroup(QStringLiteral("Pa&rity"), {{42, "None"}, {43, "Even"}, {44, "Odd"}}, port), 1, 3);
  auto* counter = new QLabel(QStringLiteral("Valid &Receive Counter :"), port);
  counter->setBuddy(addDisplayBox(41, port, 90));
  // TextBox(41) finds the box that the line above has just created, so these two lines cannot
  // change places.
  g->addWidget(row(port, {counter, TextBox(41)}), 2, 0, 1, 4);
  v->addWidget(port);
  v->addStretch(1);
}

void ModulePanel::buildMeterPointsPage(QWidget* p) {
  // A row per meter with its tag and the meter's form.
  auto* g = new QGridLayout(p);
  g->addWidget(caption(QStringLiteral("METER"), p), 0, 0);
  g->addWidget(caption(QStringLiteral("TAG"), p), 0, 1);
  g->addWidget(caption(QStringLiteral("CONFIGURATION"), p), 0, 2);
  // Meter buttons start at 21, and 25 is "Clear Imports and Exports", so there is room for four
  // rows before the indexes collide.
  for (int r = 0; r < modulepanel::kMeterRows; ++r) {
    QLabel* number = arrayLabel(QStringLiteral("lbMeterNumber"), r, QString::number(r + 1), p);
    QLabel* tag = arrayLabel(QStringLiteral("lbMeterTag"), r, QString(), p);
    tag->setMinimumWidth(110);
    meterNumbers_.push_back(number);
    meterTags_.push_back(tag);
    g->addWidget(number, r + 1, 0);
    g->addWidget(tag, r + 1, 1);
    g->addWidget(addButton(21 + r, QStringLiteral("..."), p), r + 1, 2, Qt::AlignLeft);
    QLabel* alarm = statusLabel(arrayLabel(QStringLiteral("lbMeterAlarm"), r, QString(), p), QColor(255, 255, 0));
    meterAlarms_.push_back(alarm);
    g->addWidget(alarm, r + 1, 3);
  }
  g->addWidget(caption(QStringLiteral("ALARMS"), p), 0, 3);
  g->setHorizontalSpacing(12);
  g->setColumnStretch(4, 1);
}

void ModulePanel::buildDiagnosticPage(QWidget* p) {
  // One frame per module kind; the refresh shows the module's.
  auto* v = new QVBoxLayout(p);
  cpu_ = namedFrame(QStringLiteral("frCPU"), -1, QString(), p);
  {
    auto* g = new QGridLayout(cpu_);
    // Boxes 9, 12, 14 and 15 here and 16 to 19 in the next frame show the same parameters, 17, 18,
    // 20 and 21. Only the frame of the module's own kind therefore gives the values their right
    // captions.
    const struct {
      int box;
      const char* caption;
      const char* unit;
    } kRows[] = {{9, "Not Used  ", ""},
                 {12, "Aux Pwr In :", "mA"},
                 {13, "Average I/O Scan Time :", "seconds"},
                 {14, "Good I/O SPI Messages :", ""},
                 {15, "Bad I/O SPI Messages :", ""}};
    int r = 0;
    for (const auto& row : kRows) {
      g->addWidget(caption(QString::fromLatin1(row.caption), cpu_), r, 0);
      g->addWidget(addDisplayBox(row.box, cpu_, 110), r, 1);
      g->addWidget(caption(QString::fromLatin1(row.unit), cpu_), r, 2);
      ++r;
    }
    g->setColumnStretch(3, 1);
  }
  v->addWidget(cpu_);
  pim_ = namedFrame(QStringLiteral("frPIM"), -1, QString(), p);
  {
    auto* g = new QGridLayout(pim_);
    g->addWidget(addLabel2(15, QStringLiteral("P1 Range :"), pim_), 0, 0);
    g->addWidget(addDisplayBox(16, pim_, 90), 0, 1);
    g->addWidget(addLabel2(12, QString(), pim_), 0, 2);
    g->addWidget(addDisplayBox(10, pim_, 90), 0, 3);
    g->addWidget(addLabel2(13, QStringLiteral("P2 Range :"), pim_), 1, 0);
    g->addWidget(addDisplayBox(17, pim_, 90), 1, 1);
    g->addWidget(addLabel2(14, QString(), pim_), 1, 2);
    g->addWidget(addDisplayBox(11, pim_, 90), 1, 3);
    g->addWidget(caption(QStringLiteral("P1 Serial Number :"), pim_), 2, 0);
    g->addWidget(addDisplayBox(21, pim_, 140), 2, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("P2 Serial Number :"), pim_), 3, 0);
    g->addWidget(addDisplayBox(22, pim_, 140), 3, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("Direction :"), pim_), 4, 0);
    g->addWidget(addDisplayBox(20, pim_, 140), 4, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("Switch Alignment Errors :"), pim_), 5, 0);
    g->addWidget(addDisplayBox(19, pim_, 90), 5, 1);
    g->addWidget(caption(QStringLiteral("Last Rotation Time :"), pim_), 6, 0);
    g->addWidget(addDisplayBox(18, pim_, 90), 6, 1);
    g->addWidget(caption(QStringLiteral("mSeconds"), pim_), 6, 2);
    auto* rotation = new QGroupBox(QStringLiteral("Rotation Position"), pim_);
    auto* rv = new QVBoxLayout(rotation);
    needle_ = new RotationPicture(rotation);
    needle_->setObjectName(QStringLiteral("Picture1"));
    needle_->setFixedSize(90, 90);
    rv->addWidget(needle_);
    // The picture spans the seven rows beside the values, so its height is shared among them and
    // does not stretch a single row.
    g->addWidget(rotation, 0, 4, 7, 1, Qt::AlignTop);
    g->setColumnStretch(5, 1);
  }
  v->addWidget(pim_);
  dvs_ = namedFrame(QStringLiteral("frDVS"), -1, QString(), p);
  {
    auto* g = new QGridLayout(dvs_);
    g->addWidget(caption(QStringLiteral("DP Range :"), dvs_), 0, 0);
    // The box numbers run against the rows: DP uses 24 and SP, below it, 23.
    g->addWidget(addDisplayBox(24, dvs_, 90), 0, 1);
    g->addWidget(addLabel2(20, QString(), dvs_), 0, 2);
    g->addWidget(caption(QStringLiteral("Current Value :"), dvs_), 0, 3);
    g->addWidget(addDisplayBox(27, dvs_, 90), 0, 4);
    g->addWidget(caption(QStringLiteral("SP Range :"), dvs_), 1, 0);
    g->addWidget(addDisplayBox(23, dvs_, 90), 1, 1);
    g->addWidget(addLabel2(21, QString(), dvs_), 1, 2);
    g->addWidget(caption(QStringLiteral("Current Value :"), dvs_), 1, 3);
    g->addWidget(addDisplayBox(28, dvs_, 90), 1, 4);
    g->setColumnStretch(5, 1);
  }
  v->addWidget(dvs_);
  v->addStretch(1);
}

void ModulePanel::buildWirelessHartPage(QWidget* p) {
  // The join key, left to right 48, 47, 44, 45, and the network ID.
  auto* v = new QVBoxLayout(p);
  auto* keyRow = new QWidget(p);
  auto* kh = new QHBoxLayout(keyRow);
  kh->setContentsMargins(0, 0, 0, 0);
  kh->addWidget(new QLabel(QStringLiteral("Join Key (hex) :"), keyRow));
  for (int box : {48, 47, 44, 45}) {
    QLineEdit* e = addBox(box, keyRow, 8);
    e->setEchoMode(QLineEdit::Password);
    kh->addWidget(e);
  }
  kh->addStretch(1);
  v->addWidget(keyRow);
  auto* idLabel = new QLabel(QStringLiteral("Network ID :"), p);
  v->addWidget(row(p, {idLabel, addBox(49, p, 5)}));
  v->addWidget(row(p, {new QLabel(QStringLiteral("Status :"), p), addDisplayBox(46, p, 260)}));
  // These boxes carry the parameter values of the key words and are never seen. They still have to
  // exist, because bindControls looks up all four.
  for (int box : {51, 52, 53, 54}) addBox(box, p)->hide();
  v->addWidget(row(p, {addButton(18, QStringLiteral("Enable Active Advertising"), p)}));
  v->addStretch(1);
}

// Shows one packed word in parts: box 55 has the ID, the combo the channel and box 68 the
// encryption type, while the hidden box 56 is the one bound to the parameter. radioNetworkValue
// puts the parts together again.
void ModulePanel::buildRadioNetworkPage(QWidget* p) {
  auto* g = new QGridLayout(p);
  g->addWidget(new QLabel(QStringLiteral("Network ID :"), p), 0, 0);
  g->addWidget(addBox(55, p, 3), 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Channel :"), p), 0, 2);
  // The channel list: a control of the form outside any array, its list fixed.
  channel_ = &add<ui::ComboBox>(QStringLiteral("Combo1"), -1);
  QComboBox* combo = channel_->comboBox();
  combo->setParent(p);
  combo->setObjectName(QStringLiteral("Combo1"));
  // The channels start at 0 without gaps, so an entry's position in the list equals its channel
  // number.
  for (int c = 0; c <= 14; ++c) channel_->AddItem(QString::number(c));
  // activated reports a choice by the user only; an index set by the program does not run
  // ComboClick.
  QObject::connect(combo, &QComboBox::activated, this, [this](int) {
    if (ComboClick) ComboClick();
  });
  g->addWidget(combo, 0, 3);
  addBox(56, p)->hide();
  nap_ = &add<ui::CheckBox>(QStringLiteral("CheckBox"), 0);
  QCheckBox* nap = nap_->checkBox();
  nap->setParent(p);
  nap_->setCaption(QStringLiteral("Network Access Point :"));
  nap->setObjectName(QStringLiteral("CheckBox0"));
  // Puts the tick box to the right of its caption, in line with the fields whose labels end in a
  // colon.
  nap->setLayoutDirection(Qt::RightToLeft);
  QObject::connect(nap, &QCheckBox::clicked, this, [this] {
    if (CheckBoxClick) CheckBoxClick(0);
  });
  g->addWidget(nap, 1, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Encryption Type :"), p), 1, 2);
  g->addWidget(addDisplayBox(68, p, 110), 1, 3);
  // Made by namedFrame and not addFrame, so this Frame 1 is reached through networkSize_ and is
  // not in frames_.
  networkSize_ = namedFrame(QStringLiteral("Frame"), 1, QStringLiteral("Network Size"), p);
  auto* nv = new QVBoxLayout(networkSize_);
  nv->addWidget(addOption(101, QStringLiteral("Up to 12 Devices"), networkSize_));
  nv->addWidget(addOption(102, QStringLiteral("Up to 24 Devices"), networkSize_));
  g->addWidget(networkSize_, 2, 0, 1, 2);
  auto* sync = new QGroupBox(QStringLiteral("Time Sync"), p);
  auto* tv = new QVBoxLayout(sync);
  tv->addWidget(addOption(103, QStringLiteral("Enabled"), sync));
  tv->addWidget(addOption(104, QStringLiteral("Disabled"), sync));
  g->addWidget(sync, 2, 2, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Radio Transmit Power :"), p), 3, 0);
  g->addWidget(row(p, {addBox(57, p, 2), new QLabel(QStringLiteral("dBm"), p), addBox(66, p),
                       new QLabel(QStringLiteral("mW"), p)}),
               3, 1, 1, 3);
  // Only the dBm value is bound to a parameter; the mW box beside it is for reading and must not
  // be edited.
  lockBox(66, true);
  g->addWidget(addLabel(66, QStringLiteral("Stale Data Timeout :"), p), 4, 0);
  g->addWidget(row(p, {addBox(67, p, 4), addLabel(67, QStringLiteral("sec"), p)}), 4, 1, 1, 3);
  g->addWidget(row(p, {addButton(16, QStringLiteral("Configure"), p)}), 5, 0, 1, 4);
  g->setColumnStretch(4, 1);
}

void ModulePanel::buildRadioAdvancedPage(QWidget* p) {
  // The link quality and the network's own actions.
  auto* g = new QGridLayout(p);
  g->addWidget(addLabel(53, QStringLiteral("Signal Strength :"), p), 0, 0);
  g->addWidget(addBox(58, p), 0, 1);
  g->addWidget(addLabel(58, QStringLiteral("% Good Packets :"), p), 1, 0);
  g->addWidget(addBox(60, p), 1, 1);
  lockBox(58, true);
  lockBox(60, true);
  g->addWidget(new QLabel(QStringLiteral("Network Status :"), p), 2, 0);
  g->addWidget(addDisplayBox(62, p, 200), 2, 1, 1, 2);
  // Buttons 15, 16 and 17 all carry the caption Configure, so a ButtonClick handler has to go by
  // the index.
  g->addWidget(row(p, {addButton(17, QStringLiteral("Configure"), p),
                       addButton(25, QStringLiteral("Clear Imports and Exports"), p)}),
               3, 0, 1, 3);
  g->setColumnStretch(2, 1);
  g->setRowStretch(4, 1);
}

namespace {
// A key word box takes hexadecimal digits only, typed or pasted, as capitals.
class KeyWordValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Covers pasted text, which the key filter in eventFilter does not see. Invalid makes the line
  // edit refuse the change, and the capitals are written back into input, which keeps its length,
  // so the cursor position stays right.
  State validate(QString& input, int&) const override {
    if (!modulepanel::isKeyWordText(input)) return Invalid;
    input = input.toUpper();
    return Acceptable;
  }
};
}  // namespace

void ModulePanel::buildEncryptionPage(QWidget* p) {
  // The network key, masked until asked for.
  auto* v = new QVBoxLayout(p);
  v->addWidget(row(p, {new QLabel(QStringLiteral("Encryption Type : "), p), addDisplayBox(69, p, 110)}));
  v->addWidget(new QLabel(QStringLiteral("Encryption Key (hex) : "), p));
  auto* words = new QWidget(p);
  auto* g = new QGridLayout(words);
  g->setContentsMargins(0, 0, 0, 0);
  // One validator serves all boxes, as it keeps no state; it belongs to the words widget and lives
  // as long as they do.
  auto* validator = new KeyWordValidator(words);
  for (int i = 0; i < modulepanel::kKeyBoxes; ++i) {
    const int index = modulepanel::kFirstKeyBox + i;
    QLineEdit* e = addBox(index, words, 8);
    e->setEchoMode(QLineEdit::Password);
    e->setValidator(validator);
    // Room for eight wide digits in the box's own font, so that a full word is not cut; it
    // replaces the width set by addBox.
    const int width = e->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDDDD")) + 16;
    e->setMinimumWidth(width);
    e->setMaximumWidth(width);
    // Four words to a line: the sixth word, i = 5, goes to the second line, second column.
    g->addWidget(e, i / 4, i % 4);
    // textEdited leaves out text set by the program, so loading a key neither reports an edit nor
    // moves the focus.
    QObject::connect(e, &QLineEdit::textEdited, this, [this, e, i] {
      if (KeyWordEdited) KeyWordEdited(i);
      const int next = i + 1;
      // The focus moves on only when the word is full and the cursor is at its end, so a
      // correction in the middle stays in its box. With four words shown, the fourth has next = 4
      // and keeps the focus.
      if (e->text().size() == 8 && e->cursorPosition() == 8 && next < keyWordsShown_)
        if (QLineEdit* n = TextBox(modulepanel::kFirstKeyBox + next)) n->setFocus();
    });
  }
  g->setColumnStretch(4, 1);
  v->addWidget(words);
  showKey_ = &add<ui::CheckBox>(QStringLiteral("chkShowKey"), -1);
  QCheckBox* show = showKey_->checkBox();
  show->setParent(p);
  showKey_->setCaption(QStringLiteral("Show Key"));
  show->setObjectName(QStringLiteral("chkShowKey"));
  // toggled follows every change of the tick, also one made by the program, so the masking cannot
  // differ from what the box shows.
  QObject::connect(show, &QCheckBox::toggled, this, [this](bool shown) {
    for (int i = 0; i < modulepanel::kKeyBoxes; ++i)
      TextBox(modulepanel::kFirstKeyBox + i)->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  });
  v->addWidget(show);
  v->addStretch(1);
}

// Only the fill is switched; the colour was put into the palette by statusLabel, and a label made
// another way would show its default background.
void ModulePanel::setHighlighted(QLabel* label, bool on) { label->setAutoFillBackground(on); }

// Hidden words keep their text, so code that reads the key must stop at the number of words shown.
// The count also ends the automatic move from box to box.
void ModulePanel::setKeyWordsShown(int words) {
  keyWordsShown_ = words;
  for (int i = 0; i < modulepanel::kKeyBoxes; ++i) TextBox(modulepanel::kFirstKeyBox + i)->setVisible(i < words);
}

void ModulePanel::buildButtonRow(QGridLayout* outer) {
  // Below the tabs: the status line and the panel's buttons.
  status_ = arrayLabel(QStringLiteral("lbStatus"), -1, QString(), this);
  status_->setObjectName(QStringLiteral("lbStatus"));
  outer->addWidget(status_, 2, 0, 1, -1);
  auto* buttons = new QWidget(this);
  auto* bh = new QHBoxLayout(buttons);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->addStretch(1);
  bh->addWidget(addButton(12, QStringLiteral("Aut&o Scan"), buttons));
  bh->addWidget(addButton(3, QStringLiteral("    &Update"), buttons));
  bh->addWidget(addButton(2, QStringLiteral("  &Apply"), buttons));
  outer->addWidget(buttons, 3, 0, 1, -1);
}

// Tabs are hidden and not removed, so their numbers stay the same and still match pages_ and
// tabCaption.
void ModulePanel::showTabs(const std::vector<int>& tabs) {
  for (int t = 0; t < modulepanel::kTabs; ++t)
    tabs_->setTabVisible(t, std::find(tabs.begin(), tabs.end(), t) != tabs.end());
  // Checked after the loop, when the new visibility is known: if the current tab is no longer
  // shown, the first of the list is taken. An empty list offers none and leaves the choice alone.
  if (!tabShown(currentTab()) && !tabs.empty()) tabs_->setCurrentIndex(tabs.front());
  // Called directly because currentChanged stays silent when the current tab is kept, although its
  // rows may have changed.
  fitToCurrentTab();
}

void ModulePanel::fitToCurrentTab() {
  // The panel is as tall as the tab shown, not as the tallest of all. Rows a
  // refresh has just shown or hidden on it count, also while the panel is not
  // on screen yet: every size the page's layouts keep is taken anew.
  QWidget* page = tabs_->currentWidget();
  if (page)
    for (QWidget* w : page->findChildren<QWidget*>()) w->updateGeometry();
  const int frame = tabs_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs_);
  // Adds the tab bar, the page's preferred height, the frame above and below and four pixels;
  // without a page its part is 0.
  const int h = tabs_->tabBar()->sizeHint().height() + (page ? page->sizeHint().height() : 0) + 2 * frame + 4;
  tabs_->setFixedHeight(h);
  // Comes after the fixed height, which the panel's own size depends on.
  adjustSize();
}

int ModulePanel::currentTab() const { return tabs_->currentIndex(); }

void ModulePanel::setCurrentTab(int t) {
  // A request for a hidden or unknown tab is ignored, so the panel never turns to a page the
  // module does not have.
  if (tabShown(t)) tabs_->setCurrentIndex(t);
}

// The range test comes first and also covers -1, the index of a tab widget without a current tab.
bool ModulePanel::tabShown(int t) const { return t >= 0 && t < modulepanel::kTabs && tabs_->isTabVisible(t); }

bool ModulePanel::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return QWidget::eventFilter(watched, event);
  int box = -1;
  for (const auto& [index, e] : boxes_)
    if (e == edit) box = index;
  // An edit that is not in boxes_ has no index to check or report, so it gets the default
  // handling.
  if (box < 0) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && modulepanel::hasOwnKeyFilter(box)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Editing keys (arrows, delete) pass; typed characters go through the filter.
    if (text.size() == 1 && text.at(0).isPrint()) {
      const std::optional<QChar> kept = modulepanel::filterKey(box, text.at(0));
      // Returning true swallows the key, so the box never sees the refused character.
      if (!kept) return true;
      if (*kept != text.at(0)) {
        // The changed character is inserted in place of the typed one, and the original key is
        // then swallowed; passing it on would enter the letter twice. insert replaces a selection,
        // as typing does.
        edit->insert(QString(*kept));
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    // A box entered selects its whole text.
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  } else if (event->type() == QEvent::FocusOut && !inValidate_) {
    // TextValidate may open a message, which takes the focus and can send another FocusOut while
    // it runs. The flag keeps that from starting a second validation inside the first.
    inValidate_ = true;
    // A missing callback counts as valid; only an explicit false keeps the user in the box.
    const bool keep = TextValidate && !TextValidate(box);
    inValidate_ = false;
    if (keep) {
      // The focus is still moving at this point, so it is taken back from the event loop once the
      // change is complete. With edit as the context, the call is dropped if the box is deleted
      // first.
      QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    } else if (TextLostFocus) {
      // Runs only after the value was accepted, so a handler here does not meet text that
      // TextValidate has refused.
      TextLostFocus(box);
    }
  }
  // Focus events are passed on in every case, also after a refusal, so the line edit can finish
  // its own handling.
  return QWidget::eventFilter(watched, event);
}
