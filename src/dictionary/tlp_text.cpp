// FormFuncs, TLP text: reading and writing the numeric and named forms of a
// parameter address, and the point-type classifications behind them.
#include "dictionary/tlp_text.h"
#include "runtime/text.h"
#include "dictionary/device_families.h"

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/form_ops.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"

#include <array>
#include <cmath>
#include <memory>

namespace FormFuncs {
namespace {

// Converts parameter addresses between text and TLPRecord, and holds the point-type rules both
// directions rely on. Reading goes through parseTlp, which sends special words, digit-led text and
// named text to different readers; named text is looked up in the view's recordsets by
// stringToTlp. Writing goes through TLPtoStringOrThrow, which picks the point format with the same
// device and I/O tests, so a change to one direction needs the matching change in the other.
// Logical counts from 0 in the record while most written forms count from 1. The lookups move the
// cursors of recordsets that belong to the view's ConfigData.
[[noreturn]] void throwNotSet(const char* what) {
  throw rt::Error(rt::kObjectNotSet, QStringLiteral("Object variable not set: %1").arg(QLatin1String(what)));
}

ConfigDataStore& configDataOf(ViewAccess* view) {
  if (!view) throwNotSet("view");
  ConfigDataStore* data = view->ConfigData();
  if (!data) throwNotSet("ConfigData");
  return *data;
}

ConfigSource& configOf(ViewAccess* view) {
  if (!view) throwNotSet("view");
  ConfigSource* config = view->Config();
  if (!config) throwNotSet("Config");
  return *config;
}

db::Recordset& recordset(const std::shared_ptr<db::Recordset>& rs, const char* name) {
  if (!rs) throwNotSet(name);
  return *rs;
}

bool isValBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The leading number of a text: rt::val, and octal numbers written "&O".
double leadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && isValBlank(text[i])) ++i;
  // Both characters after the blanks must be present, so a lone "&" falls through to rt::val.
  if (i + 1 < text.size() && text[i] == u'&' && (text[i + 1] == u'O' || text[i + 1] == u'o')) {
    quint64 value = 0;
    for (i += 2; i < text.size(); ++i) {
      const QChar c = text[i];
      // Blanks between octal digits are skipped, so "&O1 7" reads as octal 17, which is 15.
      if (isValBlank(c)) continue;
      if (c < u'0' || c > u'7') break;
      value = value * 8 + (c.unicode() - u'0');
      // Tested after each digit, so the 64-bit accumulator cannot wrap before the limit of 32 bits
      // is noticed.
      if (value > 0xFFFFFFFFull) throw rt::Error(rt::kOverflow);
    }
    // Up to 16 bits the pattern is taken as a signed 16-bit number: "&O177777" is 65535 and comes
    // back as -1. One more, "&O200000", takes the 32-bit path and stays 65536.
    if (value <= 0xFFFF) return static_cast<qint16>(static_cast<quint16>(value));
    return static_cast<qint32>(static_cast<quint32>(value));
  }
  return rt::val(text);
}

// Fields the text does not reach keep their default 0: "7" gives (7, 0, 0). Anything after the
// third number is ignored.
TLPRecord numericTlp(const QString& text) {
  TLPRecord record;
  qint16* fields[3] = {&record.PointType, &record.Logical, &record.Parameter};
  qsizetype p = 0;
  int k = 0;
  while (p < text.size() && k < 3) {
    double number = leadingNumber(text.mid(p));
    // Zeroing comes before rt::cInt, so a large number does not overflow the 16-bit field: "300,
    // 0, 3" gives (0, 0, 3) and the later fields are still read.
    if (number < 0 || number > 255) number = 0;
    *fields[k++] = rt::cInt(number);
    const qsizetype comma = text.indexOf(u',', p);
    if (comma < 0) break;
    p = comma + 1;
  }
  return record;
}

// The words are compared exactly, case included, so "manual" is read as a named form instead. The
// empty test also lets parseTlp look at the first character afterwards.
bool isSpecialWord(const QString& text) {
  return text.isEmpty() || text == QLatin1String("Manual") || text == QLatin1String("Undefined") ||
         text == QLatin1String("Local");
}

// Compares the whole stored text; blanks stored around an abbreviation would prevent a match.
bool sameAbbrev(const db::Value& value, const QString& abbrev) {
  return value.text().compare(abbrev, Qt::CaseInsensitive) == 0;
}

