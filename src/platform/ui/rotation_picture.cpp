// The rotation dial: the needle's geometry and the dial's drawing.
#include "ui/rotation_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

QLineF rotationNeedle(int position, QSizeF size, double margin) {
  // 40 positions of 9 degrees; the device's own figure for pi is kept so the needle lies where it always did.
  const int p = std::clamp(position, 0, 39);
  const double w = size.width() / 2;
  const double h = size.height() / 2;
  const double r = w - margin;
  const double angle = (9.0 * p + 270.0) * 3.141 / 180.0;
  return QLineF(w, h, w + r * std::cos(angle), h + r * std::sin(angle));
}

void RotationPicture::setPosition(int position) {
  position_ = position;
  update();
}

QLineF RotationPicture::needle() const { return rotationNeedle(position_, QSizeF(size()), 10); }

void RotationPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size()));
  const QPointF centre = area.center();
  // The outline a little inside the edge, the tick marks on it at the four quarters.
  painter.setPen(QPen(palette().color(QPalette::Mid), 1));
  painter.drawEllipse(area.adjusted(4, 4, -4, -4));
  const double tick = std::max(3.0, area.width() / 12);
  painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), tick));
  painter.drawLine(QPointF(centre.x(), area.height()), QPointF(centre.x(), area.height() - tick));
  painter.drawLine(QPointF(0, centre.y()), QPointF(tick, centre.y()));
  painter.drawLine(QPointF(area.width(), centre.y()), QPointF(area.width() - tick, centre.y()));
  painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
  painter.drawLine(needle());
  painter.setBrush(palette().color(QPalette::WindowText));
  painter.drawEllipse(centre, 2.5, 2.5);
}

void RotationPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  if (DblClick) DblClick();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace ui
