// The registry of loaded windows, keyed by upper-cased name.
#include "ui/form_registry.h"

#include <QPointer>
#include <QWidget>
#include <map>

namespace ui {
namespace {

std::map<QString, QPointer<QWidget>>& forms() {
  static std::map<QString, QPointer<QWidget>> f;
  return f;
}

QString key(const QString& name) { return name.toUpper(); }

}  // namespace

void markFormLoaded(const QString& name, QWidget* form) {
  if (form)
    forms()[key(name)] = form;
  else
    forms().erase(key(name));
}

void markFormUnloaded(const QString& name, const QWidget* form) {
  auto& f = forms();
  const auto it = f.find(key(name));
  if (it == f.end()) return;
  if (form && it->second.data() != form && !it->second.isNull()) return;
  f.erase(it);
}

bool isFormLoaded(const QString& name) { return loadedForm(name) != nullptr; }

QWidget* loadedForm(const QString& name) {
  auto& f = forms();
  const auto it = f.find(key(name));
  if (it == f.end()) return nullptr;
  if (it->second.isNull()) {
    f.erase(it);
    return nullptr;
  }
  return it->second.data();
}

void unloadForm(const QString& name) {
  QPointer<QWidget> form = loadedForm(name);
  if (!form) return;
  // A window that accepted its close is unloaded even if it did not say so itself.
  if (form->close()) markFormUnloaded(name, form.data());
}

}  // namespace ui
