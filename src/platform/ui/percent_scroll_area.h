// ui::PercentScrollArea: a surface larger than its window seen through it,
// with a horizontal scroll bar along the bottom and a vertical one along the
// right. Each bar runs from 0 to 100: the percentage of the hidden extent
// scrolled past, so at 100 the surface's far edge meets the other bar. An
// arrow or a click in the trough moves by 1, and the surface follows the
// scroll box while it is dragged.
#pragma once

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace ui {

class PercentScrollArea : public QWidget {
 public:
  explicit PercentScrollArea(QWidget* parent = nullptr);

  // The surface shown, at its own size, or (with `fillViewport`) at its
  // minimum size made as large as the room between the bars, so that no
  // part of the window beside a small surface is anything but the surface.
  void setWidget(QWidget* surface, bool fillViewport = false);
  QWidget* widget() const { return surface_; }
  QWidget* viewport() const { return viewport_; }
  QScrollBar* horizontalScrollBar() const { return h_; }
  QScrollBar* verticalScrollBar() const { return v_; }

  // Places the surface by the two bars' values.
  void HScrollBar_Change();
  void VScrollBar_Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut();

  QWidget* viewport_;
  QScrollBar* h_;
  QScrollBar* v_;
  QPointer<QWidget> surface_;
  bool fill_ = false;
};

}  // namespace ui
