// ui::TwipCanvas: a surface that places its children at positions and sizes
// given in twips, relative to the container that holds them (the canvas, a
// frame, or a page of a tab control), as a page designed by a person rather
// than laid out by Qt layouts. A child placed later lies above those placed
// before it in the same container. Besides ordinary controls it shows the
// painted pieces of such pages: rectangles, ovals and lines (TwipShape) and
// pictures stretched to their box (TwipImage), and a background picture of
// its own drawn at its natural size from the top left corner.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ui {

class TwipCanvas : public QWidget {
 public:
  explicit TwipCanvas(QWidget* parent = nullptr);

  // Puts `child` into `container` (the canvas when null) at left and top,
  // with width and height, all in twips, and brings it to the front there.
  void place(QWidget* child, QWidget* container, int left, int top, int width, int height);
  // Moves a child, in twips, keeping its container.
  static void setGeometryTwips(QWidget* child, int left, int top, int width, int height);

  void setBackgroundPicture(const QImage& picture);
  const QImage& backgroundPicture() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage background_;
};

// A rectangle, an oval or a line, painted. A shape has a border colour and,
// when opaque, a fill; a line runs between two points given relative to the
// widget's own box. Shapes let the mouse through to the control beneath.
class TwipShape : public QWidget {
 public:
  enum class Kind { Rectangle, Oval, Line };
  explicit TwipShape(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  void setBorder(const QColor& colour, int widthPixels = 1);
  QColor borderColour() const { return border_; }
  int borderWidth() const { return width_; }
  // The inside: transparent (the default) or filled with a colour.
  void setFill(const QColor& colour);
  void setTransparent();
  bool opaque() const { return opaque_; }
  QColor fillColour() const { return fill_; }
  // A line's end points, in twips relative to its container; the widget is
  // placed over the box they span (with room for the line's width).
  void setLineTwips(int x1, int y1, int x2, int y2);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  QColor border_ = Qt::black;
  QColor fill_;
  bool opaque_ = false;
  int width_ = 1;
  QPoint from_, to_;
};

// A picture drawn stretched over the whole of its box; none: nothing drawn.
class TwipImage : public QWidget {
 public:
  explicit TwipImage(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The colour of a classic colour value: a system colour (0x80000000 and the
// index) from the application's palette, else the 0x00BBGGRR value.
QColor colourOfValue(qint32 value);

}  // namespace ui
