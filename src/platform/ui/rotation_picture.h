// The pulse interface module's rotation position: a dial of 40 positions
// with its outline, a centre mark, four tick marks and the needle. The
// module panel of the tree and the module's diagnostic window draw this one
// dial.
#pragma once

#include <QLineF>
#include <QSizeF>
#include <QWidget>
#include <functional>

namespace ui {

// The needle in an area of `size`, `margin` short of its edge: from the
// centre to position `position` of 40 (0 up, turning clockwise by 9 degrees;
// a position above 39 is drawn as 39).
QLineF rotationNeedle(int position, QSizeF size, double margin);

class RotationPicture : public QWidget {
 public:
  using QWidget::QWidget;
  void setPosition(int position);
  int position() const { return position_; }
  // The needle as it is drawn: 10 pixels short of the dial's edge.
  QLineF needle() const;
  // Runs on a double click of the dial.
  std::function<void()> DblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int position_ = 0;
};

}  // namespace ui
