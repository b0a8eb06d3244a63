// A person's press of a window's button: the click goes to the button
// itself, so that a button the window hid or disabled behaves as it does on
// screen, and the window's own wiring from the button to its command runs.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>

#include "ui/controls.h"
#include "ui/form.h"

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

}  // namespace testui
