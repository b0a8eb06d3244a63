// Showing a window as a child of the main window's area.
#pragma once

#include <QPointer>
#include <functional>

class QMdiArea;
class QMenu;
class QWidget;

namespace ui {

// True when `window` (a form, a child of the main window's area, or a
// top-level window) is activated anew and its activation steps are due;
// false while its activation comes back to it because a box, a question, a
// picker or a dialog of the program that stood over it went away: its
// controls and their focus stay as the person left them.
bool activationDue(QWidget* window);

// The main window's area of child windows, or null while none runs.
QMdiArea* mainArea();

// Puts `window` into the main window's area as an active child that closes
// with it; `activated` runs each time the person brings that child to the
// front. False when no main window runs (the caller shows the window itself).
bool showInMainArea(QWidget* window, std::function<void()> activated);
// A child window's frame closes it as the person's close (its close box,
// its system menu, Ctrl+F4) unless code closes the frame inside a
// ClosingFromCode: the main window ending, a command closing the active child.
class ClosingFromCode {
 public:
  ClosingFromCode();
  ~ClosingFromCode();
  Q_DISABLE_COPY(ClosingFromCode)
};
// True (once) when the close `window` is getting came from its frame as the person's.
bool takeCloseFromFrame(QWidget* window);

// Brings a window shown by showInMainArea (or on its own) to the front,
// restored when minimized, and active.
void bringToFront(QWidget* window);
// Lists the open child windows of `area` (the main window's area when null)
// below the items of `menu` each time it opens: a separator, then "&1 " and
// the caption of each visible child, the active one checked; choosing one
// brings it to the front.
void listOpenWindows(QMenu* menu, QMdiArea* area = nullptr);

// Loads `form` and then shows it as a child of the main window (on its own when
// no main window runs), its member `onFront` running each time it comes to the
// front. Loaded first because Show would load it but the main area does not:
// a form never loaded would not count as open and would close without its
// unload. False when the form went away while it loaded.
template <class F>
bool loadInMainArea(F* form, void (F::*onFront)()) {
  QPointer<F> self(form);
  form->Load();
  if (!self) return false;
  if (!showInMainArea(form, [self, onFront] {
        if (self) (self.data()->*onFront)();
      }))
    form->Show();
  return true;
}

}  // namespace ui
