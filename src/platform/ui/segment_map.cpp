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

constexpr int kSquare = 12;
constexpr int kColumn = 22;
constexpr int kGap = 8;
constexpr int kLine = 22;

class SegmentMapWidget : public QWidget {
 public:
  explicit SegmentMapWidget(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void attach(const SegmentMap* map) { map_ = map; }

  QSize sizeHint() const override {
    if (!map_) return {0, 0};
    const QFontMetrics fm(font());
    const int width = captionWidth() + kGap + kColumn * map_->columns() + kGap;
    int legend = 0;
    for (const QString& t : map_->legend()) legend += kSquare + 4 + fm.horizontalAdvance(t) + 2 * kGap;
    return {std::max(width, legend), kLine * (map_->rowCount() + 2) + kGap};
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
    textAt(0, 0, left - kGap, Qt::AlignRight, map_->columnsCaption());
    for (int c = 0; c < map_->columns(); ++c) textAt(left + c * kColumn, 0, kColumn, Qt::AlignHCenter, QString::number(c + 1));
    for (int r = 0; r < map_->rowCount(); ++r) {
      textAt(0, r + 1, left - kGap, Qt::AlignRight, map_->rows()[static_cast<std::size_t>(r)].caption);
      for (int s = 0; s < map_->squares(r); ++s)
        drawSquare(p, left + s * kColumn + (kColumn - kSquare) / 2, (r + 1) * kLine + (kLine - kSquare) / 2, map_->look(r, s));
    }
    int x = 0;
    const int line = map_->rowCount() + 1;
    for (std::size_t i = 0; i < map_->legend().size() && i < 3; ++i) {
      drawSquare(p, x, line * kLine + kGap + (kLine - kSquare) / 2, static_cast<SegmentMap::Look>(i));
      const QString& t = map_->legend()[i];
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(QRect(x + kSquare + 4, line * kLine + kGap, fm.horizontalAdvance(t) + 2, kLine), Qt::AlignVCenter, t);
      x += kSquare + 4 + fm.horizontalAdvance(t) + 2 * kGap;
    }
  }

 private:
  int captionWidth() const {
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(map_->columnsCaption());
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
    p.drawRect(box.adjusted(1, 1, -1, -1));
  }

  const SegmentMap* map_ = nullptr;
};

}  // namespace

SegmentMap::SegmentMap(QWidget* parent, std::vector<Row> rows, int columns, QString columnsCaption,
                       std::vector<QString> legend)
    : Control(ControlKind::PictureBox, new SegmentMapWidget(parent)),
      rows_(std::move(rows)),
      columns_(columns),
      columnsCaption_(std::move(columnsCaption)),
      legend_(std::move(legend)) {
  for (const Row& r : rows_) looks_.emplace_back(static_cast<std::size_t>(std::max(0, r.squares)), Look::Unused);
  static_cast<SegmentMapWidget*>(widget())->attach(this);
}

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

void SegmentMap::reset() {
  for (auto& row : looks_) std::fill(row.begin(), row.end(), Look::Unused);
  widget()->update();
}

void SegmentMap::clearSelection() {
  for (auto& row : looks_)
    for (Look& l : row)
      if (l == Look::Selected) l = Look::Used;
  widget()->update();
}

}  // namespace ui
