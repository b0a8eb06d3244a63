// ui::Grid: the plain flex grid on a QTableWidget. Every cell is addressed by
// row and column from 0, fixed rows and columns included (row 0 is the header
// row of a grid with one fixed row); fixed cells are shown as headers and
// cannot be selected. The current cell is Row, Col; the selection runs from
// it to RowSel, ColSel, either way round. Column widths are in twips.
#pragma once

#include "ui/control.h"

#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;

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

  std::function<void()> RowColChange;
  std::function<void()> SelChange;
  std::function<void()> EnterCell;
  std::function<void()> LeaveCell;

  QTableWidget* tableWidget() const { return table_; }
  // Shows `labels` as the table's header, left-aligned, which stays in sight
  // while the rows scroll (the grid's own heading row is the caller's to hide).
  void showHeader(const QStringList& labels);
  // The width that shows every column and the vertical scroll bar beside them.
  int widthForColumns() const;

 protected:
  bool clicksFromMouse() const override { return true; }

 private:
  QTableWidgetItem* cell(int row, int col);
  void checkCell(int row, int col) const;
  void styleCells();
  void moveTo(int row, int col, int rowSel, int colSel);
  void showSelection();
  // moveTo, then shows where the cell and the selection went.
  void moveAndShow(int row, int col, int rowSel, int colSel);
  void takeSelectionFromView();

  QTableWidget* table_;
  int fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  bool showing_ = false;
  bool syncQueued_ = false;
};

}  // namespace ui
