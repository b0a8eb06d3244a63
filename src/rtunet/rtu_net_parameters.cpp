// The parameter lists and the device lists' store.
#include "rtunet/rtu_net_parameters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/tlp_text.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace rtunet {

namespace {

const QString kWindow = QStringLiteral("frmRtuNetwork");

// The title names the procedure, as in "frmRtuNetwork:StoreParameter Error ". Callers go on with a
// fallback result after it.
void report(const char* procedure, const rt::Error& e) {
  ui::reportError(kWindow + QLatin1Char(':') + QLatin1String(procedure) + QStringLiteral(" Error "), e,
                  ui::Icon::Warning);
}

// Both ends are included and a start above the end gives an empty list. The counter is an int so
// that an end of 32767 cannot overflow it.
std::vector<qint16> range(qint16 from, qint16 to) {
  std::vector<qint16> out;
  for (int p = from; p <= to; ++p) out.push_back(static_cast<qint16>(p));
  return out;
}

// Built on the first call and shared afterwards, so callers get a reference and FixedParameterList
// hands out a copy. The order inside a list is kept as written: point type 48 yields 13 before 6.
const std::map<qint16, std::vector<qint16>>& fixedLists() {
  static const std::map<qint16, std::vector<qint16>> lists = {
      {1, {2}},
      {2, {3}},
      {3, {14}},
      {4, {6}},
      {5, {13}},
      {12, {0}},
      {16, range(2, 11)},
      {17, range(2, 21)},
      {40, {8, 9, 10}},
      {46, {51, 52, 53}},
      {47, {0, 2, 36, 37, 59}},
      {48, {13, 6}},
      {85, {32, 35, 38, 41, 79, 82, 85, 88, 126, 129, 132, 135, 173, 176, 179, 182, 220, 223, 226, 229}},
      {96, range(2, 11)},
      {98, range(1, 20)},
      {101, {3}},
      {102, {24}},
      {103, {21}},
      {104, {12}},
      {105, {13}},
      {106, {22}},
      {107, {9}},
      {108, {19, 35, 50}},
      {109, {12}},
      {110, {9, 11}},
      {112, {53, 55, 56}},
      {113, {26, 27, 28}},
      {114, {0, 2, 19, 20}},
      {115, {14, 16, 18}},
      {116, {0, 2, 12, 13}},
      {140, {6, 22}},
      {141, {5, 6, 8, 9}},
      {177, {16, 18, 20, 22, 27, 30, 33, 36}},
  };
  return lists;
}

// The leading number of a "T,L,P" text; -1 when it has none.
int leadingNumber(const QString& tlp) {
  // "3,0,14" gives 3. A text without a comma is tried as a whole, and an empty one gives -1, which
  // equals no point type from 0 up.
  const QString head = tlp.section(QLatin1Char(','), 0, 0).trimmed();
  bool ok = false;
  const int n = head.toInt(&ok);
  return ok ? n : -1;
}

bool exportsPointType(const RtuNetDesign& d, qint16 device, qint16 pointType) {
  // Slot 0 is skipped because records count from 1. One matching record is enough, whatever its
  // Status.
  for (size_t e = 1; e < d.mExports.size(); ++e)
    if (d.mExports[e].RtuSrc == device && leadingNumber(d.mExports[e].IoTlp) == pointType) return true;
  return false;
}

// Parameter numbers of the kept definitions, in ascending order; none when
// the table holds no row of the point type.
std::vector<qint16> definedParameters(db::Connection& cn, qint16 pointType, bool& anyRow) {
  std::vector<qint16> kept;
  anyRow = false;
  db::Statement st(cn, QStringLiteral("SELECT Parameter, DataType FROM tParametersUserData WHERE PointType = ? "
                                      "ORDER BY Parameter"));
  st.bind({pointType});
  while (st.step()) {
    // Set before the filter, so a type whose rows are all filtered out still counts as defined.
    // GetParameterList then does not read the device for it again.
    anyRow = true;
    const QString type = st.column(1).text();
    // Leaves out parameters of type TLP and those whose type contains "AC"; the comparison is
    // case-sensitive.
    if (type == QStringLiteral("TLP") || type.contains(QStringLiteral("AC"))) continue;
    kept.push_back(static_cast<qint16>(st.column(0).toInt()));
  }
  return kept;
}

// --- conversions -----------------------------------------------------------------------------

double numberOf(const QVariant& v) {
  // A missing value is a different error from a text that is no number, which ends in a type
  // mismatch below.
  if (!v.isValid() || v.isNull()) throw rt::Error(rt::kInvalidUseOfNull);
  switch (v.typeId()) {
    // True counts as -1, and the text "True" is treated alike further down, so a flag gives the
    // same number whichever form it arrives in.
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Float:
    case QMetaType::Double: return v.toDouble();
    default: break;
  }
  // Every other type is judged by its text, which may be "True" or "False" in any case, or a
  // number with a decimal point or comma.
  const QString text = v.toString().trimmed();
  if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return -1;
  if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return 0;
  const std::optional<double> n = numberOfText(text);
  if (!n) throw rt::Error(rt::kTypeMismatch);
  return *n;
}

template <class Int>
Int wholeOf(const QVariant& v) {
  // Rounding comes before the range test, and the test before the cast, which would be undefined
  // out of range. For a qint16, 2.5 gives 2 and 32767.4 still fits, but 32767.5 rounds to 32768
  // and overflows.
  const double d = std::nearbyint(numberOf(v));  // halves to even
  if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<Int>::min()) ||
      d > static_cast<double>(std::numeric_limits<Int>::max()))
    throw rt::Error(rt::kOverflow);
  return static_cast<Int>(d);
}

