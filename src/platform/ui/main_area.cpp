/*
 * Hosts windows as children of the main window's QMdiArea, looked up afresh among the top-level
 * widgets rather than stored. showInMainArea wraps a window in a frame, ties their lifetimes
 * together and reports when the child becomes active. A filter on the frame marks the child when a
 * close arrives outside any ClosingFromCode, and takeCloseFromFrame reads and clears that mark.
 * listOpenWindows rebuilds its menu entries at each opening and brings the chosen child forward
 * through bringToFront.
 */
#include "ui/main_area.h"

#include <QApplication>
#include <QMainWindow>
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QEvent>
#include <QMdiSubWindow>
#include <QVariant>
#include <QPointer>

namespace ui {

QMdiArea* mainArea() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w))
      if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
  return nullptr;
}

namespace {

// A count rather than a flag, so ClosingFromCode objects can nest: when an inner one ends, 2 drops
// to 1 and closes still count as code's.
int gCodeCloses = 0;
constexpr const char* kCloseFromFrame = "vantrelCloseFromFrame";

// Marks the child of a frame the person closes: the frame passes its close
// on to the child as a close of its own, which would look like code's.
class FrameCloseWatch : public QObject {
 public:
  explicit FrameCloseWatch(QMdiSubWindow* sub) : QObject(sub) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && gCodeCloses == 0)
      if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->widget())
        sub->widget()->setProperty(kCloseFromFrame, true);
    // The event goes on to the frame; the mark is already set when the frame closes its child.
    return false;
  }
};

}  // namespace

ClosingFromCode::ClosingFromCode() { ++gCodeCloses; }
ClosingFromCode::~ClosingFromCode() { --gCodeCloses; }

bool takeCloseFromFrame(QWidget* window) {
  if (!window || !window->property(kCloseFromFrame).toBool()) return false;
  // An invalid QVariant removes the property, so a later close is not taken for this one.
  window->setProperty(kCloseFromFrame, QVariant());
  return true;
}

bool showInMainArea(QWidget* window, std::function<void()> activated) {
  QMdiArea* area = mainArea();
  if (!area) return false;
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->installEventFilter(new FrameCloseWatch(sub));
  // With WA_DeleteOnClose set, this keeps no empty frame behind when the window is destroyed
  // first.
  QObject::connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
  QPointer<QWidget> self(window);
  // The signal comes for every child of the area, and with null when none is active, hence the
  // comparison with `sub`.
  QObject::connect(area, &QMdiArea::subWindowActivated, window,
                   [self, sub, activated = std::move(activated)](QMdiSubWindow* active) {
                     if (self && active == sub && activated && activationDue(self)) activated();
                   });
  sub->show();
  area->setActiveSubWindow(sub);
  return true;
}

void bringToFront(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
    sub->show();
    if (sub->isMinimized()) sub->showNormal();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    return;
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void listOpenWindows(QMenu* menu, QMdiArea* area) {
  QPointer<QMdiArea> fixed(area);
  // Remembered apart from the pointer, which also turns null when a given area is destroyed; the
  // menu must not switch to the main area then.
  const bool anyArea = area == nullptr;
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fixed, anyArea] {
    for (QAction* a : menu->actions())
      if (a->property("windowList").toBool()) {
        menu->removeAction(a);
        a->deleteLater();
      }
    QMdiArea* shown = anyArea ? mainArea() : fixed.data();
    if (!shown) return;
    int number = 0;
    for (QMdiSubWindow* sub : shown->subWindowList()) {
      // Hidden children take no number: of A, hidden B and C, the menu shows 1 for A and 2 for C.
      // The separator comes with the first visible child, so an empty list adds none.
      if (!sub->isVisible()) continue;
      if (number == 0) menu->addSeparator()->setProperty("windowList", true);
      ++number;
      QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
      a->setProperty("windowList", true);
      a->setCheckable(true);
      a->setChecked(sub == shown->activeSubWindow());
      QPointer<QMdiSubWindow> target(sub);
      QObject::connect(a, &QAction::triggered, menu, [target] {
        if (target) bringToFront(target->widget() ? target->widget() : target.data());
      });
    }
  });
}

}  // namespace ui
