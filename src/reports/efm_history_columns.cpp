// The EFM history column model: captions, headings, segment and selections
// by meter kind, the daily and hourly tables, contract days and formats.
#include "reports/efm_history_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_log_support.h"
#include "dictionary/form_funcs_values.h"
#include "reports/cls_efm_report.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"

namespace efmreport {

namespace {

// matches() compares this text for equality with the TLP stored in the file, so the comma and
// space are part of the key: tlpText(114, 0, 28) gives "114, 0, 28", and "114,0,28" would find
// nothing.
QString tlpText(int t, int n, int p) { return QStringLiteral("%1, %2, %3").arg(t).arg(n).arg(p); }

// These builders differ in what they demand of a row beyond the TLP. A rate type of 0 accepts any
// rate; accDay and accHour also pin the rate.
HistorySource tot(int t, int n, int p) { return {false, 0, tlpText(t, n, p), kArchiveTotalize, 0}; }
HistorySource avg(int t, int n, int p) { return {false, 0, tlpText(t, n, p), kArchiveAverage, 0}; }
HistorySource acc(int t, int n, int p) { return {false, 0, tlpText(t, n, p), kArchiveAccumulate, 0}; }
HistorySource accDay(int t, int n, int p) { return {false, 0, tlpText(t, n, p), kArchiveAccumulate, kRatePerDay}; }
HistorySource accHour(int t, int n, int p) { return {false, 0, tlpText(t, n, p), kArchiveAccumulate, kRatePerHour}; }

// An unused heading line is a space, so a heading built by headingLines keeps its three lines.
const QString kBlank = QStringLiteral(" ");

// An orifice run is differential by its point type alone, while the two other kinds also need
// meterType 0. A meterType other than 0 or 1 makes both this test and isLinearKind false, and the
// report then has no standard totals.
bool isDifferentialKind(const HistoryMeter& m) {
  return m.meterPointType == kOrificeRun ||
         ((m.meterPointType == kMidMeter || m.meterPointType == kOlderMeter) && m.meterType == 0);
}
bool isLinearKind(const HistoryMeter& m) {
  return m.meterPointType == kTurbineRun ||
         ((m.meterPointType == kMidMeter || m.meterPointType == kOlderMeter) && m.meterType == 1);
}

// This must run before the headings are built, because they copy these texts.
void captions(const HistoryMeter& m, HistoryColumnSet& c) {
  if (m.stationUnits == 0)
    c.UnitCaptions = {"In H2O", "PSI", "DEG F", "MCF", "MMBTU", "Mlb"};
  else
    c.UnitCaptions = {"kPa", "kPa", "DEG C", "kM3", "GJ", "Tonnes"};
  // Units 2 takes the metric list from the branch above and replaces its two pressures: mbar, bar,
  // DEG C, kM3, GJ, Tonnes.
  if (m.stationUnits == 2) c.UnitCaptions[0] = QStringLiteral("mbar"), c.UnitCaptions[1] = QStringLiteral("bar");
  // The meter's own captions come last so that they win over the unit defaults; an empty one
  // leaves the default standing.
  if (!m.volumeCaption.isEmpty()) c.UnitCaptions[3] = m.volumeCaption;
  if (!m.energyCaption.isEmpty()) c.UnitCaptions[4] = m.energyCaption;
}

// Entry 0 heads the time stamp, so value column k has its heading at k + 1. Entries 2 and 6 are
// blank here because their meaning depends on the meter kind; kindHeadings fills them.
void defaultHeadings(HistoryColumnSet& c) {
  const auto& u = c.UnitCaptions;
  c.headers = {headingLines(kBlank, kBlank, "Date/Time"),
               headingLines(kBlank, "Flow", "Minutes"),
               kBlank,
               headingLines("Avg", "(Pf)", u[1]),
               headingLines("Avg", "(Tf)", u[2]),
               headingLines(kBlank, "Multiplier", "Value"),
               kBlank,
               headingLines("Volume", "Accum", u[3]),
               headingLines("Energy", "Accum", u[4])};
}

void kindHeadings(const HistoryMeter& m, HistoryColumnSet& c) {
  const auto& u = c.UnitCaptions;
  const QString dp = headingLines("Avg", "(hw)", u[0]);
  const QString extension = headingLines(kBlank, "Pressure", "Extension");
  const QString pulses = headingLines(kBlank, "Raw", "Pulses");
  // A mass input changes what value columns 3 to 5 (from 0) hold, hence headings 4 to 6. The
  // selections for the same input must change with them.
  auto mass = [&] {
    c.headers[4] = headingLines("Avg", "Specific", "Gravity");
    c.headers[5] = headingLines(kBlank, "Avg", "K-Factor");
    c.headers[6] = headingLines("Mass", "Accum", u[5]);
  };
  switch (m.meterPointType) {
    case kOrificeRun:
      c.headers[2] = dp;
      c.headers[6] = extension;
      return;
    case kTurbineRun:
      c.headers[2] = pulses;
      // An input type other than 0 or 1 leaves heading 6 blank; standardSelections returns false
      // for the same case.
      if (m.meterInputType == 0) c.headers[6] = headingLines("Uncorrected", "Volume", u[3]);
      if (m.meterInputType == 1) mass();
      return;
    case kMidMeter:
    case kOlderMeter:
      if (m.meterType == 0) {
        c.headers[2] = dp;
        c.headers[6] = extension;
      } else if (m.meterType == 1) {
        c.headers[2] = pulses;
        // Pulses may be scaled in a unit of their own, so this caption can differ from the
        // corrected volume's; without one the volume caption serves.
        c.headers[6] = headingLines("Uncorrected", "Volume", m.pulseVolumeCaption.isEmpty() ? u[3] : m.pulseVolumeCaption);
        // This comes after the line above because mass() overwrites heading 6.
        if (m.meterPointType == kMidMeter && devfamily::isMarlix237(m.kivType) && m.meterInputType == 1) mass();
      }
      return;
    default: return;
  }
}

// The standard selections; false for a meter kind the tables leave unset.
bool standardSelections(const HistoryMeter& m, HistoryColumnSet& c) {
  // Meter points count from 1 in the model and from 0 in a TLP: meter point 1 gives "114, 0, 28".
  const int L = m.meterPointNumber - 1;
  auto& k = c.ColumnCriteria;
  switch (m.meterPointType) {
    case kOrificeRun:
      c.segment = m.historySegment - 1;
      // The eight selections stand in column order. Naming the type on the first keeps its braces
      // from being taken for those of the array itself.
      k = {HistorySelection{tot(114, L, 28)}, {avg(113, L, 26)}, {avg(113, L, 28)}, {avg(113, L, 30)},
           {avg(114, L, 12)}, {avg(114, L, 4)},
           {tot(114, L, 23), accDay(114, L, 0), accHour(114, L, 2)},
           {tot(114, L, 33), accDay(114, L, 1), accHour(114, L, 3)}};
      return true;
    case kTurbineRun: {
      c.segment = m.historySegment - 1;
      // Several sources in one selection are alternatives without priority. columnPoints takes
      // whichever matching row comes first by time and point number, not the source listed first.
      const HistorySelection volume{tot(116, L, 16), accDay(116, L, 0), accHour(116, L, 2)};
      const HistorySelection energy{tot(116, L, 26), accDay(116, L, 1), accHour(116, L, 3)};
      if (m.meterInputType == 0) {
        k = {HistorySelection{tot(116, L, 21)}, {tot(116, L, 9)}, {avg(115, L, 16)}, {avg(115, L, 18)},
             {avg(116, L, 8)}, {tot(116, L, 31), accHour(115, L, 14)}, volume, energy};
        return true;
      }
      if (m.meterInputType == 1) {
        // One mass column is read from the station's point instead of the meter's, so it needs the
        // station number, also brought to count from 0.
        const int S = m.stationNumber - 1;
        k = {HistorySelection{tot(116, L, 21)}, {tot(116, L, 9)}, {avg(115, L, 16)}, {avg(112, S, 23)},
             {avg(115, L, 11)}, {tot(116, L, 40)}, volume, energy};
        return true;
      }
      // The segment is already set here but the selections are not; historyColumns relies on the
      // false to clear them.
      return false;
    }
    case kMidMeter:
      c.segment = 0;
      // These meters are selected by position in the segment: point 0 feeds the first column and
      // point 7 the last, whatever TLP or archive type the row carries.
      if (!devfamily::isMarlix237(m.kivType)) {
        for (int i = 0; i < kValueColumns; ++i) k[i] = {HistorySource{true, static_cast<qint16>(i), {}, 0, 0}};
        return true;
      }
      {
        const TLPRecord& t = m.meterTlp;
        const int Lm = t.Logical;
        const HistorySelection flow{tot(47, L, 41), tot(42, L, 6)};
        const HistorySelection pf{avg(46, L, 52), avg(10, L, 1)};
        const HistorySelection tf{avg(46, L, 53), avg(10, L, 2)};
        const HistorySelection mult{avg(47, L, 16), avg(10, L, 10)};
        const HistorySelection volume{acc(47, L, 0), acc(10, L, 3), tot(47, L, 40)};
        const HistorySelection energy{acc(47, L, 1), acc(10, L, 4), tot(47, L, 50)};
        if (m.meterType == 0) {
          k = {flow, {avg(46, L, 51), avg(10, L, 0)}, pf, tf, mult, {avg(47, L, 4), avg(10, L, 9)}, volume, energy};
          return true;
        }
        if (m.meterType != 1) return false;
        // With point type 5 the pulses and the uncorrected volume come from that input's own
        // logical number, Lm, not the meter's. For another type the pulse column takes the average
        // of the very TLP the meter names.
        const HistorySelection pulses = t.PointType == 5 ? HistorySelection{tot(5, Lm, 16), tot(47, L, 59)}
                                                         : HistorySelection{avg(t.PointType, Lm, t.Parameter)};
        const HistorySelection uncorrected = t.PointType == 5 ? HistorySelection{tot(5, Lm, 18), tot(47, L, 51)}
                                                              : HistorySelection{tot(47, L, 51)};
        k = {flow, pulses, pf, tf, mult, uncorrected, volume, energy};
        // These overrides must follow the general assignment above. Columns 3 to 5 correspond to
        // the headings that mass() replaces; column 1 changes its source but keeps its heading.
        if (m.meterInputType == 1) {
          k[1] = {tot(47, L, 59)};
          k[3] = {avg(46, L, 16), avg(7, L, 5)};
          k[4] = {avg(46, L, 43), avg(7, L, 21)};
          k[5] = {acc(47, L, 61)};
        }
        return true;
      }
    case kOlderMeter: {
      c.segment = 0;
      const TLPRecord& t = m.meterTlp;
      // Each column has one source here, and the input type plays no part in the choice.
      if (m.meterType == 0) {
        k = {HistorySelection{tot(42, L, 6)}, {avg(10, L, 0)}, {avg(10, L, 1)}, {avg(10, L, 2)}, {avg(10, L, 10)},
             {avg(10, L, 9)}, {acc(10, L, 3)}, {acc(10, L, 4)}};
        return true;
      }
      if (m.meterType == 1) {
        k = {HistorySelection{tot(42, L, 6)}, {tot(5, t.Logical, 16)}, {avg(10, L, 1)}, {avg(10, L, 2)},
             {avg(10, L, 10)}, {tot(5, t.Logical, 18)}, {acc(10, L, 3)}, {acc(10, L, 4)}};
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// This runs over a finished standard set. The segment stays as derived there, and without archive
// points the standard selections stay too, with their headings hidden.
void customColumns(const HistoryMeter& m, HistoryColumnSet& c) {
  c.custom = true;
  // Starting at 1 keeps the Date/Time heading shown.
  for (int i = 1; i < 9; ++i) {
    c.headers[i].clear();
    c.headerShown[i] = false;
  }
  if (!m.archivePoints) return;
  const QStringList& points = *m.archivePoints;
  // Points beyond the eighth are dropped: a design with ten fills eight columns.
  c.customColumns = std::min<int>(kValueColumns, static_cast<int>(points.size()));
  // Clearing the whole array first means that a design with three points leaves columns 3 to 7
  // selecting nothing, not their standard points.
  for (HistorySelection& s : c.ColumnCriteria) s.clear();
  for (int k = 0; k < c.customColumns; ++k) {
    // The part count is tested before the "L" test below, so a short entry raises the error even
    // if it contains an "L".
    const QStringList parts = points[k].split(QLatin1Char('.'));
    if (parts.size() < 3)
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("The archive point \"%1\" names no point type and parameter.").arg(points[k]));
    // An entry with an "L" in it names its point in a form the column cannot
    // select by: the column stays empty rather than take another point's values.
    if (points[k].contains(QLatin1Char('L'))) continue;
    // The first part is not used, and the logical number comes from the meter: "MH.114.28" for
    // meter point 2 becomes "114, 1, 28". Archive type 0 accepts a row of any archive type.
    c.ColumnCriteria[k] = {HistorySource{false, 0,
                                         parts[1].trimmed() + QStringLiteral(", ") +
                                             QString::number(m.meterPointNumber - 1) + QStringLiteral(", ") +
                                             parts[2].trimmed(),
                                         0, 0}};
  }
  if (!m.columnHeaders) return;
  // The count is compared after the cap at eight, so surplus headings are ignored and missing ones
  // stop the report before at() is reached.
  if (m.columnHeaders->size() < c.customColumns)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The design has fewer headings than archive points."));
  for (int k = 0; k < c.customColumns; ++k) {
    c.headers[k + 1] = m.columnHeaders->at(k);
    c.headerShown[k + 1] = true;
  }
}

// A value as its cell keeps it: a single-precision number.
// A stored value as the device's single holds it; one beyond the single's
// range becomes no finite number, which prints as the out-of-range mark.
double cellValue(double stored) {
  // The range is tested before the cast because converting a double beyond float's range is
  // undefined. NaN then marks a cell that holds something unprintable, as distinct from an empty
  // cell.
  if (!std::isfinite(stored) || std::fabs(stored) > std::numeric_limits<float>::max())
    return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(static_cast<float>(stored));
}

// The cells must be filled before this runs. A column takes the largest count among its finite
// cells, so values with 1 and 3 decimals both print with 3.
void formats(HistoryTable& t) {
  for (int k = 0; k < kValueColumns; ++k) {
    int d = 0;
    for (const auto& row : t.cells)
      if (row[k] && std::isfinite(*row[k])) d = std::max(d, valueDecimals(*row[k]));
    // The last two columns print with at least three decimals, even when they are empty.
    if (k >= 6) d = std::max(d, 3);
    t.decimals[k] = d;
    t.formats[k] = columnFormat(d);
  }
}

// For each column, the point number of the first row its selection finds.
void columnPoints(const HistoryColumnSet& columns, const std::vector<HistoryRow>& rows, HistoryTable& t) {
  // The rows must be ordered by time stamp and then point number, since the first match settles
  // the column for the whole table. Its archive type also decides whether a custom report totals
  // the column, so an average gets no total.
  for (int k = 0; k < kValueColumns; ++k) {
    for (const HistoryRow& r : rows)
      if (selects(columns.ColumnCriteria[k], r)) {
        t.points[k] = r.pointNumber;
        t.customTotals[k] = r.archiveType == kArchiveAccumulate || r.archiveType == kArchiveTotalize;
        break;
      }
  }
}

// The first column that a row's point feeds, -1 for none.
int columnOf(const HistoryTable& t, const HistoryRow& r) {
  for (int k = 0; k < kValueColumns; ++k)
    if (t.points[k] && *t.points[k] == r.pointNumber) return k;
  return -1;
}

}  // namespace

bool HistorySource::matches(const HistoryRow& row) const {
  // Selection by number ignores the TLP and both types.
  if (byPointNumber) return row.pointNumber == pointNumber;
  if (row.tlp != tlp) return false;
  if (archiveType != 0 && row.archiveType != archiveType) return false;
  // Zero in the source is the wildcard, not zero in the row: an accDay source rejects a row whose
  // rate type was stored as null and read as 0.
  return rateType == 0 || row.rateType == rateType;
}

// any_of is false for an empty selection, which is how a cleared column stays blank.
bool selects(const HistorySelection& selection, const HistoryRow& row) {
  return std::any_of(selection.begin(), selection.end(), [&](const HistorySource& s) { return s.matches(row); });
}

// Columns 2 to 4 are left out in both lists because they hold averages, whose sum means nothing.
bool HistoryColumnSet::totalled(int column) const {
  switch (totals) {
    case HistoryTotals::VolumeEnergy: return column == 0 || column == 6 || column == 7;
    case HistoryTotals::LinearVolumes: return column == 0 || column == 1 || column == 5 || column == 6 || column == 7;
    case HistoryTotals::None: break;
  }
  return false;
}

QString headingLines(const QString& top, const QString& middle, const QString& bottom) {
  return top + rt::kCrLf + middle + rt::kCrLf + bottom;
}

// The order matters: captions feed the headings, the kind's headings replace default ones, and the
// custom design overwrites what came before.
HistoryColumnSet historyColumns(const HistoryMeter& m) {
  HistoryColumnSet c;
  captions(m, c);
  defaultHeadings(c);
  const qint16 t = m.meterPointType;
  // An unknown kind leaves with the default headings and `known` false, on which the section stops
  // before it reads history.
  if (t != kOrificeRun && t != kTurbineRun && t != kMidMeter && t != kOlderMeter) return c;
  c.known = true;
  kindHeadings(m, c);
  // A kind the tables leave unset reads its segment and selects nothing.
  if (!standardSelections(m, c)) {
    // With the selections cleared, the daily table still prints a row per time stamp with empty
    // cells, while the hourly one prints no rows.
    c.segment = t == kOrificeRun || t == kTurbineRun ? m.historySegment - 1 : 0;
    for (HistorySelection& s : c.ColumnCriteria) s.clear();
  }
  if (isDifferentialKind(m)) c.totals = HistoryTotals::VolumeEnergy;
  if (isLinearKind(m)) c.totals = HistoryTotals::LinearVolumes;
  // The totals set above remain for a custom report, but the section then goes by the table's
  // customTotals instead.
  if (m.custom) customColumns(m, c);
  return c;
}

// Decimals are counted on the single that the cell keeps, not on the stored double's extra digits.
int valueDecimals(double value) { return FormFuncs::NumberOfDecimalPlaces(static_cast<float>(value)); }

QString columnFormat(int decimals) {
  // The format is cut from the left: 2 decimals take 4 characters, "0.00", and 0 take "0.". The
  // clamp limits the result to seven decimals.
  return QStringLiteral("0.0000000").left(std::clamp(decimals, 0, 7) + 2);
}

HistoryTable dailyTable(const HistoryColumnSet& columns, const std::vector<HistoryRow>& rows) {
  HistoryTable t;
  columnPoints(columns, rows, t);
  // Comparing with the last stamp alone removes duplicates only because the rows are sorted. Rows
  // that feed no column count too, so their time stamps get a printed row.
  for (const HistoryRow& r : rows)
    if (t.timeStamps.empty() || t.timeStamps.back() != r.timeStamp) t.timeStamps.push_back(r.timeStamp);
  // The invalid stamp added here prints as an empty text in dailyRecords.
  if (t.timeStamps.empty()) t.timeStamps.emplace_back();
  t.cells.resize(t.timeStamps.size());
  // The row index only moves forward and has no bounds test. It stops in time because the stamps
  // were collected from these same rows in the same order.
  std::size_t row = 0;
  for (const HistoryRow& r : rows) {
    while (t.timeStamps[row] != r.timeStamp) ++row;
    // A point chosen by two columns fills both. The selection is tested again because a row can
    // share the point number yet differ in TLP or archive type. The first number found keeps the
    // cell; a row without a number leaves it open for a later one.
    for (int k = 0; k < kValueColumns; ++k)
      if (t.points[k] && *t.points[k] == r.pointNumber && selects(columns.ColumnCriteria[k], r) && r.value &&
          !t.cells[row][k])
        t.cells[row][k] = cellValue(*r.value);
  }
  formats(t);
  return t;
}

HistoryTable hourlyTable(const HistoryColumnSet& columns, const std::vector<HistoryRow>& rows) {
  HistoryTable t;
  columnPoints(columns, rows, t);
  // For the current time stamp, `base` is its first table row, `extra` the rows added after it,
  // and repeat[c] how many further values column c has had. repeat[c] stays at or below `extra`,
  // which keeps base + repeat[c] inside the table.
  std::array<int, kValueColumns> repeat{};
  int extra = 0;
  std::size_t base = 0;
  int previousColumn = -1;
  for (const HistoryRow& r : rows) {
    const int c = columnOf(t, r);
    // Skipping here, before the stamp is looked at, means that an hour with only unselected points
    // gets no row.
    if (c < 0) continue;
    if (t.timeStamps.empty() || t.timeStamps[base] != r.timeStamp) {
      t.timeStamps.push_back(r.timeStamp);
      t.cells.emplace_back();
      base = t.timeStamps.size() - 1;
      repeat.fill(0);
      // A repeat is recognised by adjacency, which holds because the rows of one time stamp are
      // sorted by point number.
      extra = 0;
    } else if (c == previousColumn) {
      // A second value of the same point at the same time: the hour was recorded twice.
      if (++repeat[c] > extra) {
        // A row is added only when this column needs more than the others have opened. If column 0
        // has two values at 10:00, its second opens a row; when column 1 also has two, its second
        // has repeat 1 against extra 1 and reuses that row.
        ++extra;
        t.timeStamps.push_back(r.timeStamp);
        t.cells.emplace_back();
      }
    }
    previousColumn = c;
    const std::size_t at = base + static_cast<std::size_t>(repeat[c]);
    // A repeat without a number still takes its place, leaving an empty cell in its row.
    if (r.value) t.cells[at][c] = cellValue(*r.value);
  }
  formats(t);
  return t;
}

int contractDayOffset(int contractHour, int reportPeriodSort) {
  // The remainder keeps the sign of the dividend, so contract hour 3 less sort hour 7 gives -4,
  // which becomes 20.
  const int h = (contractHour - reportPeriodSort) % 24;
  return h < 0 ? h + 24 : h;
}

// The stamps must ascend, and h must lie in 0 to 23 to make a valid time. Numbers go to the days
// that have stamps, so a day without data leaves no gap in the numbering.
std::vector<int> contractDays(const std::vector<QDateTime>& timeStamps, int h) {
  std::vector<int> days;
  days.reserve(timeStamps.size());
  int day = 0;
  QDateTime dayEnd;
  for (const QDateTime& ts : timeStamps) {
    if (day == 0 || ts > dayEnd) {
      ++day;
      // The day that holds the time stamp: the last h:00:01 at or before it.
      QDateTime start = rt::naiveDateTime(ts.date(), QTime(h, 0, 1));
      // With h = 9, a stamp at 09:00:00 lies before that date's 09:00:01, so it belongs to the day
      // that began the day before. One at 09:00:01 starts a new day.
      if (ts < start) start = start.addDays(-1);
      // One second short of 24 hours, because the end is included: 09:00:01 plus 86399 seconds is
      // 09:00:00 of the next day.
      dayEnd = start.addSecs(24 * 3600 - 1);
    }
    days.push_back(day);
  }
  return days;
}

std::pair<QDateTime, QDateTime> dailyPeriod(QDate first, QDate last, int contractHour) {
  const QDateTime a = rt::naiveDateTime(first), b = rt::naiveDateTime(last);
  // For a single day with contract hour 9 this gives 10:00 to 09:00 of the next day, as 9 + 24 is
  // 33 hours after midnight.
  return {a.addSecs(3600LL * (contractHour + 1)), b.addSecs(3600LL * (contractHour + 24))};
}

std::pair<QDateTime, QDateTime> hourlyPeriod(QDate first, QDate last, int h) {
  const QDateTime a = rt::naiveDateTime(first), b = rt::naiveDateTime(last);
  // The extra second keeps out the stamp at h:00:00 of the first day, which closes the contract
  // day before. These bounds agree with those in contractDays, so a one-day period yields one day
  // number.
  return {a.addSecs(3600LL * h + 1), b.addSecs(3600LL * (h + 24))};
}

namespace {

// A time stamp of the section's history whose text is not a date and time
// in the file's form sorts anywhere (an empty text before every period, a
// letter after): the period's filter cannot tell whether it is the
// period's. Each is named with the stamps that could not be read.
void noteMalformedStamps(db::Connection& file, int historyType, int segment, QStringList& unread) {
  // Null is tested separately because NOT GLOB on null gives null, not true. The pattern checks
  // the shape alone; a well-shaped text that is no real date is left to the parse in
  // readHistoryRows. EXISTS lists a stamp once however many values refer to it.
  db::Statement q(file, QStringLiteral(
                            "SELECT t.TimeStamp FROM tTimeStamps t "
                            "WHERE (t.TimeStamp IS NULL OR t.TimeStamp NOT GLOB "
                            "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]') "
                            "AND EXISTS (SELECT 1 FROM tHistoryData d "
                            "JOIN tHistoryDataHeader h ON h.HistoryDataHeaderID = d.HistoryDataHeaderID "
                            "JOIN tHistorySegmentParameters s ON s.HistorySegmentID = h.HistorySegmentID "
                            "WHERE d.TimeStampID = t.TimeStampID AND h.HistoryTypeID = ? AND s.SegmentNumber = ?) "
                            "ORDER BY t.TimeStampID"));
  q.bind({historyType, segment});
  while (q.step()) {
    // A null and an empty stamp compare equal as QString, so together they make one entry.
    const QString text = q.column(0).isNull() ? QString() : q.column(0).toString();
    if (!unread.contains(text)) unread.append(text);
  }
}

}  // namespace

std::vector<HistoryRow> readHistoryRows(db::Connection& file, int historyType, int segment, const QDateTime& start,
                                        const QDateTime& end, QStringList* unread) {
  // BETWEEN compares texts, which follows time because the file's form runs from year to second
  // with fixed widths. The ORDER BY is what columnPoints and both table builders depend on.
  db::Statement q(file, QStringLiteral(
                            "SELECT t.TimeStamp, p.PointNumber, p.TLP, p.ArchiveType, p.AvgRateType, d.Value "
                            "FROM tHistoryData d "
                            "JOIN tHistoryDataHeader h ON h.HistoryDataHeaderID = d.HistoryDataHeaderID "
                            "JOIN tHistoryPointParameters p ON p.HistoryPointID = d.HistoryPointID "
                            "JOIN tHistorySegmentParameters s ON s.HistorySegmentID = p.HistorySegmentID "
                            "AND s.HistorySegmentID = h.HistorySegmentID "
                            "JOIN tTimeStamps t ON t.TimeStampID = d.TimeStampID "
                            "WHERE h.HistoryTypeID = ? AND s.SegmentNumber = ? AND t.TimeStamp BETWEEN ? AND ? "
                            "ORDER BY t.TimeStamp, p.PointNumber"));
  // The bounds must be written in the file's own form, or the text comparison would not follow
  // time.
  q.bind({historyType, segment, KivReadWriteSupport::fileDateTimeText(start),
          KivReadWriteSupport::fileDateTimeText(end)});
  std::vector<HistoryRow> rows;
  // Rows with the same stamp come together, so its text is parsed once per run. An empty first
  // text equals the initial lastText and meets the initial invalid stamp, so it is still treated
  // as unreadable.
  QString lastText;
  QDateTime lastStamp;
  while (q.step()) {
    HistoryRow r;
    const QString text = q.column(0).toString();
    if (text != lastText) {
      lastText = text;
      lastStamp = KivReadWriteSupport::parseFileDateTime(text);
    }
    if (!lastStamp.isValid()) {
      if (unread && !unread->contains(text)) unread->append(text);
      continue;
    }
    r.timeStamp = lastStamp;
    // A null point number becomes -1 because 0 is a real point; selection by position looks for 0
    // to 7 and so passes it by.
    r.pointNumber = q.column(1).isNull() ? qint16(-1) : static_cast<qint16>(q.column(1).toInt());
    r.tlp = q.column(2).isNull() ? QString() : q.column(2).toString();
    r.archiveType = q.column(3).isNull() ? 0 : q.column(3).toInt();
    r.rateType = q.column(4).isNull() ? 0 : q.column(4).toInt();
    const db::Value v = q.column(5);
    // Text or null in the value column leaves the cell empty, where a conversion to 0 would print
    // as a measurement.
    if (v.type() == db::Value::Type::Integer || v.type() == db::Value::Type::Double) r.value = v.toDouble();
    rows.push_back(std::move(r));
  }
  // This second query catches stamps that the period filter excluded by their text. It adds to the
  // same list, so one already noted above is not repeated.
  if (unread) noteMalformedStamps(file, historyType, segment, *unread);
  return rows;
}

namespace {

QString cellText(const std::optional<double>& cell) {
  if (!cell) return QString();
  // Nine significant digits are enough to identify a single exactly, so 0.1 prints as
  // "0.100000001" here and the column's format does the rounding.
  return std::isfinite(*cell) ? QString::number(*cell, 'g', 9) : kValueOutOfRange;
}

// The names count from 1 and must keep the order of the cells, since the records are filled by
// position and the section's fields bind to these names.
QStringList valueFields() {
  QStringList f;
  for (int k = 1; k <= kValueColumns; ++k) f << QStringLiteral("Value_%1").arg(k);
  return f;
}

}  // namespace

report::Records dailyRecords(const HistoryTable& table) {
  report::Records out(QStringList{QStringLiteral("TimeStamp")} + valueFields());
  for (std::size_t i = 0; i < table.timeStamps.size(); ++i) {
    const QDateTime& ts = table.timeStamps[i];
    // The validity test serves the one blank row of an empty daily table.
    QStringList row{ts.isValid() ? rt::formatDateTime(ts, QStringLiteral("mm/dd/yyyy hh:nn")) : QString()};
    for (const auto& cell : table.cells[i]) row << cellText(cell);
    out.add(std::move(row));
  }
  return out;
}

report::Records hourlyRecords(const HistoryTable& table, int h) {
  report::Records out(QStringList{QStringLiteral("DayNumber"), QStringLiteral("TimeStamp")} + valueFields());
  // `h` must be the offset used for hourlyPeriod; another would split the period at the wrong
  // hours. The day number is the key by which the section groups rows and sums them.
  const std::vector<int> days = contractDays(table.timeStamps, h);
  for (std::size_t i = 0; i < table.timeStamps.size(); ++i) {
    QStringList row{QString::number(days[i]), rt::formatDateTime(table.timeStamps[i], QStringLiteral("mm/dd/yyyy hh:nn"))};
    for (const auto& cell : table.cells[i]) row << cellText(cell);
    out.add(std::move(row));
  }
  return out;
}

// The section uses this to explain the range mark under the table; empty cells do not count.
bool holdsOutOfRange(const HistoryTable& table) {
  for (const auto& row : table.cells)
    for (const auto& cell : row)
      if (cell && !std::isfinite(*cell)) return true;
  return false;
}

}  // namespace efmreport
