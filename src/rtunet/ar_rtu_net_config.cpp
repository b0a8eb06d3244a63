// arRtuNetConfig: the layout of the printed Import-Export List (twips, on a
// landscape page 14400 twips wide inside its margins) and the fetch that
// copies the grid's rows into it.
#include "rtunet/ar_rtu_net_config.h"

#include <array>

#include "report/print_helper.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/toolbar.h"

namespace {

constexpr int kColumns = 7;
// The column's heading, its left and its width, as the detail line's field under it.
struct Column {
  const char* heading;
  int left;
  int width;
};
constexpr std::array<Column, kColumns> kLayout{{{"Source", 0, 3150},
                                                 {"Export TLP", 3240, 1530},
                                                 {"Export Tag", 4860, 1530},
                                                 {"Destination", 6480, 3150},
                                                 {"Forward TLP", 9720, 2160},
                                                 {"Fault Enable", 11970, 1170},
                                                 {"Fault Value", 13230, 1080}}};
constexpr int kLineHeight = 270;
const report::Font kFont{8};
const report::Font kHeadingFont{8, true};

QString dataField(int column) { return QStringLiteral("Field%1").arg(column); }

}  // namespace

arRtuNetConfig::arRtuNetConfig() {
  report::Report& r = design;
  r.title = QStringLiteral("Rtu Network Configuration");
  r.paper = QSize(15840, 12240);
  r.margin = 720;
  r.pageHeader.height = 420;
  r.pageHeader.label(QStringLiteral("Label11"), {0, 0, 8640, kLineHeight}, {}, {10, true});
  r.pageHeader.label(QStringLiteral("Label9"), {12960, 0, 450, kLineHeight}, QStringLiteral("Page"), kFont);
  r.pageHeader.pageNumber(QStringLiteral("Field8"), {13410, 0, 360, kLineHeight}, kFont, report::Align::Center);
  r.pageHeader.label(QStringLiteral("Label10"), {13770, 0, 270, kLineHeight}, QStringLiteral("of"), kFont);
  r.pageHeader.pageCount(QStringLiteral("Field9"), {14040, 0, 360, kLineHeight}, kFont, report::Align::Center);
  r.groupHeader.height = 330;
  r.detail.height = kLineHeight;
  for (int c = 0; c < kColumns; ++c) {
    const Column& col = kLayout[static_cast<size_t>(c)];
    r.groupHeader.label(QStringLiteral("Label%1").arg(c + 1), {col.left, 0, col.width, kLineHeight},
                        QString::fromLatin1(col.heading), kHeadingFont);
    r.detail.field(dataField(c + 1), {col.left, 0, col.width, kLineHeight}, dataField(c + 1), kFont);
  }
  // The headings once above the list, and again on every page it runs on to.
  r.singleGroup = true;
  r.repeatGroupHeader = true;
}

void arRtuNetConfig::Form(ui::Form* form) {
  mForm = form;
  mGrid = form ? &form->control<ui::Grid>(QStringLiteral("ImportExportGrid")) : nullptr;
}

void arRtuNetConfig::ActiveReport_FetchData(bool& eof) {
  // The report runs only on the window it was given.
  if (!mForm || !mGrid) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
  if (mRow == 0) {
    const QString caption = mForm->Caption();
    previewCaption_ = QStringLiteral("Print Preview - Rtu Network Configuration - ") + caption;
    if (report::Control* title = design.pageHeader.find(QStringLiteral("Label11")))
      title->text = QStringLiteral("Rtu Network Configuration - ") + caption;
    mRow = 1;
  }
  // Row 0 is the grid's heading row, column 0 its row marks: neither is
  // printed. A row blank in every column printed (the empty list's one row)
  // is no line of the list.
  const auto text = [this](int row, int c) { return c < mGrid->Cols() ? mGrid->TextMatrix(row, c) : QString(); };
  const auto blank = [&](int row) {
    for (int c = 1; c <= kColumns; ++c)
      if (!text(row, c).trimmed().isEmpty()) return false;
    return true;
  };
  while (mRow < mGrid->Rows() && blank(mRow)) ++mRow;
  if (mRow < mGrid->Rows()) {
    for (int c = 1; c <= kColumns; ++c) setField(dataField(c), text(mRow, c));
    ++mRow;
    eof = false;
  }
}

void arRtuNetConfig::ActiveReport_ReportEnd() {
  mGrid = nullptr;
  mForm = nullptr;
}

void arRtuNetConfig::ActiveReport_ToolbarClick(const ui::ToolbarButton& tool, const report::Document& pages) {
  report::PrintHelper::ExportReportFormat(tool, pages);
}
