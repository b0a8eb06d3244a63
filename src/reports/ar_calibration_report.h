// arCalibrationReport: the calibration report of one calibration run of a
// calibration file, in the program's own layout (a title block, one group
// per calibrated point headed by its tag, range and meter details, one line
// per step) or, as arBLMCalReport, in the BLM layout (the site block from
// the run's header row, one-line headings, the tester and witness block).
// One implementation serves both; the layout is chosen when the report is
// made. The report reads the file itself, read-only, and the point details
// through its report view's Config (the configuration snapshot saved with
// the calibration); without a view the headings carry no details and the
// title no device type. While its preview is the active window the report's
// view is the active view; when the preview closes the view is released.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "db/value.h"
#include "report/report.h"

class clsView;

class arCalibrationReport : public report::ReportObject {
 public:
  enum class Layout { Standard, Blm };
  explicit arCalibrationReport(Layout layout = Layout::Standard);
  ~arCalibrationReport() override;

  std::shared_ptr<clsView> mParentView;
  void DataFileName(const QString& sFile) { mDataFileName = sFile; }
  // The calibration run printed: its header row and its entries.
  void MeterHeaderID(qint32 lMeterHeaderID) { mMeterHeaderID = lMeterHeaderID; }

  Layout layout() const { return layout_; }
  // The report's name in its messages.
  QString name() const;
  // The caption of the preview window in the layout.
  static QString designedCaption() { return QStringLiteral("Print Preview - Calibration Report"); }
  // Whether report start found the run's header marked for the BLM format
  // (and filled the site block from it).
  bool isBlmHeader() const { return mIsBLM; }

  // Builds the pages (report start, the fetches, the group headings, report
  // end) without showing them.
  report::Document pages();
  // Builds the pages and shows them in the modal preview with the export
  // tools, under `caption`; returns when the preview closes, the report's
  // view released.
  void Show(const QString& caption);

  void ActiveReport_ReportStart();
  void ActiveReport_FetchData(bool& eof);
  void GroupHeader_Format(report::Section& header, int row);
  void ActiveReport_ReportEnd();
  void ActiveReport_Activate();
  void ActiveReport_Terminate();

  // The parts of a point heading: the tag (after a line break unless the
  // header is a BLM one) and the range of the point the text names, the
  // meter's diameters and its pressure kind and tap. Empty when nothing applies.
  QString CalPtTagInfo(const QString& pointText);
  QString CalPtRangeInfo(const QString& pointText, qint16 calPointType);
  QString CalPtDpInfo();
  QString CalPtStaticInfo();

 protected:
  void ReportStart() override { ActiveReport_ReportStart(); }
  void FetchData(bool& eof) override { ActiveReport_FetchData(eof); }
  void ReportEnd() override { ActiveReport_ReportEnd(); }

 private:
  struct Entry {
    QString timeStamp, entryType, pointName, pointDescription;
    db::Value found, left, difference;
    qint64 pointTypeId = 0;
  };
  void buildStandard();
  void buildBlm();
  // A column of the run's header row, found without regard to case; a
  // column the row lacks throws (rt::Error 3265).
  db::Value headerValue(const QString& column) const;
  // The column of exactly that name, or null when the row has none.
  const db::Value* blmColumn(const QString& column) const;
  QString pointColumnText(qint16 calPointType) const;
  void fillBlmHeader();
  void setText(const QString& control, const QString& text);
  // Reads rows of the view's Config; false unless every row was read with a value.
  bool read(const std::vector<qint16>& parameters, qint16 pointType, qint16 pointNumber, QStringList& values);

  Layout layout_;
  QString mDataFileName;
  qint32 mMeterHeaderID = 0;
  qint16 mMeterPointType = 0;
  qint16 mMeterPointNumber = 0;
  bool mIsBLM = false;
  std::vector<std::pair<QString, db::Value>> header_;
  bool hasHeader_ = false;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  bool terminated_ = false;
};

// The BLM layout of the calibration report.
class arBLMCalReport final : public arCalibrationReport {
 public:
  arBLMCalReport() : arCalibrationReport(Layout::Blm) {}
};

namespace calreport {

// The layout a calibration file asks for: the BLM one when its template's
// version (compared as text) is above "2.51" and the first run's header is
// marked "True" for it; the program's own otherwise.
arCalibrationReport::Layout reportLayoutFor(const QString& configFileVersion, bool blmHeader);

}  // namespace calreport
