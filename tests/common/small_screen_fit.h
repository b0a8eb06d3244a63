// The check of a window on a small screen: at the room a 1000x700 screen
// leaves a window beside its title bar and border, the window takes that
// size (its layout shrinks, or its wide areas scroll), shows the buttons a
// person needs whole and lays out its controls without fault.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <initializer_list>

#include "common/layout_check.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace testui {

inline void expectFitsSmallScreen(ui::Form& f, std::initializer_list<ui::Control*> buttons) {
  const QSize room(1000 - 8, 700 - 28);
  f.resize(room);
  QCoreApplication::processEvents();
  EXPECT_LE(f.width(), room.width()) << f.Name().toStdString() << " holds its width at " << f.width();
  EXPECT_LE(f.height(), room.height()) << f.Name().toStdString() << " holds its height at " << f.height();
  for (ui::Control* b : buttons) {
    QWidget* w = b->widget();
    EXPECT_TRUE(w->isVisibleTo(&f)) << w->objectName().toStdString();
    const QRect at(w->mapTo(&f, QPoint(0, 0)), w->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(at)) << w->objectName().toStdString() << " lies outside the screen";
  }
  EXPECT_EQ(layoutFaults(f).join(QStringLiteral(" | ")).toStdString(), std::string()) << f.Name().toStdString();
}

}  // namespace testui
