// The printed FST: the work grid of the current page, the report's layout
// and its rows fetched one at a time.
#include "fst/fst_print.h"

#include "fst/fst_editor_model.h"

namespace fst {
namespace {

// Page header and detail band heights and the items' height (twips).
constexpr int kHeaderHeight = 1305;
constexpr int kDetailHeight = 270;
constexpr int kItemHeight = 270;

struct Column {
  const char* field;    // the detail item's data field
  const char* heading;  // its heading in the page header
  int workColumn;       // the work grid's column it shows
  int left;
  int width;
};

// Step, IP, label, command and the two arguments; the comment is not printed.
constexpr Column kColumns[] = {
    {"txtStep", "Step", 0, 90, 540},          {"txtIP", "IP", 5, 720, 540},
    {"txtLabel", "Label", 1, 1440, 1170},     {"txtCMD", "CMD", 2, 2790, 630},
    {"txtArg1", "Argument 1", 3, 3600, 3150}, {"txtArg2", "Argument 2", 4, 6930, 3330},
};

}  // namespace

arPrintFst::arPrintFst() {
  report::Report& r = design;
  r.title = QStringLiteral("VANTREL FST");
  const report::Font text{10};
  const report::Font bold{10, true};
  r.pageHeader.height = kHeaderHeight;
  r.pageHeader.label(QStringLiteral("lblTitle"), {90, 180, 7110, kItemHeight}, QString(), bold);
  r.pageHeader.label(QStringLiteral("lblDescription"), {90, 450, 7110, kItemHeight}, QString(), bold);
  for (const Column& c : kColumns)
    r.pageHeader.label(QStringLiteral("lbl") + QString::fromLatin1(c.field), {c.left, 990, c.width, kItemHeight},
                       QString::fromLatin1(c.heading), bold);
  // "Page n of m" between 8730 and 10170.
  const report::Font small{8.5};
  r.pageHeader.label(QStringLiteral("lblPage"), {8730, 0, 540, kItemHeight}, QStringLiteral("Page"), small);
  r.pageHeader.pageNumber(QStringLiteral("fldPage"), {9270, 0, 360, kItemHeight}, small, report::Align::Center);
  r.pageHeader.label(QStringLiteral("lblOf"), {9630, 0, 270, kItemHeight}, QStringLiteral("of"), small);
  r.pageHeader.pageCount(QStringLiteral("fldPages"), {9900, 0, 270, kItemHeight}, small, report::Align::Center);
  r.detail.height = kDetailHeight;
  for (const Column& c : kColumns)
    r.detail.field(QString::fromLatin1(c.field), {c.left, 0, c.width, kItemHeight}, QString::fromLatin1(c.field), text);
}

void arPrintFst::Form(const FstPrintPage& editor, std::vector<FstPrintRow> workGrid) {
  const int n = editor.printedFstNumber();
  editorCaption_ = editor.printedCaption();
  title_ = QStringLiteral("Function Sequence Table ") + QString::number(n);
  descriptionLine_ = QStringLiteral("Description: ") + editor.printedDescription(n) + QStringLiteral("    Version: ") +
                     editor.printedVersion(n);
  workGrid_ = std::move(workGrid);
  row_ = 0;
  haveForm_ = true;
}

void arPrintFst::FetchData(bool& eof) {
  if (!haveForm_) return;
  if (row_ == 0) {
    caption_ = QStringLiteral("Print Preview - ") + editorCaption_;
    if (report::Control* c = design.pageHeader.find(QStringLiteral("lblTitle"))) c->text = title_;
    if (report::Control* c = design.pageHeader.find(QStringLiteral("lblDescription"))) c->text = descriptionLine_;
  }
  if (row_ >= workGrid_.size()) return;
  const FstPrintRow& row = workGrid_[row_];
  for (const Column& c : kColumns)
    setField(QString::fromLatin1(c.field), row[static_cast<size_t>(c.workColumn)]);
  ++row_;
  eof = false;
}

void arPrintFst::ReportEnd() {
  // The report lets go of the editor's rows when it ends.
  workGrid_.clear();
  haveForm_ = false;
}

std::vector<FstPrintRow> workGridOf(const FstPrintPage& editor) {
  const FstEditorModel& model = editor.printedSteps();
  const int page = editor.printedFstNumber() - 1;
  auto hasCommand = [&](int r) { return !model.cell(page, r, kColCmd).trimmed().isEmpty(); };
  int last = 0;
  for (int r = model.rowCount() - 1; r >= 1; --r)
    if (hasCommand(r)) {
      last = r;
      break;
    }
  std::vector<FstPrintRow> rows;
  rows.reserve(static_cast<size_t>(last));
  for (int r = 1; r <= last; ++r) {
    FstPrintRow row;
    row[0] = model.cell(page, r, kColStep);
    // A step without a command prints as its number alone.
    if (hasCommand(r)) {
      for (int c = kColLabel; c <= kColArg2; ++c) row[static_cast<size_t>(c)] = model.cell(page, r, c);
      const qint16 offset = model.StepOffset(r);
      if (offset >= 0) row[5] = QString::number(offset);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

report::Document printedFst(FstPrintPage& editor, QString* caption) {
  // Compiled first, so that every step has its offset and the END the
  // compile adds is in the copy; the listing stays in the output pane.
  editor.compileForPrint();
  arPrintFst report;
  report.Form(editor, workGridOf(editor));
  report::Document pages = report::run(report);
  if (caption) *caption = report.previewCaption();
  return pages;
}

}  // namespace fst
