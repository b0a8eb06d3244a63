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

void setMousePointer(QWidget& window, MousePointer pointer) {
  if (pointer == MousePointer::Hourglass)
    window.setCursor(Qt::WaitCursor);
  else
    window.unsetCursor();
}

MousePointer mousePointer(const QWidget& window) {
  return window.testAttribute(Qt::WA_SetCursor) && window.cursor().shape() == Qt::WaitCursor ? MousePointer::Hourglass
                                                                                              : MousePointer::Default;
}

WaitPointer::WaitPointer() : before_(screenMousePointer()) { setScreenMousePointer(MousePointer::Hourglass); }
WaitPointer::~WaitPointer() { setScreenMousePointer(before_); }

}  // namespace ui
