// The fixed rules of the configuration tree: key splitting, the point type of
// a node key, the node-key prefix of a point type, the activation table, the
// logout table and safe display-file names.
#include "tree/tree_rules.h"
#include "dictionary/device_families.h"

#include <map>

#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"

namespace treerules {

namespace {

// Zero cannot stand for "none" here, because 0 is a real point type: the one behind "Opcode"
// outside the flagship family.
constexpr qint16 kNone = -1;
constexpr qint16 kNoDisplayPointType = 255;
// Display keys count from 1, so "UserDisplay1" to "UserDisplay256" are accepted and map to slots 0
// to 255.
constexpr int kDisplaySlots = 256;

// Point types of the fixed node keys: flagship family, other types.
struct KeyTypes {
  qint16 flagship;
  qint16 other;
};

// Built once, on the first call, and never changed, so callers may keep iterators into it. Keys
// whose type also depends on the model, the protocol version or the view's data have no row;
// GetNodePointType settles those before it looks here. kNone in a column means that the key lists
// no point type on that side.
const std::map<QString, KeyTypes>& fixedKeys() {
  static const std::map<QString, KeyTypes> keys = {
      {QStringLiteral("AI"), {103, 3}},      {QStringLiteral("AO"), {104, 4}},
      {QStringLiteral("DI"), {101, 1}},      {QStringLiteral("DO"), {102, 2}},
      {QStringLiteral("PI"), {105, 5}},      {QStringLiteral("RTD"), {106, kNone}},
      {QStringLiteral("TC"), {107, kNone}},  {QStringLiteral("SAI"), {109, kNone}},
      {QStringLiteral("MVS"), {108, 40}},    {QStringLiteral("HART"), {85, 85}},
      {QStringLiteral("APM"), {141, kNone}}, {QStringLiteral("ACIO"), {140, kNone}},
      {QStringLiteral("SP"), {98, 17}},      {QStringLiteral("ESP"), {98, 98}},
      {QStringLiteral("VDO"), {82, kNone}},  {QStringLiteral("WIHART"), {177, 177}},
      {QStringLiteral("FST"), {96, 16}},     {QStringLiteral("Radio"), {100, 44}},
      {QStringLiteral("SO"), {111, kNone}},  {QStringLiteral("Comm"), {95, 14}},
      {QStringLiteral("Opcode"), {99, 0}},   {QStringLiteral("History"), {124, 19}},
      {QStringLiteral("STN"), {112, kNone}}, {QStringLiteral("STNCFG"), {112, kNone}},
      {QStringLiteral("OM"), {113, kNone}},  {QStringLiteral("TM"), {115, kNone}},
      {QStringLiteral("UL"), {123, kNone}},  {QStringLiteral("SEG"), {124, kNone}},
      {QStringLiteral("LCD"), {kNone, 43}},
  };
  return keys;
}

// The point type of user data point type i ("UDP" and a letter), -1 when the
// collection has no such item.
qint16 userDataPointType(const QString& key, const ConfigDataStore* data) {
  // The length test must come before key.at(3), since a bare "UDP" has no letter to read.
  if (key.size() < 4 || !data) return kNone;
  const clsUserDataPoints* points = data->UserDataPoints();
  // 'A' is code 65, so "UDPA" gives item 1 and "UDPC" item 3, matching the collection's count from
  // 1. Characters after the letter are ignored. GetNodeKeyPrefix does the reverse sum and has to
  // change together with this one.
  const int i = key.at(3).unicode() - 64;
  if (!points || i < 1 || i > points->Count()) return kNone;
  return points->Item(i)->PointType;
}

// The point type a user display shows ("UserDisplay" and its number).
qint16 userDisplayPointType(const QString& key, const ConfigDataStore* data) {
  if (!data) return kNone;
  // "UserDisplay" is 11 characters long, so the number starts at index 11. It is range checked as
  // a double, before the cast to int, so a huge number is turned away rather than converted.
  // "UserDisplay4" reads slot 3.
  const double n = rt::val(key.mid(11));
  if (n < 1 || n > kDisplaySlots) return kNone;
  const qint16 t = supported(data->as<UserDisplayTables>()).KivDisplayPointType(static_cast<int>(n) - 1);
  // The tables mark a display without a point type by 255, while callers of this file test for -1,
  // so the marker is translated here.
  return t == kNoDisplayPointType ? kNone : t;
}

}  // namespace

// Both outputs are reset first, so nothing from an earlier call survives. When the number
// overflows, the error leaves with `prefix` already filled and `number` still -1.
void SplitNodeKey(const QString& key, QString& prefix, qint16& number) {
  prefix.clear();
  number = -1;
  int i = 0;
  while (i < key.size() && !key.at(i).isDigit()) prefix += key.at(i++);
  // A key without a digit ends here with all of its text in `prefix`. The -1 keeps it apart from a
  // key such as "AI0", whose number is 0.
  if (i >= key.size()) return;
  qint32 value = 0;
  for (; i < key.size() && key.at(i).isDigit(); ++i) {
    value = value * 10 + key.at(i).digitValue();
    // Checking after each digit also protects the sum itself: `value` is at most 32767 before the
    // next step, so it reaches 327679 at worst, well within 32 bits.
    if (value > 32767) throw rt::Error(rt::kOverflow);
  }
  number = static_cast<qint16>(value);
}

// Fixed keys are matched whole, so they must come without their point number: "AI" is found, "AI3"
// is not. The user data and user display keys are matched by their start instead, and a display
// key has to keep its number, which selects the display.
qint16 GetNodePointType(qint16 kivType, const QString& key, const QString& protocolVersion,
                        const ConfigDataStore* data) {
  if (key.startsWith(QLatin1String("UDP"))) return userDataPointType(key, data);
  if (key.startsWith(QLatin1String("UserDisplay"))) return userDisplayPointType(key, data);
  if (devfamily::isFlagship(kivType)) {
    if (key == QLatin1String("PID")) return 110;
    if (key == QLatin1String("ZE")) return 122;
    const auto it = fixedKeys().find(key);
    // "Meter" has no row in the table, so the flagship family gets -1 for it.
    return it == fixedKeys().end() ? kNone : it->second.flagship;
  }
  if (key == QLatin1String("PID")) return devfamily::isMidOrSmallSeries(kivType) ? 48 : 6;
  if (key == QLatin1String("Meter")) return devfamily::isMidOrSmallSeries(kivType) ? 46 : 7;
  if (key == QLatin1String("ZE"))
    return devfamily::isMarlix237(kivType) &&
                   devfamily::atLeast(protocolVersion, devfamily::version::kProgrammingSuite237)
               ? 122
               : kNone;
  const auto it = fixedKeys().find(key);
  return it == fixedKeys().end() ? kNone : it->second.other;
}

// This is not a strict inverse of GetNodePointType, because some types stand behind several keys.
// Type 112 gives "STN" and never "STNCFG", and 124 gives "History" and never "SEG".
QString GetNodeKeyPrefix(qint16 kivType, qint16 pointType, const ConfigDataStore* data) {
  switch (pointType) {
    case 0: case 99: return QStringLiteral("Opcode");
    case 1: case 101: return QStringLiteral("DI");
    case 2: case 102: return QStringLiteral("DO");
    case 3: case 103: return QStringLiteral("AI");
    case 4: case 104: return QStringLiteral("AO");
    case 5: case 105: return QStringLiteral("PI");
    case 6: case 48: case 110: return QStringLiteral("PID");
    case 7: case 46: return QStringLiteral("Meter");
    case 14: case 95: return QStringLiteral("Comm");
    case 16: case 96: return QStringLiteral("FST");
    case 17: return QStringLiteral("SP");
    case 40: case 108: return QStringLiteral("MVS");
    case 44: case 100: return QStringLiteral("Radio");
    case 82: return QStringLiteral("VDO");
    case 85: return QStringLiteral("HART");
    // Type 98 is listed under both "SP" and "ESP", so the model decides. Soft points outside the
    // flagship family are type 17, which leaves 98 for the extended ones on a Marlix 237.
    case 98: return devfamily::isMarlix237(kivType) ? QStringLiteral("ESP") : QStringLiteral("SP");
    case 106: return QStringLiteral("RTD");
    case 107: return QStringLiteral("TC");
    case 109: return QStringLiteral("SAI");
    case 111: return QStringLiteral("SO");
    case 112: return QStringLiteral("STN");
    case 113: return QStringLiteral("OM");
    case 115: return QStringLiteral("TM");
    case 122: return QStringLiteral("ZE");
    case 124: return QStringLiteral("History");
    case 140: return QStringLiteral("ACIO");
    case 141: return QStringLiteral("APM");
    case 177: return QStringLiteral("WIHART");
    default: break;
  }
  // Only types without a case above get this far, so a built-in prefix wins over a user data item
  // of the same type.
  if (!FormFuncs::IsUserDefinedPointType(kivType, pointType) || !data) return {};
  const clsUserDataPoints* points = data->UserDataPoints();
  if (!points) return {};
  // Letters run from A; past Z no key can name the item.
  for (int i = 1; i <= points->Count() && i <= 26; ++i) {
    // The first match wins: when two items share a point type, the earlier letter is returned.
    // Item 1 gives "UDPA" and item 26 "UDPZ".
    if (points->Item(i)->PointType == pointType) return QStringLiteral("UDP") + QChar(64 + i);
  }
  return {};
}

// The number is handed on unchecked, so a key without digits passes its -1 to the screen dispatch.
// "UserC" and "M_INFO" are settled before the table because their result depends on the number in
// a way that a row cannot express: "M_INFO" with 3 asks for slot 2.
std::optional<Activation> activationFor(const QString& prefix, qint16 n) {
  struct Row {
    const char* prefix;
    qint16 screenFunction;
    qint16 tabIndex;
    const char* menuTag;
  };
  // Each prefix appears once, so the order of rows does not matter. The four history prefixes
  // share screen function 11, and "WIHART" is the one row that opens on a tab other than 0.
  static constexpr Row kRows[] = {
      {"Comm", 4, 0, "Device.Comm Ports"},
      {"FST", 9, 0, "Configure.Control.FST Registers"},
      {"SP", 25, 0, "Configure.I/O.Soft Points"},
      {"ESP", 74, 0, "Configure.I/O.Extended Soft Points"},
      {"Opcode", 16, 0, "Configure.Opcode Table"},
      {"Radio", 20, 0, "Configure.Control.Radio Power Control"},
      {"DI", 7, 0, "Configure.I/O.DI Points"},
      {"DO", 8, 0, "Configure.I/O.DO Points"},
      {"VDO", 73, 0, "Configure.I/O.Virtual DO Points"},
      {"AI", 1, 0, "Configure.I/O.AI Points"},
      {"AO", 2, 0, "Configure.I/O.AO Points"},
      {"PI", 19, 0, "Configure.I/O.PI Points"},
      {"RTD", 35, 0, "Configure.I/O.RTD Points"},
      {"TC", 31, 0, "Configure.I/O.TC Points"},
      {"MVS", 14, 0, "Configure.I/O.MVS Sensor"},
      {"HART", 63, 0, "Configure.I/O.HART Points"},
      {"SAI", 32, 0, "Configure.I/O.System AI Points"},
      {"PID", 17, 0, "Configure.Control.PID Loop"},
      {"SO", 36, 0, "Configure.Control.Sampler/Odorizer"},
      {"Meter", 13, 0, "Meter.Setup"},
      {"STNCFG", 28, 0, "Meter.Setup.Station"},
      {"OM", 29, 0, "Meter.Setup.Orifice Meter"},
      {"TM", 30, 0, "Meter.Setup.Turbine Meter"},
      {"ZE", 45, 0, "Configure.Control.Zefra"},
      {"UL", 37, 0, "Configure.LCD User List"},
      {"History", 11, 0, "Configure.History Points"},
      {"SETHIS", 11, 0, "Configure.History Points"},
      {"STDHIS", 11, 0, "Configure.History Points"},
      {"EXTHIS", 11, 0, "Configure.History Points"},
      {"Flags", 23, 0, "Device.Flags"},
      {"SEG", 33, 0, "Configure.History Segments"},
      {"APM", 66, 0, "Configure.I/O.Advanced Pulse Module"},
      {"ACIO", 67, 0, "Configure.I/O.ACIO Module"},
      {"WIHART", 77, 3, "Configure.I/O.IEC62591 Module"},
  };
  // The user program administrator is the only user program node that opens a screen.
  if (prefix == QLatin1String("UserC"))
    return n == 9999 ? std::optional<Activation>(Activation{53, 1, 0, QStringLiteral("Utilities.User Program Administrator")})
                     : std::nullopt;
  // A module's information: the module panel of the tree's own window, for the slot from 0.
  if (prefix == QLatin1String("M_INFO")) return Activation{65, static_cast<qint16>(n - 1), -1, QString()};
  // The comparison is exact and case sensitive, so "SP" cannot be taken for "ESP".
  for (const Row& row : kRows) {
    if (prefix == QLatin1String(row.prefix))
      return Activation{row.screenFunction, n, row.tabIndex, QString::fromLatin1(row.menuTag)};
  }
  // Some keys with a point type still end here, such as "STN" and "LCD", which have no row.
  return std::nullopt;
}

bool isSafeDisplayName(const QString& name) {
  // A single "." has to be refused by name, as no later test catches it.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    // Both slashes and the colon are refused on every platform, not just where they separate
    // paths. Codes below 32 cover line breaks, tabs and the null character.
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32) return false;
  }
  // Two dots in a row are refused anywhere in the name, so "a..b" fails while "a.b" passes.
  return !name.contains(QLatin1String(".."));
}

}  // namespace treerules
