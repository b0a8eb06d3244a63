// DbSupport, value descriptions: coded parameter values as words, meter
// captions and history report unit captions.
#include "dictionary/value_descriptions.h"
#include "runtime/line_break.h"

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace DbSupport {

namespace {

using rt::kCrLf;

// ---------------------------------------------------------------------------
// The word lists of kiv.mdb, read once per dictionary database.

struct WordLists {
  QString path;
  QHash<QString, QHash<qint64, QString>> lists;
};

WordLists& wordLists() {
  static WordLists w;
  return w;
}

const QHash<QString, QHash<qint64, QString>>& loadedLists() {
  WordLists& w = wordLists();
  db::Connection& cn = gcnKivDB();
  const QString path = cn.path();
  if (path.isEmpty()) throw rt::Error(91, QStringLiteral("The dictionary database is not open."));
  if (w.path == path) return w.lists;
  QHash<QString, QHash<qint64, QString>> lists;
  db::Statement st(cn, QStringLiteral("SELECT ListName, Value, Description FROM tValueDescriptions"));
  while (st.step()) lists[st.column(0).toString().toUpper()].insert(st.column(1).toLongLong(), st.column(2).text());
  // Only a complete read is kept: a failure above throws and leaves the old state.
  w.lists = std::move(lists);
  w.path = path;
  return w.lists;
}

// ---------------------------------------------------------------------------
// The decode rules.

enum class Kind {
  List,           // the list's words; `otherwise` (when set) for a value it lacks
  NonZeroEnabled, // any value other than 0 "Enabled", 0 "Disabled"
  PlusOne,        // the value plus 1 (32767 unchanged)
  ScaledVolume,   // the volume unit list of the station units
  Standard,       // calculation standards
  C1, C2, C3, C4, C5, C6,
};

enum class When {
  Always,
  LongForm,
  Type2From110,          // device type 2 with version 1.10 or later
  LongFormType2From110,
};

struct Rule {
  std::vector<int> pointTypes;
  std::vector<int> parameters;
  Kind kind;
  const char* list = nullptr;
  const char* otherwise = nullptr;
  When when = When::Always;
};

std::vector<int> every4th(int first) {
  std::vector<int> out;
  for (int k = 0; k <= 14; ++k) out.push_back(4 * k + first);
  return out;
}

const std::vector<Rule>& rules() {
  static const std::vector<int> historyTypes = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 142, 143};
  static const std::vector<Rule> r = {
      {{5}, {2}, Kind::List, "PULSE_VALUE", "?"},
      {{5}, {3}, Kind::List, "PULSE_RATE_PERIOD", "?"},
      {{5}, {20}, Kind::List, "PULSE_CONVERSION", "?", When::Type2From110},
      {{7}, {3}, Kind::C1, nullptr, nullptr, When::LongForm},
      {{7}, {4}, Kind::C2, nullptr, nullptr, When::LongForm},
      {{7}, {12}, Kind::List, "MATERIAL3"},
      {{7}, {43}, Kind::ScaledVolume, nullptr, nullptr, When::LongFormType2From110},
      {{7}, {44}, Kind::NonZeroEnabled},
      {{8}, every4th(2), Kind::List, "ARCHIVE_HISTORY"},
      {{8}, every4th(3), Kind::List, "AVERAGING"},
      {{31}, {3}, Kind::List, "DISABLED_ENABLED"},
      {{41}, {2}, Kind::C3, nullptr, nullptr, When::LongForm},
      {{41}, {5}, Kind::List, "MATERIAL3"},
      {{45}, {0}, Kind::C4, nullptr, nullptr, When::LongForm},
      {{46}, {2}, Kind::C5, nullptr, nullptr, When::LongForm},
      {{46}, {3}, Kind::C6, nullptr, nullptr, When::LongForm},
      {{46}, {4}, Kind::C2, nullptr, nullptr, When::LongForm},
      {{46}, {9, 12}, Kind::List, "MATERIAL6"},
      {{46}, {46}, Kind::NonZeroEnabled},
      {{112}, {1}, Kind::Standard},
      {{112}, {2}, Kind::List, "GAS_STANDARD_YEAR"},
      {{112}, {3}, Kind::List, "FPV_METHOD"},
      {{112}, {4}, Kind::List, "UNITS_SYSTEM"},
      {{112}, {5, 6, 7}, Kind::List, "DISABLED_ENABLED"},
      {{112}, {15, 17}, Kind::List, "CALCULATED_ENTERED"},
      {{112}, {21}, Kind::List, "HEATING_VALUE_BASIS"},
      {{112}, {24}, Kind::List, "GAS_QUALITY"},
      {{112}, {25}, Kind::List, "METHANE_ADJUST"},
      {{112}, {46}, Kind::List, "DONT_USE_USE"},
      {{113}, {2}, Kind::List, "GAUGE_ABSOLUTE"},
      {{113}, {3}, Kind::List, "TAP_LOCATION"},
      {{113}, {4, 5, 6, 21}, Kind::NonZeroEnabled},
      {{113}, {11}, Kind::PlusOne},
      {{113}, {14, 17}, Kind::List, "MATERIAL3"},
      {{113}, {31, 32}, Kind::List, "DONT_USE_USE"},
      {{115}, {2}, Kind::List, "GAUGE_ABSOLUTE"},
      {{115}, {3, 4, 5}, Kind::NonZeroEnabled},
      {{115}, {10}, Kind::PlusOne},
      {{115}, {19}, Kind::List, "DONT_USE_USE"},
      {{115}, {49}, Kind::List, "MASS_VOLUME", "Volume"},
      {{115}, {50}, Kind::List, "DISABLED_ENABLED"},
      {historyTypes, {3}, Kind::List, "ARCHIVE_SEGMENT"},
      {historyTypes, {4}, Kind::List, "AVERAGING"},
  };
  return r;
}

const Rule* findRule(qint16 pointType, qint16 parameter) {
  for (const Rule& r : rules()) {
    if (std::find(r.pointTypes.begin(), r.pointTypes.end(), pointType) == r.pointTypes.end()) continue;
    if (std::find(r.parameters.begin(), r.parameters.end(), parameter) == r.parameters.end()) continue;
    return &r;
  }
  return nullptr;
}

// The number of a value text: its leading number rounded half to even; -1
// when that does not fit 16 bits.
qint16 valueNumber(const QString& text) {
  double d = 0;
  try {
    d = rt::val(text);
  } catch (const rt::Error&) {
    return -1;
  }
  if (!std::isfinite(d)) return -1;
  const double r = rt::roundHalfEven(d);
  if (r < -32768.0 || r > 32767.0) return -1;
  return static_cast<qint16>(r);
}

bool bit(qint16 v, int mask) { return (v & mask) != 0; }
QString either(bool on, const char* yes, const char* no) { return QString::fromUtf8(on ? yes : no); }

QString word(const char* list, qint64 v, const QString& unchanged) {
  QString text;
  return ValueDescription(QString::fromUtf8(list), v, text) ? text : unchanged;
}

QString fpvMethod(qint16 v) {
  return QStringLiteral("Fpv Method: AGA8 ") + (bit(v, 1) ? either(bit(v, 2), "Gross I", "Gross II") : "Detail");
}
QString heatingValueBasis(qint16 v) {
  return QStringLiteral("Heating Value Basis: ") +
         (bit(v, 16) ? QStringLiteral("As Delivered") : either(bit(v, 8), "Wet", "Dry"));
}

QString atmosphericPressure(qint16 v) {
  return QStringLiteral("Atmospheric Pressure: ") + either(bit(v, 4), "Entered", "Calculated");
}

struct Context {
  ViewAccess* view;
  qint16 t;
  QString p;
  qint16 v;
  qint16 meterType;
  qint16 stationUnits;
  bool vCone;
};

QString composite(Kind kind, const Context& c, qint16 pointType) {
  const qint16 v = c.v;
  QStringList lines;
  switch (kind) {
    case Kind::C1:
      lines << QStringLiteral("Calc Version: ") + either(bit(v, 4), "1992", "1985") + " " + either(bit(v, 2), "AGA7", "AGA3")
            << QStringLiteral("Units: ") + either(bit(v, 8), "Metric", "English")
            << QStringLiteral("Alarming: ") + either(bit(v, 16), "Enabled", "Disabled");
      break;
    case Kind::C2: {
      QString pressure = QStringLiteral("Pressure: ");
      if (c.meterType == 0) {
        pressure += either(bit(v, 1), "Pipe Tap", "Flange Tap") + ", " + either(bit(v, 4), "Upstream", "Downstream") + ", ";
      }
      pressure += either(bit(v, 8), "Absolute", "Gauge");
      lines << pressure << QStringLiteral("Specific Gravity: ") + either(bit(v, 2), "Entered", "Calculated")
            << QStringLiteral("Heating Value Basis: ") + either(bit(v, 64), "Volume", "Mass")
            << QStringLiteral("Heating Value: ") + either(bit(v, 16), "Entered", "Calculated");
      const bool gravity = pointType == 7 ? !devfamily::isSingleBoxOrKiv610(c.t) : c.meterType == 0;
      if (gravity) lines << QStringLiteral("Gravitational Acceleration: ") + either(bit(v, 32), "Entered", "Calculated");
      lines << QStringLiteral("Log Methane Adjust: ") + either(bit(v, 128), "Disabled", "Enabled");
      break;
    }
    case Kind::C3:
      lines << fpvMethod(v) << heatingValueBasis(v) << atmosphericPressure(v);
      break;
    case Kind::C4:
      lines << QStringLiteral("Pf Deadweight Calibrator: ") + either(bit(v, 2), "Enabled", "Disabled");
      if (c.meterType == 0) lines << QStringLiteral("hw Deadweight Calibrator: ") + either(bit(v, 4), "Enabled", "Disabled");
      break;
    case Kind::C5: {
      QString standard;
      if (devfamily::isMarlix523(c.t) && c.vCone) {
        standard = QStringLiteral("Calc Standard: V-Cone");
      } else if (devfamily::isMarlix233(c.t)) {
        const clsUserDataPoints* points = c.view->ConfigData() ? c.view->ConfigData()->UserDataPoints() : nullptr;
        const int n = points ? points->Count() : 0;
        for (int i = 1; i <= n; ++i) {
          const QString description = points->Item(i)->Description.toUpper();
          if (description.contains(QLatin1String("ISO5167"))) standard = QStringLiteral("Calc Standard: ISO5167");
          else if (c.vCone && description.contains(QLatin1String("VCONE233"))) standard = QStringLiteral("Calc Standard: V-Cone");
        }
      }
      if (standard.isEmpty() && !devfamily::isMarlix237(c.t))
        standard = QStringLiteral("Calc Standard: 1992, ") + either(bit(v, 2), "AGA7", "AGA3");
      if (!standard.isEmpty()) lines << standard;
      lines << QStringLiteral("Units: ") + either(bit(v, 8), "Metric", "English")
            << QStringLiteral("Alarming: ") + either(bit(v, 16), "Enabled", "Disabled");
      break;
    }
    case Kind::C6: {
      if (!devfamily::isMarlix237(c.t)) lines << fpvMethod(v);
      lines << heatingValueBasis(v) << atmosphericPressure(v);
      const bool gasQuality =
          (devfamily::isMidSeries(c.t) && devfamily::laterThan(c.p, devfamily::version::kGasQualityAfterMid)) ||
          (devfamily::isMarlix233(c.t) && devfamily::laterThan(c.p, devfamily::version::kGasQualityAfter233)) ||
          devfamily::isMarlix237(c.t);
      if (gasQuality) lines << QStringLiteral("Gas Quality: ") + either(bit(v, 32), "Live", "Constant");
      const bool kFactor = c.meterType != 0 &&
                           ((devfamily::isMidSeries(c.t) && devfamily::atLeast(c.p, devfamily::version::kKFactorMid)) ||
                            (devfamily::isMarlix233(c.t) && devfamily::atLeast(c.p, devfamily::version::kKFactor233)) ||
                            devfamily::isMarlix237(c.t));
      if (kFactor) lines << QStringLiteral("K Factor Calculation: ") + either(bit(v, 128), "Multiple Factors", "Single Factor");
      break;
    }
    default:
      break;
  }
  return lines.join(kCrLf);
}

bool type2From110(const Context& c) {
  return devfamily::isMarlix452(c.t) && devfamily::atLeast(c.p, devfamily::version::kScaledUnits452);
}

QString decode(const Rule& rule, const Context& c, qint16 pointType, const QString& text, bool longForm) {
  switch (rule.when) {
    case When::Always: break;
    case When::LongForm:
      if (!longForm) return text;
      break;
    case When::Type2From110:
      if (!type2From110(c)) return text;
      break;
    case When::LongFormType2From110:
      if (!longForm || !type2From110(c)) return text;
      break;
  }
  switch (rule.kind) {
    case Kind::List:
      return word(rule.list, c.v, rule.otherwise ? QString::fromUtf8(rule.otherwise) : text);
    case Kind::NonZeroEnabled:
      return c.v != 0 ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    case Kind::PlusOne:
      return c.v == 32767 ? text : QString::number(c.v + 1);
    case Kind::ScaledVolume:
      return word(c.stationUnits == 0 ? "VOLUME_US" : "VOLUME_METRIC", c.v, text);
    case Kind::Standard:
      switch (c.v) {
        case 0:
          return c.vCone ? QStringLiteral("V-Cone")
                         : QStringList{"AGA3-92/", "AGA7-96/", "AGA11-2003"}.join(kCrLf);
        case 1: return QStringList{"ISO5167-98/", "ISO9951-93/", "ISO10790-2003"}.join(kCrLf);
        case 2: return QStringList{"ISO5167-98/", "API 12-95/", "ISO10790-1999"}.join(kCrLf);
        case 3: return QStringList{"ISO5167-2003/", "ISO9951-93/", "ISO10790-2003"}.join(kCrLf);
        default: return text;
      }
    default:
      return composite(rule.kind, c, pointType);
  }
}

}  // namespace

