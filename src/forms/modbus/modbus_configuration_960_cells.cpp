// Editing the flagship group's Modbus tables cell by cell: the editor that
// lies over the current cell (a text box, a list or the "..." picker), the
// moves of the current cell by keys and clicks, Tab and Shift+Tab at a
// table's ends, each column's keys and range, Esc, copy and paste.
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "forms/modbus/modbus_grid_sizes.h"

#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/control_arrays.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace controlarray;

constexpr int kAddressColumn = 1;
constexpr int kAddressLength = 15;
constexpr int kAddressDots = 3;
constexpr int kFunctionCodeColumn = 4;
constexpr int kCommStatusColumn = 8;
constexpr int kRegisterPickerColumn = 3;
constexpr int kPickerWidth = 315;
// The "Modbus Format" frames in the order their option buttons are numbered (two a frame, from 80):
// the enhanced comm modules' four, then the Ethernet tables' three.
constexpr int kFormatFrames[] = {31, 33, 34, 35, 37, 38, 39};
constexpr int kFirstFormatOption = 80;
// The boxes Shift+Tab reaches from a table's first cell.
constexpr int kMasterTagBox = 25;
constexpr int kRegistersTagBox = 28;
constexpr int kHistoryFirstBox = 31;

// What a text cell editor does in a column: its digit limit (0: none), the
// text an empty editor takes ('\0': it stays empty) and the range accepted.
struct ColumnRule {
  int grid;
  int col;
  int limit;
  char empty;
  qint64 low;
  qint64 high;
};
constexpr ColumnRule kColumnRules[] = {
    {0, 2, 5, '0', 0, 65535}, {0, 3, 3, '0', 0, 255},  {0, 5, 5, '0', 0, 65535}, {0, 6, 5, '0', 0, 65535},
    {0, 7, 3, '1', 1, 120},   {0, 8, 3, '0', 0, 255},  {1, 1, 5, '0', 0, 65535}, {1, 2, 5, '0', 0, 65535},
    {2, 1, 5, '0', 0, 65535}, {2, 2, 5, '0', 0, 65535}, {2, 4, 3, '0', 0, 199},  {2, 5, 3, '0', 0, 199},
};

const ColumnRule* ruleOf(int grid, int col) {
  for (const ColumnRule& rule : kColumnRules)
    if (rule.grid == grid && rule.col == col) return &rule;
  return nullptr;
}

// The list editors of each grid.
std::vector<int> cellLists(int grid) {
  switch (grid) {
    case 0: return {2};
    case 1: return {3, 4, 5};
    case 2: return {7, 8};
    default: return {};
  }
}

bool addressColumn(int grid, int col) { return grid == 0 && col == kAddressColumn; }

// The digit limit of a column: the address column's length, a rule's digits, else none.
int limitOf(int grid, int col) {
  if (addressColumn(grid, col)) return kAddressLength;
  const ColumnRule* rule = ruleOf(grid, col);
  return rule ? rule->limit : 0;
}

// The value of the number a text starts with; a text with none is 0, one
// longer than any whole number type holds counts as beyond every range.
qint64 leadingValue(const QString& text) {
  int end = 0;
  while (end < text.size() && text.at(end).isDigit()) ++end;
  QString digits = text.left(end);
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  if (digits.isEmpty()) return 0;
  if (digits.size() > 18) return std::numeric_limits<qint64>::max();
  return digits.toLongLong();
}

QString rangeMessage(qint64 low, qint64 high) {
  return QStringLiteral("Value must be between %1 and %2.").arg(low).arg(high);
}

}  // namespace

// --- the column rules ------------------------------------------------------------------

int frmModbusConfiguration_960::cellTextEditor(int iGrid) {
  switch (iGrid) {
    case kMasterGrid: return 26;
    case kRegistersGrid: return 27;
    case kHistoryGrid: return 32;
    default: return -1;
  }
}

