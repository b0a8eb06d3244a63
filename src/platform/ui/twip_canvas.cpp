// The twip canvas and its painted pieces.
#include "ui/twip_canvas.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "ui/control.h"

namespace ui {

// Sizes given in twips become pixel geometry here, and the painting is plain QPainter work on the
// widgets' own state. Each setter stores its value and calls update(), so the drawing happens
// later in paintEvent. Positions are converted once, when a child is placed or a line is set. A
// line's box depends on the border width, so setBorder belongs before setLineTwips.
TwipCanvas::TwipCanvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setAttribute(Qt::WA_StyledBackground, true);
}

void TwipCanvas::setGeometryTwips(QWidget* child, int left, int top, int width, int height) {
  // Negative sizes become 0, while negative positions are kept.
  child->setGeometry(twipsToPixels(left), twipsToPixels(top), std::max(0, twipsToPixels(width)),
                     std::max(0, twipsToPixels(height)));
}

void TwipCanvas::place(QWidget* child, QWidget* container, int left, int top, int width, int height) {
  QWidget* into = container ? container : this;
  // setParent hides a widget, so it runs only when the container really changes, and show() must
  // follow it.
  if (child->parentWidget() != into) child->setParent(into);
  setGeometryTwips(child, left, top, width, height);
  child->show();
  child->raise();
}

void TwipCanvas::setBackgroundPicture(const QImage& picture) {
  background_ = picture;
  update();
}

void TwipCanvas::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (background_.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), background_);
}

TwipShape::TwipShape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_TranslucentBackground, true);
  // A painted piece: a click on it reaches the control beneath, whose owner
  // finds the piece by its own hit test.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TwipShape::setBorder(const QColor& colour, int widthPixels) {
  border_ = colour;
  width_ = std::max(1, widthPixels);
  update();
}

void TwipShape::setFill(const QColor& colour) {
  fill_ = colour;
  opaque_ = true;
  update();
}

void TwipShape::setTransparent() {
  opaque_ = false;
  update();
}

void TwipShape::setLineTwips(int x1, int y1, int x2, int y2) {
  // The pad leaves room for the pen on every side. With width 3 and pixel x from 20 to 50, the
  // widget starts at 17, is 37 wide, and the line runs from 3 to 33 inside it.
  const int pad = width_;
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int px = twipsToPixels(left) - pad, py = twipsToPixels(top) - pad;
  from_ = QPoint(twipsToPixels(x1) - px, twipsToPixels(y1) - py);
  to_ = QPoint(twipsToPixels(x2) - px, twipsToPixels(y2) - py);
  setGeometry(px, py, std::abs(twipsToPixels(x2) - twipsToPixels(x1)) + 2 * pad + 1,
              std::abs(twipsToPixels(y2) - twipsToPixels(y1)) + 2 * pad + 1);
  update();
}

void TwipShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, kind_ != Kind::Rectangle);
  QPen pen(border_, width_);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(opaque_ ? QBrush(fill_) : Qt::NoBrush);
  // The pen straddles the outline, so the box shrinks by half its width to avoid clipping. Width 1
  // in a 100 by 50 widget gives 0.5, 0.5 to 99, 49.
  const QRectF box = QRectF(rect()).adjusted(width_ / 2.0, width_ / 2.0, -width_ / 2.0 - 0.5, -width_ / 2.0 - 0.5);
  switch (kind_) {
    case Kind::Rectangle: p.drawRect(box); break;
    case Kind::Oval: p.drawEllipse(box); break;
    case Kind::Line: p.drawLine(from_, to_); break;
  }
}

TwipImage::TwipImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground, true); }

void TwipImage::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TwipImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(rect(), picture_);
}

QColor colourOfValue(qint32 value) {
  const quint32 bits = static_cast<quint32>(value);
  // The top bit marks a palette index: 0x8000000F gives the button colour. Without it the low byte
  // is red, so 0x00336699 has red 0x99, green 0x66 and blue 0x33.
  if (bits & 0x80000000u) {
    const QPalette pal = QApplication::palette();
    switch (bits & 0xFFu) {
      case 5: return pal.color(QPalette::Base);            // window background
      case 8: return pal.color(QPalette::WindowText);      // window text
      case 15: return pal.color(QPalette::Button);         // button face
      case 18: return pal.color(QPalette::ButtonText);     // button text
      case 13: return pal.color(QPalette::Highlight);      // highlight
      case 14: return pal.color(QPalette::HighlightedText);
      default: return pal.color(QPalette::WindowText);
    }
  }
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF), static_cast<int>((bits >> 16) & 0xFF));
}

}  // namespace ui
