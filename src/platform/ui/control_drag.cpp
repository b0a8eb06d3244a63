// The in-window drag of a control's outline.
#include "ui/control_drag.h"

#include <QFrame>
#include <algorithm>

namespace ui {

ControlDrag::~ControlDrag() { end(); }

void ControlDrag::begin(QWidget* root, QWidget* surface, QWidget* grabber, const QRect& outline, const QPoint& grab,
                        const QString& tag) {
  end();
  root_ = root;
  surface_ = surface ? surface : root;
  grabber_ = grabber;
  grab_ = grab;
  tag_ = tag;
  active_ = true;
  auto* frame = new QFrame(surface_);
  frame->setObjectName(QStringLiteral("imDragDrop"));
  frame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  frame->setAttribute(Qt::WA_StyledBackground, true);
  frame->setStyleSheet(QStringLiteral("background: transparent; border: 1px dotted black;"));
  frame->setGeometry(outline.x(), outline.y(), std::max(1, outline.width()), std::max(1, outline.height()));
  frame->show();
  frame->raise();
  frame_ = frame;
  setPointer(MousePointer::Default);
}

QRect ControlDrag::outline() const { return frame_ ? frame_->geometry() : QRect(); }

namespace {

// The front-most control under a point of `w` (its own coordinates):
// later children lie in front, hidden ones and those that let the mouse
// through are passed over, and each control clips what it holds.
QWidget* frontControlAt(QWidget* w, const QPoint& at) {
  const QObjectList& children = w->children();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* child = qobject_cast<QWidget*>(*it);
    if (!child || child->isWindow() || child->isHidden() || child->testAttribute(Qt::WA_TransparentForMouseEvents))
      continue;
    if (child->geometry().contains(at)) return frontControlAt(child, at - child->pos());
  }
  return w;
}

}  // namespace

QWidget* ControlDrag::controlAt(const QPointF& global) const {
  if (!root_) return nullptr;
  const QPoint at = root_->mapFromGlobal(global).toPoint();
  if (!root_->rect().contains(at)) return nullptr;
  return frontControlAt(root_, at);
}

void ControlDrag::moveTo(const QPointF& global) {
  if (!active_) return;
  if (frame_ && surface_) frame_->move(surface_->mapFromGlobal(global).toPoint() - grab_);
  QWidget* now = controlAt(global);
  if (now != over_) {
    QWidget* left = over_;
    over_ = now;
    if (left && dragOver) dragOver(left, Leave);
    if (now && dragOver) dragOver(now, Enter);
  } else if (now && dragOver) {
    dragOver(now, Over);
  }
}

QWidget* ControlDrag::finish(const QPointF& global) {
  if (!active_) return nullptr;
  QWidget* target = controlAt(global);
  // A window not laid out on screen yet still takes a release over the
  // control that was pressed.
  if (!target && grabber_ && grabber_->rect().contains(grabber_->mapFromGlobal(global).toPoint())) target = grabber_;
  end();
  return target;
}

void ControlDrag::cancel() { end(); }

void ControlDrag::setPointer(MousePointer pointer) {
  pointer_ = pointer;
  if (grabber_) setMousePointer(*grabber_, pointer);
}

void ControlDrag::end() {
  if (!active_) return;
  active_ = false;
  delete frame_.data();
  frame_.clear();
  over_.clear();
  if (grabber_) setMousePointer(*grabber_, MousePointer::Default);
  grabber_.clear();
  pointer_ = MousePointer::Default;
}

}  // namespace ui
