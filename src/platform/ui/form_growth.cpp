// The controls of a form that follow the window's size, and the areas on
// their way up to the form.
#include "ui/form_growth.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ui/control.h"
#include "ui/form.h"

namespace ui {
namespace {

// The layouts from `layout` down to the one whose item is `target` (a widget
// or a layout), outermost first; false when `target` is not under `layout`.
bool pathTo(QLayout* layout, const QObject* target, std::vector<QLayout*>& path) {
  if (!layout) return false;
  path.push_back(layout);
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == target || item->layout() == target) return true;
    if (pathTo(item->layout(), target, path)) return true;
  }
  path.pop_back();
  return false;
}

// The position in `layout` of the item that is `target`, -1 when none is.
int itemIndex(QLayout* layout, const QObject* target) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == target || item->layout() == target) return i;
  }
  return -1;
}

// A row of controls side by side: the item takes the extra width, the
// stretches that kept the row's controls together (or right-aligned) none.
void growInRow(QBoxLayout& row, int at) {
  for (int i = 0; i < row.count(); ++i)
    if (row.itemAt(i)->spacerItem()) row.setStretch(i, 0);
  row.setStretch(at, 1);
}

// An area of rows: the item's row takes the extra height (the filler below
// the rows, of no stretch, then takes none) and its last column the extra
// width; an empty column that took the width so that fields keep their own
// takes none.
// Width alone: the columns the extra width goes to are the fewest that every
// widened item spans. An item that spans a column already taking the width
// grows with it; otherwise its last column takes the width, instead of any
// column whose items all span that one as well.
void widenInRows(QGridLayout& grid, int at) {
  int row = 0, col = 0, rowSpan = 0, colSpan = 0;
  grid.getItemPosition(at, &row, &col, &rowSpan, &colSpan);
  const int last = col + std::max(colSpan, 1) - 1;
  for (int k = col; k <= last; ++k)
    if (grid.columnStretch(k) > 0) return;
  for (int k = 0; k < grid.columnCount(); ++k) {
    if (k == last || grid.columnStretch(k) == 0) continue;
    bool allSpanLast = true;
    for (int i = 0; i < grid.count() && allSpanLast; ++i) {
      if (grid.itemAt(i)->spacerItem()) continue;
      int r = 0, c = 0, rs = 0, cs = 0;
      grid.getItemPosition(i, &r, &c, &rs, &cs);
      const int end = c + std::max(cs, 1) - 1;
      if (c <= k && k <= end && !(c <= last && last <= end)) allSpanLast = false;
    }
    if (allSpanLast) grid.setColumnStretch(k, 0);
  }
  grid.setColumnStretch(last, 1);
}

void growInRows(QGridLayout& grid, int at, bool height) {
  if (!height) {
    widenInRows(grid, at);
    return;
  }
  int row = 0, col = 0, rowSpan = 0, colSpan = 0;
  grid.getItemPosition(at, &row, &col, &rowSpan, &colSpan);
  grid.setRowStretch(row, 1);
  const int last = col + std::max(colSpan, 1) - 1;
  std::vector<bool> used(static_cast<std::size_t>(grid.columnCount()), false);
  for (int i = 0; i < grid.count(); ++i) {
    int r = 0, c = 0, rs = 0, cs = 0;
    grid.getItemPosition(i, &r, &c, &rs, &cs);
    if (grid.itemAt(i)->spacerItem()) continue;
    for (int k = c; k < c + std::max(cs, 1) && k < grid.columnCount(); ++k) used[static_cast<std::size_t>(k)] = true;
  }
  for (int k = last + 1; k < grid.columnCount(); ++k)
    if (!used[static_cast<std::size_t>(k)]) grid.setColumnStretch(k, 0);
  grid.setColumnStretch(last, 1);
}

}  // namespace

namespace {

void grow(Form& form, Control& control, bool height) {
  QWidget* w = control.widget();
  while (w && w != &form) {
    QWidget* holder = w->parentWidget();
    if (!holder) return;
    std::vector<QLayout*> path;
    if (pathTo(holder->layout(), w, path)) {
      for (std::size_t k = 0; k < path.size(); ++k) {
        QLayout* layout = path[k];
        const QObject* inner = k + 1 < path.size() ? static_cast<const QObject*>(path[k + 1]) : w;
        const int at = itemIndex(layout, inner);
        if (at < 0) continue;
        if (auto* row = qobject_cast<QBoxLayout*>(layout)) {
          // A column of areas gives its extra height, which width alone leaves where it is.
          const bool vertical = row->direction() == QBoxLayout::TopToBottom || row->direction() == QBoxLayout::BottomToTop;
          if (height || !vertical) growInRow(*row, at);
        }
        else if (auto* grid = qobject_cast<QGridLayout*>(layout))
          growInRows(*grid, at, height);
      }
    }
    w = holder;
  }
}

}  // namespace

