// Pieces of a picture drawn in layers, as a device picture is: a box that
// paints its picture stretched over itself (or, without one, its background
// colour or nothing at all, as a transparent hot spot does) and reports the
// mouse; an outline shape over other boxes that lets the mouse through (a
// highlight or a selection mark); and a tool-tip box of the system's
// tool-tip colours that fits its text.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace ui {

class StretchedPicture : public QWidget {
 public:
  explicit StretchedPicture(QWidget* parent = nullptr);
  QImage Picture() const { return picture_; }
  void setPicture(const QImage& picture);
  // Filled with this colour where no picture is painted; none: transparent.
  void setBackground(std::optional<QColor> colour);
  // The text the box's tool tip shows (the system's Tag).
  QString Tag;
  // Mouse events in the box's own pixels: button (1 left), x, y.
  std::function<void(int button, int x, int y)> MouseDown, MouseMove, MouseUp;
  std::function<void()> Click;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  std::optional<QColor> background_;
  bool pressed_ = false;
};

// A rectangle's outline, drawn over what lies under it; the mouse passes through.
class OutlineShape : public QWidget {
 public:
  OutlineShape(QColor colour, int width, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  int width_;
};

// The tool-tip box: its label sits 50 twips from the left and 35 from the
// top, and the box is as large as the text with those margins on both sides.
class ToolTipBox : public QFrame {
 public:
  explicit ToolTipBox(QWidget* parent = nullptr);
  // Shows `text` with the box's top left at `at` (in its parent's pixels); hides the box for an empty text.
  void ShowText(const QString& text, QPoint at);
  QString text() const;

 private:
  QLabel* label_;
};

}  // namespace ui
