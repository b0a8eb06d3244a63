#include "converters/dorvex/convert_971.h"

#include <QLocale>
#include <cmath>

#include "converters/core/failure.h"
#include "converters/core/lookups.h"
#include "converters/core/sql.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "runtime/line_break.h"

namespace dorvex {

using conv::Failure;

namespace {

using conv::configKey;
using conv::int16Of;
using conv::numberOf;

[[noreturn]] void typeMismatch() { throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch")); }

double number(const QString& text) {
  double v = 0;
  if (!numberOf(text, v)) typeMismatch();
  return v;
}
// The leading number of a point type or point number text, of 16 bits.
qint16 leading16(const QString& text) { return int16Of(conv::leadingNumber(text)); }

QString failureText(const QString& name, const Failure& f) {
  return name + QString::number(f.number()) + rt::kCrLf + f.text();
}

// The option bits of a parameter-change event: which flagship parameter
// sets which bit of the older option byte, and when the old value is "on".
enum class On { Zero, One, Equals, Differs };
struct EventBit {
  int conversionId, pointType, parameter;
  On on;
  const char* text;
  int bit;
};
constexpr EventBit kEventBits[] = {
    {1, 103, 2, On::Zero, nullptr, 128},    {1, 103, 6, On::One, nullptr, 8},
    {1, 103, 22, On::One, nullptr, 2},      {1, 103, 29, On::One, nullptr, 16},
    {1, 106, 2, On::Zero, nullptr, 128},    {1, 106, 6, On::One, nullptr, 8},
    {1, 106, 23, On::One, nullptr, 2},      {1, 106, 30, On::One, nullptr, 16},
    {1, 107, 2, On::Zero, nullptr, 128},    {1, 107, 16, On::One, nullptr, 16},
    {2, 105, 2, On::Zero, nullptr, 128},    {2, 105, 8, On::One, nullptr, 8},
    {2, 105, 20, On::One, nullptr, 16},     {3, 112, 4, On::Equals, "Metric", 8},
    {3, 113, 4, On::Differs, "Disabled", 16}, {3, 115, 3, On::Differs, "Disabled", 16},
    {4, 112, 17, On::Equals, "Entered", 32}, {4, 113, 2, On::Equals, "Absolute", 8},
    {4, 113, 3, On::Equals, "Upstream", 4}, {4, 115, 2, On::Equals, "Absolute", 8},
    {5, 108, 25, On::One, nullptr, 16},     {6, 108, 40, On::One, nullptr, 16},
    {7, 108, 55, On::One, nullptr, 16},     {8, 112, 15, On::Equals, "Entered", 4},
    {9, 108, 3, On::One, nullptr, 1},       {9, 108, 4, On::One, nullptr, 2},
    {9, 108, 5, On::Zero, nullptr, 4},      {9, 108, 6, On::Zero, nullptr, 8},
};

QString gasQualityCode(const QString& v) {
  if (v == QLatin1String("AGA8 Gross1")) return QStringLiteral("3");
  if (v == QLatin1String("AGA8 Gross2")) return QStringLiteral("1");
  return QStringLiteral("0");
}

QString heatingBasisCode(const QString& v) {
  if (v == QLatin1String("As Delivered")) return QStringLiteral("16");
  if (v == QLatin1String("Wet")) return QStringLiteral("8");
  return QStringLiteral("0");
}

// One row of qXref.
struct XrefDataRow {
  int type = 0;
  QVariant type971, parm971, logical971;
  int conversionId = 0, parm = 0, length = 0;
  QString dataType;
};

bool startsWithDigit(const QString& t) { return !t.isEmpty() && t.at(0).isDigit() && t.at(0).unicode() < 128; }

}  // namespace

void Converted971::reset() {
  mrsConvertedConfig.clear();
  mrsConfigData.clear();
  configIndex.clear();
  configOpen = false;
  gPointCount971.fill(0);
  gType3Block1Count = gType3Block2Count = gType3Block3Count = 0;
  gNumOrificeRuns = gNumTurbineRuns = 0;
  gRunStation.clear();
  gRunHistorySegment.clear();
  mHistorySegments.clear();
  for (auto& run : mMeterInputTlp971) run.fill(QString());
}

void OpenConfigData_971(ctlDorvex& c) {
  Converted971& s = c.converted971();
  s.mrsConfigData.clear();
  s.configIndex.clear();
  conv::sql::Statement st(c.efm().database(),
                          QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM main.tConfigData "
                                         "ORDER BY PointType, PointNumber, Parameter, rowid"));
  while (st.step()) {
    ConfigRow row{static_cast<int>(st.requireInteger(0)), static_cast<int>(st.requireInteger(1)),
                  static_cast<int>(st.requireInteger(2)), st.text(3)};
    const quint64 key = configKey(row.pointType, row.pointNumber, row.parameter);
    if (!s.configIndex.contains(key)) s.configIndex.insert(key, static_cast<int>(s.mrsConfigData.size()));
    s.mrsConfigData.push_back(std::move(row));
  }
  s.configOpen = true;
}

QString GetConfigValue_971(const Converted971& state, int pointType, int pointNumber, int parameter) {
  if (!state.configOpen) throw Failure(conv::kDatabaseError + 21, QStringLiteral("The configuration rows are not open."));
  const auto it = state.configIndex.constFind(configKey(pointType, pointNumber, parameter));
  if (it == state.configIndex.constEnd()) return {};
  return state.mrsConfigData.at(*it).value;
}

QString ConvertValue_971(ctlDorvex& c, int conversionId, const QString& pointTypeText, const QString& pointNumberText,
                         const QString& parameter, int station) {
  (void)parameter;  // the rules name their own parameters
  const Converted971& s = c.converted971();
  const int pt = leading16(pointTypeText);
  const int pn = leading16(pointNumberText);
  const auto v = [&](int p) { return GetConfigValue_971(s, pt, pn, p); };
  const auto is = [&](int p, const char* text) { return v(p) == QLatin1String(text); };
  const auto st = [&](int p) { return GetConfigValue_971(s, 112, station, p); };
  int bits = 0;
  switch (conversionId) {
    case 1:
      if (pt == 103) {
        if (is(2, "0")) bits += 128;
        if (is(31, "1")) bits += 64;
        if (is(30, "1")) bits += 32;
        if (is(29, "1")) bits += 16;
        if (is(6, "1")) bits += 8;
        if (is(22, "1")) bits += 2;
      } else if (pt == 106) {
        if (is(2, "0")) bits += 128;
        if (is(32, "1")) bits += 64;
        if (is(31, "1")) bits += 32;
        if (is(30, "1")) bits += 16;
        if (is(6, "1")) bits += 8;
        if (is(23, "1")) bits += 2;
      } else if (pt == 107) {
        if (is(2, "0")) bits += 128;
        if (is(18, "1")) bits += 64;
        if (is(17, "1")) bits += 32;
        if (is(16, "1")) bits += 16;
        if (is(8, "1")) bits += 8;
      }
      break;
    case 2:
      if (is(2, "0")) bits += 128;
      if (is(22, "1")) bits += 64;
      if (is(21, "1")) bits += 32;
      if (is(20, "1")) bits += 16;
      if (is(8, "1")) bits += 8;
      break;
    case 3:
      bits = 5;
      if (st(4) == QLatin1String("1")) bits += 8;
      if (pt == 113) {
        if (is(4, "1")) bits += 16;
        if (is(5, "1")) bits += 32;
        if (is(6, "1")) bits += 64;
      } else if (pt == 115) {
        bits += 2;
        if (is(3, "1")) bits += 16;
        if (is(4, "1")) bits += 32;
        if (is(5, "1")) bits += 64;
      }
      break;
    case 4:
      bits = 64;
      if (st(17) == QLatin1String("1")) bits += 32;
      bits += 16;
      if (is(2, "1")) bits += 8;
      if (pt == 113 && is(3, "1")) bits += 4;
      bits += 2;
      break;
    case 5:
    case 6:
    case 7: {
      const int first = conversionId == 5 ? 25 : conversionId == 6 ? 40 : 55;
      if (is(first, "1")) bits += 16;
      if (is(first + 1, "1")) bits += 32;
      if (is(first + 2, "1")) bits += 64;
      break;
    }
    case 8: {
      const QString basis = st(21);
      if (basis == QLatin1String("2"))
        bits += 16;
      else if (basis == QLatin1String("1"))
        bits += 8;
      if (st(15) == QLatin1String("1")) bits += 4;
      const QString quality = st(3);
      if (quality == QLatin1String("2"))
        bits += 3;
      else if (quality == QLatin1String("1"))
        bits += 1;
      break;
    }
    case 9:
      if (is(3, "1")) bits += 1;
      if (is(4, "1")) bits += 2;
      if (is(5, "0")) bits += 4;
      if (is(6, "0")) bits += 8;
      break;
    case 10:
      return is(11, "2") ? v(12) : v(19);
    case 11: {
      const double sum = int16Of(GetConfigValue_971(s, 91, 1, 17)) + number(GetConfigValue_971(s, 91, 1, 18));
      const double whole = std::min(std::nearbyint(sum), 5.0);
      return QString::number(static_cast<qint64>(whole));
    }
    case 12:
      return {};
    case 13:
      return QStringLiteral("3");
    default:
      c.message(QStringLiteral("ConvertValue_971: Undefined ConversionID ") + QString::number(conversionId),
                EfmConverterHost::Icon::Information);
      return QStringLiteral("0");
  }
  return QString::number(bits);
}

void ConvertMeterInputTLP_971(ctlDorvex& c, int meterRun, int parameter, QString& tlp) {
  try {
    if (meterRun < 1 || meterRun > 5 || parameter < 45 || parameter > 48)
      throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    c.converted971().mMeterInputTlp971[meterRun][parameter - 45] = tlp;
    const int t = int16Of(conv::TlpPart(tlp, QStringLiteral("T")));
    const int l = int16Of(conv::TlpPart(tlp, QStringLiteral("L")));
    const int p = int16Of(conv::TlpPart(tlp, QStringLiteral("P")));
    int unused = 0;
    tlp = conv::ConvertTlp_971(c.efm().device(), c.layout().xref, t, l, p, unused);
  } catch (const Failure& f) {
    c.message(failureText(QStringLiteral("ConvertMeterInputTLP_971 "), f), EfmConverterHost::Icon::Exclamation);
  }
}

void ConvertBinaryData_971(ctlDorvex& c, int pointType, int parameter, int conversionId, QString& oldValue,
                           QString& newValue) {
  if (conversionId < 1 || conversionId > 9) return;
  try {
    if (conversionId == 8 && pointType == 112 && parameter == 3) {
      const QString o = gasQualityCode(oldValue), n = gasQualityCode(newValue);
      oldValue = o;
      newValue = n;
      return;
    }
    if (conversionId == 8 && pointType == 112 && parameter == 21) {
      const QString o = heatingBasisCode(oldValue), n = heatingBasisCode(newValue);
      oldValue = o;
      newValue = n;
      return;
    }
    if (conversionId == 1 && pointType == 107 && parameter == 8) {
      if (number(oldValue) == 1)
        oldValue = QStringLiteral("8");
      else
        newValue = QStringLiteral("8");
      return;
    }
    for (const EventBit& e : kEventBits) {
      if (e.conversionId != conversionId || e.pointType != pointType || e.parameter != parameter) continue;
      bool on = false;
      switch (e.on) {
        case On::Zero: on = number(oldValue) == 0; break;
        case On::One: on = number(oldValue) == 1; break;
        case On::Equals: on = oldValue == QLatin1String(e.text); break;
        case On::Differs: on = oldValue != QLatin1String(e.text); break;
      }
      const QString bit = QString::number(e.bit);
      oldValue = on ? bit : QStringLiteral("0");
      newValue = on ? QStringLiteral("0") : bit;
      return;
    }
  } catch (const Failure& f) {
    c.message(failureText(QStringLiteral("ConvertBinaryData_971 Error "), f), EfmConverterHost::Icon::Exclamation);
  }
}

QStringList GetPointNumbers_971(ctlDorvex& c, int pointType) {
  conv::sql::Statement st(c.efm().database(),
                          QStringLiteral("SELECT PointNumber FROM main.tConfigData WHERE PointType = ?1 "
                                         "GROUP BY PointType, PointNumber ORDER BY PointNumber"),
                          {pointType});
  QStringList numbers;
  while (st.step()) numbers << st.text(0);
  if (!numbers.isEmpty()) numbers << QString();
  return numbers;
}

namespace {

// The conversion's working state of one call.
class Conversion {
 public:
  explicit Conversion(ctlDorvex& c) : c_(c), s_(c.converted971()) {}