int frmModbusConfiguration_960::cellTextEditorGrid(int index) {
  for (int g = kMasterGrid; g <= kHistoryGrid; ++g)
    if (cellTextEditor(g) == index) return g;
  return -1;
}

frmModbusConfiguration_960::CellCheck frmModbusConfiguration_960::checkCellText(int iGrid, int col,
                                                                                 const QString& text) {
  CellCheck check;
  const QString value = text.trimmed();
  if (addressColumn(iGrid, col)) {
    check.checked = true;
    check.value = value;
    if (value.isEmpty()) return check;
    const QString format = QStringLiteral("Value is not a valid IP address.") + rt::kCrLf +
                           QStringLiteral("Format is NNN.NNN.NNN.NNN");
    const QStringList groups = value.split(QLatin1Char('.'));
    if (groups.size() != 4) {
      check.message = format;
      return check;
    }
    int at = 0;
    for (const QString& group : groups) {
      if (group.trimmed().isEmpty()) {
        check.message = format;
        return check;
      }
      if (leadingValue(group.trimmed()) > 255) {
        // The bad group is selected, so that typing replaces just it.
        check.message = rangeMessage(0, 255);
        check.selStart = at;
        check.selLength = static_cast<int>(group.size());
        return check;
      }
      at += static_cast<int>(group.size()) + 1;
    }
    return check;
  }
  const ColumnRule* rule = ruleOf(iGrid, col);
  if (!rule) return check;
  check.checked = true;
  check.value = value.isEmpty() && rule->empty != '\0' ? QString(QLatin1Char(rule->empty)) : value;
  const qint64 v = leadingValue(check.value);
  if (v < rule->low || v > rule->high) check.message = rangeMessage(rule->low, rule->high);
  return check;
}

bool frmModbusConfiguration_960::cellKeyKept(int iGrid, int col, int keyAscii, const QString& text, int selLength) {
  if (keyAscii == 8) return true;
  const int length = static_cast<int>(text.trimmed().size());
  const int limit = limitOf(iGrid, col);
  if (keyAscii >= '0' && keyAscii <= '9') return selLength > 0 || limit == 0 || length < limit;
  if (keyAscii == '.')
    return addressColumn(iGrid, col) && length < kAddressLength && text.count(QLatin1Char('.')) < kAddressDots;
  return false;
}

bool frmModbusConfiguration_960::cellPasteKept(int iGrid, int col, const QString& pasted, const QString& result) {
  for (QChar ch : pasted)
    if (!ch.isDigit() && !(ch == QLatin1Char('.') && addressColumn(iGrid, col))) return false;
  const int limit = limitOf(iGrid, col);
  if (limit > 0 && result.trimmed().size() > limit) return false;
  return result.count(QLatin1Char('.')) <= kAddressDots;
}

// --- wiring ------------------------------------------------------------------------------

