// The mouse pointer as the program's code sets it: the hourglass while a
// long operation runs, on the whole screen (the main window) or on one form.
#pragma once

#include <QtGlobal>

class QWidget;

namespace ui {

enum class MousePointer {
  Default = 0,
  Arrow = 1,
  Cross = 2,
  SizeNESW = 6,
  SizeNS = 7,
  SizeNWSE = 8,
  SizeWE = 9,
  Hourglass = 11,
  NoDrop = 12,
};

// The pointer over every window of the program.
void setScreenMousePointer(MousePointer pointer);
MousePointer screenMousePointer();

// The pointer over one window.
void setMousePointer(QWidget& window, MousePointer pointer);
MousePointer mousePointer(const QWidget& window);

// Shows the hourglass on the whole screen for its lifetime, then the pointer shown before.
class WaitPointer {
 public:
  WaitPointer();
  ~WaitPointer();
  Q_DISABLE_COPY(WaitPointer)

 private:
  MousePointer before_;
};

}  // namespace ui
