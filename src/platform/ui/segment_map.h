// ui::SegmentMap: a map of memory segments, one row of small squares per
// memory area beside its caption, under the segment numbers, with a legend
// of the three looks a square takes: unused (a thin border in the window
// text colour), used (a thick border in the highlight colour) and used by
// the selected entry (filled with the highlight colour). The colours are
// the palette's, so the map follows the desktop's colours.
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
  };

  // `columns` numbers "1" to `columns` over the squares, under `columnsCaption`;
  // the legend's three texts in the order of the looks.
  SegmentMap(QWidget* parent, std::vector<Row> rows, int columns, QString columnsCaption, std::vector<QString> legend);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int squares(int row) const;
  // rt::Error 9 outside the rows and their squares.
  Look look(int row, int square) const;
  void setLook(int row, int square, Look look);
  // Every square unused.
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
  int columns_;
  QString columnsCaption_;
  std::vector<QString> legend_;
};

}  // namespace ui
