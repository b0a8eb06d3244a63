// ui::SegmentMap: a map of memory segments, one row of small squares per
// memory area beside its caption, under the segment numbers, with a legend
// of the three looks a square takes: unused (a thin border in the window
// text colour), used (a thick border in the highlight colour) and used by
// the selected entry (filled with the highlight colour). The colours are
// the palette's, so the map follows the desktop's colours. A map may name
// its columns with lines of labels of its own, put a letter under each
// square of a row, and hide columns (a hidden column takes no room).
#pragma once

#include <QString>
#include <vector>

#include "ui/control.h"

namespace ui {

class SegmentMap : public Control {
 public:
  enum class Look { Unused, Used, Selected };
  struct Row {
    QString caption;
    int squares = 0;
    // A line under the squares for a letter under each.
    bool marked = false;
  };
  // One line of column labels over the squares, beside its caption.
  struct Header {
    QString caption;
    std::vector<QString> labels;
  };

  // `columns` numbers "1" to `columns` over the squares, under `columnsCaption`;
  // the legend's three texts in the order of the looks.
  SegmentMap(QWidget* parent, std::vector<Row> rows, int columns, QString columnsCaption, std::vector<QString> legend);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int squares(int row) const;
  // rt::Error 9 outside the rows and their squares.
  Look look(int row, int square) const;
  void setLook(int row, int square, Look look);
  // The lines of labels over the columns in place of the numbers "1" to `columns`.
  void setHeaders(std::vector<Header> headers);
  std::vector<Header> headers() const;
  // The letter under a square of a marked row (rt::Error 9 outside them).
  QString mark(int row, int square) const;
  void setMark(int row, int square, const QString& mark);
  // rt::Error 9 outside the columns.
  bool columnVisible(int column) const;
  void setColumnVisible(int column, bool visible);
  // Every square unused, every letter empty.
  void reset();
  // Every square of the selected entry back to used.
  void clearSelection();

  const std::vector<Row>& rows() const { return rows_; }
  int columns() const { return columns_; }
  const QString& columnsCaption() const { return columnsCaption_; }
  const std::vector<QString>& legend() const { return legend_; }

 private:
  std::vector<Row> rows_;
  std::vector<std::vector<Look>> looks_;
  std::vector<std::vector<QString>> marks_;
  std::vector<Header> headers_;
  std::vector<bool> visible_;
  int columns_;
  QString columnsCaption_;
  std::vector<QString> legend_;
};

}  // namespace ui
