// The register and history tables of the flagship group's Modbus screen: the
// two grids' layout, filling them from the table point read, and writing
// back only the cells edited (and a register table's tag), one request a table.
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "forms/modbus/modbus_grid_sizes.h"

#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/grid.h"
#include "ui/interaction.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace {

using namespace controlarray;

// Each register row and history group takes six parameters.
constexpr int kColumns = 6;
// The history groups start at parameter 3.
constexpr int kHistoryFirstParameter = 3;
// The fixed column's width in twips and the history header's height (three lines).
constexpr int kGroupColumnWidth = 550;
constexpr int kHistoryHeaderHeight = 660;
// The history grid's data columns, and how many of its groups stand in sight at once.
constexpr int kHistoryColumnWidth = 1150;
constexpr int kHistoryGroupsInSight = 12;

const QString kRegistersFormat = QStringLiteral(
    "^Index |^Start Register |^End Register |^Device Parameter(s)         |^Indexing        |^Conversion   |^Comm "
    "Port           ");

QString cellKey(int row, int col) { return QStringLiteral("%1.%2").arg(row).arg(col); }

// A whole number as the device stores it, from a cell's text ("0042" is 42, "" is 0).
QString wholeNumberText(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  return QString::number(v, 'g', 15);
}

}  // namespace

namespace modbusgrid {

// How many data rows of a grid are wholly in sight: the rows below the
// heading before the first whose running total of heights passes the room
// the grid's area leaves them.
int visibleRows(const ui::Grid& grid) {
  const QTableWidget* table = grid.tableWidget();
  int room = table->viewport()->height();
  for (int r = 0; r < grid.FixedRows() && r < grid.Rows(); ++r)
    if (!table->isRowHidden(r)) room -= table->rowHeight(r);
  int rows = 0;
  int total = 0;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    if (table->isRowHidden(r)) continue;
    total += table->rowHeight(r);
    if (total > room) break;
    ++rows;
  }
  return rows;
}

// The grid as wide as its columns and as high as its heading and `rows` rows.
void sizeToRows(ui::Grid& grid, int rows) {
  QTableWidget* table = grid.tableWidget();
  int height = 2 * table->frameWidth();
  if (!table->horizontalHeader()->isHidden()) height += table->horizontalHeader()->height();
  for (int r = 0; r <= rows && r < grid.Rows(); ++r)
    if (!table->isRowHidden(r)) height += ui::twipsToPixels(grid.RowHeight(r));
  table->setMinimumSize(grid.widthForColumns(), height);
}

// The heading row stands above the rows that scroll: the table's own header
// shows its texts (line breaks kept) at its height, and the row itself,
// kept for whoever reads the headings, is out of sight.
void keepHeadingInSight(ui::Grid& grid) {
  QTableWidget* table = grid.tableWidget();
  QStringList labels;
  for (int c = 0; c < grid.Cols(); ++c) labels << grid.TextMatrix(0, c).replace(rt::kCrLf, QLatin1String("\n"));
  const int height = ui::twipsToPixels(grid.RowHeight(0));
  grid.showHeader(labels);
  QHeaderView* header = table->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignCenter);
  header->setSectionsClickable(false);
  // As high as the heading row was: its lines were sized to fit it.
  header->setFixedHeight(height > 0 ? height : header->sizeHint().height());
  table->setRowHidden(0, true);
}

}  // namespace modbusgrid

void frmModbusConfiguration_960::Setup_AllGrids() {
  Setup_MasterGrid();
  Setup_RegistersGrid();
  Setup_HistoryGrid();
}

