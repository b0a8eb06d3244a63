// The program's mouse pointer on Qt's override cursor and window cursors.
#include "ui/mouse_pointer.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace ui {

namespace {
MousePointer& screenPointer() {
  static MousePointer p = MousePointer::Default;
  return p;
}
}  // namespace

void setScreenMousePointer(MousePointer pointer) {
  if (pointer == screenPointer()) return;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    if (screenPointer() != MousePointer::Default) QApplication::restoreOverrideCursor();
    if (pointer != MousePointer::Default) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  screenPointer() = pointer;
}

MousePointer screenMousePointer() { return screenPointer(); }

namespace {
struct PointerShape {
  MousePointer pointer;
  Qt::CursorShape shape;
};
constexpr PointerShape kShapes[] = {
    {MousePointer::Cross, Qt::CrossCursor},        {MousePointer::SizeNESW, Qt::SizeBDiagCursor},
    {MousePointer::SizeNS, Qt::SizeVerCursor},     {MousePointer::SizeNWSE, Qt::SizeFDiagCursor},
    {MousePointer::SizeWE, Qt::SizeHorCursor},     {MousePointer::Hourglass, Qt::WaitCursor},
    {MousePointer::NoDrop, Qt::ForbiddenCursor},
};
}  // namespace

void setMousePointer(QWidget& window, MousePointer pointer) {
  // The arrow over a window whose form shows the wait pointer.
  if (pointer == MousePointer::Arrow) {
    window.setCursor(Qt::ArrowCursor);
    return;
  }
  for (const PointerShape& s : kShapes) {
    if (s.pointer == pointer) {
      window.setCursor(s.shape);
      return;
    }
  }
  window.unsetCursor();
}

MousePointer mousePointer(const QWidget& window) {
  if (!window.testAttribute(Qt::WA_SetCursor)) return MousePointer::Default;
  for (const PointerShape& s : kShapes)
    if (window.cursor().shape() == s.shape) return s.pointer;
  return MousePointer::Default;
}

WaitPointer::WaitPointer() : before_(screenMousePointer()) { setScreenMousePointer(MousePointer::Hourglass); }
WaitPointer::~WaitPointer() { setScreenMousePointer(before_); }

}  // namespace ui
