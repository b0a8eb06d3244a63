// The history point grid skeleton: overlay editors over the current cell,
// the keyboard walk over the editable cells, scrolling, the changed cells
// and the four buttons.
#include "history/history_point_grid.h"
#include "runtime/line_break.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/recordset.h"
#include "dictionary/databases.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QTableWidget>
#include <QTimer>

namespace {

// Runs a grid whose current cell is edited through one of three controls laid over it: a list, a
// text box or a picker button. A move of the current cell leads to RefreshCellEditor, which asks
// lockedRow and cellEditor what to show there. A list choice or picked value goes into the grid's
// text first; SetCellChanged then records it in mChangedCells and enables Apply. The flags
// mSelectingListItem, mScrollingByCode, placingEditors_ and busy_ tell the form's own actions from
// the person's. Button presses run as one busy step that may save, read again and close.
const QString& kButton = controlarray::kCommandButton;
using rt::kCrLf;

// The dot keeps the keys apart: row 1, column 12 is 1.12 and row 11, column 2 is 11.2, which would
// both read 112 without it.
QString cellKey(int row, int col) { return QString::number(row) + QLatin1Char('.') + QString::number(col); }

}  // namespace

HistoryPointGrid::HistoryPointGrid(const QString& name, qint16 pointType) : HistoryForm(name, pointType) {
  grid_ = &addGrid(QStringLiteral("MSHFlexGrid"));
  QTableWidget* table = grid_->tableWidget();
  // With the table's own Tab navigation off, Tab is left to focusChainStep, which walks the
  // editable cells only.
  table->setTabKeyNavigation(false);
  // The rows scroll by the walk's own rule (one row past the last in sight),
  // never because the current cell moved.
  grid_->setFollowsCurrentCell(false);

  // The overlays lie over the grid's cells, not in the form's rows.
  list_ = &add<ui::ComboBox>(controlarray::kComboBox, 1, ui::ComboStyle::DropdownList);
  text_ = &add<ui::TextBox>(controlarray::kTextBox, 0);
  text_->setText(QStringLiteral("TextBox"));
  picker_ = &add<ui::CommandButton>(kButton, kPickerButton);
  picker_->setCaption(QStringLiteral("..."));
  for (ui::Control* c : std::initializer_list<ui::Control*>{list_, text_, picker_}) {
    c->widget()->setParent(table);
    c->widget()->hide();
  }
  picker_->widget()->setFixedSize(ui::twipsToPixels(315), ui::twipsToPixels(285));

  addHistoryButtons();

  grid_->RowColChange = [this] { RefreshCellEditor(); };
  grid_->Scroll = [this] { gridScrolled(); };
  grid_->KeyDown = [this](int& KeyCode, int Shift) {
    // Up and Down stay the grid's own.
    if (KeyCode == ui::key::Up || KeyCode == ui::key::Down) return;
    keyDown(KeyCode, Shift, false);
  };
  list_->Click = [this] { listClicked(); };
  list_->KeyDown = [this](int& KeyCode, int Shift) {
    // Up and Down choose in the list.
    if (KeyCode == ui::key::Up || KeyCode == ui::key::Down) return;
    keyDown(KeyCode, Shift, false);
  };
  // The text box and the picker have no use of their own for Up and Down, so here these keys move
  // the current cell by a row.
  text_->KeyDown = [this](int& KeyCode, int Shift) { keyDown(KeyCode, Shift, true); };
  text_->Change = [this] {
    if (!filling()) grid_->setText(text_->Text());
  };
  picker_->KeyDown = [this](int& KeyCode, int Shift) { keyDown(KeyCode, Shift, true); };
  wireStandardEvents();
}

ui::CommandButton& HistoryPointGrid::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }

void HistoryPointGrid::fillList(const QStringList& entries) {
  list_->Clear();
  for (int k = 0; k < entries.size(); ++k) {
    list_->AddItem(entries[k]);
    // The item data is the entry's position, which for the archive types is also the index into
    // mArchiveTypes.
    list_->setItemData(k, k);
  }
}

