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
    qint16 pointType = -1;
    for (const ControlDef& d : formDef.Controls) {
      if (d.Parameter == kParamPointSelector) {
        pointType = d.PointType;
        break;
      }
    }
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
    for (int i = 1; i + 1 < parts.size(); ++i) {
      const QString& line = parts[i];
      if (line.size() < 3) throw rt::Error(rt::kInvalidArgument);
      const qint16 position = rt::cInt(rt::val(line.left(3)));
      const QString value = line.mid(3);
      if (position < 0 || position >= form.ControlCount()) throw rt::Error(rt::kInvalidArgument);
      ui::Control& c = form.Controls(position);
      // Only a control whose parameter may be written takes a value.
      if (!accessOf(form, c).startsWith(QLatin1String("R/W"))) continue;
      const bool option = (value == QLatin1String("True") || value == QLatin1String("False")) &&
                          dynamic_cast<ui::OptionButton*>(&c);
      if (!option) {
        if (const std::optional<FieldRefused> refused = refusalOf(form, position, value)) {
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
        throw rt::Error(rt::kObjectDoesNotSupport);
      }
    }
    form.mDataChanged = true;
    if (ui::Control* apply = form.findControl(controlarray::kCommandButton, kButtonApply); apply && !LineLostUnder(form))
      apply->setEnabled(true);
    if (!refusals.isEmpty())
      ui::msgBox(QStringLiteral("These values of the copied point were not pasted; their fields keep the values they "
                                "had:\r\n") +
                     refusals.join(rt::kCrLf),
                 ui::Buttons::OK, ui::Icon::Warning);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("PastePointParameters Error "), e, ui::Icon::Warning);
  }
}

}  // namespace Common
