// The Import-Export Values tab's rows and texts.
#include "rtunet/rtu_net_values_grid.h"

#include <cmath>

#include "rtunet/rtu_network_state.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace rtunet {

namespace {

// Turns the design's import and export records into grid rows plus one parameter list, then writes
// what was read for that list into the cells. valuesRowsOf pushes rows and list entries together,
// and fillValuesGrids walks the same rows with one running index into the values. The two share no
// keys to match on, only this order, so a change to what one pushes needs the same change in how
// the other steps.
constexpr qint16 kExportPointType = 174;
constexpr qint16 kImportPointType = 175;
// The colours keep red in the lowest byte, then green, then blue: 0x0000FFFF is red plus green.
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kRed = 0x000000FF;

// Moves the grid's current cell to the painted one and leaves it there; fillValuesGrids puts it
// back at its end.
void paintCell(ui::Grid& grid, int row, int col, quint32 colour) {
  grid.setRow(row);
  grid.setCol(col);
  grid.setCellBackColor(colour);
}

void sizeGrid(ui::Grid& grid, size_t rows) {
  // The header takes one row and at least one row follows it: 0 rows give 2, 3 rows give 4.
  grid.setRows(static_cast<int>(std::max<size_t>(rows, 1)) + 1);
  // Row 1 exists even without data and may still hold text of an earlier fill.
  if (rows == 0)
    for (int c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(1, c, QString());
}

QString deviceName(const RtuNetDesign& d, qint16 n) {
  // A number the design has no device for keeps an empty tag, so 7 shows as "7 - ".
  const QString tag = d.hasDevice(n) ? d.mDevices[static_cast<size_t>(n)].Tag : QString();
  return QString::number(n) + QStringLiteral(" - ") + tag;
}

}  // namespace

QString valuesImportsFormat(bool accessPoint) {
  return accessPoint ? QStringLiteral("^      |<Import From Device                  |<Import Point                         "
                                      "|<Forward TLP                |>Value         |^Status            ")
                     : QStringLiteral("^      |<Import From Device                  |<Import Tag           |<Forward TLP  "
                                      "              |>Value         |^Status            ");
}

QString valuesExportsFormat(bool accessPoint) {
  return accessPoint ? QStringLiteral("<Export To Device                    |<Export Point                         |>Value         ")
                     : QStringLiteral("<Export Point                         |<Export Tag           |>Value         ");
}

ValuesRows valuesRowsOf(const RtuNetDesign& design, qint16 device) {
  ValuesRows rows;
  const qint16 imports = design.importCount();
  for (int k = 1; k <= imports; ++k) {
    const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(k)];
    if (imp.RtuSrc != device || imp.Status == -1) continue;
    // The reference is checked against the export range before it is used as an index; an import
    // pointing at no export gives no row.
    if (imp.ExportId < 1 || imp.ExportId > design.exportCount()) continue;
    const RtuNetExportRecord& exp = design.mExports[static_cast<size_t>(imp.ExportId)];
    if (exp.ExpLogical <= 0 || exp.Status == -1) continue;
    rows.exportRows.push_back(k);
    rows.list.push_back({{kExportPointType, exp.ExpLogical, 4}, {}});
  }
  for (int k = 1; k <= imports; ++k) {
    const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(k)];
    if (imp.RtuDst != device || imp.ImpLogical <= 0 || imp.Status == -1) continue;
    rows.importRows.push_back(k);
    // Value and status stay next to each other. With two export rows and one import row, entries 0
    // and 1 are the exports' values, 2 the import's value and 3 its status.
    rows.list.push_back({{kImportPointType, imp.ImpLogical, 3}, {}});
    rows.list.push_back({{kImportPointType, imp.ImpLogical, 4}, {}});
  }
  return rows;
}

QString forwardTlpCell(const QString& forwardTlp, const ValuesNames& names) {
  const QString text = forwardTlpText(forwardTlp);
  if (text.isEmpty() || !text.at(0).isDigit() || !names.forwardPoint) return text;
  return names.forwardPoint(text);
}

