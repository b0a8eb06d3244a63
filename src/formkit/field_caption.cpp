/*
 * Tries the sources of a caption in turn, moving on only when the one before left an empty text,
 * and returns an empty string when none gives a name.
 */
#include "formkit/field_caption.h"

#include "dictionary/db_support.h"
#include "formkit/bound_form.h"
#include "formkit/form_def.h"
#include "runtime/error.h"
#include "ui/controls.h"

namespace {

QString cleaned(QString caption) {
  caption.remove(QLatin1Char('&'));
  // Blanks go first so that the colon is last; the closing trim drops a blank before it: "&High
  // Alarm :" becomes "High Alarm".
  caption = caption.simplified();
  while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

}  // namespace

QString fieldCaption(BoundForm& form, const ControlDef& d) {
  if (d.ControlPosition >= 0 && d.ControlPosition < form.ControlCount()) {
    const ui::Control& c = form.Controls(d.ControlPosition);
    QString caption = cleaned(BoundForm::rowCaption(c));
    if (caption.isEmpty()) {
      if (auto* check = dynamic_cast<const ui::CheckBox*>(&c)) caption = cleaned(check->Caption());
      else if (auto* option = dynamic_cast<const ui::OptionButton*>(&c)) caption = cleaned(option->Caption());
    }
    if (!caption.isEmpty()) return caption;
  }
  if (ViewAccess* view = form.parentView()) {
    // changedValues calls this while handling a refused value: an rt::Error escaping here would
    // replace that refusal's message.
    try {
      return DbSupport::PointTypeParameterName(*view, d.PointType, d.Parameter).ParameterName.trimmed();
    } catch (const rt::Error&) {
    }
  }
  return QString();
}