void frmModbusConfiguration_960::wireCellEditors() {
  for (int g = kMasterGrid; g <= kHistoryGrid; ++g) {
    const std::vector<int> lists = cellLists(g);
    ui::Grid& grid = MSHFlexGrid(g);
    QTableWidget* table = grid.tableWidget();
    table->setTabKeyNavigation(false);
    ui::TextBox& text = TextBox(cellTextEditor(g));
    QLineEdit* line = text.lineEdit();
    // Text reaches the editor only through its keys and its own paste, which hold to the column's rules.
    line->setContextMenuPolicy(Qt::NoContextMenu);
    line->setAcceptDrops(false);
    std::vector<QWidget*> editors{text.widget()};
    for (int index : lists) editors.push_back(ComboBox(index).widget());
    if (g == kRegistersGrid) editors.push_back(cmdButton(kButtonTlpPicker).widget());
    for (QWidget* editor : editors) {
      editor->setParent(table);
      editor->hide();
    }
    text.setVisible(false);
    text.Change = [this] {
      if (mTextsReady) SetDataChanged(-1);
    };
    text.KeyDown = [this, g](int& keyCode, int shift) { cellEditorKeyDown(g, keyCode, shift); };
    text.LostFocus = [this, g] {
      if (!placingEditors_) TextBox(cellTextEditor(g)).setVisible(false);
    };
    for (int index : lists) {
      ui::ComboBox& list = ComboBox(index);
      list.setVisible(false);
      list.KeyDown = [this, g](int& keyCode, int shift) {
        (void)shift;
        if (keyCode == ui::key::Left) GridMovePrevious(g);
        else if (keyCode == ui::key::Right) GridMoveNext(g);
        else return;
        keyCode = 0;
      };
      list.KeyPress = [this, g](int& keyAscii) {
        if (keyAscii != 13) return;
        keyAscii = 0;
        GridMoveNext(g);
      };
      list.LostFocus = [this, index] {
        if (placingEditors_) return;
        ComboBox(index).comboBox()->hidePopup();
        ComboBox(index).setVisible(false);
      };
    }
    grid.Click = [this, g] { EditCurrentCell(g); };
    grid.KeyPress = [this, g](int& keyAscii) {
      if (keyAscii != 13) return;
      keyAscii = 0;
      GridMoveNext(g);
    };
    grid.KeyDown = [this, g](int& keyCode, int shift) {
      (void)shift;
      gridKeyDown(g, keyCode);
    };
    grid.RowColChange = [this, g] {
      mCellMoved[static_cast<size_t>(g)] = true;
      if (movingCell_ || placingEditors_ || mLoading || !mTextsReady) return;
      const ui::Grid& moved = MSHFlexGrid(g);
      if (mGridHasFocus[static_cast<size_t>(g)] && moved.Row() > 0 && moved.Col() > 0) EditCurrentCell(g);
    };
    grid.GotFocus = [this, g] { gridGotFocus(g); };
    grid.LostFocus = [this, g] { mGridHasFocus[static_cast<size_t>(g)] = false; };
    grid.Scroll = [this, g] { gridScrolled(g); };
  }
  // The picker is a small button at the cell's right edge, the cell's text in sight beside it.
  cmdButton(kButtonTlpPicker).widget()->setFixedWidth(ui::twipsToPixels(kPickerWidth));
  cmdButton(kButtonTlpPicker).setVisible(false);
}

void frmModbusConfiguration_960::fitListColumns() {
  struct ListColumn {
    int grid, col, list;
  };
  constexpr ListColumn columns[] = {{0, 4, 2}, {1, 4, 3}, {1, 5, 4}, {1, 6, 5}, {2, 3, 7}, {2, 6, 8}};
  // A list laid over its cell shows its longest entry beside its arrow.
  for (const ListColumn& c : columns) {
    QComboBox* box = ComboBox(c.list).comboBox();
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int need = ui::pixelsToTwips(box->sizeHint().width() + 2);
    ui::Grid& grid = MSHFlexGrid(c.grid);
    if (grid.ColWidth(c.col) < need) grid.setColWidth(c.col, need);
  }
  for (int g = kMasterGrid; g <= kHistoryGrid; ++g) {
    ui::Grid& grid = MSHFlexGrid(g);
    grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
  }
}

// --- opening an editor ------------------------------------------------------------------------

bool frmModbusConfiguration_960::masterNetworkForm() const {
  return mEnhancedCommModule || (ComboBox(0).ListIndex() == 1 && mEthernet960);
}

bool frmModbusConfiguration_960::focusControl(ui::Control& control) {
  QWidget* w = control.widget();
  if (!isVisible() || !w->isVisible() || !w->isEnabled()) return false;
  control.SetFocus();
  return true;
}

void frmModbusConfiguration_960::hideCellEditors(int iGrid) {
  const QScopedValueRollback<bool> placing(placingEditors_, true);
  TextBox(cellTextEditor(iGrid)).setVisible(false);
  for (int index : cellLists(iGrid)) {
    ComboBox(index).comboBox()->hidePopup();
    ComboBox(index).setVisible(false);
  }
  if (iGrid == kRegistersGrid) cmdButton(kButtonTlpPicker).setVisible(false);
}

