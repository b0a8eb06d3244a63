// The hooks through which the form engine reaches the windows and tables above it.
#include "formkit/form_services.h"
#include "app/program_context.h"

#include "ui/form.h"

#include <QApplication>

namespace FormServices {
namespace {
PromptForTlpFn& promptFn() {
  // Held by the program context.
  struct Slot {
    using Value = PromptForTlpFn;
    static const char* service() { return "PromptForTlp"; }
  };
  return app::slot<Slot>();
}
std::function<void()>& selectorFn() {
  // Held by the program context.
  struct Slot {
    using Value = std::function<void()>;
    static const char* service() { return "ShowTlpSelector"; }
  };
  return app::slot<Slot>();
}
PointTagsFn& tagsFn() {
  // Held by the program context.
  struct Slot {
    using Value = PointTagsFn;
    static const char* service() { return "PointTags"; }
  };
  return app::slot<Slot>();
}
std::function<ui::Form*()>& activeFormFn() {
  // Held by the program context.
  struct Slot {
    using Value = std::function<ui::Form*()>;
    static const char* service() { return "ActiveChildForm"; }
  };
  return app::slot<Slot>();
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
