// The EFM history table that the daily and the hourly sections print: a
// time-stamp column and eight value columns. From the meter being reported
// it derives the unit captions, the headings, the history segment, the
// history points that feed each column and which columns carry a total;
// from the history rows of the data file it derives the table's rows, each
// value at its own time stamp, the contract days of the hourly table and each
// column's number format. Everything here is a pure function of its inputs;
// the sections read the model and the file and print the records.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "device/history_records.h"
#include "dictionary/tlp_text.h"
#include "report/report.h"

namespace db {
class Connection;
}

namespace efmreport {

// History codes of the data file's history point table.
inline constexpr int kArchiveAverage = 128;
inline constexpr int kArchiveAccumulate = 129;
inline constexpr int kArchiveTotalize = 134;
inline constexpr int kRatePerHour = 12;
inline constexpr int kRatePerDay = 13;

inline constexpr int kValueColumns = 8;

// One archived value as the history query gives it.
struct HistoryRow {
  QDateTime timeStamp;
  qint16 pointNumber = 0;
  QString tlp;  // "114, 0, 28"
  int archiveType = 0;
  int rateType = 0;
  std::optional<double> value;  // none: the file holds no number there
};

// One way a history point feeds a column: its TLP with an archive type (0:
// any; for an accumulation optionally a rate type, 0: any), or its point
// number within the segment.
struct HistorySource {
  bool byPointNumber = false;
  qint16 pointNumber = 0;
  QString tlp;
  int archiveType = 0;
  int rateType = 0;
  bool matches(const HistoryRow& row) const;
};
// A column's selection: a row belongs to the column when any source
// matches it. An empty selection selects nothing.
using HistorySelection = std::vector<HistorySource>;
bool selects(const HistorySelection& selection, const HistoryRow& row);

// What the column set is derived from: the model's members and the view's.
struct HistoryMeter {
  qint16 meterPointType = 0;
  qint16 meterType = 0;
  qint16 meterInputType = 0;
  qint16 meterPointNumber = 1;
  qint16 stationNumber = 0;
  qint16 historySegment = 0;
  qint16 stationUnits = 0;
  qint16 kivType = 0;
  TLPRecord meterTlp;       // the pulse input of a linear meter
  QString volumeCaption;    // the unit services' volume and energy captions
  QString energyCaption;
  QString pulseVolumeCaption;  // the volume caption as the pulse input scales it
  bool custom = false;
  // A custom design's archive-point texts ("MH.114.28") and, entry for
  // entry, the headings above them; none when no design gave any.
  std::optional<QStringList> archivePoints;
  std::optional<QStringList> columnHeaders;
};

// Which totals a standard report prints.
enum class HistoryTotals {
  None,           // a meter kind outside the tables
  VolumeEnergy,   // columns 1, 7 and 8 (a differential meter)
  LinearVolumes,  // columns 1, 2, 6, 7 and 8 (a linear meter)
};

struct HistoryColumnSet {
  // False for a meter kind the tables do not know: the defaults only, no history.
  bool known = false;
  std::array<QString, 6> UnitCaptions;  // DP, pressure, temperature, volume, energy, mass
  std::array<QString, 9> headers;       // Header_0 .. Header_8: " " or three lines joined by CR LF
  int segment = 0;                      // 0-based history segment to read
  std::array<HistorySelection, kValueColumns> ColumnCriteria;
  HistoryTotals totals = HistoryTotals::None;
  // A custom report: the columns of its design (at most eight) and which
  // headings show; the others stay hidden.
  bool custom = false;
  int customColumns = 0;
  std::array<bool, 9> headerShown{true, true, true, true, true, true, true, true, true};
  // Whether a standard report's total of column k (0-based) takes its sum.
  bool totalled(int column) const;
};

// The column set of a meter. A custom archive point with fewer than three
// parts, or fewer headings than archive points, is rt::Error 9.
HistoryColumnSet historyColumns(const HistoryMeter& meter);

// A heading of three lines as the labels print it.
QString headingLines(const QString& top, const QString& middle, const QString& bottom);

// The decimals a value is shown with, and the number format of a column
// whose largest count is `decimals`.
int valueDecimals(double value);
QString columnFormat(int decimals);

// The printed table: rows by time stamp, a cell per value column (none:
// no value there), each column's decimals and format, and, for a custom
// report, whose totals show.
struct HistoryTable {
  std::vector<QDateTime> timeStamps;
  std::vector<std::array<std::optional<double>, kValueColumns>> cells;
  std::array<int, kValueColumns> decimals{};
  std::array<QString, kValueColumns> formats;
  std::array<bool, kValueColumns> customTotals{};
  // The history point number that feeds each column, none for a column no row fed.
  std::array<std::optional<qint16>, kValueColumns> points;
};

// The daily table: one row per time stamp of the rows; a column takes the
// values of the first history point its selection finds (at the earliest
// time stamp, the smallest point number), each value on the row of its own
// time stamp. No rows: one row without a time stamp or values.
HistoryTable dailyTable(const HistoryColumnSet& columns, const std::vector<HistoryRow>& rows);
// The hourly table: as the daily one, except that a point with a second
// value at the same time stamp (an hour the device recorded twice) opens a
// further row of that time stamp; no rows: no table rows.
HistoryTable hourlyTable(const HistoryColumnSet& columns, const std::vector<HistoryRow>& rows);

// The hour the contract day begins after, for the hourly table: the contract
// hour less the report-period sort hour, brought into 0 to 23.
int contractDayOffset(int contractHour, int reportPeriodSort);
// The contract day (from 1) of each time stamp, in order: a day runs from
// h:00:01 to h:00:00 of the day after.
std::vector<int> contractDays(const std::vector<QDateTime>& timeStamps, int h);

// The periods the sections read, both ends included: the daily one from the
// first day's contract hour + 1 to the hour after the last day's; the hourly
// one from the first day at h:00:01 to the day after the last at h:00:00.
std::pair<QDateTime, QDateTime> dailyPeriod(QDate first, QDate last, int contractHour);
std::pair<QDateTime, QDateTime> hourlyPeriod(QDate first, QDate last, int h);

// The history rows of one segment and history type in the period (both ends
// included), in order of time stamp, then point number. Only the rows the
// columns select are needed; the others are read too and left to the table.
// A row whose time stamp cannot be read as a date and time is left out;
// its stored text goes into `unread` (once), so that the report names it.
// A stamp not written in the file's date form is named whatever period is
// asked: where its text sorts says nothing of the period it belongs to.
std::vector<HistoryRow> readHistoryRows(db::Connection& file, int historyType, int segment, const QDateTime& start,
                                        const QDateTime& end, QStringList* unread = nullptr);

// What a cell prints for a value that a single-precision number cannot hold
// (beyond its range, or no number at all): it counts in no total.
inline const QString kValueOutOfRange = QStringLiteral("#RANGE#");
// True when the table holds such a value.
bool holdsOutOfRange(const HistoryTable& table);

// The records the sections print. Daily: TimeStamp ("mm/dd/yyyy hh:nn")
// and Value_1 to Value_8; hourly: DayNumber, TimeStamp ("mm/dd/yyyy hh:nn")
// and the values. A value is its number's text; an empty cell is empty.
report::Records dailyRecords(const HistoryTable& table);
report::Records hourlyRecords(const HistoryTable& table, int h);

}  // namespace efmreport