// Point types some device types know by abbreviations their dictionary lacks.
qint16 devicePointTypeAbbrev(qint16 kivType, const QString& a) {
  // These built-in names are compared with case, unlike the dictionary's own rows: "esfp" finds
  // nothing here.
  if (devfamily::isMarlix237(kivType)) return a == QLatin1String("ESFP") ? 98 : -1;
  if (!devfamily::isDistrictRegulator(kivType)) return -1;
  static const std::array<std::pair<const char*, qint16>, 6> shared = {
      {{"DO", 2}, {"AO", 4}, {"SPT", 17}, {"DBC", 19}, {"USR", 43}, {"PCT", 44}}};
  for (const auto& [name, type] : shared) {
    if (a == QLatin1String(name)) return type;
  }
  static const std::array<std::pair<const char*, qint16>, 4> regulator = {
      {{"LPP", 34}, {"DRC", 35}, {"APC", 36}, {"HOL", 37}}};
  static const std::array<std::pair<const char*, qint16>, 2> lowPressure = {{{"DR", 32}, {"LPC", 33}}};
  // The shared names were tried above; what remains depends on the kind of regulator. "LPP" gives
  // 34 on a Lattor regulator and -1 on the other district regulators.
  if (devfamily::isLattorRegulator(kivType)) {
    for (const auto& [name, type] : regulator) {
      if (a == QLatin1String(name)) return type;
    }
  } else {
    for (const auto& [name, type] : lowPressure) {
      if (a == QLatin1String(name)) return type;
    }
  }
  return -1;
}

// Flow parameters known by name on every device.
qint16 flowParameterAbbrev(const QString& b) {
  static const std::array<std::pair<const char*, qint16>, 6> table = {
      {{"ZF", 23}, {"DENSITY", 24}, {"PATM", 25}, {"ZB", 37}, {"BASEDENS", 38}, {"RECALCZS", 67}}};
  for (const auto& [name, parameter] : table) {
    if (b == QLatin1String(name)) return parameter;
  }
  return -1;
}

// The FST editor names some parameters that only its own table holds.
bool usesExtraFstParameters(qint16 kivType, const ConfigDataStore& data, qint16 pointType, const QString& b) {
  // The suffix is tested first, and with case; without one of the three endings the ordinary
  // parameter table is used whatever the device.
  const QString tail = b.right(4);
  if (tail != QLatin1String("_TYP") && tail != QLatin1String("_NUM") && tail != QLatin1String("_PRM")) return false;
  if (devfamily::isSingleBoxOrKiv610(kivType) && (pointType == 6 || pointType == 7)) {
    return true;
  }
  return devfamily::isMarlix237(kivType) &&
         devfamily::atLeast(data.KivProtocolVersion, devfamily::version::kExtraFst237) &&
         (pointType == 7 || pointType == 46 || pointType == 48);
}

