// The services through which the form engine reaches the windows and tables above it.
#include "formkit/form_services.h"
#include "app/service_slot.h"

#include "ui/form.h"

#include <QApplication>

namespace FormServices {
namespace {
std::shared_ptr<TlpSelector>& selectorSlot() { return app::service<TlpSelector, "TlpSelector">(); }
std::shared_ptr<PointTagSource>& tagsSlot() { return app::service<PointTagSource, "PointTags">(); }
std::shared_ptr<ActiveChildForm>& activeFormSlot() { return app::service<ActiveChildForm, "ActiveChildForm">(); }
}  // namespace

void setTlpSelector(std::shared_ptr<TlpSelector> selector) { selectorSlot() = std::move(selector); }
std::shared_ptr<TlpSelector> tlpSelector() { return selectorSlot(); }
QString PromptForTLP(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                     bool hideReadOnly) {
  // Held while it runs: the dialog yields, and the program may replace it meanwhile.
  const std::shared_ptr<TlpSelector> selector = selectorSlot();
  return selector ? selector->promptForTlp(view, current, listNumber, fstEditorRequest, hideReadOnly) : current;
}
void showTlpSelector() {
  if (const std::shared_ptr<TlpSelector> selector = selectorSlot()) selector->show();
}

void setPointTagSource(std::shared_ptr<PointTagSource> source) { tagsSlot() = std::move(source); }
bool GetPointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) {
  const std::shared_ptr<PointTagSource> source = tagsSlot();
  return source ? source->pointTags(view, pointType, n, tags) : false;
}

void setActiveChildForm(std::shared_ptr<ActiveChildForm> source) { activeFormSlot() = std::move(source); }
ui::Form* activeChildForm() {
  if (const std::shared_ptr<ActiveChildForm> source = activeFormSlot()) return source->activeChildForm();
  return dynamic_cast<ui::Form*>(QApplication::activeWindow());
}

}  // namespace FormServices