void HistoryPointGrid::setupArchiveColumns(int dataRows, int archivePointPad,
                                           const std::vector<std::pair<QString, int>>& moreColumns) {
  ui::Grid& g = *grid_;
  QStringList titles{QStringLiteral("Point"), QStringLiteral("Archive Type"), QStringLiteral("Archive Point")};
  for (const auto& [title, pad] : moreColumns) titles << title;
  g.setCols(static_cast<int>(titles.size()));
  // Row 0 is the header, so 100 data rows make 101 grid rows and the data runs from row 1 to row
  // 100.
  g.setRows(dataRows + 1);
  g.setFixedCols(1);
  g.setFixedRows(1);
  for (int c = 0; c < titles.size(); ++c) g.setTextMatrix(0, c, titles[c]);
  // The header stays in sight while the rows scroll.
  g.showHeader(titles);
  g.tableWidget()->setRowHidden(0, true);
  g.setColWidth(0, TextWidth(QStringLiteral("Point")) + 240);
  g.setColWidth(1, TextWidth(QStringLiteral("Archive Type") + QString(32, QLatin1Char(' '))));
  g.setColWidth(2, TextWidth(QStringLiteral("Archive Point") + QString(archivePointPad, QLatin1Char(' '))));
  for (size_t k = 0; k < moreColumns.size(); ++k)
    g.setColWidth(3 + static_cast<int>(k),
                  TextWidth(moreColumns[k].first + QString(moreColumns[k].second, QLatin1Char(' '))));
  // While the fill style is repeat, an alignment applies to the whole block between Row/Col and
  // RowSel/ColSel: first column 0 centred, then the other columns to the left. It goes back to
  // single at the end so that later cell writes touch one cell.
  g.setFillStyle(ui::Grid::kFillRepeat);
  g.setRow(1);
  g.setCol(0);
  g.setRowSel(g.Rows() - 1);
  g.setColSel(0);
  g.setCellAlignment(Qt::AlignCenter);
  g.setCol(1);
  g.setRowSel(g.Rows() - 1);
  g.setColSel(g.Cols() - 1);
  g.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  g.setFillStyle(ui::Grid::kFillSingle);
}

