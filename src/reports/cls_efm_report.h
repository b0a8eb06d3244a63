// clsEfmReport: the model of one EFM report. It holds what the report dialog
// chose (the EFM data file, the meter, the period, the sections, a custom
// layout) and works out from the file what kind of meter it is: differential
// or linear, Coriolis, V-Cone, its units, station, history segment, contract
// hour and the TLPs of its inputs. The report and its sections read its
// members and ask it for parameter names and value texts (GetReportData).
//
// Everything comes through mParentView, a report view whose Config is the
// configuration-file reader opened on the EFM file; the model never talks to
// a device and closes nothing.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class clsView;
namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace efmreport {

// Rows of GetReportData: four cells a row (name, value text, name, value text).
using ReportRow = std::array<QString, 4>;
using ReportData = std::vector<ReportRow>;

// The meter point types the report knows.
inline constexpr qint16 kOlderMeter = 7;      // AGA meter of the older series
inline constexpr qint16 kMidMeter = 46;       // meter run of the mid and small series
inline constexpr qint16 kOrificeRun = 113;    // orifice meter run of the flagship series
inline constexpr qint16 kTurbineRun = 115;    // turbine meter run of the flagship series

// The parameters printed of an input point of `pointType` (none for a point
// type without a list), by the file's device type and protocol version and
// the input it feeds (0 DP, 1 SP, 2 TP, 3 low DP).
std::optional<std::vector<double>> inputPointList(qint16 pointType, qint16 kivType, const QString& protocolVersion,
                                                  qint16 inputPoint);
bool isMeterPointType(qint16 pointType);

// The sections the dialog lists, by SectionSelected index.
inline constexpr int kSectionCount = 5;
inline constexpr int kConfigurationSection = 0;
inline constexpr int kHourlySection = 1;
inline constexpr int kDailySection = 2;
inline constexpr int kAlarmSection = 3;
inline constexpr int kEventSection = 4;

// The text in the version of a device of type 4 that marks its V-Cone
// firmware: a setting ("EfmReport", "VconePartNumber"), this by default.
QString vconePartNumberFragment();

}  // namespace efmreport

class clsEfmReport : public std::enable_shared_from_this<clsEfmReport> {
 public:
  clsEfmReport() = default;
  ~clsEfmReport();
  Q_DISABLE_COPY(clsEfmReport)

  std::shared_ptr<clsView> mParentView;

  const QString& DataFileName() const { return dataFileName_; }
  void DataFileName(const QString& v) { dataFileName_ = v; }
  qint16 MeterPointNumber() const { return meterPointNumber_; }
  void MeterPointNumber(qint16 v) { meterPointNumber_ = v; }
  qint16 MeterPointType() const { return meterPointType_; }
  void MeterPointType(qint16 v) { meterPointType_ = v; }
  const QString& ReportPeriod() const { return reportPeriod_; }
  void ReportPeriod(const QString& v) { reportPeriod_ = v; }
  const std::shared_ptr<db::Connection>& DbConnection() const { return dbConnection_; }
  const std::shared_ptr<db::Recordset>& rsParameters() const { return rsParameters_; }
  qint16 StationNumber() const { return stationNumber_; }
  bool IsCoriolisMeter() const { return isCoriolisMeter_; }
  void IsCoriolisMeter(bool v) { isCoriolisMeter_ = v; }
  bool IsVconeMeter() const { return isVconeMeter_; }
  void IsVconeMeter(bool v) { isVconeMeter_ = v; }
  qint16 HistorySegment() const { return historySegment_; }
  void HistorySegment(qint16 v) { historySegment_ = v; }
  qint16 ContractHour() const { return contractHour_; }
  void ContractHour(qint16 v) { contractHour_ = v; }
  const QString& MeterDescription() const { return meterDescription_; }
  void MeterDescription(const QString& v) { meterDescription_ = v; }
  const QString& MeterTag() const { return meterTag_; }
  void MeterTag(const QString& v) { meterTag_ = v; }
  QDate ReportPeriodStart() const { return reportPeriodStart_; }
  void ReportPeriodStart(QDate v) { reportPeriodStart_ = v; }
  QDate ReportPeriodEnd() const { return reportPeriodEnd_; }
  void ReportPeriodEnd(QDate v) { reportPeriodEnd_ = v; }
  qint16 ReportPeriodSort() const { return reportPeriodSort_; }
  void ReportPeriodSort(qint16 v) { reportPeriodSort_ = v; }
  const QString& MeterTlp() const { return meterTlp_; }
  void MeterTlp(const QString& v) { meterTlp_ = v; }
  const QString& SpTlp() const { return spTlp_; }
  void SpTlp(const QString& v) { spTlp_ = v; }
  const QString& TpTlp() const { return tpTlp_; }
  void TpTlp(const QString& v) { tpTlp_ = v; }
  qint16 StationUnits() const { return stationUnits_; }
  void StationUnits(qint16 v) { stationUnits_ = v; }
  // Index 0 to 4 (efmreport::k...Section); False outside, and a write outside is ignored.
  bool SectionSelected(int Index) const;
  void SectionSelected(int Index, bool selected);
  qint16 MeterType() const { return meterType_; }
  void MeterType(qint16 v) { meterType_ = v; }
  qint16 UnitsType() const { return unitsType_; }
  qint32 PulseInputUnits() const { return pulseInputUnits_; }
  qint16 AGA3CalcVersion() const { return aga3CalcVersion_; }
  qint16 MeterInputType() const { return meterInputType_; }
  void MeterInputType(qint16 v) { meterInputType_ = v; }
  bool IsCustomReport() const { return isCustomReport_; }
  void IsCustomReport(bool v) { isCustomReport_ = v; }
  const QString& ReportFileName() const { return reportFileName_; }
  void ReportFileName(const QString& v) { reportFileName_ = v; }
  // Working holders of the history and custom sections.
  QVariantList& ArchivePoint() { return archivePoint_; }
  QVariantList& ColumnHeader() { return columnHeader_; }
  // The low DP input's TLP text of a differential meter (read by the input sections).
  const QString& LowDpTlp() const { return lowDpTlp_; }