void frmModbusConfiguration_960::Setup_RegistersGrid() {
  try {
    ui::Grid& grid = MSHFlexGrid(kRegistersGrid);
    grid.setRedraw(false);
    grid.setRows(kRegisterRows + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setFormatString(kRegistersFormat);
    grid.setFillStyle(ui::Grid::kFillRepeat);
    for (int r = 1; r <= kRegisterRows; ++r) grid.setTextMatrix(r, 0, QString::number(r));
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(kRegisterRows);
    grid.setColSel(kColumns);
    grid.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid.setRedraw(true);
    grid.setFillStyle(ui::Grid::kFillSingle);
    modbusgrid::keepHeadingInSight(grid);
    modbusgrid::sizeToRows(grid, kRegisterRows);
    grid.setRow(1);
    grid.setCol(1);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":Setup_RegistersGrid Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::Setup_HistoryGrid() {
  try {
    ui::Grid& grid = MSHFlexGrid(kHistoryGrid);
    grid.setRedraw(false);
    grid.setRows(kHistoryGroups + 1);
    grid.setCols(kColumns + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setFillStyle(ui::Grid::kFillRepeat);
    grid.setRowHeight(0, kHistoryHeaderHeight);
    // The heading "Group" in full.
    grid.setColWidth(0, std::max(kGroupColumnWidth, TextWidth(QStringLiteral("Group")) + 300));
    for (int c = 1; c <= kColumns; ++c) grid.setColWidth(c, kHistoryColumnWidth);
    const QStringList headings{
        QStringLiteral("Group"),
        QStringLiteral("Periodic") + rt::kCrLf + QStringLiteral("History") + rt::kCrLf + QStringLiteral("Register"),
        QStringLiteral("Daily") + rt::kCrLf + QStringLiteral("History") + rt::kCrLf + QStringLiteral("Register"),
        QStringLiteral("History") + rt::kCrLf + QStringLiteral("Segment"),
        QStringLiteral("Start") + rt::kCrLf + QStringLiteral("History") + rt::kCrLf + QStringLiteral("Point"),
        QStringLiteral("End") + rt::kCrLf + QStringLiteral("History") + rt::kCrLf + QStringLiteral("Point"),
        QStringLiteral("Conversion")};
    for (int c = 0; c <= kColumns; ++c) {
      grid.setTextMatrix(0, c, headings.at(c));
      grid.setColAlignment(c, c == 0 ? Qt::AlignCenter : int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    for (int g = 1; g <= kHistoryGroups; ++g) grid.setTextMatrix(g, 0, QString::number(g));
    grid.setRedraw(true);
    grid.setFillStyle(ui::Grid::kFillSingle);
    modbusgrid::keepHeadingInSight(grid);
    modbusgrid::sizeToRows(grid, kHistoryGroupsInSight);
    grid.setRow(1);
    grid.setCol(1);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":Setup_HistoryGrid Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::SetFormData_Registers() {
  runFill(QStringLiteral(":SetFormData_Registers Error "), [this] {
    ui::Grid& grid = MSHFlexGrid(kRegistersGrid);
    TextBox(28).setText(mTableData.value(QStringLiteral("118.0")));
    for (int r = 1; r <= kRegisterRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const QString key = QStringLiteral("118.%1").arg(kColumns * (r - 1) + c);
        // A value the read did not bring shows nothing rather than the table shown before.
        QString text;
        const auto found = mTableData.constFind(key);
        if (found != mTableData.constEnd()) {
          text = *found;
          if (c >= 4) {
            const ui::ComboBox& list = ComboBox(c - 1);
            const int code = static_cast<int>(std::llround(FormFuncs::StringToDouble(text)));
            text.clear();
            for (int i = 0; i < list.ListCount(); ++i)
              if (list.ItemData(i) == code) {
                text = list.List(i);
                break;
              }
          }
        }
        grid.setTextMatrix(r, c, text);
      }
    }
    grid.setRow(1);
    grid.setCol(1);
  });
}

void frmModbusConfiguration_960::SetFormData_History() {
  runFill(QStringLiteral(":SetFormData_History Error "), [this] {
    ui::Grid& grid = MSHFlexGrid(kHistoryGrid);
    for (int g = 1; g <= kHistoryGroups; ++g)
      for (int c = 1; c <= kColumns; ++c)
        grid.setTextMatrix(
            g, c, mTableData.value(QStringLiteral("119.%1").arg(kColumns * (g - 1) + kHistoryFirstParameter - 1 + c)));
    grid.setRow(1);
    grid.setCol(1);
  });
}

bool frmModbusConfiguration_960::SaveFormData_Registers(qint16 iPointType, qint16 iPointNumber, int iGrid) {
  if (mReadOnly) return false;
  try {
    std::map<QString, QString>& cells = mChangedCells.at(static_cast<size_t>(iGrid));
    const std::map<QString, int>& codes = mChangedCodes.at(static_cast<size_t>(iGrid));
    if (cells.empty()) return true;
    ParameterList rows;
    std::vector<QString> written;
    const QString tagKey = QStringLiteral("%1.0").arg(iPointType);
    if (const auto tag = cells.find(tagKey); tag != cells.end()) {
      rows.push_back({{iPointType, iPointNumber, 0}, ParameterValue::text(tag->second.trimmed())});
      written.push_back(tagKey);
    }
    for (int r = 1; r <= kRegisterRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const QString key = cellKey(r, c);
        const auto cell = cells.find(key);
        if (cell == cells.end()) continue;
        const QString text = cell->second.trimmed();
        ParameterValue value;
        if (c == 3) {
          value = ParameterValue::text(text.isEmpty() || text.compare(QLatin1String("Undefined"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("0,0,0")
                      : text);
        } else if (c >= 4) {
          // The code of the item chosen; a text that came another way, the first item of that text.
          const auto code = codes.find(key);
          int found = -1;
          const ui::ComboBox& list = ComboBox(c - 1);
          if (code != codes.end()) {
            found = code->second;
          } else {
            for (int i = 0; i < list.ListCount(); ++i)
              if (list.List(i) == text) {
                found = list.ItemData(i);
                break;
              }
          }
          value = ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64{found < 0 ? 0 : found});
        } else {
          value = typedCell({iPointType, iPointNumber, static_cast<qint16>(kColumns * (r - 1) + c)},
                            wholeNumberText(text));
        }
        // The TLP and the register numbers as typed, the code of the item
        // chosen: the write converts each to its parameter's type.
        rows.push_back({{iPointType, iPointNumber, static_cast<qint16>(kColumns * (r - 1) + c)}, value});
        written.push_back(key);
      }
    }
    if (rows.empty()) return true;
    if (!writeTable(rows, "register table")) return false;
    for (const QString& key : written) {
      cells.erase(key);
      mChangedCodes.at(static_cast<size_t>(iGrid)).erase(key);
    }
    return true;
  } catch (const FieldRefused& refused) {
    return cellRefused(refused);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SaveFormData_Registers Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmModbusConfiguration_960::SaveFormData_History(qint16 iPointType, qint16 iPointNumber, int iGrid) {
  if (mReadOnly) return false;
  try {
    std::map<QString, QString>& cells = mChangedCells.at(static_cast<size_t>(iGrid));
    ParameterList rows;
    std::vector<QString> written;
    for (int g = 1; g <= kHistoryGroups; ++g) {
      for (int c = 1; c <= kColumns; ++c) {
        const QString key = cellKey(g, c);
        const auto cell = cells.find(key);
        if (cell == cells.end()) continue;
        const ParameterKey at{iPointType, iPointNumber,
                              static_cast<qint16>(kColumns * (g - 1) + kHistoryFirstParameter - 1 + c)};
        rows.push_back({at, typedCell(at, cell->second.trimmed())});
        written.push_back(key);
      }
    }
    if (rows.empty()) return true;
    if (!writeTable(rows, "history table")) return false;
    for (const QString& key : written) cells.erase(key);
    return true;
  } catch (const FieldRefused& refused) {
    return cellRefused(refused);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SaveFormData_History Error "), e, ui::Icon::Warning);
    return false;
  }
}