void HistoryPointGrid::finishGridSetup(int heightTwips, GridSize size) {
  ui::Grid& g = *grid_;
  g.setRedraw(true);
  g.setRow(0);
  g.setCol(0);
  QTableWidget* table = g.tableWidget();
  // The width is measured from the columns, so their widths must be set before this method is
  // called.
  const int width = g.widthForColumns();
  const int height = ui::twipsToPixels(heightTwips);
  if (size == GridSize::Grows) table->setMinimumWidth(width);
  else table->setFixedWidth(width);
  if (size == GridSize::Fixed) {
    table->setFixedHeight(height);
    return;
  }
  table->setMinimumHeight(height);
  // Lifts any earlier fixed height, so the table can grow from its minimum height with the form.
  table->setMaximumHeight(QWIDGETSIZE_MAX);
  table->setSizePolicy(size == GridSize::Grows ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QVBoxLayout& HistoryPointGrid::gridColumn() {
  // The column is built once; later calls return the same layout.
  if (gridColumn_) return *gridColumn_;
  QWidget* gridWidget = grid_->widget();
  QGridLayout* layout = formLayout();
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  const int at = layout ? layout->indexOf(gridWidget) : -1;
  if (at >= 0) {
    // The grid's place is read before it is taken out of the form's layout, because its index
    // means nothing afterwards. The holder then takes over the same row, column and spans.
    layout->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
    layout->removeWidget(gridWidget);
  }
  auto* holder = new QWidget(gridWidget->parentWidget());
  gridColumn_ = new QVBoxLayout(holder);
  gridColumn_->setContentsMargins(0, 0, 0, 0);
  gridColumn_->setSpacing(0);
  gridColumn_->addWidget(gridWidget);
  if (layout) layout->addWidget(holder, row, col, rowSpan, colSpan);
  return *gridColumn_;
}

ui::CommandButton& HistoryPointGrid::addButtonBeforeUpdate(int index, const QString& caption) {
  QWidget* update = cmdButton(kButtonUpdate).widget();
  QBoxLayout* row = nullptr;
  // The layout holding Update may be nested, so the box layouts below its parent are searched for
  // the one that has the button as a direct item. If none has it, the new button is still created
  // but not put into a row.
  if (QWidget* holder = update->parentWidget())
    for (QBoxLayout* l : holder->findChildren<QBoxLayout*>())
      if (l->indexOf(update) >= 0) row = l;
  ui::CommandButton& b = add<ui::CommandButton>(kButton, index);
  b.setCaption(caption);
  if (row) row->insertWidget(row->indexOf(update), b.widget());
  return b;
}

void HistoryPointGrid::loadArchiveTypes(const QString& query) {
  db::Recordset rs;
  // The query is opened before the old entries are cleared, so an error thrown by it leaves the
  // earlier types in place. Names and codes are then filled side by side: the same index in both
  // lists means the same archive type.
  rs.Open(gcnKivDB(), query);
  mArchiveTypes.clear();
  mArchiveTypeNames.clear();
  for (; !rs.Eof(); rs.MoveNext()) {
    mArchiveTypeNames << rs.Fields(QStringLiteral("Description")).Value().text();
    mArchiveTypes.push_back({static_cast<qint16>(rs.Fields(QStringLiteral("ArchiveType")).Value().toInt()),
                             static_cast<qint16>(rs.Fields(QStringLiteral("AvgRateType")).Value().toInt())});
  }
  fillList(mArchiveTypeNames);
}

QString HistoryPointGrid::archiveTypeName(qint16 archiveType, qint16 avgRateType) const {
  // Both codes must match, since one archive type can stand in the list with several averaging
  // types. A pair not in the list gives an empty text.
  for (size_t k = 0; k < mArchiveTypes.size(); ++k)
    if (mArchiveTypes[k].archiveType == archiveType && mArchiveTypes[k].avgRateType == avgRateType)
      return mArchiveTypeNames[static_cast<int>(k)];
  return {};
}

std::optional<HistoryPointGrid::ArchiveCode> HistoryPointGrid::archiveCodesOf(const QString& description) const {
  // An empty text is a valid answer, the default code, whereas a text not in the list gives
  // nullopt. Callers must keep the two apart. If a description occurs twice, the first one's codes
  // are returned.
  if (description.isEmpty()) return ArchiveCode{};
  const int at = mArchiveTypeNames.indexOf(description);
  if (at < 0) return std::nullopt;
  return mArchiveTypes[static_cast<size_t>(at)];
}

void HistoryPointGrid::greyRows(int firstRow, int lastRow) {
  // An empty range, such as rows 5 to 4, or a grid with no column beside column 0 is left alone.
  if (lastRow < firstRow || grid_->Cols() < 2) return;
  const int fill = grid_->FillStyleValue();
  grid_->setFillStyle(ui::Grid::kFillRepeat);
  // The current cell is moved to column 1 of firstRow and not put back, so a caller that needs its
  // old position must restore it.
  grid_->setRow(firstRow);
  grid_->setCol(1);
  grid_->setRowSel(lastRow);
  grid_->setColSel(grid_->Cols() - 1);
  grid_->setCellBackColor(ui::kColorButtonFace);
  grid_->setFillStyle(fill);
}

// --- the editors ---------------------------------------------------------------------------

void HistoryPointGrid::hideEditors() {
  // Hiding a control that has the focus makes Qt pass the focus on. With placingEditors_ set,
  // focusChainStep swallows that step instead of walking to another cell. The old value is put
  // back because this also runs inside RefreshCellEditor.
  const bool was = placingEditors_;
  placingEditors_ = true;
  list_->comboBox()->hidePopup();
  for (ui::Control* c : std::initializer_list<ui::Control*>{list_, text_, picker_}) c->widget()->hide();
  placingEditors_ = was;
}

// A focus move on a form not shown (the editor is placed while the form opens) does nothing.
void HistoryPointGrid::focusOn(QWidget* widget) {
  if (!isVisible() || !widget->isVisible() || !widget->isEnabled()) return;
  widget->setFocus(Qt::OtherFocusReason);
}

void HistoryPointGrid::RefreshCellEditor() {
  if (mReadOnly) return;
  const bool was = placingEditors_;
  placingEditors_ = true;
  // Puts the flag back on every way out of the method, also when a call in it throws.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{placingEditors_, was};
  const int r = grid_->Row();
  const int c = grid_->Col();
  QWidget* table = grid_->tableWidget();
  // Header cells, column 0 and locked rows get no editor, whatever cellEditor would say for the
  // column.
  const CellEditor editor = r < grid_->FixedRows() || c < grid_->FixedCols() || lockedRow(r) ? CellEditor::None
                                                                                            : cellEditor(c);
  const int x = grid_->CellLeft(), y = grid_->CellTop(), w = grid_->CellWidth(), h = grid_->CellHeight();
  switch (editor) {
    case CellEditor::List: {
      text_->widget()->hide();
      picker_->widget()->hide();
      QWidget* box = list_->widget();
      // The list overhangs the cell by 10 twips and is never lower than its own size hint. A cell
      // 285 high with a hint of 360 gets max(305, 360) = 360.
      grid_->placeOverCurrentCell(*box, -10, -10, 10, std::max(h + 20, ui::pixelsToTwips(box->sizeHint().height())));
      box->show();
      box->raise();
      focusOn(box);
      SelectComboText(grid_->Text());
      // The list drops down at once, once the form is in sight.
      if (isVisible() && dropsListOpen()) {
        QPointer<QComboBox> combo = list_->comboBox();
        // The popup waits for the next turn of the event loop. By then the walk may have gone on
        // to another cell, so the list must still be visible and have the focus.
        QTimer::singleShot(0, combo, [combo] {
          if (combo && combo->isVisible() && combo->hasFocus()) combo->showPopup();
        });
      }
      break;
    }
    case CellEditor::Picker: {
      list_->comboBox()->hidePopup();
      list_->widget()->hide();
      text_->widget()->hide();
      QWidget* button = picker_->widget();
      const int bw = ui::pixelsToTwips(button->width());
      // The button sits at the right end of the cell, 10 twips from its edge: with x 3000, w 2000
      // and bw 315 it starts at 4675, and the cell's text stays readable to its left.
      button->move(ui::twipsToPixels(x + w - bw - 10), ui::twipsToPixels(y));
      button->setFixedHeight(std::max(ui::twipsToPixels(h), 1));
      button->show();
      button->raise();
      focusOn(button);
      break;
    }
    case CellEditor::Text: {
      list_->comboBox()->hidePopup();
      list_->widget()->hide();
      picker_->widget()->hide();
      // Loading the cell's text into the box fires Change as typing does; the flag keeps that
      // handler from writing it back to the grid.
      filling_ = true;
      text_->setText(grid_->Text());
      filling_ = false;
      grid_->placeOverCurrentCell(*text_->widget(), 0, 0, 0, h);
      text_->widget()->show();
      text_->widget()->raise();
      focusOn(text_->widget());
      break;
    }
    case CellEditor::None:
      hideEditors();
      focusOn(table);
      (void)table;
      break;
  }
}

void HistoryPointGrid::SelectComboText(const QString& text) {
  // Setting the index can raise Click. The flag stops listClicked, so merely showing the list does
  // not count as an edit. A text not in the list selects entry 0, while the cell keeps its own
  // text.
  mSelectingListItem = true;
  int found = 0;
  for (int k = 0; k < list_->ListCount(); ++k) {
    if (list_->List(k) == text) {
      found = k;
      break;
    }
  }
  if (list_->ListCount() > 0) list_->setListIndex(found);
  mSelectingListItem = false;
}

void HistoryPointGrid::listClicked() {
  if (mSelectingListItem || busy()) return;
  // The grid gets the text first, because SetCellChanged records what the grid's current cell
  // holds.
  grid_->setText(list_->Text());
  SetCellChanged();
}

void HistoryPointGrid::SetCellChanged() {
  if (mSelectingListItem) return;
  mDataChanged = true;
  cmdButton(kButtonApply).setEnabled(true);
  // A second edit of the same cell replaces the first, so the map holds the latest text for each
  // changed cell.
  mChangedCells[cellKey(grid_->Row(), grid_->Col())] = grid_->Text();
}

std::optional<QString> HistoryPointGrid::changedCell(int row, int col) const {
  const auto it = mChangedCells.find(cellKey(row, col));
  // Nullopt means the cell was not changed; an empty string means it was changed to blank.
  if (it == mChangedCells.end()) return std::nullopt;
  return it->second;
}

void HistoryPointGrid::forgetChangedCell(int row, int col) { mChangedCells.erase(cellKey(row, col)); }

bool HistoryPointGrid::marksChange(int index) const {
  // The text overlay's typing is the cell's, recorded when the cell changes.
  return index != 0;
}

// --- moving --------------------------------------------------------------------------------

int HistoryPointGrid::visibleRows() const {
  const int room = grid_->RowAreaHeight();
  int used = 0;
  int rows = 0;
  for (int r = grid_->FixedRows(); r < grid_->Rows(); ++r) {
    if (grid_->tableWidget()->isRowHidden(r)) continue;
    used += grid_->RowHeight(r);
    // Only rows that fit whole are counted: with room for 1000 and rows of 240, four use 960 and
    // the fifth would need 1200. The result is at least 1, so the scroll sums in MoveToNextCell
    // hold even in a very low grid.
    if (used > room) break;
    ++rows;
  }
  return std::max(rows, 1);
}

bool HistoryPointGrid::MoveToNextCell() {
  const int r = grid_->Row();
  int row = r, col = grid_->Col() + 1;
  // From the header row, where gridScrolled parks the current cell, the walk starts at the first
  // data cell.
  if (r == 0) {
    row = 1;
    col = 1;
  } else if (col >= grid_->Cols()) {
    // With 101 rows and 3 columns, row 5, column 2 goes on to row 6, column 1, and row 100, column
    // 2 returns false, which lets Tab leave the grid.
    if (r + 1 >= grid_->Rows()) return false;
    row = r + 1;
    col = 1;
  }
  grid_->setRow(row);
  grid_->setCol(col);
  const int top = grid_->TopRow();
  // With top row 1 and 20 visible rows, row 21 is the first one out of sight, and the top moves to
  // 2. The flag is needed because gridScrolled would otherwise hide the editor and send the
  // current cell to the header.
  if (row > top + visibleRows() - 1) {
    mScrollingByCode = true;
    grid_->setTopRow(top + 1);
    mScrollingByCode = false;
  }
  RefreshCellEditor();
  return true;
}

bool HistoryPointGrid::MoveToPreviousCell() {
  const int r = grid_->Row();
  int row = r, col = grid_->Col() - 1;
  // Column 0 is never a stop: from row 6, column 1 the walk goes to the last column of row 5, and
  // from row 1, column 1 it returns false.
  if (col <= 0) {
    if (r - 1 < 1) return false;
    row = r - 1;
    col = grid_->Cols() - 1;
  }
  grid_->setRow(row);
  grid_->setCol(col);
  if (row < grid_->TopRow()) {
    mScrollingByCode = true;
    grid_->setTopRow(row);
    mScrollingByCode = false;
  }
  RefreshCellEditor();
  return true;
}

bool HistoryPointGrid::MoveUpOneRow() {
  const int r = grid_->Row();
  // Row 0 is the header, so row 1 is the highest row reached; the column stays as it is.
  if (r - 1 <= 0) return false;
  grid_->setRow(r - 1);
  RefreshCellEditor();
  return true;
}

bool HistoryPointGrid::MoveDownOneRow() {
  const int r = grid_->Row();
  if (r + 1 > grid_->Rows() - 1) return false;
  grid_->setRow(r + 1);
  RefreshCellEditor();
  return true;
}

void HistoryPointGrid::keyDown(int& keyCode, int shift, bool upDownToo) {
  const bool shifted = (shift & ui::kShiftMask) != 0;
  switch (keyCode) {
    case ui::key::Return:
      // A key code of 0 marks the key as used up, so the control does not act on it as well. At
      // either end of the grid the move returns false, which is ignored here, and the current cell
      // stays.
      keyCode = 0;
      if (shifted) MoveToPreviousCell();
      else MoveToNextCell();
      break;
    case ui::key::Left:
      keyCode = 0;
      MoveToPreviousCell();
      break;
    case ui::key::Right:
      keyCode = 0;
      MoveToNextCell();
      break;
    case ui::key::Up:
      if (!upDownToo) return;
      keyCode = 0;
      MoveUpOneRow();
      break;
    case ui::key::Down:
      if (!upDownToo) return;
      keyCode = 0;
      MoveDownOneRow();
      break;
    default: break;
  }
}

bool HistoryPointGrid::focusInGrid() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  for (QWidget* w : std::initializer_list<QWidget*>{grid_->tableWidget(), list_->widget(), text_->widget(), picker_->widget()})
    if (focus == w || w->isAncestorOf(focus)) return true;
  return false;
}

// Tab and Shift+Tab from the grid or its editor walk the editable cells;
// past the last (or before the first) the focus leaves the grid as usual.
bool HistoryPointGrid::focusChainStep(bool next) {
  // The focus leaves a hidden editor where the editor placement puts it.
  if (placingEditors_) return true;
  if (busy() || !focusInGrid()) return false;
  return next ? MoveToNextCell() : MoveToPreviousCell();
}

void HistoryPointGrid::gridScrolled() {
  // Only the person's own scrolling goes on from here. The overlays do not follow the rows, so
  // they are hidden and the current cell goes to the header, where no editor is placed.
  if (mScrollingByCode) return;
  hideEditors();
  focusOn(grid_->tableWidget());
  grid_->setRow(0);
  grid_->setCol(0);
}

void HistoryPointGrid::ResetGridEditing() {
  grid_->setRow(1);
  grid_->setCol(1);
  // Hiding comes after the move, since the change of cell may itself have placed an editor. The
  // form thus starts without an open editor and with Apply disabled until the next edit.
  hideEditors();
  mDataChanged = false;
  cmdButton(kButtonApply).setEnabled(false);
}

// --- buttons --------------------------------------------------------------------------------

void HistoryPointGrid::reportProcedureError(const QString& procedure, const rt::Error& e) const {
  ui::msgBox(Name() + QStringLiteral(": ") + procedure + QStringLiteral(" ") + kCrLf + QStringLiteral("Error ") +
             QString::number(e.number()) + kCrLf + e.description());
}

// A re-read after a write: its failure is reported, the form stays open.
bool HistoryPointGrid::rereadAfter(const char* procedure) {
  try {
    // When the read fails, the reset below is skipped, so the changed mark and the Apply button
    // stay as they were.
    if (!GetFormData()) return false;
  } catch (const rt::Error& e) {
    reportProcedureError(QString::fromLatin1(procedure), e);
    return false;
  }
  ResetGridEditing();
  return true;
}

void HistoryPointGrid::pick() {
  if (mReadOnly) return;
  const QString old = grid_->Text();
  const QString picked = FormServices::PromptForTLP(parentView(), old, -5, false, false);
  grid_->setText(picked);
  // Picking the same TLP again is no edit and leaves Apply alone.
  if (picked != old) SetCellChanged();
}

void HistoryPointGrid::cmdButtonClick(int index) {
  pressAsBusyStep([this, index] {
    ui::FormRef<HistoryPointGrid> self(this);
    bool close = false;
    switch (index) {
      // With nothing to save first, OK closes without writing; otherwise the result of the write
      // decides.
      case kButtonOK:
        // A write the device refused keeps the form open with its edits.
        close = !savingChangesFirst() || SaveFormData();
        break;
      case kButtonCancel: close = true; break;
      case kButtonApply:
        // The form can go away while the write runs, so self is tested before its members are used
        // again.
        if (SaveFormData() && self) rereadAfter("cmdButton_Click");
        break;
      case kButtonUpdate: {
        const bool save = savingChangesFirst();
        // If a wanted save fails, the values are not read again, because that would replace the
        // edits still in the grid.
        if (self && (!save || SaveFormData()) && self) rereadAfter("cmdButton_Click");
        break;
      }
      case kPickerButton: pick(); break;
      default: break;
    }
    return close;
  });
}

void HistoryPointGrid::pressAsBusyStep(const std::function<bool()>& press) {
  // A press that arrives while another one is still running is dropped.
  if (busy_) return;
  ui::FormRef<HistoryPointGrid> self(this);
  busy_ = true;
  grid_->setEnabled(false);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  const bool close = press();
  if (!self) return;
  // Waiting events are handled while busy_ is still set, so clicks made during the work meet the
  // check at the top and do not start a second press. The form may be closed by these events,
  // hence the second test of self.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  grid_->setEnabled(true);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Unloading comes last, once the busy state is undone, as nothing may touch the form after it.
  if (close) Unload();
}

