// The surface scrolled by percentages of its hidden extent.
#include "ui/percent_scroll_area.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr int kPercent = 100;
}

PercentScrollArea::PercentScrollArea(QWidget* parent)
    : QWidget(parent), viewport_(new QWidget(this)), h_(new QScrollBar(Qt::Horizontal, this)),
      v_(new QScrollBar(Qt::Vertical, this)) {
  viewport_->setObjectName(QStringLiteral("viewport"));
  h_->setObjectName(QStringLiteral("HScrollBar"));
  v_->setObjectName(QStringLiteral("VScrollBar"));
  for (QScrollBar* bar : {h_, v_}) {
    bar->setRange(0, kPercent);
    bar->setSingleStep(1);
    bar->setPageStep(1);
  }
  // The change and the drag of the scroll box place the surface alike.
  QObject::connect(h_, &QScrollBar::valueChanged, this, [this] { HScrollBar_Change(); });
  QObject::connect(h_, &QScrollBar::sliderMoved, this, [this] { HScrollBar_Change(); });
  QObject::connect(v_, &QScrollBar::valueChanged, this, [this] { VScrollBar_Change(); });
  QObject::connect(v_, &QScrollBar::sliderMoved, this, [this] { VScrollBar_Change(); });
}

void PercentScrollArea::setWidget(QWidget* surface, bool fillViewport) {
  if (surface_) surface_->removeEventFilter(this);
  surface_ = surface;
  fill_ = fillViewport;
  if (!surface) return;
  surface->setParent(viewport_);
  surface->installEventFilter(this);
  surface->show();
  layOut();
}

void PercentScrollArea::HScrollBar_Change() {
  if (!surface_) return;
  // The part that does not fit beside the vertical bar; none: at the left edge.
  const double hidden = std::max(0, surface_->width() - width() + v_->width());
  const int left = -static_cast<int>(std::lround(hidden * h_->value() / 100.0));
  surface_->move(left, surface_->y());
}

void PercentScrollArea::VScrollBar_Change() {
  if (!surface_) return;
  const double hidden = std::max(0, surface_->height() - height() + h_->height());
  const int top = -static_cast<int>(std::lround(hidden * v_->value() / 100.0));
  surface_->move(surface_->x(), top);
}

void PercentScrollArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

bool PercentScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == surface_ && event->type() == QEvent::Resize) layOut();
  return QWidget::eventFilter(watched, event);
}

void PercentScrollArea::layOut() {
  const int bar = h_->sizeHint().height(), side = v_->sizeHint().width();
  h_->setGeometry(0, std::max(0, height() - bar), std::max(0, width() - side), bar);
  v_->setGeometry(std::max(0, width() - side), 0, side, std::max(0, height() - bar));
  viewport_->setGeometry(0, 0, std::max(0, width() - side), std::max(0, height() - bar));
  if (surface_ && fill_) {
    // The surface's own extent is its minimum size; the room left beside it is the surface's too.
    const QSize size = surface_->minimumSize().expandedTo(viewport_->size());
    if (surface_->size() != size) surface_->resize(size);
  }
  if (surface_) {
    h_->setEnabled(surface_->width() > viewport_->width());
    v_->setEnabled(surface_->height() > viewport_->height());
  }
  HScrollBar_Change();
  VScrollBar_Change();
}

}  // namespace ui
