// Showing a window as a child of the main window's area.
#pragma once

#include <functional>

class QMdiArea;
class QWidget;

namespace ui {

// The main window's area of child windows, or null while none runs.
QMdiArea* mainArea();

// Puts `window` into the main window's area as an active child that closes
// with it; `activated` runs each time the person brings that child to the
// front. False when no main window runs (the caller shows the window itself).
bool showInMainArea(QWidget* window, std::function<void()> activated);
// Brings a window shown by showInMainArea (or on its own) to the front,
// restored when minimized, and active.
void bringToFront(QWidget* window);

}  // namespace ui
