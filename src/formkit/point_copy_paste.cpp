// Common: copy and paste of a point's read/write parameter values through the
// clipboard, so that one point's settings can be carried to another point of
// the same type.
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"

#include "formkit/bound_form.h"
#include "formkit/field_caption.h"
#include "dictionary/field.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/clipboard.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

#include <optional>

namespace Common {

namespace {

QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The point type of the form's point list; -1 when it has none.
qint16 selectorPointType(const FormDef& formDef) {
  for (const ControlDef& d : formDef.Controls)
    if (d.Parameter == kParamPointSelector) return d.PointType;
  return -1;
}

// The control's value as text, as a copied line holds it; false for a kind without a value.
bool valueText(const ui::Control& c, QString& text) {
  if (auto* box = dynamic_cast<const ui::TextBox*>(&c)) text = box->Text();
  else if (auto* combo = dynamic_cast<const ui::ComboBox*>(&c)) text = combo->Text();
  else if (auto* check = dynamic_cast<const ui::CheckBox*>(&c)) text = QString::number(check->Value());
  else if (auto* option = dynamic_cast<const ui::OptionButton*>(&c)) text = option->Value() ? QStringLiteral("True") : QStringLiteral("False");
  else if (auto* label = dynamic_cast<const ui::Label*>(&c)) text = label->Caption();
  else return false;
  return true;
}

// The parameter a control is bound to; null when it has none.
const TagProperty* boundTag(const BoundForm& form, const ui::Control& c) {
  const ControlBinding* binding = form.binding(c);
  if (!binding) return nullptr;
  if (binding->Fault) throw *binding->Fault;
  return &binding->Tag;
}

// The dictionary's access of the parameter a control is bound to ("" when none).
QString accessOf(BoundForm& form, const ui::Control& c, QVariant* name = nullptr) {
  if (!form.binding(c)) return {};
  ViewAccess* view = form.parentView();
  if (!view) throw rt::Error(91);
  const TagProperty& t = *boundTag(form, c);
  QString type;
  qint16 length = 0;
  QVariant access;
  if (!DbSupport::GetParameterDataDef(view->ConfigData(), t.PointType, t.Parameter, type, length, name, &access))
    return {};
  return access.toString();
}

}  // namespace

void CopyPointParameters(BoundForm& form, const FormDef& formDef) {
  try {
    const qint16 pointType = selectorPointType(formDef);
    if (pointType < 0) return;

    QString lines;
    int count = 0;
    for (int i = 0; i < form.ControlCount(); ++i) {
      const ui::Control& c = form.Controls(i);
      if (!form.binding(c)) continue;
      QVariant name;
      const QString access = accessOf(form, c, &name);
      if (!access.startsWith(QLatin1String("R/W"))) continue;
      const TagProperty& t = *boundTag(form, c);
      if (t.Parameter == 0 && name.toString().toUpper().contains(QLatin1String("TAG ID"))) continue;
      QString text;
      if (!valueText(c, text)) continue;
      lines += threeDigits(i) + text.trimmed() + rt::kCrLf;
      ++count;
    }
    if (count == 0) return;
    ui::clipboardClear();
    ui::clipboardSetText(kPointParametersMarker + QLatin1Char(' ') + threeDigits(pointType) + rt::kCrLf +
                         lines);
    ViewAccess* view = form.parentView();
    if (view->Config() && view->Config()->NumPoints(pointType, true) >= 2) {
      if (ui::Control* paste = form.findControl(controlarray::kCommandButton, kButtonPaste)) paste->setEnabled(true);
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("CopyPointParameters Error "), e, ui::Icon::Warning);
  }
}

namespace {

// The definition of the control at `position`; null when the form binds none there.
const ControlDef* definitionAt(const BoundForm& form, qint16 position) {
  for (const ControlDef& d : form.formDef.Controls)
    if (d.ControlPosition == position && d.Parameter <= 255) return &d;
  return nullptr;
}

// Why `value` cannot go into the control: the target parameter's type or
// limits cannot hold it, or the control has no place for it; empty when it can.
std::optional<FieldRefused> refusalOf(BoundForm& form, qint16 position, const QString& value) {
  const ControlDef* d = definitionAt(form, position);
  const ui::Control& c = form.Controls(position);
  if (!d) return std::nullopt;
  const Field field = FieldOf(*d);
  std::optional<FieldRefused> refused;
  if (auto* combo = dynamic_cast<const ui::ComboBox*>(&c)) {
    bool listed = false;
    for (int k = 0; k < combo->ListCount() && !listed; ++k) listed = combo->List(k).trimmed() == value;
    if (!listed) refused = FieldRefused{field.key(), value, QStringLiteral("it is none of the box's entries")};
  } else if (dynamic_cast<const ui::CheckBox*>(&c)) {
    if (value != QLatin1String("0") && value != QLatin1String("1") && value != QLatin1String("2"))
      refused = FieldRefused{field.key(), value, QStringLiteral("a check box takes 0, 1 or 2")};
  } else if (dynamic_cast<const ui::TextBox*>(&c)) {
    try {
      static_cast<void>(field.valueOfText(form.parentView(), value));
    } catch (const FieldRefused& r) {
      refused = r;
    }
  }
  if (refused) refused->caption = fieldCaption(form, *d);
  return refused;
}

}  // namespace

void PastePointParameters(BoundForm& form) {
  try {
    const QString text = ui::clipboardGetText();
    if (text.left(16) != kPointParametersMarker) return;
    const QStringList parts = text.split(rt::kCrLf);
    // Every value is checked against the target's field before any goes in:
    // one the target parameter's type or limits cannot hold is not pasted,
    // and its field keeps its own value.
    QStringList refusals;
    bool pasted = false;
    // Why the paste stopped short of the clipboard's end; empty when it did not.
    QString stopped;
    const qint16 formType = selectorPointType(form.formDef);
    const QString clipTypeText = parts.value(0).mid(17, 3);
    bool typeRead = false;
    const int clipType = clipTypeText.toInt(&typeRead);
    if (!typeRead || clipTypeText.size() != 3 || (formType >= 0 && clipType != formType)) {
      stopped = QStringLiteral("The clipboard holds the parameters of another type of point; copy a point of this "
                               "form's type first. Nothing was pasted.");
    }
    for (int i = 1; stopped.isEmpty() && i + 1 < parts.size(); ++i) {
      const QString& line = parts[i];
      // A line begins with the three digits of the control its value goes into.
      bool numbered = line.size() >= 3;
      for (int k = 0; numbered && k < 3; ++k) numbered = line[k].unicode() >= '0' && line[k].unicode() <= '9';
      const int position = numbered ? line.left(3).toInt() : -1;
      if (position < 0 || position >= form.ControlCount()) {
        stopped = QStringLiteral("The clipboard holds no point parameters this form can take: its line \"%1\" names "
                                 "none of the form's fields. %2")
                      .arg(line.left(40), pasted ? QStringLiteral("The values before it were pasted, the rest were not.")
                                                 : QStringLiteral("Nothing was pasted."));
        break;
      }
      const QString value = line.mid(3);
      ui::Control& c = form.Controls(position);
      // Only a control whose parameter may be written takes a value.
      if (!accessOf(form, c).startsWith(QLatin1String("R/W"))) continue;
      const bool option = (value == QLatin1String("True") || value == QLatin1String("False")) &&
                          dynamic_cast<ui::OptionButton*>(&c);
      if (!option) {
        if (const std::optional<FieldRefused> refused = refusalOf(form, static_cast<qint16>(position), value)) {
          refusals << QStringLiteral("\"%1\" for %2: %3.").arg(refused->typed, refused->fieldText(), refused->reason);
          continue;
        }
      }
      if (option) {
        static_cast<ui::OptionButton&>(c).setValue(value == QLatin1String("True"));
      } else if (auto* combo = dynamic_cast<ui::ComboBox*>(&c)) {
        for (int k = 0; k < combo->ListCount(); ++k) {
          if (combo->List(k).trimmed() == value) {
            combo->setListIndex(k);
            break;
          }
        }
      } else if (auto* box = dynamic_cast<ui::TextBox*>(&c)) {
        box->setText(value);
      } else if (auto* check = dynamic_cast<ui::CheckBox*>(&c)) {
        check->setValue(rt::cInt(value));
      } else if (auto* label = dynamic_cast<ui::Label*>(&c)) {
        label->setCaption(value);
      } else {
        // A control of a kind that holds no value: its line is left out.
        continue;
      }
      pasted = true;
    }
    if (pasted || stopped.isEmpty()) {
      form.mDataChanged = true;
      if (ui::Control* apply = form.findControl(controlarray::kCommandButton, kButtonApply); apply && !LineLostUnder(form))
        apply->setEnabled(true);
    }
    QString said = stopped;
    if (!refusals.isEmpty()) {
      if (!said.isEmpty()) said += rt::kCrLf + rt::kCrLf;
      said += QStringLiteral("These values of the copied point were not pasted; their fields keep the values they "
                             "had:") + rt::kCrLf +
              refusals.join(rt::kCrLf);
    }
    if (!said.isEmpty()) ui::msgBox(said, ui::Buttons::OK, ui::Icon::Warning);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("PastePointParameters Error "), e, ui::Icon::Warning);
  }
}

}  // namespace Common