quint32 valuesStatusColour(qint64 code) {
  switch (importStatusMark(code)) {
    case CellMark::Yellow: return kYellow;
    case CellMark::Red: return kRed;
    default: return ui::kColorWindow;
  }
}

void fillValuesGrids(ui::Grid& exports, ui::Grid& imports, const RtuNetDesign& design, const ValuesRows& rows,
                     const ParameterList* values, const ValuesNames& names) {
  sizeGrid(exports, rows.exportRows.size());
  sizeGrid(imports, rows.importRows.size());
  // A missing or too short list, an empty value and a failed read all end as an empty text.
  const auto valueAt = [&](size_t at) {
    if (!values || at >= values->size()) return QString();
    const ParameterEntry& entry = (*values)[at];
    const ParameterValue& v = entry.value;
    if (v.isEmpty() || v.isReadFailed()) return QString();
    return names.valueText ? names.valueText(entry) : QString::number(leadingNumberOf(v), 'g', 7);
  };
  // The index runs on from the exports into the imports, while the row starts again at 1 for the
  // second grid.
  size_t at = 0;
  int row = 1;
  for (qint16 k : rows.exportRows) {
    const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(k)];
    const RtuNetExportRecord& exp = design.mExports[static_cast<size_t>(imp.ExportId)];
    // The star stands before the device name while the import is not marked as downloaded.
    const QString mark = imp.Downloaded ? QString() : QStringLiteral("* ");
    if (names.accessPoint) {
      exports.setTextMatrix(row, 0, mark + deviceName(design, imp.RtuDst));
      exports.setTextMatrix(row, 1, names.ioPointName ? names.ioPointName(k) : imp.IoTag);
    } else {
      exports.setTextMatrix(row, 0, names.exportPoint ? names.exportPoint(exp.IoTlp) : exp.IoTlp);
      exports.setTextMatrix(row, 1, exp.ImpTag);
    }
    exports.setTextMatrix(row, 2, valueAt(at++));
    ++row;
  }
  row = 1;
  for (qint16 k : rows.importRows) {
    const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(k)];
    const QString mark = imp.Downloaded ? QString() : QStringLiteral("* ");
    imports.setTextMatrix(row, 0, QString::number(imp.ImpLogical));
    if (names.accessPoint) {
      imports.setTextMatrix(row, 1, mark + deviceName(design, imp.RtuSrc));
      imports.setTextMatrix(row, 2, names.ioPointName ? names.ioPointName(k) : imp.IoTag);
    } else {
      imports.setTextMatrix(row, 1, QString::number(imp.RtuSrc));
      imports.setTextMatrix(row, 2, imp.ImpTag);
    }
    imports.setTextMatrix(row, 3, forwardTlpCell(imp.ForwardTlp, names));
    imports.setTextMatrix(row, 4, valueAt(at++));
    // The index has just moved past the value, so it is now at the status.
    if (values && at < values->size() && !(*values)[at].value.isEmpty() && !(*values)[at].value.isReadFailed()) {
      // A status held as a fraction goes to the nearest code, so 1.9999 counts as 2.
      const qint64 code = std::llround(leadingNumberOf((*values)[at].value));
      imports.setTextMatrix(row, 5, importStatusText(code));
      paintCell(imports, row, 5, valuesStatusColour(code));
    } else {
      imports.setTextMatrix(row, 5, QString());
      // Painting the plain colour removes a yellow or red left by an earlier fill.
      paintCell(imports, row, 5, ui::kColorWindow);
    }
    // The step past the status is taken even when it could not be shown; otherwise the next row
    // would take this status for its value.
    ++at;
    ++row;
  }
  // The current cells in the first column, so each status shows its own colour.
  for (ui::Grid* g : {&imports, &exports}) {
    g->setRow(1);
    g->setCol(0);
  }
}

}  // namespace rtunet
