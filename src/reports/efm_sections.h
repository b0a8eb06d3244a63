// The sections of the EFM report: sub-reports that the report places in its
// slots at report start, each reaching the report model through its parent
// report's EfmReport. The parameter sections print a bold title and then the
// model's rows, two parameters to a line; the input point definitions print
// the rows of the point behind each meter input; the history sections print
// the EFM history table (efm_history_columns.h); the alarm and event sections
// list the data file's logs; the custom section prints the user's report
// design and names the history columns it asks for (efm_report_custom.cpp).
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "report/report.h"
#include "reports/cls_efm_report.h"

class EfmReportHost;

// One section of the EFM report.
class EfmSection : public report::ReportObject {
 public:
  EfmSection(const QString& name, const QString& titleLabel, const QString& title);
  const QString& Name() const { return name_; }
  // The group header that carries the title.
  report::Section& GroupHeader1() { return design.groupHeader; }
  // GroupHeader1's keep-together setting (0 off, 1 with its first line, 2 the whole section).
  int GrpKeepTogether() const { return static_cast<int>(design.groupKeepTogether); }
  void GrpKeepTogether(int setting);
  // The title as the section prints it.
  QString titleText() const;
  // Leaves the slot: lets go of what it holds.
  virtual void Unload() {}

 protected:
  void setTitle(const QString& text);
  // The report whose slot holds the section, and its model (null when the
  // section is not in an EFM report's slot).
  EfmReportHost* parentEfmReport() const;
  std::shared_ptr<clsEfmReport> efmReport() const;

 private:
  QString name_;
  QString titleLabel_;
};

// A section whose rows are parameters of one point, from the model.
class EfmParameterSection : public EfmSection {
 public:
  // The rows the section prints (none: the model failed), and the next row.
  const std::optional<efmreport::ReportData>& mReportData() const { return reportData_; }
  qint16 mFetchRow() const { return fetchRow_; }

  // What a section prints for a meter: the point and parameters, none when
  // the meter kind has no list (the initial row prints alone).
  struct Choice {
    qint16 pointType = 0;
    qint16 pointNumber = 0;
    std::vector<double> parameters;
    // Lists of other point types (same point number) whose rows follow.
    struct More {
      qint16 pointType = 0;
      std::vector<double> parameters;
    };
    std::vector<More> more;
  };
  virtual std::optional<Choice> choose(const clsEfmReport& model) const = 0;

 protected:
  EfmParameterSection(const QString& name, const QString& titleLabel, const QString& title, bool undefinedRow);
  void ReportStart() override;
  void FetchData(bool& eof) override;
  // A value cell as it prints.
  virtual QString valueText(const QString& cell) const { return cell; }
  // Reworks the rows the model delivered (not called when it failed).
  virtual void rework(clsEfmReport& model, efmreport::ReportData& rows) {}

 private:
  bool undefinedRow_;
  std::optional<efmreport::ReportData> reportData_;
  qint16 fetchRow_ = 0;
};

class arEfmSystemParameters final : public EfmParameterSection {
 public:
  arEfmSystemParameters();
  std::optional<Choice> choose(const clsEfmReport& model) const override;
};

class arEfmStationParameters final : public EfmParameterSection {
 public:
  arEfmStationParameters();
  std::optional<Choice> choose(const clsEfmReport& model) const override;
};

class arEfmGasComposition final : public EfmParameterSection {
 public:
  arEfmGasComposition();
  std::optional<Choice> choose(const clsEfmReport& model) const override;

 protected:
  // Four decimals for a number ("0.0000"); any other text as it stands.
  QString valueText(const QString& cell) const override;
};

class arEfmInputPointDef final : public EfmParameterSection {
 public:
  arEfmInputPointDef();
  std::optional<Choice> choose(const clsEfmReport& model) const override;
};

std::shared_ptr<EfmSection> newEfmMeterParameters();
std::shared_ptr<EfmSection> newEfmCalculatedFactors();
std::shared_ptr<EfmSection> newInputCfgLowDP();
std::shared_ptr<EfmSection> newInputCfgDP();
std::shared_ptr<EfmSection> newInputCfgSP();
std::shared_ptr<EfmSection> newInputCfgTP();
std::shared_ptr<EfmSection> newEfmHourlyHistory();
std::shared_ptr<EfmSection> newEfmDailyHistory();
std::shared_ptr<EfmSection> newEfmReportAlarms();
std::shared_ptr<EfmSection> newEfmReportEvents();
std::shared_ptr<EfmSection> newEfmReportCustom();

// The DP input section's title for a meter.
QString inputCfgDpTitle(qint16 meterPointType, qint16 meterType);