void growWithWindow(Form& form, Control& control) { grow(form, control, true); }

void widenWithWindow(Form& form, Control& control) { grow(form, control, false); }

QScrollArea* scrollWhenShort(Form& form, Control& area) {
  QWidget* w = area.widget();
  QWidget* holder = w->parentWidget();
  std::vector<QLayout*> path;
  if (!holder || w == &form || !pathTo(holder->layout(), w, path)) return nullptr;
  auto* scroll = new QScrollArea(holder);
  scroll->setObjectName(w->objectName() + QStringLiteral("Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The area fills the room when it is larger than the content needs.
  scroll->setWidgetResizable(true);
  delete path.back()->replaceWidget(w, scroll);
  scroll->setWidget(w);
  // The viewport shows the window's own face around the area's rows.
  scroll->viewport()->setAutoFillBackground(false);
  w->setAutoFillBackground(false);
  return scroll;
}

QBoxLayout* boxHolding(QLayout* layout, QWidget* widget) {
  std::vector<QLayout*> path;
  return pathTo(layout, widget, path) ? qobject_cast<QBoxLayout*>(path.back()) : nullptr;
}

namespace {

// The columns of a row moved into a grid in its place, laid out again as the
// scrolling area's width changes or their content asks for another size.
class ColumnsToWidth : public QObject {
 public:
  ColumnsToWidth(QScrollArea& scroll, QWidget& area, QBoxLayout& row, std::vector<QWidget*> columns)
      : QObject(&scroll), scroll_(scroll), area_(area), columns_(std::move(columns)) {
    const int at = row.indexOf(columns_.front());
    for (QWidget* c : columns_) row.removeWidget(c);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(std::max(0, row.spacing()));
    row.insertLayout(std::max(0, at), grid_);
    place(static_cast<int>(columns_.size()));
    scroll_.viewport()->installEventFilter(this);
    area_.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::Resize || t == QEvent::LayoutRequest || t == QEvent::Show) follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QWidget*> shown() const {
    std::vector<QWidget*> v;
    for (QWidget* c : columns_)
      if (c->isVisibleTo(&area_)) v.push_back(c);
    return v;
  }
  // The width the shown columns take, `across` to a row of the grid.
  int widthOf(const std::vector<QWidget*>& v, int across) const {
    int width = 0;
    for (int col = 0; col < across; ++col) {
      int widest = 0;
      for (std::size_t i = static_cast<std::size_t>(col); i < v.size(); i += static_cast<std::size_t>(across))
        widest = std::max(widest, v[i]->minimumSizeHint().width());
      width += widest;
    }
    return width + grid_->horizontalSpacing() * (across - 1);
  }
  void place(int across) {
    for (QWidget* c : columns_) grid_->removeWidget(c);
    int i = 0;
    for (QWidget* c : columns_) {
      // A hidden column keeps its place in the order, taking no room.
      grid_->addWidget(c, i / across, i % across, Qt::AlignLeft);
      if (c->isVisibleTo(&area_)) ++i;
    }
    across_ = across;
    shownCount_ = i;
  }
  void follow() {
    const std::vector<QWidget*> v = shown();
    if (v.empty()) return;
    // The area's own margins around the grid of columns.
    const int margins = std::max(0, area_.minimumSizeHint().width() - grid_->minimumSize().width());
    const int room = scroll_.viewport()->width() - margins;
    int across = static_cast<int>(v.size());
    while (across > 1 && widthOf(v, across) > room) --across;
    if (across != across_ || static_cast<int>(v.size()) != shownCount_) place(across);
  }

  QScrollArea& scroll_;
  QWidget& area_;
  QGridLayout* grid_ = nullptr;
  std::vector<QWidget*> columns_;
  int across_ = 0;
  int shownCount_ = -1;
};

}  // namespace

void wrapColumnsToWidth(QScrollArea& scroll, QWidget& area, const std::vector<QWidget*>& columns) {
  if (columns.empty()) return;
  QBoxLayout* row = boxHolding(area.layout(), columns.front());
  if (!row) return;
  for (QWidget* c : columns)
    if (row->indexOf(c) < 0) return;
  new ColumnsToWidth(scroll, area, *row, columns);
}

}  // namespace ui