bool ValueDescription(const QString& listName, qint64 value, QString& description) {
  const auto& lists = loadedLists();
  const auto list = lists.constFind(listName.toUpper());
  if (list == lists.constEnd()) return false;
  const auto entry = list->constFind(value);
  if (entry == list->constEnd()) return false;
  description = *entry;
  return true;
}

QString DecodeParameterValue(ViewAccess* view, qint16 pointType, qint16 parameter, const QString& valueText,
                             bool longForm, qint16 meterType, qint16 stationUnits, bool vCone) {
  try {
    if (!view) throw rt::Error(91);
    ConfigDataStore* data = view->ConfigData();
    if (!data) throw rt::Error(91);
    const Rule* rule = findRule(pointType, parameter);
    if (!rule) return valueText;
    const Context c{view, view->KivType(), data->KivProtocolVersion, valueNumber(valueText), meterType, stationUnits, vCone};
    return decode(*rule, c, pointType, valueText, longForm);
  } catch (...) {
    // Any failure shows the value as it stands.
    return valueText;
  }
}

QString GetMeterTypeText(qint16 meterType, const QString& text) {
  const int bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return text.trimmed();
  return (meterType == 0 ? text.left(bar) : text.mid(bar + 1)).trimmed();
}

namespace {
bool scaledUnits(ViewAccess* view) {
  if (!view) throw rt::Error(91);
  return devfamily::isMarlix452(view->KivType()) &&
         devfamily::atLeast(view->KivProtocolVersion(), devfamily::version::kScaledUnits452);
}
}  // namespace

void GetVolumeAndEnergyUnits(ViewAccess* view, qint16 stationUnits, qint16 unitsType, QString& volumeCaption,
                             QString& energyCaption) {
  const bool us = stationUnits == 0;
  const QString volumeList = us ? QStringLiteral("VOLUME_US") : QStringLiteral("VOLUME_METRIC");
  const QString energyList = us ? QStringLiteral("ENERGY_US") : QStringLiteral("ENERGY_METRIC");
  ValueDescription(volumeList, 0, volumeCaption);
  ValueDescription(energyList, 0, energyCaption);
  if (scaledUnits(view) && (unitsType == 1 || unitsType == 2)) {
    ValueDescription(volumeList, unitsType, volumeCaption);
    ValueDescription(energyList, unitsType, energyCaption);
  }
}

void GetVolumeUnits(ViewAccess* view, qint16 stationUnits, qint32 pulseInputUnits, QString& volumeCaption) {
  if (!scaledUnits(view)) return;
  ValueDescription(stationUnits == 0 ? QStringLiteral("PULSE_VOLUME_US") : QStringLiteral("PULSE_VOLUME_METRIC"),
                   pulseInputUnits, volumeCaption);
}

}  // namespace DbSupport