bool frmModbusConfiguration_960::cellEditorOpen(int iGrid) const {
  auto shown = [](const ui::Control& c) { return !c.widget()->isHidden(); };
  if (shown(TextBox(cellTextEditor(iGrid)))) return true;
  switch (iGrid) {
    case kMasterGrid: return shown(ComboBox(2));
    case kRegistersGrid:
      return shown(ComboBox(3)) || shown(ComboBox(4)) || shown(ComboBox(5)) || shown(cmdButton(kButtonTlpPicker));
    case kHistoryGrid: return shown(ComboBox(7)) || shown(ComboBox(8));
    default: return false;
  }
}

void frmModbusConfiguration_960::focusGrid(int iGrid) {
  {
    const QScopedValueRollback<bool> placing(placingEditors_, true);
    focusControl(MSHFlexGrid(iGrid));
  }
  hideCellEditors(iGrid);
}

void frmModbusConfiguration_960::EditCurrentCell(int iGrid) {
  if (iGrid < kMasterGrid || iGrid > kHistoryGrid || mReadOnly) return;
  try {
    ui::Grid& grid = MSHFlexGrid(iGrid);
    const int r = grid.Row();
    const int c = grid.Col();
    enum class Editor { None, Text, List, Picker } editor = Editor::None;
    int list = -1;
    if (r > 0 && c > 0) {
      mCellTextBefore[static_cast<size_t>(iGrid)] = grid.TextMatrix(r, c);
      switch (iGrid) {
        case kMasterGrid:
          if (c == kFunctionCodeColumn) {
            editor = Editor::List;
            list = 2;
          } else if ((c >= 1 && c <= 7 && grid.ColWidth(c) > 0) || (c == kCommStatusColumn && CanEditCommStatus())) {
            editor = Editor::Text;
          }
          break;
        case kRegistersGrid:
          if (c == 1 || c == 2) {
            editor = Editor::Text;
          } else if (c == kRegisterPickerColumn) {
            editor = Editor::Picker;
          } else if (c >= 4 && c <= 6) {
            editor = Editor::List;
            list = c - 1;
          }
          break;
        default:
          if (c == 1 || c == 2 || c == 4 || c == 5) {
            editor = Editor::Text;
          } else if (c == 3 || c == 6) {
            editor = Editor::List;
            list = c == 3 ? 7 : 8;
          }
          break;
      }
    }
    if (iGrid == kMasterGrid) {
      editingTarget_ = editor == Editor::Text && (c == 1 || c == 2);
      if (isOnlineView()) updateTestButton();
      else cmdButton(kButtonTestConnection).setVisible(false);
    }
    switch (editor) {
      case Editor::Text: ShowCellTextBox(iGrid); break;
      case Editor::List: ShowCellCombo(iGrid, list); break;
      case Editor::Picker: ShowCellTlpButton(); break;
      case Editor::None: focusGrid(iGrid); break;
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":EditCurrentCell Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::ShowCellTextBox(int iGrid) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  ui::TextBox& box = TextBox(cellTextEditor(iGrid));
  const QScopedValueRollback<bool> placing(placingEditors_, true);
  grid.placeOverCurrentCell(*box.widget(), 30, 30, -40, grid.CellHeight() - 40);
  mTextsReady = false;
  box.setMaxLength(iGrid == kMasterGrid && grid.Col() == kAddressColumn ? kAddressLength : 0);
  box.setText(grid.Text());
  editorCell_[static_cast<size_t>(iGrid)] = {grid.Row(), grid.Col()};
  box.setVisible(true);
  box.widget()->raise();
  mTextsReady = true;
  focusControl(box);
  FormFuncs::SelectAllText(*box.lineEdit());
  // The other editors of the grid close (the one that had the focus closes on its own).
  for (int index : cellLists(iGrid)) ComboBox(index).setVisible(false);
  if (iGrid == kRegistersGrid) cmdButton(kButtonTlpPicker).setVisible(false);
}

void frmModbusConfiguration_960::ShowCellCombo(int iGrid, int iCombo) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  ui::ComboBox& list = ComboBox(iCombo);
  const QScopedValueRollback<bool> placing(placingEditors_, true);
  QWidget* box = list.widget();
  grid.placeOverCurrentCell(*box, -10, -10, 10,
                            std::max(grid.CellHeight() + 20, ui::pixelsToTwips(box->sizeHint().height())));
  mCombosReady = false;
  const QString text = grid.Text();
  if (iGrid == kRegistersGrid) {
    // The register lists find their entry by its whole text, and show none for a text that is no entry.
    list.setListIndex(FormFuncs::FindComboIndex(1, *list.comboBox(), text));
  } else {
    // The others by the number the text starts with; one that is no entry keeps the choice shown.
    const double code = std::nearbyint(FormFuncs::StringToDouble(text));
    const qint16 found = FormFuncs::FindComboIndex(0, *list.comboBox(), code);
    if (found >= 0) list.setListIndex(found);
  }
  mCombosReady = true;
  list.setVisible(true);
  box->raise();
  focusControl(list);
  TextBox(cellTextEditor(iGrid)).setVisible(false);
  for (int other : {2, 3, 4, 5, 7, 8})
    if (other != iCombo) ComboBox(other).setVisible(false);
  if (iGrid == kRegistersGrid) cmdButton(kButtonTlpPicker).setVisible(false);
}

void frmModbusConfiguration_960::ShowCellTlpButton() {
  ui::Grid& grid = MSHFlexGrid(kRegistersGrid);
  ui::CommandButton& button = cmdButton(kButtonTlpPicker);
  const QScopedValueRollback<bool> placing(placingEditors_, true);
  QWidget* w = button.widget();
  const int width = kPickerWidth;
  const int cellWidth = grid.CellWidth();
  grid.placeOverCurrentCell(*w, cellWidth - width - 10, -10, width - cellWidth,
                            std::max(grid.CellHeight() + 20, ui::pixelsToTwips(w->sizeHint().height())));
  button.setVisible(true);
  w->raise();
  focusControl(button);
  TextBox(cellTextEditor(kRegistersGrid)).setVisible(false);
  for (int index : {3, 4, 5}) ComboBox(index).setVisible(false);
}

// --- moves ------------------------------------------------------------------------------------

// The rows of a grid in sight as it is laid out now: the screen's size and
// the person's resizing decide, not the size the grid was set up with.
int frmModbusConfiguration_960::rowsInSight(int iGrid) const {
  return std::max(modbusgrid::visibleRows(MSHFlexGrid(iGrid)), 1);
}

void frmModbusConfiguration_960::moveCell(int iGrid, int row, int col, int topRow) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  const QScopedValueRollback<bool> moving(movingCell_, true);
  const QScopedValueRollback<bool> byCode(mScrollByCode[static_cast<size_t>(iGrid)], true);
  if (topRow != grid.TopRow()) grid.setTopRow(topRow);
  grid.setRow(row);
  grid.setCol(col);
}

