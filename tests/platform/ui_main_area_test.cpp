// The open-window list under a Window menu: each opening lists the visible
// children of the area once, numbered, the active one checked, and choosing
// one brings it to the front.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "common/main_area_window.h"
#include "ui/main_area.h"

namespace {

QStringList listed(QMenu& menu) {
  QStringList texts;
  for (QAction* a : menu.actions())
    if (a->property("windowList").toBool() && !a->isSeparator())
      texts << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
  return texts;
}

TEST(OpenWindowList, ListsTheVisibleChildrenOnceAndBringsTheChosenOneForward) {
  const testui::MainAreaWindow main;
  QMdiArea* area = main.area;
  QMdiSubWindow* first = area->addSubWindow(new QLabel(QStringLiteral("one")));
  first->setWindowTitle(QStringLiteral("FST Editor"));
  first->show();
  QMdiSubWindow* second = area->addSubWindow(new QLabel(QStringLiteral("two")));
  second->setWindowTitle(QStringLiteral("Monitor FST1 - Pump Ctrl"));
  second->show();
  QMdiSubWindow* hidden = area->addSubWindow(new QLabel(QStringLiteral("three")));
  hidden->setWindowTitle(QStringLiteral("Hidden"));
  area->setActiveSubWindow(second);

  for (QMdiArea* given : {area, static_cast<QMdiArea*>(nullptr)}) {
    QMenu menu;
    menu.addAction(QStringLiteral("&Cascade"));
    menu.addAction(QStringLiteral("&Tile"));
    ui::listOpenWindows(&menu, given);
    for (int opening = 0; opening < 2; ++opening) {
      emit menu.aboutToShow();
      EXPECT_EQ(listed(menu), (QStringList{QStringLiteral("&1 FST Editor"), QStringLiteral("&2 Monitor FST1 - Pump Ctrl *")}));
      EXPECT_EQ(menu.actions().size(), 5);  // the two items, a separator and the two windows
    }
    for (QAction* a : menu.actions())
      if (a->text() == QLatin1String("&1 FST Editor")) a->trigger();
    EXPECT_EQ(area->activeSubWindow(), first);
    area->setActiveSubWindow(second);
  }
}

TEST(OpenWindowList, AMenuWithoutAnAreaListsNothing) {
  QMenu menu;
  menu.addAction(QStringLiteral("&Cascade"));
  ui::listOpenWindows(&menu);
  emit menu.aboutToShow();
  EXPECT_EQ(menu.actions().size(), 1);
}

}  // namespace
