// ui::Grid: the plain flex grid on a QTableWidget. Every cell is addressed by
// row and column from 0, fixed rows and columns included (row 0 is the header
// row of a grid with one fixed row); fixed cells are shown as headers and
// cannot be selected. The current cell is Row, Col; the selection runs from
// it to RowSel, ColSel, either way round. Column widths are in twips.
#pragma once

#include "ui/control.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QTableWidget;
class QTableWidgetItem;
class QRect;

class QAbstractItemDelegate;

namespace ui {

// Events: LeaveCell, EnterCell and RowColChange when the current cell moves,
// then SelChange when the selection changed. Code setting Row, Col, RowSel or
// ColSel raises them at once; a click or key of the user raises them when the
// event loop next runs (after Qt has moved both the cell and the selection).
class Grid : public Control {
 public:
  explicit Grid(QWidget* parent);

  int Rows() const;
  int Cols() const;
  // rt::Error 380 for fewer rows or columns than the fixed ones.
  void setRows(int rows);
  void setCols(int cols);
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  // rt::Error 380 for as many fixed rows (columns) as rows (columns), or more.
  void setFixedRows(int rows);
  void setFixedCols(int cols);

  // rt::Error 381 for a cell outside the grid.
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // The text of the current cell.
  QString Text() const { return TextMatrix(row_, col_); }
  void setText(const QString& text) { setTextMatrix(row_, col_, text); }
  // Empties every cell; sizes stay.
  void Clear();

  // A cell holding a tick box that a click on it toggles, and its state.
  void setCellCheckable(int row, int col, bool checked);
  bool CellChecked(int row, int col) const;

  int ColWidth(int col) const;
  void setColWidth(int col, int twips);

  int Row() const { return row_; }
  int Col() const { return col_; }
  int RowSel() const { return rowSel_; }
  int ColSel() const { return colSel_; }
  // Setting Row or Col makes the current cell the whole selection; rt::Error
  // 30009 (30010) for a row (column) outside the grid.
  void setRow(int row);
  void setCol(int col);
  void setRowSel(int row);
  void setColSel(int col);
  // On, a click or key selects the whole row of the cell it reaches (the
  // selection runs from column 0 to the last); code may still set any range.
  void setSelectionByRow(bool on);
  bool SelectionByRow() const { return byRow_; }
  // Off, the grid paints no selection of its own (the cell colours alone show
  // what the form selected); Row, Col, RowSel and ColSel still move. On by default.
  void setHighLight(bool on);
  bool HighLight() const { return highlight_; }

  std::function<void()> RowColChange;
  std::function<void()> SelChange;
  std::function<void()> EnterCell;
  std::function<void()> LeaveCell;

  // --- styled cell ranges ---
  // With FillStyle repeat, a cell property set applies to the whole range
  // from Row, Col to RowSel, ColSel; with single (the default) to the current
  // cell only. Colours are the controls' colour codes (ui::kColorButtonFace,
  // ui::kColorWindow, or an RGB colour as 0x00BBGGRR).
  enum FillStyle { kFillSingle = 0, kFillRepeat = 1 };
  int FillStyleValue() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style == kFillRepeat ? kFillRepeat : kFillSingle; }
  void setCellBackColor(quint32 color);
  // Qt alignment flags (Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter).
  void setCellAlignment(int alignment);
  // The back colour of one cell (kColorWindow where none was set).
  quint32 CellBackColorAt(int row, int col) const;
  int CellAlignmentAt(int row, int col) const;
  // Redrawing off while many cells change.
  void setRedraw(bool on);

  // --- grouped rows ---
  // A grouped column shows each group's heading once, as a hierarchical
  // grid's band does: a cell of the column that holds text spans down over
  // the empty cells below it, to the next cell with text or the last row.
  // Set it after the cells are filled (setting it again regroups); -1 (the
  // default) groups nothing. Rows, texts and the current cell are unchanged.
  void setGroupedColumn(int col);
  int GroupedColumn() const { return groupedCol_; }
  // The first row of the group that holds `row` (the row itself outside a
  // grouped column's groups).
  int GroupFirstRow(int row) const;
  // The number of rows of the group that starts at `row` (1 for a row that starts none).
  int GroupRowCount(int row) const;