void frmModbusConfiguration_960::GridMoveNext(int iGrid) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  const int rows = grid.Rows();
  const int cols = grid.Cols();
  int row = grid.Row();
  int col = grid.Col() + 1;
  if (row == 0) {
    if (rows < 2) return;
    row = 1;
    col = 1;
  }
  // Hidden columns are passed over; past the last column the next row begins.
  for (;;) {
    if (col >= cols) {
      ++row;
      col = 1;
      if (row >= rows) return;
    }
    if (grid.ColWidth(col) > 0) break;
    ++col;
  }
  const int top = grid.TopRow();
  moveCell(iGrid, row, col, top + rowsInSight(iGrid) - 1 < row ? row - rowsInSight(iGrid) + 1 : top);
  EditCurrentCell(iGrid);
}

void frmModbusConfiguration_960::GridMovePrevious(int iGrid) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  int row = grid.Row();
  int col = grid.Col() - 1;
  bool passedHidden = false;
  for (;;) {
    if (col <= 0) {
      --row;
      col = grid.Cols() - 1;
      if (row < 1) return;
      // Back over the hidden target columns the master table goes on at the row's comm status.
      if (passedHidden && iGrid == kMasterGrid) col = kCommStatusColumn;
    }
    if (grid.ColWidth(col) > 0) break;
    passedHidden = true;
    --col;
  }
  const int top = grid.TopRow();
  moveCell(iGrid, row, col, row < top ? row : top);
  EditCurrentCell(iGrid);
}

