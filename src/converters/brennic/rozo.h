// ROZO: converts one meter run of a flagship-series EFM data file and one
// period of days into the four ROZO text files of a gas-accounting system:
// events (".evt"), alarms (".arm"), gas analyses (".ana") and volumes
// (".vol"). The four are built in memory and replace their targets
// together, so a run that fails leaves the files of earlier runs as they
// were. rozo.mdb is attached read-only; the meter's look-up rows and the
// working tables are TEMP copies of the run's connection.
#pragma once

#include <QDate>
#include <QHash>
#include <QVector>
#include <optional>

#include "converters/core/converter_base.h"
#include "converters/core/line_writer.h"
#include "converters/core/tlp_lists.h"

namespace brennic {

// One meter run of the open file.
struct MeterRow {
  QString tag;
  qint16 pointType = 0;
  qint16 pointNumber = 0;
};

// A configuration value of the file with its dictionary data type.
struct ConfigValue {
  QString value;
  bool null = true;
  QString dataType;
};

class ROZO final : public conv::ConverterBase {
 public:
  static constexpr const char* kIdentifier = "Brennic.ROZO";
  ROZO();

  QString EfmFileOpen(QStringList& meters, bool& valid) override;
  void setSaveFileName(const QString& name) override;
  QString SaveFile() override;
  // The first and last day of the period, kept as "MM/dd/yyyy 00:00:00"
  // and "MM/dd/yyyy 23:59:59" whatever the locale.
  void setStartDate(const QDate& day) override;
  void setEndDate(const QDate& day) override;
  QString StartDate() const { return startDate_; }
  QString EndDate() const { return endDate_; }
  void setMeterNumber(qint16 meter) override { meterNumber_ = meter; }
  QVariant startConv() override;

  QString lastRunShortfall() const override { return shortfall_; }

 private:
  bool anyOutputExists() const;
  QString outputPath(const char* extension) const { return outputBase_ + QString::fromLatin1(extension); }
  void yield();
  void progress(int percent);

  // The run (steps in order); throw conv::Failure.
  void loadConfig();
  void prepareLookups();
  void copyWorkingTables();
  void writeLookUp(const QString& table, const QString& valueColumn, const QString& name, qint64 value, qint64& after);
  struct Resolved {
    qint64 fixedPointType = 0, variablePointType = 0, fixedLogical = 0, variableLogical = 0, fixedParameter = 0,
           variableParameter = 0;
    QString name;
  };
  QVector<Resolved> resolvedTable();
  static qsizetype findResolved(const QVector<Resolved>& rows, const QString& name, qsizetype from);

  // The look-up helpers.
  QString GetConfigValue(qint64 pointType, qint64 pointNumber, qint64 parameter) const;
  QString GetConfigDataType(const QString& tlp) const;
  bool IsHistorySegmentTlp(const QString& tlp) const;
  std::optional<QString> GetHistoryPointTlp(const QString& segment, const QString& pointNumber);

  // The writers.
  void PreparePriorityLists(conv::TlpList& validList, conv::TlpList& priorityList);
  void WriteEventFile(conv::LineFile& out);
  void WriteAlarmFile(conv::LineFile& out);
  void WriteAnalysisFile(conv::LineFile& out);
  void WriteVolumeFile(conv::LineFile& out);
  struct HistoryRow {
    QDateTime stamp;
    QString tlp, archiveType, avgRateType;
    std::optional<double> value;  // none where the device logged no value
  };
  const QVector<HistoryRow>& historyRows();
  std::pair<qint64, qint64> periodBounds() const;
  bool isOrifice() const { return meterPointType_ == 113; }

  QString outputBase_;
  bool outputConfirmed_ = false;
  QVector<MeterRow> meterList_;
  qint16 meterNumber_ = 0, meterPointType_ = 0, meterPointNumber_ = 0;
  QString meterTag_;
  QDate startDay_, endDay_;
  QString startDate_, endDate_;
  QHash<quint64, ConfigValue> config_;
  qint16 stationLogical_ = 0;
  QString historySegment_;
  QString dpTlp_, stackedDpTlp_, spTlp_, tmpTlp_;
  bool stackedDpUsed_ = false;
  QString historyPointType_, historyLogical_, historyParameter_;
  bool dictionaryLoaded_ = false;
  conv::PointTypeList pointTypes_;
  conv::ParameterList parameters_;
  QVector<HistoryRow> history_;
  bool historyRead_ = false;
  int yieldCount_ = 0;
  // Of the last run: the volume lines written and the items filled in them.
  int volumeLines_ = 0, volumeValues_ = 0;
  // The volume lines whose every item stayed empty, and the end of the
  // first one's hour.
  int volumeEmptyLines_ = 0;
  QString firstEmptyVolumeLine_;
  QString shortfall_;
};

}  // namespace brennic