float singleOf(const QVariant& v) {
  const double d = numberOf(v);
  // Tested while still a double, since narrowing a value beyond the float range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw rt::Error(rt::kOverflow);
  return static_cast<float>(d);
}

double doubleOf(const QVariant& v) {
  const double d = numberOf(v);
  if (!std::isfinite(d)) throw rt::Error(rt::kOverflow);
  return d;
}

// Any number but 0 is true, so 1 and -1 both count. A text such as "yes" is no number and throws.
bool booleanOf(const QVariant& v) { return numberOf(v) != 0; }

QString textOf(const QVariant& v) {
  // Only a null or invalid value is refused; an empty text is a valid tag.
  if (!v.isValid() || v.isNull()) throw rt::Error(rt::kInvalidUseOfNull);
  return v.toString();
}

QString booleanText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

template <class T>
QString shortest(T value) {
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
  // the error code needs no test.
  std::array<char, 64> buffer{};
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(r.ptr - buffer.data()));
}

}  // namespace

// The shortest text that reads back as the same value, independent of the locale. It may use an
// exponent: 1000000 becomes "1e+06", which numberOfText reads again.
QString invariantNumber(double value) { return shortest(value); }
QString invariantNumber(float value) { return shortest(value); }

// "3,5" is read as 3.5 and "1,234" as 1.234, since a single comma is taken for the decimal point.
// "1,234.5" has both marks, is left alone and yields no number.
std::optional<double> numberOfText(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // An older file's comma decimal point: one comma and no point.
  if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double d = t.toDouble(&ok);  // the C locale's form whatever the user's
  // The conversion accepts words such as "inf" and "nan", so finiteness is tested separately.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// No value means that the point type has no fixed list, which sends GetParameterList on to the
// stored definitions.
std::optional<std::vector<qint16>> FixedParameterList(qint16 pointType) {
  const auto& lists = fixedLists();
  const auto it = lists.find(pointType);
  if (it == lists.end()) return std::nullopt;
  return it->second;
}

std::vector<qint16> GetParameterList(const RtuNetDesign& design, qint16 device, qint16 pointType,
                                     const UserParameterSource& source) {
  // A fixed list answers at once, without a look at the device number or the database.
  if (std::optional<std::vector<qint16>> fixed = FixedParameterList(pointType)) return *fixed;
  // The single entry -1 stands for no known parameters. It is returned when the type is not
  // user-defined, when no definition is kept and after a reported error, so the list is never
  // empty.
  std::vector<qint16> list{-1};
  try {
    // Tested before the device is used as an index. The error is caught below and reported, and
    // the caller still gets the -1 list.
    if (!design.hasDevice(device)) throw rt::Error(rt::kSubscriptOutOfRange);
    const qint16 kivType = design.mDevices[static_cast<size_t>(device)].KivType;
    if (!FormFuncs::IsUserDefinedPointType(kivType, pointType)) return list;
    if (!source.definitions) throw rt::Error(rt::kObjectNotSet);
    bool anyRow = false;
    std::vector<qint16> kept = definedParameters(*source.definitions, pointType, anyRow);
    // The device is asked only when the table has no row of this type. While the layout is being
    // built, it must also export a point of the type. The read stands last in the condition so
    // that it runs only once the other tests have passed.
    if (!anyRow && source.readFromDevice &&
        (!source.buildingLayout || exportsPointType(design, device, pointType)) &&
        source.readFromDevice(device, pointType)) {
      // The definitions are queried again after a successful read. The callback then runs even
      // when this second query finds nothing.
      kept = definedParameters(*source.definitions, pointType, anyRow);
      if (source.definitionsRead) source.definitionsRead(device);
    }
    if (!kept.empty()) list = std::move(kept);
  } catch (const rt::Error& e) {
    report("GetParameterList", e);
  }
  return list;
}

// Returns false for a point type or parameter it does not store, and throws for a point number
// outside the list or a value that does not convert. Each value is converted before it is
// assigned, so a failed conversion leaves the field as it was.
bool PutParameter(RtuNetDesign& design, qint16 pointType, qint16 pointNumber, qint16 index, const QVariant& value) {
  if (pointType != 172 && pointType != 173) return false;
  // The index counts from 1 and the parameter from 0: index 1 is the tag, and index 18 of point
  // type 173 is parameter 17.
  const qint16 parameter = static_cast<qint16>(index - 1);
  // This limit makes the default branches below exact: they can only mean parameter 3 of type 172
  // and parameter 17 of type 173. A parameter added at the end needs a new limit as well as a
  // case.
  if (parameter < 0 || parameter > (pointType == 173 ? 17 : 3)) return false;
  if (pointType == 172) {
    if (pointNumber < 0 || pointNumber >= static_cast<int>(design.mUncomList.size()))
      throw rt::Error(rt::kSubscriptOutOfRange);
    RtuNetUncomRecord& u = design.mUncomList[static_cast<size_t>(pointNumber)];
    switch (parameter) {
      case 0: u.Tag = textOf(value); break;
      case 1: u.DeviceId = doubleOf(value); break;
      case 2: u.Parameter2 = wholeOf<qint16>(value); break;
      default: u.InUse = wholeOf<qint16>(value); break;
    }
    return true;
  }
  if (pointNumber < 0 || pointNumber >= static_cast<int>(design.mDevices.size()))
    throw rt::Error(rt::kSubscriptOutOfRange);
  RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(pointNumber)];
  switch (parameter) {
    case 0: d.Tag = textOf(value); break;
    case 1: d.DeviceId = doubleOf(value); break;
    case 2: d.NetworkId = wholeOf<qint16>(value); break;
    case 3: d.KivGroup = wholeOf<qint16>(value); break;
    case 4: d.KivAddress = wholeOf<qint16>(value); break;
    case 5: {
      // The access point reports the Marlix 237 as type 4.
      const qint16 type = wholeOf<qint16>(value);
      // The changed number is what the design keeps, so GetDeviceParameter later shows 10 for a
      // reported 4.
      d.KivType = type == 4 ? qint16(10) : type;
      break;
    }
    case 6: d.DeviceFlags = wholeOf<qint32>(value); break;
    case 7: d.DevStatus = wholeOf<qint16>(value); break;
    case 8: d.CommStatus = wholeOf<qint16>(value); break;
    case 9: d.Battery = singleOf(value); break;
    case 10: d.Signal = wholeOf<qint16>(value); break;
    case 11: d.Noise = wholeOf<qint16>(value); break;
    case 12: d.GoodPackets = wholeOf<qint16>(value); break;
    case 13: d.Parameter13 = wholeOf<qint32>(value); break;
    case 14: d.Commissioned = wholeOf<qint16>(value); break;
    case 15: d.Parameter15 = singleOf(value); break;
    // Goes through a number, so True, -1 and 1 all set the flag.
    case 16: d.PassThru = booleanOf(value); break;
    default: d.MsgCount = doubleOf(value); break;
  }
  return true;
}