  void run() {
    s_.reset();
    loadXref();
    OpenConfigData_971(c_);
    countPoints();
    readSegments();
    findStations();
    convertPoints();
  }

 private:
  qint16& count(int type960) { return s_.gPointCount971[static_cast<std::size_t>(type960 - 91)]; }

  void loadXref() {
    conv::sql::Statement st(c_.layout().lookup(),
                            QStringLiteral("SELECT Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, "
                                           "DataType FROM main.qXref"));
    const auto variant = [&st](int column) { return st.isNull(column) ? QVariant() : QVariant(st.text(column)); };
    while (st.step()) {
      XrefDataRow row;
      row.type = static_cast<int>(st.requireInteger(0));
      row.type971 = variant(1);
      row.parm971 = variant(2);
      row.logical971 = variant(3);
      row.conversionId = static_cast<int>(st.requireInteger(4));
      row.parm = static_cast<int>(st.requireInteger(5));
      row.length = static_cast<int>(st.requireInteger(6));
      row.dataType = st.requireText(7);
      xref_[row.type].push_back(std::move(row));
    }
  }

  void countPoints() {
    for (int type : {91, 103, 106, 107, 105, 108, 113, 115}) {
      conv::sql::Statement st(c_.efm().database(),
                              QStringLiteral("SELECT COUNT(DISTINCT PointNumber) FROM main.tConfigData WHERE PointType = ?1"),
                              {type});
      st.step();
      count(type) = int16Of(static_cast<double>(st.integer(0)));
    }
    s_.gType3Block1Count = count(103);
    s_.gType3Block2Count = count(106);
    s_.gType3Block3Count = count(107);
    if (count(113) > 5) count(113) = 5;
    if (count(113) + count(115) > 5) count(115) = static_cast<qint16>(5 - count(113));
    s_.gNumOrificeRuns = count(113);
    s_.gNumTurbineRuns = count(115);
    c_.efm().device().numOrificeRuns = s_.gNumOrificeRuns;
    c_.efm().device().numAnalogInputs971 = s_.gType3Block1Count;
    c_.efm().device().numRtdInputs971 = s_.gType3Block2Count;
    const int runs = s_.gNumOrificeRuns + s_.gNumTurbineRuns;
    s_.gRunStation = QVector<qint16>(runs + 1, 0);
    s_.gRunHistorySegment = QVector<qint16>(runs + 1, 0);
  }

