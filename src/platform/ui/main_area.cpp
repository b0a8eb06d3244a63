#include "ui/main_area.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

QMdiArea* mainArea() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w))
      if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
  return nullptr;
}

bool showInMainArea(QWidget* window, std::function<void()> activated) {
  QMdiArea* area = mainArea();
  if (!area) return false;
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
  QPointer<QWidget> self(window);
  QObject::connect(area, &QMdiArea::subWindowActivated, window,
                   [self, sub, activated = std::move(activated)](QMdiSubWindow* active) {
                     if (self && active == sub && activated) activated();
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

}  // namespace ui
