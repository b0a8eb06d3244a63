// arPrintUserDisplay: the display window printed as the screen shows it. A
// page header of two lines (the window's caption, then the device's address,
// group and station) above the display's objects laid out where they stand
// on the canvas, previewed with the export tools before it is printed.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "report/build_report.h"
#include "report/report.h"

class clsView;
class frmDisplay960;

class arPrintUserDisplay {
 public:
  static constexpr const char* kDocumentName = "VANTREL UserDisplay";

  // The window to print and its view; set before the report runs.
  void Form(frmDisplay960& window);
  // The page header's captions cleared.
  void ActiveReport_Initialize();
  // The header filled and the detail built from the window's objects; throws
  // rt::Error when the view keeps no device address.
  void ActiveReport_ReportStart();
  // The preview's title: "Print Preview - " and the window's caption.
  const QString& Caption() const { return caption_; }
  const report::Report& design() const { return design_; }
  // Runs the report and shows its preview modally until it is closed.
  void Show();

  // The station text of a view: "A240G240 - " and its station name.
  static QString StationText(const clsView& view);
  // The objects the canvas shows now, as they print.
  static std::vector<report::ScreenControl> canvasControls(const frmDisplay960& window);

 private:
  frmDisplay960* window_ = nullptr;
  std::shared_ptr<clsView> view_;
  report::Report design_;
  QString caption_;
};
