// The hooks through which the form engine reaches the windows and tables above it.
#include "dictionary/form_services.h"

#include "ui/form.h"

#include <QApplication>

namespace FormServices {
namespace {
PromptForTlpFn& promptFn() {
  static PromptForTlpFn f;
  return f;
}
std::function<void()>& selectorFn() {
  static std::function<void()> f;
  return f;
}
PointTagsFn& tagsFn() {
  static PointTagsFn f;
  return f;
}
std::function<ui::Form*()>& activeFormFn() {
  static std::function<ui::Form*()> f;
  return f;
}
}  // namespace

void setPromptForTlp(PromptForTlpFn fn) { promptFn() = std::move(fn); }
QString PromptForTLP(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                     bool hideReadOnly) {
  return promptFn() ? promptFn()(view, current, listNumber, fstEditorRequest, hideReadOnly) : current;
}

void setShowTlpSelector(std::function<void()> fn) { selectorFn() = std::move(fn); }
void showTlpSelector() {
  if (selectorFn()) selectorFn()();
}

void setPointTags(PointTagsFn fn) { tagsFn() = std::move(fn); }
bool GetPointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) {
  return tagsFn() ? tagsFn()(view, pointType, n, tags) : false;
}

void setActiveChildForm(std::function<ui::Form*()> fn) { activeFormFn() = std::move(fn); }
ui::Form* activeChildForm() {
  if (activeFormFn()) return activeFormFn()();
  return dynamic_cast<ui::Form*>(QApplication::activeWindow());
}

}  // namespace FormServices
