// The bound forms' part in a lost line: their device buttons held disabled.
#include "formkit/line_loss.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/point_form.h"
#include "ui/controls.h"

namespace formkit {
namespace {

// The form's property that lists the buttons the loss holds disabled.
constexpr const char* kHeldButtons = "heldOnLineLoss";

// Holds a button disabled: whatever enables it again disables it at once.
class HeldDisabled : public QObject {
 public:
  explicit HeldDisabled(QWidget& button) : QObject(&button) {
    setObjectName(QLatin1String(kHeldButtons));
    button.installEventFilter(this);
    button.setEnabled(false);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) {
      auto* button = static_cast<QWidget*>(watched);
      if (button->isEnabled()) button->setEnabled(false);
    }
    return false;
  }
};

// The standard buttons that need the device, by what they say: the forms
// that make their own row of them give them these captions.
bool needsTheDevice(const ui::CommandButton& button) {
  QString caption = button.Caption();
  caption.remove(QLatin1Char('&'));
  caption.remove(QLatin1Char(' '));
  return caption == QLatin1String("Update") || caption == QLatin1String("OK") || caption == QLatin1String("Apply") ||
         caption == QLatin1String("AutoScan");
}

ui::CommandButton* commandButton(const BoundForm& form, int index) {
  return dynamic_cast<ui::CommandButton*>(form.findControl(controlarray::kCommandButton, index));
}

void holdDeviceButtons(BoundForm& form) {
  ViewAccess* view = form.parentView();
  if (!view || view->ViewType() != kViewOnline || form.property(kHeldButtons).isValid()) return;
  QVariantList held;
  for (ui::Control* c : form.controls()) {
    auto* button = dynamic_cast<ui::CommandButton*>(c);
    if (!button || c->Name() != controlarray::kCommandButton || !needsTheDevice(*button)) continue;
    new HeldDisabled(*c->widget());
    held.push_back(c->Index());
  }
  form.setProperty(kHeldButtons, held);
}

}  // namespace

void disableDeviceActionsOfOpenForms() {
  // The forms stand alone (modal) or inside the main window and the tree windows.
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    widgets.emplace_back(top);
    for (QWidget* child : top->findChildren<QWidget*>()) widgets.emplace_back(child);
  }
  for (const QPointer<QWidget>& w : widgets) {
    if (auto* point = dynamic_cast<PointForm*>(w.data())) point->lineLost();
    else if (auto* form = dynamic_cast<BoundForm*>(w.data())) holdDeviceButtons(*form);
  }
}

bool heldOnLineLoss(const BoundForm& form, int index) {
  return form.property(kHeldButtons).toList().contains(QVariant(index));
}

void releaseLineLoss(BoundForm& form) {
  const QVariant held = form.property(kHeldButtons);
  if (!held.isValid()) return;
  form.setProperty(kHeldButtons, QVariant());
  for (const QVariant& index : held.toList()) {
    ui::CommandButton* button = commandButton(form, index.toInt());
    if (!button) continue;
    delete button->widget()->findChild<QObject*>(QLatin1String(kHeldButtons), Qt::FindDirectChildrenOnly);
    button->setEnabled(index.toInt() != kButtonApply || form.mDataChanged);
  }
}

}  // namespace formkit
