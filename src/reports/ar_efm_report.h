// arEfmReport: the EFM report of one meter of one EFM data file. Its page
// header carries the station line, the upload line and "Page x of y"; its
// detail holds sixteen sub-report slots, one per section, which report start
// fills as the model's choices ask and report end empties. While its preview
// is the active window the report's view is the active view, so the main
// window's menus follow it; when the preview closes the view is released.
//
// arEfmReportHeader is its first section, the "EFM Report Information" block.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "report/report.h"
#include "reports/efm_report_host.h"
#include "reports/efm_sections.h"

class clsEfmReport;
class clsView;

class arEfmReport : public report::ReportObject, public EfmReportHost {
 public:
  arEfmReport();
  ~arEfmReport() override;

  const std::shared_ptr<clsEfmReport>& EfmReport() const { return efmReport_; }
  void EfmReport(std::shared_ptr<clsEfmReport> CEfmReport) { efmReport_ = std::move(CEfmReport); }
  std::shared_ptr<clsView> mParentView;
  std::shared_ptr<clsEfmReport> hostedModel() const override { return efmReport_; }
  std::shared_ptr<clsView> hostView() const override { return mParentView; }

  // The caption of the preview window in the layout.
  QString designedCaption() const { return QStringLiteral("Print Preview - EFM Report"); }
  // The slots in the order of their tops.
  static const QStringList& slotNames();
  // The section placed in a slot, null for an empty one.
  EfmSection* slotSection(const QString& slot) const;

  // Builds the pages and shows them in the modal preview with the export
  // tools, under `caption`; returns when the preview closes.
  void Show(const QString& caption);

  // The report's events, as the printing of its pages and its preview raise them.
  void ActiveReport_ReportStart();
  void ActiveReport_ReportEnd();
  void ActiveReport_Activate();
  void ActiveReport_Terminate();

 protected:
  void ReportStart() override { ActiveReport_ReportStart(); }
  void FetchData(bool& eof) override;
  void ReportEnd() override { ActiveReport_ReportEnd(); }

 private:
  void place(const QString& slot, std::shared_ptr<EfmSection> section);
  void startSlots();

  std::shared_ptr<clsEfmReport> efmReport_;
  bool detailPrinted_ = false;
  bool terminated_ = false;
};

class arEfmReportHeader final : public EfmSection {
 public:
  arEfmReportHeader();

 protected:
  void ReportStart() override;
  void FetchData(bool& eof) override;
  void ReportEnd() override;

 private:
  std::shared_ptr<clsEfmReport> model_;
  bool printed_ = false;
};

// What RunSelected shows: the meter kind word, " #" and the point number.
QString efmRunSelectedText(qint16 meterPointType, qint16 meterPointNumber);