  void readSegments() {
    conv::sql::Database& db = c_.efm().database();
    conv::sql::Statement n(db, QStringLiteral("SELECT COUNT(*) FROM main.tHistorySegmentParameters"));
    n.step();
    const qint64 rows = n.integer(0);
    s_.mHistorySegments = QVector<HistorySegmentInfo>(static_cast<int>(rows) + 1);
    conv::sql::Statement st(db, QStringLiteral("SELECT HistorySegmentID, NumConfiguredPoints, PeriodicEntries, "
                                               "DailyEntries, SegmentNumber FROM main.tHistorySegmentParameters "
                                               "ORDER BY rowid"));
    while (st.step()) {
      const qint64 id = st.requireInteger(0);
      if (id < 0 || id > rows) throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
      HistorySegmentInfo& info = s_.mHistorySegments[static_cast<int>(id)];
      info.NumConfiguredPoints = int16Of(st.requireText(1));
      info.PeriodicEntries = int16Of(st.requireText(2));
      info.DailyEntries = int16Of(st.requireText(3));
      segments_.push_back({st.isNull(4) ? QVariant() : QVariant(st.real(4)), static_cast<qint16>(id)});
    }
    int sum = 0;
    for (int id = 1; id < s_.mHistorySegments.size(); ++id) {
      s_.mHistorySegments[id].FirstPoint = int16Of(static_cast<double>(sum));
      sum += s_.mHistorySegments[id].NumConfiguredPoints;
    }
  }