bool StoreParameter(RtuNetDesign& design, qint16 pointType, qint16 pointNumber, qint16 index, const QVariant& value) {
  // Errors end here with a message, so a list being filled can go on with its next value. False
  // covers both a reported error and a parameter that is not stored.
  try {
    return PutParameter(design, pointType, pointNumber, index, value);
  } catch (const rt::Error& e) {
    report("StoreParameter", e);
    return false;
  }
}

QString ListParameterName(qint16 pointType, qint16 parameter) {
  // The position in the list is the parameter number, so the order must stay in step with the
  // cases of PutParameter and GetDeviceParameter.
  static const char* const devices[] = {"Tag",        "Device ID",  "Network ID",  "Group",    "Address",
                                        "Device Type", "Flags",     "Dev Status",  "Comm Status", "Battery",
                                        "Signal",     "Noise",      "%Good Pkts",  "Parameter 13", "Commissioned",
                                        "Parameter 15", "PassThru", "MsgCnt"};
  static const char* const entries[] = {"Tag", "Device ID", "Parameter 2", "In Use"};
  if (pointType == 173 && parameter >= 0 && parameter < static_cast<int>(std::size(devices)))
    return QString::fromLatin1(devices[parameter]);
  if (pointType == 172 && parameter >= 0 && parameter < static_cast<int>(std::size(entries)))
    return QString::fromLatin1(entries[parameter]);
  return {};
}

