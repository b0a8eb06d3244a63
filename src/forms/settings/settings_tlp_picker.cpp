// The TLP picker of a settings form's TLP box.
#include "forms/settings/settings_tlp_picker.h"

#include "formkit/common_handlers.h"
#include "formkit/form_services.h"
#include "formkit/point_form.h"

namespace settingsforms {

// Opens the TLP selector on the box's text and, if another text comes back, stores it, marks the
// form changed and enables Apply; a read-only form returns false before the selector opens.
bool pickTlp(PointForm& form, ui::TextBox& box, int listNumber) {
  if (form.mReadOnly) return false;
  const QString current = box.Text();
  const QString chosen = FormServices::PromptForTLP(form.parentView(), current, listNumber, false, false);
  if (chosen == current) return false;
  box.setText(chosen);
  form.mDataChanged = true;
  form.cmdButton(kButtonApply).setEnabled(true);
  return true;
}

}  // namespace settingsforms
