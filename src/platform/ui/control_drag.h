// ui::ControlDrag: a control dragged inside one window, as page designers
// drag: the press that begins it keeps the mouse, a dotted outline of the
// control follows the pointer with the grab point under it, each move tells
// which control lies under the pointer (entered, left or moved over), and
// the release names the control the outline was dropped on. Nothing leaves
// the window: the desktop's drag and drop is not involved.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/mouse_pointer.h"

namespace ui {

class ControlDrag {
 public:
  enum State : int { Enter = 0, Leave = 1, Over = 2 };

  ControlDrag() = default;
  ~ControlDrag();
  Q_DISABLE_COPY(ControlDrag)

  // Begins a drag inside `root`: the outline (`outline`, pixels in
  // `surface`) is shown on `surface`, and `grab` (pixels in the outline) is
  // the point that stays under the pointer. `grabber` is the control that
  // keeps the mouse meanwhile (it shows the drag's pointer); `tag` says what
  // is dragged.
  void begin(QWidget* root, QWidget* surface, QWidget* grabber, const QRect& outline, const QPoint& grab,
             const QString& tag);
  bool active() const { return active_; }
  const QString& tag() const { return tag_; }
  // The outline as it stands, in pixels of its surface (empty when none).
  QRect outline() const;

  // The control under a point of the screen, null outside the window; the
  // outline and controls that let the mouse through are never found.
  QWidget* controlAt(const QPointF& global) const;

  // The pointer moved: the outline follows, and `dragOver` hears of the
  // control left and the control entered, or of the move over the same one.
  void moveTo(const QPointF& global);
  // Ends the drag where the pointer is: the control under it (null outside
  // the window). The pointer shown returns to the default.
  QWidget* finish(const QPointF& global);
  // Ends the drag with no drop.
  void cancel();

  // The pointer the drag shows (the no-drop pointer over a refusing control).
  void setPointer(MousePointer pointer);
  MousePointer pointer() const { return pointer_; }

  std::function<void(QWidget* target, int state)> dragOver;

 private:
  void end();

  bool active_ = false;
  QString tag_;
  QPointer<QWidget> root_, surface_, grabber_, over_;
  QPointer<QWidget> frame_;
  QPoint grab_;
  MousePointer pointer_ = MousePointer::Default;
};

}  // namespace ui
