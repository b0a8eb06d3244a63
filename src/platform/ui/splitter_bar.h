// ui::SplitterBar: a narrow upright bar between two areas of a window that
// the user drags with the left button to share the width between them. It
// only reports the press and how far the pointer has moved since (in
// pixels); the window clamps and places the areas itself.
#pragma once

#include <QWidget>
#include <functional>

namespace ui {

class SplitterBar : public QWidget {
 public:
  // `pixels`: the bar's width.
  explicit SplitterBar(QWidget* parent, int pixels = 5);

  // The left button went down on the bar.
  std::function<void()> pressed;
  // The pointer moved with the left button held, `dx` pixels from the press.
  std::function<void(int dx)> dragged;
  // The pointer moved over the bar with no button held.
  std::function<void()> hovered;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  double startX_ = 0;
};

}  // namespace ui
