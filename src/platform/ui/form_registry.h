// The program's loaded windows by name, so that code can ask whether a window
// is open ("frmDirectConnect", compared in upper case) and reach it. A window
// marks itself loaded when it is created and unloaded when it closes; the
// registry holds guarded pointers, so a window destroyed without unmarking
// itself reads as not loaded rather than leaving a dangling entry.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Records `form` as the loaded window of that name (replacing any earlier one).
void markFormLoaded(const QString& name, QWidget* form);
// Forgets the window of that name. With `form` given, only when it is still
// the one recorded, so a closing window cannot unmark its successor.
void markFormUnloaded(const QString& name, const QWidget* form = nullptr);
// True while a window of that name is loaded.
bool isFormLoaded(const QString& name);
// The loaded window of that name, or null.
QWidget* loadedForm(const QString& name);
// Closes the loaded window of that name, if any (its close handling unmarks it).
void unloadForm(const QString& name);

// The loaded window of that name as its own class, or null.
template <class T>
T* loadedFormAs(const QString& name) {
  return dynamic_cast<T*>(loadedForm(name));
}

}  // namespace ui