void frmModbusConfiguration_960::GridMoveUp(int iGrid) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  const int row = std::max(grid.Row() - 1, 1);
  const int top = grid.TopRow();
  moveCell(iGrid, row, grid.Col(), row < top ? row : top);
  EditCurrentCell(iGrid);
}

void frmModbusConfiguration_960::GridMoveDown(int iGrid) {
  ui::Grid& grid = MSHFlexGrid(iGrid);
  const int row = std::min(grid.Row() + 1, grid.Rows() - 1);
  const int top = grid.TopRow();
  moveCell(iGrid, row, grid.Col(), top + rowsInSight(iGrid) - 1 < row ? row - rowsInSight(iGrid) + 1 : top);
  EditCurrentCell(iGrid);
}

// --- the tables' own events ----------------------------------------------------------------------

void frmModbusConfiguration_960::gridKeyDown(int iGrid, int& keyCode) {
  const ui::Grid& grid = MSHFlexGrid(iGrid);
  if (grid.Row() < 1 || grid.Col() < 1) return;
  bool& moved = mCellMoved[static_cast<size_t>(iGrid)];
  if (keyCode == ui::key::Right && grid.Col() == grid.Cols() - 1) {
    keyCode = 0;
    GridMoveNext(iGrid);
    return;
  }
  if (keyCode != ui::key::Left && keyCode != ui::key::Right) return;
  // The first arrow after a move is the grid's own; the next one walks on past the row's end.
  if (moved) {
    moved = false;
    return;
  }
  const bool left = keyCode == ui::key::Left;
  keyCode = 0;
  if (left) GridMovePrevious(iGrid);
  else GridMoveNext(iGrid);
}

void frmModbusConfiguration_960::gridGotFocus(int iGrid) {
  mGridHasFocus[static_cast<size_t>(iGrid)] = true;
  if (mPaging || placingEditors_) return;
  const ui::Grid& grid = MSHFlexGrid(iGrid);
  const int r = grid.Row();
  const int c = grid.Col();
  if (iGrid == kMasterGrid && !masterNetworkForm()) {
    // The target columns are hidden: the editing begins at the first column shown.
    if (r == 1 && c == 2) return;
    if (c == 1 || c == 2) {
      if (c == 1) moveCell(iGrid, r, 3, grid.TopRow());
      else moveCell(iGrid, r - 1, kCommStatusColumn, std::min(grid.TopRow(), r - 1));
      EditCurrentCell(iGrid);
      return;
    }
  }
  if (r == 1 && c == 1) EditCurrentCell(iGrid);
}

void frmModbusConfiguration_960::gridScrolled(int iGrid) {
  if (mScrollByCode[static_cast<size_t>(iGrid)] || !cellEditorOpen(iGrid)) return;
  try {
    // The register table takes the focus; the others leave it where it is.
    if (iGrid == kRegistersGrid) focusGrid(iGrid);
    else hideCellEditors(iGrid);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":MSHFlexGrid_Scroll Error "), e, ui::Icon::Warning);
  }
}

// --- the text editors ------------------------------------------------------------------------------

