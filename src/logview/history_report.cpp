// The history report, fetched block by block and row by row from the grid.
#include "logview/history_report.h"

#include "logview/log_view_window.h"
#include "runtime/compact_number.h"
#include "runtime/format.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace historyreport {

namespace {

// Lays out a landscape report of a history window's grid and feeds it one record at a time. A
// record is one grid row cut down to a block of value columns; the fetch walks the data rows for
// one block, then starts again at row 1 for the next. Column 0 holds the index and column 2 the
// time stamp, and the values begin at column 3.
constexpr int kFirstValueColumn = 3;

QString field(const char* stem, int k) { return QString::fromLatin1(stem) + QString::number(k); }

}  // namespace

// Commas go in from the decimal point leftwards, so an insertion never shifts a position still to
// come. "1234567.5000" has its point at 7 and takes commas at 4 and 1: "1,234,567.5000". With a
// minus sign the loop stops above 1, so "-123456.0000" gives "-123,456.0000" and not
// "-,123,456.0000".
QString printedValue(const QString& cell) {
  double v = 0;
  if (!rt::isNumeric(cell, &v)) return cell;
  QString text = rt::compactNumber(v, QStringLiteral("0.0000"));
  if (text.contains(QLatin1Char('E'))) return text;  // an exponent form takes no separators
  const bool negative = text.startsWith(QLatin1Char('-'));
  const int point = text.indexOf(QLatin1Char('.'));
  for (int at = (point < 0 ? text.size() : point) - 3; at > (negative ? 1 : 0); at -= 3)
    text.insert(at, QLatin1Char(','));
  return text;
}

report::Report arPrintHistory(const LogViewWindow& form) {
  report::Report r;
  r.title = QStringLiteral(" VANTREL History");
  const report::Font text{8};
  const report::Font bold{8, true};
  // Landscape, so that six value columns hold a date and time each.
  r.paper = {15840, 12240};
  const int width = r.paper.width() - 2 * r.margin;
  r.pageHeader.height = 700;
  r.pageHeader.label(QStringLiteral("Label1"), {0, 0, width - 1600, 270}, form.label(0).Caption(), {10, true});
  r.pageHeader.label(QStringLiteral("Label2"), {0, 300, width - 1600, 270}, form.label(1).Caption(), text);
  r.pageHeader.label(QStringLiteral("Label9"), {width - 1500, 0, 450, 270}, QStringLiteral("Page"), text);
  r.pageHeader.pageNumber(QStringLiteral("Field1"), {width - 1050, 0, 300, 270}, text, report::Align::Center);
  r.pageHeader.label(QStringLiteral("Label10"), {width - 750, 0, 300, 270}, QStringLiteral("of"), text);
  r.pageHeader.pageCount(QStringLiteral("Field2"), {width - 450, 0, 450, 270}, text, report::Align::Center);
  // The headers of a block's columns head each of its pages.
  const int indexWidth = 700, stampWidth = 1900;
  const int valueWidth = (width - indexWidth - stampWidth) / kBlockColumns;
  // The order of this list must match the order in which the fetch below appends its values, since
  // those carry no names.
  QStringList fields{QStringLiteral("block"), QStringLiteral("newBlock"), QStringLiteral("txtIndex"),
                     QStringLiteral("txtTimeStamp")};
  r.groupHeader.height = 700;
  r.detail.height = 250;
  r.detail.field(QStringLiteral("txtIndex"), {0, 0, indexWidth - 60, 240}, QStringLiteral("txtIndex"), text);
  r.detail.field(QStringLiteral("txtTimeStamp"), {indexWidth, 0, stampWidth - 60, 240}, QStringLiteral("txtTimeStamp"), text);
  for (int k = 1; k <= kBlockColumns; ++k) {
    const int x = indexWidth + stampWidth + (k - 1) * valueWidth;
    // The header's three lines, one box each.
    for (int line = 0; line < 3; ++line) {
      const QString name = field("txtHeader_", k) + (line == 0 ? QString() : QStringLiteral("_%1").arg(line + 1));
      r.groupHeader.field(name, {x, line * 220, valueWidth - 60, 210}, name, bold, report::Align::Center);
    }
    r.detail.field(field("txtValue_", k), {x, 0, valueWidth - 60, 240}, field("txtValue_", k), text, report::Align::Right);
    fields << field("txtHeader_", k) << field("txtHeader_", k) + QStringLiteral("_2")
           << field("txtHeader_", k) + QStringLiteral("_3") << field("txtValue_", k);
  }
  r.groupKey = {QStringLiteral("block")};
  r.repeatGroupHeader = true;
  r.newPageBefore = QStringLiteral("newBlock");

  const ui::Grid& grid = form.grid();
  const int rows = grid.Rows();
  const int cols = grid.Cols();
  int blockStart = 0;
  int row = 0;
  r.records = report::Records::fetch(fields, [&](QStringList& out) {
    ++row;
    if (row >= rows) {
      // With 101 rows and 11 columns there are 8 value columns: 100 records come with blockStart
      // 0, 100 more with 6, and at 12 the fetch ends.
      row = 1;
      blockStart += kBlockColumns;
    }
    // A grid with nothing but its heading row yields no record.
    if (blockStart >= cols - kFirstValueColumn || rows < 2) return false;
    // The mark is set on the first row of each later block only; the first block carries none.
    out << QString::number(blockStart) << (row == 1 && blockStart > 0 ? QStringLiteral("1") : QString())
        << grid.TextMatrix(row, 0) << grid.TextMatrix(row, 2);
    for (int k = 1; k <= kBlockColumns; ++k) {
      // For blockStart 6 and k 1 this is column 9. In an 11-column grid k 3 gives 11, which is
      // past the end, so that box stays blank.
      const int col = blockStart + 2 + k;
      const bool there = col < cols;
      // Heading lines are parted by a carriage return; value() gives an empty text for a line the
      // heading lacks.
      const QStringList lines = there ? grid.TextMatrix(0, col).split(QLatin1Char('\r')) : QStringList();
      out << lines.value(0).trimmed() << lines.value(1).trimmed() << lines.value(2).trimmed()
          << (there ? printedValue(grid.TextMatrix(row, col)) : QString());
    }
    return true;
  });
  return r;
}

}  // namespace historyreport
