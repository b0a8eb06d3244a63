// The segment map's painting and sizes.
#include "ui/segment_map.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "runtime/error.h"

namespace ui {

namespace {

// Paints a grid of small squares from the state a SegmentMap holds. The widget keeps no cell data:
// it reads captions, looks, marks and column visibility through a pointer to its map whenever it
// measures or paints. The map's setters check their indexes, change the vectors and ask for a
// repaint, and those that alter the space needed also call updateGeometry. Measuring and painting
// lay out the same lines in the same order (headers, rows, legend), so a change to one must be
// made in the other. These constants are pixels shared by both.
constexpr int kSquare = 12;
constexpr int kColumn = 22;
constexpr int kGap = 8;
constexpr int kLine = 22;

class SegmentMapWidget : public QWidget {
 public:
  explicit SegmentMapWidget(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Until this is called the widget has a zero size hint and paints nothing. The map must outlive
  // every later paint, as only its address is kept.
  void attach(const SegmentMap* map) { map_ = map; }

  // The wider of grid and legend decides the width. With a caption width of 50 and 10 visible
  // columns the grid needs 50 + 8 + 220 + 8 = 286. One header line and three rows, one of them
  // marked, make 5 body lines; the legend adds a sixth, so the height is 6 * 22 + 8 = 140.
  QSize sizeHint() const override {
    if (!map_) return {0, 0};
    const QFontMetrics fm(font());
    const int width = captionWidth() + kGap + kColumn * visibleColumns() + kGap;
    int legend = 0;
    for (const QString& t : map_->legend()) legend += kSquare + 4 + fm.horizontalAdvance(t) + 2 * kGap;
    return {std::max(width, legend), kLine * (bodyLines() + 1) + kGap};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!map_) return;
    QPainter p(this);
    const QFontMetrics fm(font());
    const int left = captionWidth() + kGap;
    p.setPen(palette().color(QPalette::WindowText));
    const auto textAt = [&](int x, int line, int width, Qt::Alignment align, const QString& text) {
      p.drawText(QRect(x, line * kLine, width, kLine), align | Qt::AlignVCenter, text);
    };
    // The x of each column shown, hidden ones taking no room.
    std::vector<int> xs(static_cast<std::size_t>(map_->columns()), -1);
    // With left at 60 and the middle one of three columns hidden, xs becomes 60, -1, 82.
    for (int c = 0, x = left; c < map_->columns(); ++c)
      if (map_->columnVisible(c)) {
        xs[static_cast<std::size_t>(c)] = x;
        x += kColumn;
      }
    // A row or header may have more entries than there are columns; the surplus gets -1 here, like
    // a hidden column, and is not drawn.
    const auto columnX = [&](int c) { return c < map_->columns() ? xs[static_cast<std::size_t>(c)] : -1; };
    int line = 0;
    for (const SegmentMap::Header& h : map_->headers()) {
      textAt(0, line, left - kGap, Qt::AlignRight, h.caption);
      for (std::size_t c = 0; c < h.labels.size(); ++c)
        if (const int x = columnX(static_cast<int>(c)); x >= 0) textAt(x, line, kColumn, Qt::AlignHCenter, h.labels[c]);
      ++line;
    }
    for (int r = 0; r < map_->rowCount(); ++r) {
      const SegmentMap::Row& row = map_->rows()[static_cast<std::size_t>(r)];
      textAt(0, line, left - kGap, Qt::AlignRight, row.caption);
      // The square is centred in its cell: (22 - 12) / 2 leaves 5 pixels on each side.
      for (int s = 0; s < map_->squares(r); ++s)
        if (const int x = columnX(s); x >= 0) drawSquare(p, x + (kColumn - kSquare) / 2, line * kLine + (kLine - kSquare) / 2, map_->look(r, s));
      ++line;
      // The second line of a marked row has to agree with bodyLines(), or the legend would fall
      // outside the height asked for.
      if (!row.marked) continue;
      // drawSquare leaves its own pen set, perhaps the highlight colour, so the text pen is
      // restored before the letters.
      p.setPen(palette().color(QPalette::WindowText));
      for (int s = 0; s < map_->squares(r); ++s)
        if (const int x = columnX(s); x >= 0) textAt(x, line, kColumn, Qt::AlignHCenter, map_->mark(r, s));
      ++line;
    }
    int x = 0;
    // The index is cast to a Look, which has three values, so further legend texts are not
    // painted.
    for (std::size_t i = 0; i < map_->legend().size() && i < 3; ++i) {
      drawSquare(p, x, line * kLine + kGap + (kLine - kSquare) / 2, static_cast<SegmentMap::Look>(i));
      const QString& t = map_->legend()[i];
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(QRect(x + kSquare + 4, line * kLine + kGap, fm.horizontalAdvance(t) + 2, kLine), Qt::AlignVCenter, t);
      x += kSquare + 4 + fm.horizontalAdvance(t) + 2 * kGap;
    }
  }

