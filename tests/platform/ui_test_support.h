// Helpers for the form and control tests: a fixture that unloads and deletes
// the forms a test made, and the user's keys, clicks and close box as events
// sent to the real widgets.
#pragma once

#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <memory>
#include <vector>

namespace uitest {

// Deletes the objects whose deletion was left to the event loop (unloaded forms).
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { messages = ui::installScriptedInteraction(); }

  void TearDown() override {
    for (auto& f : forms_) {
      if (!f) continue;
      f->Form_QueryUnload = nullptr;
      f->Form_Unload = nullptr;
      f->Unload();
    }
    flushDeletes();
    ui::installScriptedInteraction();
  }

  // A new form, unloaded and deleted at the end of the test.
  ui::Form* makeForm(const QString& name = QStringLiteral("frmTest")) {
    auto* f = new ui::Form(name);
    forms_.emplace_back(f);
    return f;
  }

  // Shows the form and makes it the active window, so that it takes the focus.
  static void showActive(ui::Form* f) {
    f->Show();
    f->activateWindow();
    QCoreApplication::processEvents();
  }

  std::shared_ptr<ui::ScriptedInteraction> messages;

 private:
  std::vector<ui::FormRef<>> forms_;
};

// A key pressed and released on `w` (its text is the character typed).
inline void pressKey(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Types each character of `text` into `w`.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
    pressKey(w, key, QString(c));
  }
}

// Tab from the focused widget to the next one.
inline void pressTab() { pressKey(QApplication::focusWidget(), Qt::Key_Tab); }

inline void mouseEvent(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A click as the user makes it: a widget that takes the focus by clicking
// gets it first, then the press and the release.
inline void userClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
  mouseEvent(w, QEvent::MouseButtonPress, at, button, button);
  mouseEvent(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

inline void userClick(QWidget* w) { userClick(w, w->rect().center()); }

// The close box of the window: the close arrives as the window system sends it.
inline void closeBox(QWidget* window) {
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

}  // namespace uitest