bool frmModbusConfiguration_960::commitCellEditor(int iGrid) {
  ui::TextBox& box = TextBox(cellTextEditor(iGrid));
  const auto [row, col] = editorCell_[static_cast<size_t>(iGrid)];
  ui::Grid& grid = MSHFlexGrid(iGrid);
  if (row < 1 || col < 1 || row >= grid.Rows() || col >= grid.Cols()) return true;
  const CellCheck check = checkCellText(iGrid, col, box.Text());
  if (!check.checked) return true;
  if (check.refused()) {
    ui::msgBox(check.message, ui::Buttons::OK, ui::Icon::Warning);
    box.setSelStart(check.selLength < 0 ? 0 : check.selStart);
    box.setSelLength(check.selLength < 0 ? static_cast<int>(box.Text().size()) : check.selLength);
    return false;
  }
  if (box.Text() != check.value) {
    const bool ready = mTextsReady;
    mTextsReady = false;
    box.setText(check.value);
    mTextsReady = ready;
  }
  if (check.value != grid.TextMatrix(row, col)) {
    grid.setTextMatrix(row, col, check.value);
    recordChangedCell(iGrid, row, col);
    SetDataChanged(-1);
  }
  return true;
}

bool frmModbusConfiguration_960::filterKey(int index, int& keyAscii) {
  const int g = cellTextEditorGrid(index);
  if (g < 0) return false;
  cellEditorKeyPress(g, keyAscii);
  return true;
}

bool frmModbusConfiguration_960::validateTextBox(ui::TextBox& box) {
  const int g = cellTextEditorGrid(box.Index());
  if (g < 0) return PointForm::validateTextBox(box);
  return !commitCellEditor(g);
}

void frmModbusConfiguration_960::cellEditorKeyPress(int iGrid, int& keyAscii) {
  ui::TextBox& box = TextBox(cellTextEditor(iGrid));
  const int key = keyAscii;
  if (key == 13) {
    keyAscii = 0;
    if (commitCellEditor(iGrid)) GridMoveNext(iGrid);
    return;
  }
  if (key == 27) {
    keyAscii = 0;
    box.setText(mCellTextBefore[static_cast<size_t>(iGrid)]);
    return;
  }
  const int col = editorCell_[static_cast<size_t>(iGrid)].second;
  if (!cellKeyKept(iGrid, col, key, box.Text(), box.SelLength())) keyAscii = 0;
}

void frmModbusConfiguration_960::cellEditorKeyDown(int iGrid, int& keyCode, int shift) {
  ui::TextBox& box = TextBox(cellTextEditor(iGrid));
  const int col = editorCell_[static_cast<size_t>(iGrid)].second;
  // The clipboard carries the column a text was copied from: it is pasted only into that column.
  if (shift == ui::kCtrlMask && keyCode == 'C') {
    keyCode = 0;
    ui::clipboardClear();
    ui::clipboardSetText(QString(QChar(static_cast<char16_t>(col))) + box.SelText());
    return;
  }
  if (shift == ui::kCtrlMask && keyCode == 'V') {
    keyCode = 0;
    const QString clip = ui::clipboardGetText();
    if (clip.isEmpty() || clip.at(0).unicode() != col) return;
    const QString pasted = clip.mid(1);
    const QString text = box.Text();
    const int start = box.SelStart();
    const QString result = text.left(start) + pasted + text.mid(start + box.SelLength());
    if (cellPasteKept(iGrid, col, pasted, result)) box.lineEdit()->insert(pasted);
    return;
  }
  // A paste of another key goes round the column's rules: it is not taken.
  if (shift == ui::kShiftMask && keyCode == ui::key::Insert) {
    keyCode = 0;
    return;
  }
  const int key = keyCode;
  if (key != ui::key::Up && key != ui::key::Down && key != ui::key::Left && key != ui::key::Right &&
      key != ui::key::PageUp && key != ui::key::PageDown)
    return;
  if (!commitCellEditor(iGrid)) {
    keyCode = 0;
    return;
  }
  ui::Grid& grid = MSHFlexGrid(iGrid);
  const auto editing = [&box] { return !box.widget()->isHidden(); };
  switch (key) {
    case ui::key::Up:
    case ui::key::Down: {
      keyCode = 0;
      const int caret = box.SelStart();
      if (key == ui::key::Up) GridMoveUp(iGrid);
      else GridMoveDown(iGrid);
      if (editing()) {
        box.setSelStart(std::min(caret, static_cast<int>(box.Text().size())));
        box.setSelLength(0);
      }
      break;
    }
    case ui::key::Left:
      if (box.SelLength() > 0 || box.SelStart() > 0) return;
      keyCode = 0;
      GridMovePrevious(iGrid);
      if (editing()) {
        box.setSelStart(static_cast<int>(box.Text().size()));
        box.setSelLength(0);
      }
      break;
    case ui::key::Right:
      if (box.SelLength() > 0 || box.SelStart() < box.Text().size()) return;
      keyCode = 0;
      GridMoveNext(iGrid);
      if (editing()) {
        box.setSelStart(0);
        box.setSelLength(0);
      }
      break;
    default: {
      // A page of rows up or down, the editor following to the cell it reaches.
      keyCode = 0;
      const bool down = key == ui::key::PageDown;
      if (down ? grid.Row() >= grid.Rows() - 1 : grid.Row() <= 1) return;
      {
        const QScopedValueRollback<bool> paging(mPaging, true);
        const QScopedValueRollback<bool> moving(movingCell_, true);
        const QScopedValueRollback<bool> byCode(mScrollByCode[static_cast<size_t>(iGrid)], true);
        grid.movePage(down);
      }
      EditCurrentCell(iGrid);
      break;
    }
  }
}

