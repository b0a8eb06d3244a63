// The splitter bar a window's two areas share.
#include "ui/splitter_bar.h"

#include <QMouseEvent>

namespace ui {

// Reports a left-button drag as the distance from the press, measured in global coordinates so
// that the bar moving under the pointer does not distort it; mouse tracking delivers the
// button-free moves behind hovered.
SplitterBar::SplitterBar(QWidget* parent, int pixels) : QWidget(parent) {
  setObjectName(QStringLiteral("Splitter"));
  setFixedWidth(pixels);
  setCursor(Qt::SplitHCursor);
  setMouseTracking(true);
}

void SplitterBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  startX_ = e->globalPosition().x();
  if (pressed) pressed();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) {
    if (hovered) hovered();
    return;
  }
  if (dragged) dragged(static_cast<int>(e->globalPosition().x() - startX_));
}

}  // namespace ui