QString GetDeviceParameter(const RtuNetDesign& design, qint16 pointNumber, qint16 parameter) {
  // A bad point number throws, while an unknown parameter only gives an empty text. Slot 0 is
  // accepted although the design's devices count from 1.
  if (pointNumber < 0 || pointNumber >= static_cast<int>(design.mDevices.size()))
    throw rt::Error(rt::kSubscriptOutOfRange);
  const RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(pointNumber)];
  switch (parameter) {
    case 0: return d.Tag;
    case 1: return invariantNumber(d.DeviceId);
    case 2: return QString::number(d.NetworkId);
    case 3: return QString::number(d.KivGroup);
    case 4: return QString::number(d.KivAddress);
    case 5: return QString::number(d.KivType);
    case 6: return QString::number(d.DeviceFlags);
    case 7: return QString::number(d.DevStatus);
    case 8: return QString::number(d.CommStatus);
    case 9: return invariantNumber(d.Battery);
    case 10: return QString::number(d.Signal);
    case 11: return QString::number(d.Noise);
    case 12: return QString::number(d.GoodPackets);
    case 13: return QString::number(d.Parameter13);
    case 14: return QString::number(d.Commissioned);
    case 15: return invariantNumber(d.Parameter15);
    // Written as "True" or "False", words that booleanOf accepts again when the text is stored.
    case 16: return booleanText(d.PassThru);
    case 17: return invariantNumber(d.MsgCount);
    default: return {};
  }
}

QString GetNetworkParameter(const RtuNetDesign& design, qint16 pointNumber, qint16 parameter) {
  // The same contract as GetDeviceParameter, over the list of added files that PutParameter fills
  // for point type 172.
  if (pointNumber < 0 || pointNumber >= static_cast<int>(design.mUncomList.size()))
    throw rt::Error(rt::kSubscriptOutOfRange);
  const RtuNetUncomRecord& u = design.mUncomList[static_cast<size_t>(pointNumber)];
  switch (parameter) {
    case 0: return u.Tag;
    case 1: return invariantNumber(u.DeviceId);
    case 2: return QString::number(u.Parameter2);
    case 3: return QString::number(u.InUse);
    default: return {};
  }
}

}  // namespace rtunet