// Splits the text into type, point and parameter, then resolves each: "AIN 1-2, EU" becomes a =
// "AIN", n = "1-2", b = "EU". Unknown names leave -1 in their field and do not throw; a missing
// view, store or recordset does. The caller's text is rewritten before any lookup, so the change
// stays even when a later step throws.
TLPRecord stringToTlp(ViewAccess* view, QString& text, bool fstEditorRequest) {
  TLPRecord record;
  if (!view) throwNotSet("view");
  const qint16 d = view->KivType();
  if (text.isEmpty()) return record;
  text = rt::trimBlanks(QString(text).remove(QChar(0)));

  QString a, n, b;
  // The first blank ends the type abbreviation, and the comma is searched for after it. Without a
  // blank all three pieces stay empty; without a comma the rest is the point and the parameter
  // stays empty.
  const qsizetype blank = text.indexOf(u' ');
  if (blank >= 0) {
    a = rt::trimBlanks(text.left(blank));
    const qsizetype comma = text.indexOf(u',', blank + 1);
    if (comma >= 0) {
      n = text.mid(blank + 1, comma - blank - 1);
      b = rt::trimBlanks(text.mid(comma + 1));
    } else {
      n = text.mid(blank + 1);
    }
  }

  ConfigDataStore& data = configDataOf(view);
  qint16 pointType = -1;
  db::Recordset& pointTypes = recordset(data.rsKivPointTypes, "rsKivPointTypes");
  // The cursor may stand anywhere after an earlier lookup, hence MoveFirst. The first matching row
  // wins.
  for (pointTypes.MoveFirst(); !pointTypes.Eof(); pointTypes.MoveNext()) {
    if (sameAbbrev(pointTypes.Fields(QStringLiteral("Abbrev")).Value(), a)) {
      pointType = static_cast<qint16>(pointTypes.Fields(QStringLiteral("PointType")).Value().toInt());
      break;
    }
  }
  // The built-in names are a fallback: a row of the dictionary with the same abbreviation takes
  // precedence.
  if (pointType == -1) pointType = devicePointTypeAbbrev(d, a);
  record.PointType = pointType;

  db::Recordset& parameters =
      fstEditorRequest && usesExtraFstParameters(d, data, pointType, b)
          ? recordset(data.rsExtraFstParameters, "rsExtraFstParameters")
          : recordset(data.rsKivParameters, "rsKivParameters");
  qint16 parameter = -1;
  parameters.MoveFirst();
  // Skips to the first row of the point type. If the type has no row, the cursor ends at Eof, the
  // search below does not run and the parameter stays -1.
  while (!parameters.Eof() && parameters.Fields(QStringLiteral("PointType")).Value().toInt() != pointType) {
    parameters.MoveNext();
  }
  // From the point type's first row on; the search is not held to that type's rows.
  for (; !parameters.Eof(); parameters.MoveNext()) {
    if (sameAbbrev(parameters.Fields(QStringLiteral("Abbrev")).Value(), b)) {
      parameter = static_cast<qint16>(parameters.Fields(QStringLiteral("Parameter")).Value().toInt());
      break;
    }
  }
  if (parameter == -1 && a == QLatin1String("FLW")) parameter = flowParameterAbbrev(b);
  record.Parameter = parameter;

  // Kept as a double so that large inputs reach rt::cInt below, which does the narrowing to 16
  // bits.
  double logical;
  const bool io = IsIoPointType(pointType, d);
  if (io && devfamily::isFlagship(d)) {
    // Module and channel, "m-c"; a text without "-" is read whole for both.
    const QString channel = n.mid(n.indexOf(u'-') + 1);
    // With 16 points per module "2-3" is 2 * 16 + 3 - 1 = 34; with 8 it is 18. Modules count from
    // 0 and channels from 1. "5" alone gives 5 * 16 + 5 - 1 = 84.
    logical = leadingNumber(n) * GetPointsPerModule(&data) + leadingNumber(channel) - 1;
  } else if (io && pointType == 56 && devfamily::isMarlix233(d)) {
    // Point type 56 is numbered plainly from 1 on this device, so it must be handled before the
    // general I/O branch, which expects a letter.
    logical = leadingNumber(n) - 1;
  } else if (io) {
    // A letter for each group of 16 positions, then the place in the group: A1 is 0.
    logical = n.isEmpty() ? 0 : (n[0].unicode() - 65) * 16.0 + leadingNumber(n.mid(1)) - 1;
  } else {
    logical = leadingNumber(n) - 1;
  }
  record.Logical = rt::cInt(logical);
  return record;
}

// With reportNamed the named form goes through StringToTLP, which turns a failure into (0, 0, 0);
// without it the rt::Error reaches the caller. Failures in the numeric form pass through in both
// cases.
TLPRecord parseTlp(ViewAccess* view, QString& text, bool fstEditorRequest, bool reportNamed) {
  if (isSpecialWord(text)) return {};
  if (text[0] >= u'0' && text[0] <= u'9') return numericTlp(text);
  return reportNamed ? StringToTLP(view, text, fstEditorRequest) : stringToTlp(view, text, fstEditorRequest);
}

// Rounds towards minus infinity, where plain integer division rounds towards zero. A Logical of -1
// with 16 points per module gives module -1, which keeps the channel at -1 + 16 + 1 = 16, within 1
// to 16.
qint32 floorDiv(qint32 a, qint32 b) { return static_cast<qint32>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

TLPRecord ParseTLP(ViewAccess* view, QString& text, bool fstEditorRequest) {
  try {
    return parseTlp(view, text, fstEditorRequest, true);
  } catch (const rt::Error&) {
    return {};
  }
}

// Works on a copy, for callers whose text must stay as it is or is a temporary.
TLPRecord ParseTLP(ViewAccess* view, const QString& text, bool fstEditorRequest) {
  QString copy = text;
  return ParseTLP(view, copy, fstEditorRequest);
}

TLPRecord ParseTLPOrThrow(ViewAccess* view, QString& text, bool fstEditorRequest) {
  return parseTlp(view, text, fstEditorRequest, false);
}

TLPRecord StringToTLP(ViewAccess* view, QString& text, bool fstEditorRequest) {
  try {
    return stringToTlp(view, text, fstEditorRequest);
  } catch (const rt::Error&) {
    return {};
  }
}

TLPRecord StringToTLP(ViewAccess* view, const QString& text, bool fstEditorRequest) {
  QString copy = text;
  return StringToTLP(view, copy, fstEditorRequest);
}

QString TLPtoStringOrThrow(ViewAccess* view, const TLPRecord& record, bool /*fstEditorRequest*/) {
  // Tested before the view, so an undefined TLP is written even when the view is null.
  if (record == TLPRecord{}) return QStringLiteral("Undefined");
  if (!view) throwNotSet("view");
  const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*view, record.PointType, record.Parameter);
  const qint16 d = view->KivType();
  const bool io = IsIoPointType(record.PointType, d);
  QString point;
  if (io && devfamily::isFlagship(d)) {
    // The reverse of the module arithmetic in stringToTlp: Logical 34 with 16 points per module is
    // module 2, channel 34 - 32 + 1 = 3, written "2-3".
    const qint32 perModule = GetPointsPerModule(&configDataOf(view));
    const qint32 module = floorDiv(record.Logical, perModule);
    point = QString::number(module) + QLatin1Char('-') + QString::number(record.Logical - module * perModule + 1);
  } else if (io && devfamily::isMarlix233(d) && record.PointType == 56) {
    point = QString::number(record.Logical + 1);
  } else if (io) {
    // The configuration source first translates the stored number for this point type; the result,
    // not record.Logical, is what the location lookup takes.
    const qint16 logical1 = configOf(view).LogicalPointNumber(record.PointType, record.Logical);
    point = GetPhysicalLocation(record.PointType, logical1, view);
  } else {
    point = QString::number(record.Logical + 1);
  }
  // A record (60, 0, 3) without names, on a device where 60 is no I/O type, is written "60 1, 3".
  // The parameter's name is put in upper case, while the type's name keeps the dictionary's case.
  QString a = rt::trimBlanks(names.PointTypeAbbrev);
  if (a.isEmpty()) a = QString::number(record.PointType);
  QString b = rt::trimBlanks(names.ParameterAbbrev);
  if (b.isEmpty()) b = QString::number(record.Parameter);
  return a + QLatin1Char(' ') + point + QStringLiteral(", ") + b.toUpper();
}