  void findStations() {
    int run = 0;
    for (const auto& [type, stationParameter, runs] :
         {std::tuple{113, 11, s_.gNumOrificeRuns}, std::tuple{115, 10, s_.gNumTurbineRuns}}) {
      const QStringList points = GetPointNumbers_971(c_, type);
      pointLists_[type] = points;
      for (int k = 1; k <= runs; ++k) {
        ++run;
        const int point = leading16(points.value(k - 1));
        const qint16 station = int16Of(number(GetConfigValue_971(s_, type, point, stationParameter)) + 1);
        s_.gRunStation[run] = station;
        lastStation_ = station;
        const qint16 segment = int16Of(GetConfigValue_971(s_, 112, station, 12));
        for (const auto& [number, id] : segments_)
          if (!number.isNull() && number.toDouble() == segment) {
            s_.gRunHistorySegment[run] = id;
            break;
          }
      }
    }
  }

  void convertPoints() {
    struct Step {
      int type960;
      QVector<int> types610;
    };
    const Step steps[] = {{91, {15}},   {103, {3}},  {106, {3}},  {107, {3}},
                          {105, {5}},   {108, {40}}, {113, {7, 10, 41, 42}}, {115, {7, 10, 41, 42}}};
    for (const Step& step : steps) {
      if (!pointLists_.contains(step.type960)) pointLists_[step.type960] = GetPointNumbers_971(c_, step.type960);
      for (int type610 : step.types610) {
        for (int k = 1; k <= count(step.type960); ++k) {
          int number610 = k;
          int station = lastStation_;
          if (step.type960 == 106) number610 = k + s_.gType3Block1Count;
          if (step.type960 == 107) number610 = k + s_.gType3Block1Count + s_.gType3Block2Count;
          if (step.type960 == 113) station = s_.gRunStation.value(k);
          if (step.type960 == 115) {
            number610 = k + s_.gNumOrificeRuns;
            station = s_.gRunStation.value(number610);
          }
          convertPoint(step.type960, type610, k, number610, station);
          c_.pump();
        }
      }
    }
  }

