// arRtuNetConfig: the printed Import-Export List of the RTU network window,
// one line for every row of the window's ImportExportGrid with its seven
// columns (Source, Export TLP, Export Tag, Destination, Forward TLP, Fault
// Enable, Fault Value) as the grid shows them, none for a row blank in all
// seven (the empty grid's row), under "Rtu Network
// Configuration - " and the window's caption with "Page n of m" on every
// page. It reads nothing but the grid: a report is made for each preview,
// given the window through Form, run (the rows present then are printed)
// and ended, after which it holds nothing of the window.
#pragma once

#include <QPointer>
#include <QString>

#include "report/report.h"

namespace ui {
class Form;
class Grid;
class ToolbarButton;
}  // namespace ui

class arRtuNetConfig : public report::ReportObject {
 public:
  arRtuNetConfig();

  // The window whose ImportExportGrid the report prints (found by its name).
  void Form(ui::Form* form);
  // The preview's title bar, set at the first fetch.
  QString previewCaption() const { return previewCaption_; }
  // The next grid row to print; 0 before the first fetch.
  int row() const { return mRow; }

  void ActiveReport_FetchData(bool& eof);
  void ActiveReport_ReportEnd();
  // A tool of the preview: the export tools write the report's pages.
  void ActiveReport_ToolbarClick(const ui::ToolbarButton& tool, const report::Document& pages);

 protected:
  void FetchData(bool& eof) override { ActiveReport_FetchData(eof); }
  void ReportEnd() override { ActiveReport_ReportEnd(); }

 private:
  QPointer<ui::Form> mForm;
  ui::Grid* mGrid = nullptr;
  int mRow = 0;
  QString previewCaption_;
};
