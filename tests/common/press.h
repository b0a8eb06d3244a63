// A person's press of a window's button or choice of a menu's item: the
// click goes to the button or item itself, so that one the window hid or
// disabled behaves as it does on screen, and the window's own wiring from
// it to its command runs.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/menu.h"

namespace testui {

// Presses button `index` of the control array `name` ("cmdButton") of the
// form. A disabled button takes no press, as on screen; a button the person
// cannot see fails the case, since nobody could press it.
inline void press(ui::Form& form, int index, const QString& name = QStringLiteral("cmdButton")) {
  auto& button = form.control<ui::CommandButton>(name, index);
  QPushButton* b = button.pushButton();
  if (!b->isVisibleTo(&form)) {
    ADD_FAILURE() << form.Name().toStdString() << ": " << name.toStdString() << '(' << index
                  << ") is not shown, nobody can press it";
    return;
  }
  b->click();
}

// Clicks option `index` of the control array `name` ("OptionButton") of the
// form, as a person does: a disabled option takes no click; one the person
// cannot see fails the case.
inline void pick(ui::Form& form, int index, const QString& name = QStringLiteral("OptionButton")) {
  auto& option = form.control<ui::OptionButton>(name, index);
  QRadioButton* b = option.radioButton();
  if (!b->isVisibleTo(&form)) {
    ADD_FAILURE() << form.Name().toStdString() << ": " << name.toStdString() << '(' << index
                  << ") is not shown, nobody can click it";
    return;
  }
  b->click();
}

// Chooses item `index` of the menu as a person does: a disabled item takes
// no click, as on screen; an item the menu does not show fails the case.
inline void choose(ui::Menu& menu, int index) {
  ui::MenuItem* item = menu.findItem(index);
  if (!item || !item->Visible()) {
    ADD_FAILURE() << menu.Name().toStdString() << ": item " << index << " is not shown, nobody can choose it";
    return;
  }
  item->action()->trigger();
}

// Clicks the cell at `row`, `col` of the grid with the mouse, as a person
// does: the grid's own click wiring runs with the row the mouse is on.
inline void clickCell(ui::Grid& grid, int row, int col = 1) {
  QTableWidget* table = grid.tableWidget();
  table->scrollTo(table->model()->index(row, col));
  const QPoint at = table->visualRect(table->model()->index(row, col)).center();
  const QPoint global = table->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &release);
  QCoreApplication::processEvents();
}

}  // namespace testui