  // Reads the meter's kind from the file and shows the report modally;
  // False when the file gives no meter the report knows.
  bool ShowTheReport();

  // Names and value texts of a list of parameters of one point, two to a
  // row. An item is a parameter of iPointType, or T.PPP: parameter PPP of
  // point type T (15.025 is parameter 25 of point type 15), at the same
  // point number. None after a failure, which is reported.
  std::optional<efmreport::ReportData> GetReportData(qint16 iPointType, qint16 iPointNumber,
                                                     const std::vector<double>& vParmList);
  // The configuration of the point behind one of the meter's inputs
  // (InputPoint 0 DP or flow, 1 SP, 2 TP, 3 low DP) in GetReportData's rows;
  // one row "Manual" for an input no point feeds (the TLP text for a point
  // type without a list); none for an input the meter lacks or a failure.
  std::optional<efmreport::ReportData> GetInputPointParameters(qint16 InputPoint);
  // The value text of one parameter, converted and formatted by its
  // dictionary definition; "?" when the file cannot give it.
  QString ParameterValue(qint16 iPointType, qint16 iPointNumber, qint16 iParameter);

  // The derived members from the file (the first part of ShowTheReport).
  bool OpenEfmDataFile();

 private:
  // The steps of OpenEfmDataFile: the meter's kind, station, segment and
  // units by its point type, then its input TLPs and pulse input units.
  void readFlagshipMeterKind();
  void readMidMeterKind();
  void readOlderMeterKind();
  void readInputTlps();
  void readPulseInputUnits();
  QString protocolVersion() const;
  void vconeTestOfOrificeRun();
  // The leading number of PV(t, n, p), rounded.
  qint32 numberOf(qint16 pointType, qint16 pointNumber, qint16 parameter);

  QString dataFileName_;
  qint16 meterPointNumber_ = 0;
  qint16 meterPointType_ = 0;
  QString reportPeriod_;
  std::shared_ptr<db::Connection> dbConnection_;
  std::shared_ptr<db::Recordset> rsParameters_;
  qint16 stationNumber_ = 0;
  bool isCoriolisMeter_ = false;
  bool isVconeMeter_ = false;
  qint16 historySegment_ = 0;
  qint16 contractHour_ = 0;
  QString meterDescription_;
  QString meterTag_;
  QDate reportPeriodStart_;
  QDate reportPeriodEnd_;
  qint16 reportPeriodSort_ = 0;
  QString meterTlp_;
  QString spTlp_;
  QString tpTlp_;
  QString lowDpTlp_;
  qint16 stationUnits_ = 0;
  std::array<bool, efmreport::kSectionCount> sections_{};
  qint16 meterType_ = 0;
  qint16 unitsType_ = 0;
  qint32 pulseInputUnits_ = 0;
  qint16 aga3CalcVersion_ = 0;
  qint16 meterInputType_ = 0;
  bool isCustomReport_ = false;
  QString reportFileName_;
  QVariantList archivePoint_;
  QVariantList columnHeader_;
};
