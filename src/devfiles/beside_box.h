// A units text kept right against its box: a box narrower than the widest
// of its column would otherwise have its units stand off beyond that widest
// one, in the column after it.
#pragma once

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

namespace devfiles {

// `unit`, placed after `box` in the same row of their area, moves into the
// box's own cell, on its right; the cell's spare width stays beyond both.
inline void keepBeside(QWidget* box, QWidget* unit) {
  QWidget* area = box ? box->parentWidget() : nullptr;
  auto* grid = area ? qobject_cast<QGridLayout*>(area->layout()) : nullptr;
  if (!grid || grid->indexOf(box) < 0 || grid->indexOf(unit) < 0) return;
  int row = 0, col = 0, rowSpan = 0, colSpan = 0;
  grid->getItemPosition(grid->indexOf(box), &row, &col, &rowSpan, &colSpan);
  QLayoutItem* unitItem = grid->takeAt(grid->indexOf(unit));
  QLayoutItem* boxItem = grid->takeAt(grid->indexOf(box));
  auto* cell = new QHBoxLayout;
  cell->setContentsMargins(0, 0, 0, 0);
  cell->addItem(boxItem);
  cell->addItem(unitItem);
  cell->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  grid->addLayout(cell, row, col, rowSpan, colSpan);
}

}  // namespace devfiles