  void convertPoint(int type960, int type610, int ordinal, int number610, int station) {
    const auto rows = xref_.constFind(type610);
    if (rows == xref_.constEnd()) return;
    for (const XrefDataRow& row : *rows) {
      // The source of the value.
      QString sourcePoint = QString::number(ordinal);
      if (!row.logical971.isNull()) sourcePoint = row.logical971.toString();
      if (!row.type971.isNull()) sourceType_ = row.type971.toString();
      if (!row.parm971.isNull()) sourceParm_ = row.parm971.toString();
      const QStringList types = sourceType_.split(QLatin1Char('/'));
      const QStringList parms = sourceParm_.split(QLatin1Char('/'));
      bool matched = false;
      for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).trimmed().isEmpty()) continue;
        if (number(types.at(i)) == type960) {
          if (i >= parms.size()) throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
          sourceType_ = types.at(i);
          sourceParm_ = parms.at(i);
          matched = true;
          break;
        }
      }
      if (!matched && startsWithDigit(sourceType_)) {
        if (sourceType_ == QLatin1String("112")) {
          sourcePoint = QString::number(station);
        } else if (sourceType_ == QLatin1String("124")) {
        } else if (type960 == 113) {
          sourceType_ = types.value(0);
          sourceParm_ = parms.value(0);
        } else if (type960 == 115 && types.size() > 1) {
          if (parms.size() < 2) throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
          sourceType_ = types.at(1);
          sourceParm_ = parms.at(1);
        }
      }

      // The value.
      QString value;
      switch (row.conversionId) {
        case 0: case 21: case 22: case 31: case 44: {
          double parm = 0;
          if (!numberOf(sourceParm_, parm)) {
            value = QStringLiteral("0");
            break;
          }
          const int sourceType = int16Of(sourceType_);
          int point = int16Of(sourcePoint);
          if (row.dataType == QLatin1String("TLP") && (sourceType == 113 || sourceType == 115)) {
            const QStringList& list = pointLists_[type960];
            if (point < 1 || point >= list.size())  // the list's last element is empty
              throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            point = leading16(list.at(point - 1));
          }
          value = GetConfigValue_971(s_, sourceType, point, int16Of(parm));
          break;
        }
        case 253: value = QStringLiteral(" "); break;
        case 254: value = QStringLiteral("1"); break;
        case 255: value = QStringLiteral("0"); break;
        default:
          value = ConvertValue_971(c_, row.conversionId, sourceType_, sourcePoint, sourceParm_, station);
      }
      if (row.dataType == QLatin1String("TLP") && value == QLatin1String("0")) value = QStringLiteral("0, 0, 0");
      if (type610 == 7 && row.parm >= 45 && row.parm <= 48) ConvertMeterInputTLP_971(c_, number610, row.parm, value);
      s_.mrsConvertedConfig.append({type610, number610, row.parm, value.left(50), row.dataType, row.length});
    }
  }

  ctlDorvex& c_;
  Converted971& s_;
  QHash<int, QVector<XrefDataRow>> xref_;
  QHash<int, QStringList> pointLists_;
  QVector<std::pair<QVariant, qint16>> segments_;  // SegmentNumber, HistorySegmentID in table order
  QString sourceType_, sourceParm_;
  qint16 lastStation_ = 0;
};

}  // namespace

bool ConvertData_971(ctlDorvex& c) {
  try {
    Conversion(c).run();
    return true;
  } catch (const Failure& f) {
    c.setError(f);
    c.message(failureText(QStringLiteral("ConvertData_971 Error "), f), EfmConverterHost::Icon::Exclamation);
    return false;
  }
}

}  // namespace dorvex