  // --- scrolling and geometry ---
  // The first scrollable row in sight (a row after the fixed ones); setting
  // it scrolls the grid so that the row stands at the top (rt::Error 30009
  // outside the grid). Moving the current cell never scrolls by itself.
  int TopRow() const;
  void setTopRow(int row);
  // On (the default), the rows scroll to bring the current cell into sight
  // whenever it moves; off, only TopRow and the scroll bar scroll them.
  void setFollowsCurrentCell(bool on);
  // The user (or the scroll bar) scrolled the rows.
  std::function<void()> Scroll;
  // The current cell's place and size in twips, from the grid's top left
  // corner: where an editor lies over it.
  int CellLeft() const;
  int CellTop() const;
  int CellWidth() const;
  int CellHeight() const;
  // Lays `editor` (made a child of the grid's widget when it is not) over the
  // current cell: its left, top and width those of the cell moved by the
  // twips given, its height `height` twips (its own height for 0).
  void placeOverCurrentCell(QWidget& editor, int leftDelta, int topDelta, int widthDelta, int height = 0) const;
  // Moves the current cell a page of rows down (or up), as the Page Down key
  // of the grid does, the rows scrolling by as much; at the last (first)
  // row nothing moves. RowColChange and Scroll are raised as for any move.
  void movePage(bool down);
  int RowHeight(int row) const;
  // A row's height in twips (a header row of three lines, say).
  void setRowHeight(int row, int twips);
  // The height in twips of the grid's visible area for rows (below the header
  // shown with showHeader, without the horizontal scroll bar).
  int RowAreaHeight() const;

  // --- format string and sorting ---
  // Sets the columns from a format string: one entry per column, parted by
  // "|"; an entry's first character "<", "^" or ">" aligns its column left,
  // centred or right, and the rest is the heading in row 0, whose length
  // (trailing blanks included) gives the column's width. The number of
  // columns becomes the number of entries; the rows stay.
  void setFormatString(const QString& format);
  // The generic sorts: the rows after the fixed ones ordered on the current
  // column, cells that both read as numbers compared as numbers, other cells
  // as texts. Equal cells keep their order.
  // The numeric sorts compare the cells as numbers, the string sorts as texts
  // (letter case ignored).
  enum SortOrder {
    kSortGenericAscending = 1,
    kSortGenericDescending = 2,
    kSortNumericAscending = 3,
    kSortNumericDescending = 4,
    kSortStringAscending = 5,
    kSortStringDescending = 6,
  };
  void Sort(int order);
  // The cell under the mouse at its last press, release or double click (-1 outside every cell).
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  QTableWidget* tableWidget() const { return table_; }
  // Shows `labels` as the table's header, left-aligned, which stays in sight
  // while the rows scroll (the grid's own heading row is the caller's to hide).
  void showHeader(const QStringList& labels);
  // Aligns the title of a column in the header showHeader shows (Qt alignment flags).
  void setHeaderAlignment(int col, int alignment);
  // The width that shows every column and the vertical scroll bar beside them.
  int widthForColumns() const;

  // Aligns a column's cells as a format string entry does (Qt alignment
  // flags): the cells it has and those written later.
  void setColAlignment(int col, int alignment);

 protected:
  bool clicksFromMouse() const override { return true; }
  bool filterEvent(QObject* watched, QEvent* event) override;

 private:
  QTableWidgetItem* cell(int row, int col);
  void checkCell(int row, int col) const;
  void styleCells();
  void moveTo(int row, int col, int rowSel, int colSel);
  void showSelection();
  // moveTo, then shows where the cell and the selection went.
  void moveAndShow(int row, int col, int rowSel, int colSel);
  void takeSelectionFromView();

  // The text of a cell of several lines as it was written (with its carriage returns).
  static constexpr int kLinesTextRole = Qt::UserRole + 41;

  QTableWidget* table_;
  int fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  QRect cellRect() const;
  void forEachFilled(const std::function<void(QTableWidgetItem&)>& apply);

  bool showing_ = false;
  bool syncQueued_ = false;
  int fillStyle_ = kFillSingle;
  std::map<std::pair<int, int>, quint32> backColors_;
  std::map<int, int> columnAlignment_;  // from the format string
  int mouseRow_ = -1, mouseCol_ = -1;
  int groupedCol_ = -1;
  bool byRow_ = false;
  bool highlight_ = true;
  QAbstractItemDelegate* groupHeadings_ = nullptr;  // the grouped column's cells, made on first use
};

}  // namespace ui