 private:
  int visibleColumns() const {
    int n = 0;
    for (int c = 0; c < map_->columns(); ++c) n += map_->columnVisible(c) ? 1 : 0;
    return n;
  }
  // The header lines and every row's lines (a marked row takes two).
  int bodyLines() const {
    // headers() supplies the line of numbers when no headers were set, so that line is counted
    // too.
    int n = static_cast<int>(map_->headers().size());
    for (const SegmentMap::Row& r : map_->rows()) n += r.marked ? 2 : 1;
    return n;
  }
  int captionWidth() const {
    const QFontMetrics fm(font());
    int w = 0;
    for (const SegmentMap::Header& h : map_->headers()) w = std::max(w, fm.horizontalAdvance(h.caption));
    for (const SegmentMap::Row& r : map_->rows()) w = std::max(w, fm.horizontalAdvance(r.caption));
    return w + 2;
  }
  void drawSquare(QPainter& p, int x, int y, SegmentMap::Look look) const {
    const QColor highlight = palette().color(QPalette::Highlight);
    const QRect box(x, y, kSquare, kSquare);
    switch (look) {
      case SegmentMap::Look::Unused:
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.setBrush(Qt::NoBrush);
        break;
      case SegmentMap::Look::Used:
        p.setPen(QPen(highlight, 2));
        p.setBrush(Qt::NoBrush);
        break;
      case SegmentMap::Look::Selected:
        p.setPen(QPen(highlight, 2));
        p.setBrush(highlight);
        break;
    }
    // The inset keeps a 2 pixel border inside the 12 pixel box, since half the pen's width falls
    // outside the rectangle drawn.
    p.drawRect(box.adjusted(1, 1, -1, -1));
  }

  const SegmentMap* map_ = nullptr;
};

}  // namespace

// The base class gets the widget before the members here exist, so the widget is attached only at
// the end, when everything it reads is filled. A negative square count gives a row without
// squares.
SegmentMap::SegmentMap(QWidget* parent, std::vector<Row> rows, int columns, QString columnsCaption,
                       std::vector<QString> legend)
    : Control(ControlKind::PictureBox, new SegmentMapWidget(parent)),
      rows_(std::move(rows)),
      columns_(columns),
      columnsCaption_(std::move(columnsCaption)),
      legend_(std::move(legend)) {
  for (const Row& r : rows_) {
    looks_.emplace_back(static_cast<std::size_t>(std::max(0, r.squares)), Look::Unused);
    marks_.emplace_back(static_cast<std::size_t>(std::max(0, r.squares)));
  }
  visible_.assign(static_cast<std::size_t>(std::max(0, columns_)), true);
  static_cast<SegmentMapWidget*>(widget())->attach(this);
}

// An empty vector brings the column numbers back. The number of lines and the caption widths may
// change, hence the new geometry.
void SegmentMap::setHeaders(std::vector<Header> headers) {
  headers_ = std::move(headers);
  widget()->updateGeometry();
  widget()->update();
}

std::vector<SegmentMap::Header> SegmentMap::headers() const {
  if (!headers_.empty()) return headers_;
  Header numbers{columnsCaption_, {}};
  for (int c = 0; c < columns_; ++c) numbers.labels.push_back(QString::number(c + 1));
  return {numbers};
}

// squares(row) rejects a bad row before rows_ is indexed, so the order of these tests matters. A
// row that is not marked has no readable letters, though marks_ holds entries for it.
QString SegmentMap::mark(int row, int square) const {
  if (square < 0 || square >= squares(row) || !rows_[static_cast<std::size_t>(row)].marked)
    throw rt::Error(rt::kSubscriptOutOfRange);
  return marks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(square)];
}

// The getter is called for its checks alone; it throws before anything is changed.
void SegmentMap::setMark(int row, int square, const QString& mark) {
  (void)this->mark(row, square);
  marks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(square)] = mark;
  widget()->update();
}

bool SegmentMap::columnVisible(int column) const {
  if (column < 0 || column >= columns_) throw rt::Error(rt::kSubscriptOutOfRange);
  return visible_[static_cast<std::size_t>(column)];
}

// Hiding a column keeps its looks and marks, which show again with it. The width depends on the
// visible columns, so the layout is told as well.
void SegmentMap::setColumnVisible(int column, bool visible) {
  (void)columnVisible(column);
  visible_[static_cast<std::size_t>(column)] = visible;
  widget()->updateGeometry();
  widget()->update();
}

// The count comes from looks_, not from Row::squares, so it is never negative and always fits the
// vectors being indexed.
int SegmentMap::squares(int row) const {
  if (row < 0 || row >= rowCount()) throw rt::Error(rt::kSubscriptOutOfRange);
  return static_cast<int>(looks_[static_cast<std::size_t>(row)].size());
}

SegmentMap::Look SegmentMap::look(int row, int square) const {
  if (square < 0 || square >= squares(row)) throw rt::Error(rt::kSubscriptOutOfRange);
  return looks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(square)];
}

void SegmentMap::setLook(int row, int square, Look look) {
  if (square < 0 || square >= squares(row)) throw rt::Error(rt::kSubscriptOutOfRange);
  looks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(square)] = look;
  widget()->update();
}

// Headers and column visibility stay as they are.
void SegmentMap::reset() {
  for (auto& row : looks_) std::fill(row.begin(), row.end(), Look::Unused);
  for (auto& row : marks_) std::fill(row.begin(), row.end(), QString());
  widget()->update();
}

// A selected square becomes used even if it was unused before its selection, because the earlier
// look is not remembered.
void SegmentMap::clearSelection() {
  for (auto& row : looks_)
    for (Look& l : row)
      if (l == Look::Selected) l = Look::Used;
  widget()->update();
}

}  // namespace ui
