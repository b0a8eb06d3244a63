// The layered picture pieces: stretched pictures, outline shapes and the tool-tip box.
#include "ui/picture_layer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/control.h"

namespace ui {

namespace {

int buttonOf(const QMouseEvent* event) {
  const Qt::MouseButtons b = event->buttons() | event->button();
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

StretchedPicture::StretchedPicture(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

void StretchedPicture::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void StretchedPicture::setBackground(std::optional<QColor> colour) {
  background_ = colour;
  update();
}

void StretchedPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (background_) p.fillRect(rect(), *background_);
  if (!picture_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
  }
}

void StretchedPicture::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  if (MouseDown) MouseDown(buttonOf(event), event->pos().x(), event->pos().y());
}

void StretchedPicture::mouseMoveEvent(QMouseEvent* event) {
  const int button = (event->buttons() & Qt::LeftButton) ? 1 : 0;
  if (MouseMove) MouseMove(button, event->pos().x(), event->pos().y());
}

void StretchedPicture::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
  pressed_ = false;
  if (MouseUp) MouseUp(buttonOf(event), event->pos().x(), event->pos().y());
  if (click && Click) Click();
}

OutlineShape::OutlineShape(QColor colour, int width, QWidget* parent)
    : QWidget(parent), colour_(colour), width_(width) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void OutlineShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(colour_, width_));
  p.setBrush(Qt::NoBrush);
  const int half = width_ / 2;
  p.drawRect(rect().adjusted(half, half, -half - (width_ % 2 ? 0 : 1), -half - (width_ % 2 ? 0 : 1)));
}

ToolTipBox::ToolTipBox(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setPalette(QToolTip::palette());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  label_ = new QLabel(this);
  label_->setPalette(QToolTip::palette());
  label_->move(twipsToPixels(50), twipsToPixels(35));
  hide();
}

QString ToolTipBox::text() const { return label_->text(); }

void ToolTipBox::ShowText(const QString& text, QPoint at) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  label_->setText(text);
  label_->adjustSize();
  // The label's margins on both sides, and one pixel for the frame.
  resize(2 * label_->x() + label_->width() + 1, 2 * label_->y() + label_->height() + 1);
  move(at);
  show();
  raise();
}

}  // namespace ui
