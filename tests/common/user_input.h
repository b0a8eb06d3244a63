// The keyboard and the mouse as a person uses them on a window of the
// program: characters typed into the widget with the focus, a key with
// modifiers (an access key such as Alt+A) sent as the keyboard sends it, so
// that the window's shortcuts take it before the widget does, and a click
// that moves the focus to what it clicks first. The window is made the
// active one first: a window's access keys work only there.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QThread>
#include <QWidget>

namespace userinput {

inline void activate(QWidget* window) {
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QCoreApplication::processEvents();
}

inline void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &up);
}

// Types `text` into `w` character by character.
inline void type(QWidget* w, const QString& text) {
  for (const QChar c : text) press(w, c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
}

// An access key (Alt and a letter): a button's shortcut animates its click,
// which lands a moment later; the events are run until it has.
inline void accessKey(QWidget* w, Qt::Key key) {
  press(w, key, Qt::AltModifier);
  for (int i = 0; i < 40; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  QCoreApplication::processEvents();
}

// A left click as the mouse makes it: a widget that takes the focus by
// clicking gets it first (the box it leaves checks its text then), then the
// press and the release.
inline void click(QWidget* w) {
  if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
  const QPointF at = QPointF(w->rect().center());
  QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
  QCoreApplication::processEvents();
}

}  // namespace userinput