// --- Tab and Shift+Tab ---------------------------------------------------------------------------------

int frmModbusConfiguration_960::gridWithFocus() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return -1;
  for (int g = kMasterGrid; g <= kHistoryGrid; ++g) {
    QWidget* table = MSHFlexGrid(g).tableWidget();
    if (focus == table || table->isAncestorOf(focus)) return g;
  }
  return -1;
}

bool frmModbusConfiguration_960::focusChainStep(bool next) {
  // The focus leaves a hidden editor where the editor placement puts it.
  if (placingEditors_) return true;
  const int g = gridWithFocus();
  if (g < 0 || mBusy || busy()) return false;
  // A page hidden with the focus in its table hands the focus on: no move of the person's.
  if (!QApplication::focusWidget()->isVisible()) return false;
  try {
    ui::TextBox& text = TextBox(cellTextEditor(g));
    // A text is checked before its cell is left; a refused one keeps the editor where it is.
    if (text.widget()->hasFocus() && !commitCellEditor(g)) return true;
    ui::Grid& grid = MSHFlexGrid(g);
    const int r = grid.Row();
    const int c = grid.Col();
    if (next) {
      if (r == grid.Rows() - 1 && c == grid.Cols() - 1) return focusControl(cmdButton(kButtonUpdate));
      GridMoveNext(g);
      return true;
    }
    // A box that cannot take the focus (a read-only screen's) leaves the step to the standard order.
    if (g == kMasterGrid) {
      if (r == 1 && c == 3 && !masterNetworkForm()) return focusControl(TextBox(kMasterTagBox));
      if (r == 1 && c == 1) {
        if (!masterNetworkForm()) return focusControl(TextBox(kMasterTagBox));
        const bool module = mEnhancedCommModule;
        const int from = module ? 0 : 4;
        const int to = module ? 3 : 6;
        int chosen = to;
        for (int k = from; k <= to; ++k)
          if (!Frame(kFormatFrames[k]).widget()->isHidden()) {
            chosen = k;
            break;
          }
        ui::OptionButton& tcp = OptionButton(kFirstFormatOption + 2 * chosen);
        ui::OptionButton& wrapped = OptionButton(kFirstFormatOption + 2 * chosen + 1);
        return focusControl(tcp.Value() ? static_cast<ui::Control&>(tcp) : wrapped);
      }
    } else if (r == 1 && c == 1) {
      return focusControl(TextBox(g == kRegistersGrid ? kRegistersTagBox : kHistoryFirstBox));
    }
    GridMovePrevious(g);
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":focusChainStep Error "), e, ui::Icon::Warning);
    return true;
  }
}
