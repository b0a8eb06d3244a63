// The BLM report's history check and values, and the calibration header's columns.
#include "forms/calibration/blm_report_data.h"
#include "formkit/write_failure.h"

#include <algorithm>

#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "forms/calibration/calibration_report_dialogs.h"
#include "forms/calibration/meter_calibration_family.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include "dictionary/device_types.h"

namespace {

// Fills the BLM values of a MeterState from the view's device or file, then turns the state into
// columns of the calibration header row. The history searches and the BLM data functions list
// their parameters, read them together and pick the values out by position, so the order of a list
// and the indexes used on it must change together. The searches store the averages and tell
// whether those the run needs were found nonzero. The column builders read nothing from the
// device, so the state has to be filled before they run.
constexpr qint32 kAverage = 128;
constexpr qint16 kHistoryPoints = 19;
constexpr qint16 kYesterday = 5;

// Fills the rows in place. A missing source, an empty list, a failed read and a thrown error all
// come back as false, so callers index the rows only after true.
bool read(ViewAccess& view, ParameterList& rows) {
  ConfigSource* config = view.Config();
  if (!config || rows.empty()) return false;
  try {
    return FormFuncs::tellReadFailure(config->ReadValues(rows)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

// A number as it is held; a value held otherwise (a date, a file row the
// program did not write) by its text.
double number(const ParameterEntry& row) {
  const ParameterValue& v = row.value;
  if (const float* f = v.as<float>()) return static_cast<double>(*f);
  if (const double* d = v.as<double>()) return *d;
  // The type code is tested as well as the held type, so that a TIME value held as an integer goes
  // through its text instead of counting as a plain number.
  if (const qint64* n = v.as<qint64>(); n && v.type().code != kDataTypeTIME) return static_cast<double>(*n);
  return FormFuncs::StringToDouble(v.fileRowText());
}
float single(const ParameterEntry& row) { return static_cast<float>(number(row)); }
qint32 whole(const ParameterEntry& row) { return static_cast<qint32>(leadingNumberOf(row.value)); }

// The TLP a history point archives; (0, 0, 0) for a value that names none.
TLPRecord archived(ViewAccess& view, const ParameterEntry& row) {
  // A value already held as a TLP is used directly, and another is parsed from its display text.
  // Text that does not parse gives the empty TLP, whose point type 0 fails the searches' match on
  // the meter's type.
  if (const TLPRecord* tlp = row.value.as<TLPRecord>()) return *tlp;
  QString t = displayText(&view, row);
  try {
    return FormFuncs::ParseTLPOrThrow(&view, t);
  } catch (const rt::Error&) {
    return {};
  }
}

// The three averages found so far.
struct Found {
  // Indexed as in take: 0 is differential pressure, 1 static pressure, 2 temperature.
  std::array<bool, 3> flag{};
  bool all() const { return flag[0] && flag[1] && flag[2]; }
};

void take(MeterState& state, Found& found, int quantity, float value) {
  float* normal[3] = {&state.blm.dpNormal, &state.blm.spNormal, &state.blm.tempNormal};
  *normal[quantity] = value;
  // A zero average is stored but does not count as found, so the search goes on to later history
  // points. The quantity must be 0 to 2, which callers ensure before the call.
  found.flag[static_cast<size_t>(quantity)] = value != 0;
}

void readFailed() {
  ui::msgBox(QStringLiteral("Read Orifice Meter input point configuration FAILED."), ui::Buttons::OK);
}

QString tapText(qint32 v) {
  return v == 0 ? QStringLiteral("Gauge") : v == 1 ? QStringLiteral("Absolute") : QStringLiteral("Invalid Value");
}
QString positionText(qint32 v) {
  return v == 0 ? QStringLiteral("Downstream") : v == 1 ? QStringLiteral("Upstream") : QStringLiteral("Invalid Value");
}

// The nine rows of an orifice run's BLM values (specific gravity, orifice and
// pipe size, beta ratio, tap, position, atmospheric pressure, reference
// temperature, time stamp), the tap and position as their texts.
void takeOrificeRows(BlmValues& b, const ParameterList& rows, const QString& tap, const QString& position) {
  // Rows 4 and 5 are left to the caller, because one family holds tap and position as separate
  // codes and another as bits of a single value.
  b.specificGravity = single(rows[0]);
  b.orificeSize = single(rows[1]);
  b.pipeSize = single(rows[2]);
  b.betaRatio = single(rows[3]);
  b.meterTap = tap;
  b.meterPosition = position;
  b.atmosphericPressure = single(rows[6]);
  b.orificeRefTemp = single(rows[7]);
  b.timeStamp = displayText(nullptr, rows[8]);
}

// A Single as a text column holds it.
QString singleText(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

}  // namespace

namespace blm {

// The parameters are the numbers under which the meter's type keeps DP, SP and temperature, with 0
// for a quantity it lacks. The search goes through the history point types in order and stops once
// nothing is left to find. A type with no points or a failed read is passed over, since another
// may still hold the averages.
bool segmentHistoryAverages(ViewAccess& view, MeterState& state, std::array<qint16, 3> parameters) {
  Found found;
  // A quantity the run has not (a linear run's DP) counts as found.
  for (size_t q = 0; q < 3; ++q)
    if (parameters[q] == 0) found.flag[q] = true;
  ConfigSource* config = view.Config();
  if (!config) return false;
  std::vector<qint16> types;
  for (qint16 t = 125; t <= 135; ++t) types.push_back(t);
  types.push_back(142);
  types.push_back(143);
  for (qint16 type : types) {
    if (found.all()) break;
    // The history points of the form's own device or file.
    const int n = config->NumPoints(type, true);
    if (n < 1) continue;
    // Each history point takes four rows, so point k, counted from 0, starts at row 4k with its
    // archived TLP, followed by its archive type, and has its value at 4k + 3. For k = 2 these are
    // rows 8, 9 and 11.
    ParameterList rows;
    for (int k = 1; k <= n; ++k)
      for (qint16 p : {2, 3, 4, 6}) rows.push_back({{type, static_cast<qint16>(k), p}, {}});
    if (!read(view, rows)) continue;
    for (int k = 0; k < n && !found.all(); ++k) {
      const TLPRecord tlp = archived(view, rows[static_cast<size_t>(4 * k)]);
      // Logical counts from 0 and the meter point number from 1, so Logical 0 belongs to meter 1.
      if (tlp.PointType != state.meterPointType || tlp.Logical + 1 != state.meterPointNumber) continue;
      if (whole(rows[static_cast<size_t>(4 * k + 1)]) != kAverage) continue;
      for (int q = 0; q < 3; ++q)
        if (parameters[static_cast<size_t>(q)] != 0 && tlp.Parameter == parameters[static_cast<size_t>(q)])
          take(state, found, q, single(rows[static_cast<size_t>(4 * k + 3)]));
    }
  }
  return found.all();
}

// Searches a fixed set of 100 history points whose setup is packed into points of type 8, fifteen
// to a point, while their values are in separate history points. Both are put in one list so that
// a single read covers them.
bool historyAveragesBySegment(ViewAccess& view, MeterState& state) {
  Found found;
  constexpr int kPoints = 100;
  constexpr int kPerConfigPoint = 15;
  ParameterList rows;
  for (int h = 1; h <= kPoints; ++h) {
    const int i = h - 1;
    // History point 17 gives i = 16, so its setup is in point 2 with k = 1, at parameters 5 to 7.
    // The last one, 100, gives point 7 with k = 9, at parameters 37 to 39.
    const auto point = static_cast<qint16>(i / kPerConfigPoint + 1);
    const int k = i % kPerConfigPoint;
    for (int p = 1; p <= 3; ++p) rows.push_back({{8, point, static_cast<qint16>(4 * k + p)}, {}});
    rows.push_back({{kHistoryPoints, static_cast<qint16>(h), kYesterday}, {}});
  }
  if (read(view, rows)) {
    for (int h = 0; h < kPoints && !found.all(); ++h) {
      const TLPRecord tlp = archived(view, rows[static_cast<size_t>(4 * h)]);
      if (tlp.PointType != 46 || tlp.Logical + 1 != state.meterPointNumber) continue;
      if (whole(rows[static_cast<size_t>(4 * h + 1)]) != kAverage) continue;
      // Parameters 51, 52 and 53 become quantities 0, 1 and 2. Anything else falls outside the
      // range and is ignored.
      const int q = tlp.Parameter - 51;
      if (q >= 0 && q < 3) take(state, found, q, single(rows[static_cast<size_t>(4 * h + 3)]));
    }
  }
  // Checked after the search because take assigns the flag and could clear one set earlier. If
  // this read fails, a DP average is still required.
  ParameterList kind = parameterList({{46, state.meterPointNumber, 2}});
  // A linear meter run has no DP average to look for.
  if (read(view, kind) && whole(kind[0]) != 0) found.flag[0] = true;
  return found.all();
}

bool historyAveragesFixed(ViewAccess& view, MeterState& state) {
  // The fixed history points follow meter run 1, whichever run the form shows.
  ParameterList kind = parameterList({{46, 1, 2}});
  if (!read(view, kind)) return false;
  // A run of kind 0 needs all three averages, held in history points 2, 3 and 4. For other kinds
  // point 2 is not read and only SP and temperature must be nonzero.
  if (whole(kind[0]) == 0) {
    ParameterList rows =
        parameterList({{kHistoryPoints, 2, kYesterday}, {kHistoryPoints, 3, kYesterday}, {kHistoryPoints, 4, kYesterday}});
    if (!read(view, rows)) return false;
    state.blm.dpNormal = single(rows[0]);
    state.blm.spNormal = single(rows[1]);
    state.blm.tempNormal = single(rows[2]);
    return state.blm.dpNormal != 0 && state.blm.spNormal != 0 && state.blm.tempNormal != 0;
  }
  // Cleared so that a DP average from an earlier fill of the state does not stay with a run that
  // has none.
  state.blm.dpNormal = 0;
  ParameterList rows = parameterList({{kHistoryPoints, 3, kYesterday}, {kHistoryPoints, 4, kYesterday}});
  if (!read(view, rows)) return false;
  state.blm.spNormal = single(rows[0]);
  state.blm.tempNormal = single(rows[1]);
  return state.blm.spNormal != 0 && state.blm.tempNormal != 0;
}

// Needs the configuration reply for its history point counts, so a view whose configuration data
// is of another kind gives false at once.
bool historyAveragesByConfig(ViewAccess& view, MeterState& state) {
  Found found;
  const ConfigReplyCache* reply = view.ConfigData() ? view.ConfigData()->as<ConfigReplyCache>() : nullptr;
  ConfigSource* config = view.Config();
  if (!reply || !config) return false;
  // The configuration's count of history points, never more than the device has.
  const int counted = reply->KivConfig(14) + reply->KivConfig(15) + reply->KivConfig(16);
  const int n = std::min(counted, static_cast<int>(config->NumPoints(kHistoryPoints)));
  if (n < 1) return false;
  ParameterList rows;
  for (int h = 1; h <= n; ++h)
    for (qint16 p = 1; p <= 5; ++p) rows.push_back({{kHistoryPoints, static_cast<qint16>(h), p}, {}});
  if (read(view, rows)) {
    for (int h = 0; h < n; ++h) {
      // Five rows per history point, with h counted from 0 and p from 1: parameter 4 of the third
      // point (h = 2) is row 13.
      const auto at = [&](int p) -> const ParameterEntry& { return rows[static_cast<size_t>(5 * h + p - 1)]; };
      // Parameter 3 holds the meter counted from 0, hence the subtraction: meter 1 is matched by
      // 0.
      if (whole(at(1)) != kAverage || whole(at(2)) != 10 || whole(at(3)) != state.meterPointNumber - 1) continue;
      const float v = single(at(5));
      const int q = whole(at(4));
      // Zero values are skipped before take, so they cannot clear an average already found. The
      // loop runs through all the points, so the last nonzero match for a quantity stands.
      if (v != 0 && q >= 0 && q < 3) take(state, found, q, v);
    }
  }
  ParameterList flags = parameterList({{7, state.meterPointNumber, 3}});
  // With bit value 2 set, as in 2 or 6, the DP average is not required. A failed read leaves it
  // required.
  if (read(view, flags) && (whole(flags[0]) & 2) != 0) found.flag[0] = true;
  return found.all();
}

// Takes two reads because the meter's station, known only after the first, selects the point for
// some rows of the second. The state is changed only once both have succeeded.
bool orificeBlmData(ViewAccess& view, MeterState& state) {
  const qint16 n = state.meterPointNumber;
  ParameterList station = parameterList({{113, n, 11}});
  if (!read(view, station)) {
    readFailed();
    return false;
  }
  // The station is stored counted from 0 and points are addressed from 1, so a stored 2 reads
  // point 3 of type 112.
  const auto s = static_cast<qint16>(whole(station[0]) + 1);
  // The order is the one takeOrificeRows expects, with the tap and position codes at rows 4 and 5.
  ParameterList rows = parameterList({{112, s, 23},
                                      {113, n, 15},
                                      {113, n, 12},
                                      {114, n, 14},
                                      {113, n, 2},
                                      {113, n, 3},
                                      {112, s, 16},
                                      {113, n, 16},
                                      {136, 1, 7}});
  if (!read(view, rows)) {
    readFailed();
    return false;
  }
  takeOrificeRows(state.blm, rows, tapText(whole(rows[4])), positionText(whole(rows[5])));
  return true;
}

bool linearBlmData(ViewAccess& view, MeterState& state) {
  const qint16 n = state.meterPointNumber;
  ParameterList station = parameterList({{115, n, 10}});
  if (!read(view, station)) return false;
  const auto s = static_cast<qint16>(whole(station[0]) + 1);
  ParameterList rows = parameterList({{112, s, 23}, {115, n, 2}, {112, s, 16}, {136, 1, 7}});
  if (!read(view, rows)) return false;
  // Only these four values are set. The orifice sizes, beta ratio, position and reference
  // temperature keep what the state held before.
  BlmValues& b = state.blm;
  b.specificGravity = single(rows[0]);
  b.meterTap = tapText(whole(rows[1]));
  b.atmosphericPressure = single(rows[2]);
  b.timeStamp = displayText(nullptr, rows[3]);
  return true;
}

bool midSeriesBlmData(ViewAccess& view, MeterState& state) {
  const qint16 n = state.meterPointNumber;
  const ParameterKey atmospheric = devfamily::isMarlix237(view.KivType()) ? ParameterKey{46, n, 15} : ParameterKey{41, n, 1};
  // The meter options, parameter 4, are listed twice so that rows 4 and 5 keep the places of tap
  // and position in takeOrificeRows. Options of 12 give Absolute and Upstream, and options of 4
  // give Gauge and Upstream.
  ParameterList rows = parameterList(
      {{7, n, 5}, {7, n, 10}, {7, n, 9}, {42, n, 23}, {7, n, 4}, {7, n, 4}, atmospheric, {7, n, 11}, {12, 1, 8}});
  if (!read(view, rows)) {
    readFailed();
    return false;
  }
  // The meter options' bit values 8 (absolute tap) and 4 (upstream).
  takeOrificeRows(state.blm, rows, (whole(rows[4]) & 8) != 0 ? QStringLiteral("Absolute") : QStringLiteral("Gauge"),
                  (whole(rows[5]) & 4) != 0 ? QStringLiteral("Upstream") : QStringLiteral("Downstream"));
  return true;
}

}  // namespace blm

// --- the header row's columns -------------------------------------------------------------

std::vector<std::pair<QString, db::Value>> MeterCalibrationFamily::headerColumns(const MeterState& state) const {
  std::vector<std::pair<QString, db::Value>> c{{QStringLiteral("MeterPoint"), state.meterTag},
                                               {QStringLiteral("MeterDescription"), state.meterDescription}};
  const std::pair<const char*, int> points[] = {
      {"DiffCalPoint", kDp}, {"LowDpCalPoint", kLowDp}, {"StaticCalPoint", kSp}, {"TempCalPoint", kTemperature}};
  // A quantity the run has not keeps the table's default.
  for (const auto& [column, quantity] : points)
    if (const int input = inputOfRole[static_cast<size_t>(quantity)]; input >= 0)
      c.emplace_back(QString::fromLatin1(column), state.inputTlpText[static_cast<size_t>(input)]);
  // The meter is written as type, number and a fixed 0, so type 46 and meter 3 give "46,3,0". The
  // number counts from 1 here, unlike a TLP's Logical.
  c.emplace_back(QStringLiteral("MeterCalPoint"), QString::number(state.meterPointType) + QLatin1Char(',') +
                                                      QString::number(state.meterPointNumber) + QStringLiteral(",0"));
  return c;
}

std::vector<std::pair<QString, db::Value>> MeterCalibrationFamily::blmColumns(const ViewAccess& view,
                                                                              const MeterState& state,
                                                                              const std::vector<QString>& answers) const {
  const auto& answerColumns = frmBLMPrompts::headerColumns();
  const bool na = dpColumnsNotApplicable(state);
  const QString kNA = QStringLiteral("NA");
  std::vector<std::pair<QString, db::Value>> c{{QStringLiteral("BLM"), QStringLiteral("True")}};
  // Answers are matched to columns by position, so they must come in the order of headerColumns. A
  // missing answer becomes empty text, and the two DP transmitter columns get NA whatever was
  // answered when DP does not apply.
  for (size_t i = 0; i < std::size(answerColumns); ++i) {
    const QString& column = answerColumns[i];
    const bool dpColumn = column == QLatin1String("DPTransInfo") || column == QLatin1String("DPTransUL");
    c.emplace_back(column, na && dpColumn ? kNA : (i < answers.size() ? answers[i] : QString()));
  }
  // The range of an input the run has not, or that no freeze has read, is 0.
  auto range = [&](int quantity) -> std::pair<float, float> {
    const int input = inputOfRole[static_cast<size_t>(quantity)];
    if (input < 0 || input >= static_cast<int>(state.inputs.size())) return {0.0F, 0.0F};
    const InputPointRecord& r = state.inputs[static_cast<size_t>(input)];
    return {r.RangeLow, r.RangeHigh};
  };
  const BlmValues& b = state.blm;
  const auto dp = range(kDp);
  const auto sp = range(kSp);
  const auto temp = range(kTemperature);
  // Values that may not apply are passed as text, because the same column has to take either a
  // number or NA. Seven significant digits keep a float of 0.1 from being written with the extra
  // digits it gains as a double.
  auto text = [&](float v) -> db::Value { return na ? kNA : singleText(v); };
  c.emplace_back(QStringLiteral("dpRangeLow"), text(dp.first));
  c.emplace_back(QStringLiteral("dpRangeHigh"), text(dp.second));
  c.emplace_back(QStringLiteral("spRangeLow"), static_cast<double>(sp.first));
  c.emplace_back(QStringLiteral("spRangeHigh"), static_cast<double>(sp.second));
  c.emplace_back(QStringLiteral("tempRangeLow"), static_cast<double>(temp.first));
  c.emplace_back(QStringLiteral("tempRangeHigh"), static_cast<double>(temp.second));
  c.emplace_back(QStringLiteral("specGrav"), static_cast<double>(b.specificGravity));
  c.emplace_back(QStringLiteral("orificeSize"), text(b.orificeSize));
  c.emplace_back(QStringLiteral("pipeSize"), text(b.pipeSize));
  c.emplace_back(QStringLiteral("betaRatio"), text(b.betaRatio));
  // The tap is written even when the DP columns are NA, since linearBlmData reads one too, while
  // the position has no source there.
  c.emplace_back(QStringLiteral("meterTap"), b.meterTap);
  c.emplace_back(QStringLiteral("meterPos"), na ? kNA : b.meterPosition);
  c.emplace_back(QStringLiteral("atmPress"), static_cast<double>(b.atmosphericPressure));
  c.emplace_back(QStringLiteral("orifRefTemp"), text(b.orificeRefTemp));
  c.emplace_back(QStringLiteral("TimeStamp"), b.timeStamp);
  c.emplace_back(QStringLiteral("DPNormal"), text(b.dpNormal));
  c.emplace_back(QStringLiteral("SPNormal"), static_cast<double>(b.spNormal));
  c.emplace_back(QStringLiteral("TempNormal"), static_cast<double>(b.tempNormal));
  c.emplace_back(QStringLiteral("typeOfDevice"), typeOfDevice(view.KivType()));
  return c;
}