QString TLPtoString(ViewAccess* view, const TLPRecord& record, bool fstEditorRequest) {
  try {
    return TLPtoStringOrThrow(view, record, fstEditorRequest);
  } catch (const rt::Error&) {
    return QStringLiteral("Undefined");
  }
}

bool IsIoPointType(qint16 pointType, qint16 kivType) {
  // Device type 0 means "ask the active view", so callers that know their view's type should pass
  // it: the answer could otherwise follow a different device.
  qint16 d = kivType;
  if (d == 0) {
    if (!HasActiveView()) return false;
    d = activeView()->KivType();
  }
  const qint16 t = pointType;
  // This device type has the narrower range; 56, 84 or 101, for example, count as I/O on other
  // types but not here.
  if (devfamily::isMarlix237(d)) return t >= 1 && t <= 5;
  return (t >= 1 && t <= 5) || t == 56 || t == 84 || t == 85 || (t >= 101 && t <= 109) || t == 140 || t == 141;
}

bool IsUserDefinedPointType(qint16 kivType, qint16 pointType) {
  const qint16 t = pointType;
  // The ranges differ by family: 22 is a user type except on a flagship, while 60 is one on a
  // flagship and a Marlix 237 but not elsewhere.
  if (devfamily::isFlagship(kivType)) return (t >= 60 && t <= 77) || (t >= 196 && t <= 255);
  if (devfamily::isMarlix237(kivType)) return (t >= 22 && t <= 39) || (t >= 60 && t <= 77) || (t >= 178 && t <= 189);
  return t >= 22 && t <= 39;
}

qint16 GetPointsPerModule(const ConfigDataStore* configData) {
  if (!configData) throwNotSet("ConfigData");
  return supported(configData->as<ConfigReplyCache>()).KivConfig(10) == 2 ? 8 : 16;
}

QString GetPhysicalLocation(qint16 pointType, qint16 logicalPoint, ViewAccess* view) {
  // Having no view at all gives "?", but a view without a Config object still throws, through
  // configOf.
  if (!view && HasActiveView()) view = activeView();
  if (!view) return QStringLiteral("?");
  return configOf(view).PhysicalLocation(view->KivType(), pointType, logicalPoint);
}

qint16 ConvertKivToKivPlusPointType(qint16 pointType) {
  static const std::array<qint16, 60> table = [] {
    std::array<qint16, 60> t{};
    // Starts as the identity and then overwrites the types that moved: 1 becomes 101, while 11
    // stays 11. The table is built once, on the first call.
    for (qint16 i = 0; i < 60; ++i) t[i] = i;
    const std::pair<qint16, qint16> moved[] = {{0, 99},   {1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105},
                                               {6, 110},  {10, 113}, {12, 136}, {14, 95}, {15, 91}, {16, 96},
                                               {17, 98},  {40, 108}, {43, 123}, {44, 100}};
    for (const auto& [older, plus] : moved) t[older] = plus;
    return t;
  }();
  // Keeps the index inside the 60 entries; -1 or 60 is returned as it came.
  if (pointType < 0 || pointType > 59) return pointType;
  return table[pointType];
}

}  // namespace FormFuncs
