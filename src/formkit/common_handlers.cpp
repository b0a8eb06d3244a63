// Common: loading a bound form, its standard buttons and its point change.
#include "formkit/common_handlers.h"
#include "formkit/read_failure.h"
#include "formkit/control_arrays.h"

#include "db/recordset.h"
#include "formkit/bound_form.h"
#include "dictionary/config_source.h"
#include "dictionary/data_environments.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "link/line_state.h"
#include "dictionary/view_access.h"
#include "dictionary/parameter_values.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/interaction.h"

#include <QLineEdit>

#include <algorithm>

namespace Common {

namespace {

void report(const char* place, const rt::Error& e) {
  ui::reportError(QString::fromLatin1(place), e, ui::Icon::Warning);
}

// Runs one step of a procedure that reports a failure and goes on.
template <class F>
bool step(const char* place, F&& f) {
  try {
    f();
    return true;
  } catch (const rt::Error& e) {
    report(place, e);
  } catch (const std::bad_cast&) {
    report(place, rt::Error(rt::kTypeMismatch));
  }
  return false;
}

int textBoxSlots(const BoundForm& form) {
  int count = 0;
  for (ui::TextBox* box : form.controlArray<ui::TextBox>(controlarray::kTextBox))
    count = std::max(count, box->Index() + 1);
  return count;
}

int maxLengthOf(const ControlDef& d) {
  const qint16 code = d.DataTypeCode;
  switch (code) {
    case kDataTypeBIN: return 3;
    case kDataTypeUINT8: return d.Method > 0 ? 4 : 3;
    case kDataTypeUINT16: return 5;
    case kDataTypeUINT32: return 12;
    case kDataTypeINT8: return 4;
    case kDataTypeINT16: return 6;
    case kDataTypeINT32: return 11;
    case kDataTypeFL: return 13;
    case kDataTypeDOUBLE: return 20;
    default: return code >= 11 && code <= 50 ? code - 10 : 0;
  }
}

qint16 selectorPointType(const FormDef& formDef) {
  for (const ControlDef& d : formDef.Controls)
    if (d.Parameter == kParamPointSelector) return d.PointType;
  return -1;
}

qint16 numPoints(BoundForm& form, qint16 pointType, bool convert) {
  ViewAccess* view = form.parentView();
  if (!view || !view->Config()) return 0;
  return view->Config()->NumPoints(pointType, convert);
}

void setApply(BoundForm& form, bool enabled) {
  if (ui::Control* apply = form.findControl(controlarray::kCommandButton, kButtonApply)) apply->setEnabled(enabled);
}

// The save of a button or point change: PreSaveFormData (failures ignored
// but a refusal of the save), then SaveFormData.
bool save(BoundForm& form, FormDef& formDef, bool& saved) {
  if (form.refusesTypedText()) return false;
  try {
    form.PreSaveFormData();
  } catch (const BoundForm::SaveRefused&) {
    return false;
  } catch (...) {
  }
  saved = true;
  return FormFuncs::SaveFormData(form, formDef);
}

// The question before OK, Update and a point change: true when nothing failed.
bool saveWhenAsked(BoundForm& form, FormDef& formDef, bool savedOnEntry, bool ask, bool& saved) {
  if (!form.mDataChanged) return true;
  if (savedOnEntry || (ask && FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)))
    return save(form, formDef, saved);
  return true;
}

// The read of the point after Apply or Update saved: when it worked the
// controls hold no edits, and Apply waits for the next one.
bool readAfterSave(BoundForm& form, FormDef& formDef) {
  if (!FormFuncs::GetFormData(form, formDef)) return false;
  form.mDataChanged = false;
  setApply(form, false);
  return true;
}

bool lineLostUnder(BoundForm& form) { return Common::LineLostUnder(form); }

}  // namespace

bool LineLostUnder(BoundForm& form) {
  ViewAccess* view = form.parentView();
  return view && view->ViewType() == kViewOnline && linkstate::lineLost();
}

qint16 KeyFilterModeOf(qint16 dataTypeCode) {
  switch (dataTypeCode) {
    case kDataTypeUINT8:
    case kDataTypeUINT16:
    case kDataTypeUINT32: return kKeyFilterUnsignedInteger;
    case kDataTypeFL:
    case kDataTypeDOUBLE: return kKeyFilterFloat;
    case kDataTypeINT16:
    case kDataTypeINT8:
    case kDataTypeINT32: return kKeyFilterSignedInteger;
    default: return kKeyFilterNone;
  }
}

bool Common_Form_Load(BoundForm& form, FormDef& formDef, std::vector<qint16>& keyFilter, bool fillPointList) {
  const char* place = "Common_Form_Load Error ";
  if (form.arrayCount(controlarray::kTextBox) > 0) keyFilter.assign(static_cast<size_t>(textBoxSlots(form)), 0);

  bool failed = false;
  step(place, [&] {
    failed = true;
    if (!FormFuncs::GetFormDef(form, formDef)) return;
    // A read that fails at the opening leaves the form unshown, and says so.
    form.setProperty(FormFuncs::kReadOpening, true);
    form.setProperty(FormFuncs::kReadFailureSaid, false);
    const bool read = formDef.ParameterCount < 1 || FormFuncs::GetFormData(form, formDef);
    form.setProperty(FormFuncs::kReadOpening, false);
    if (!read) return;
    failed = false;
  });

  // The Paste button follows the clipboard.
  step(place, [&] {
    ui::Control* paste = form.findControl(controlarray::kCommandButton, kButtonPaste);
    if (!paste) return;
    paste->setEnabled(false);
    const QString text = ui::clipboardGetText();
    if (!text.startsWith(kPointParametersMarker)) return;
    const qint16 clipType = rt::cInt(rt::val(text.mid(17, 3)));
    const qint16 formType = selectorPointType(formDef);
    if (numPoints(form, formType, true) >= 2 && clipType == formType) paste->setEnabled(true);
  });

  if (failed) return false;

  step(place, [&] {
    if (form.arrayCount(controlarray::kTextBox) == 0) return;
    keyFilter.assign(static_cast<size_t>(textBoxSlots(form)), 0);
    for (const ControlDef& d : formDef.Controls) {
      if (d.ControlKind != kControlTextBox) continue;
      qint16 mode = KeyFilterModeOf(d.DataTypeCode);
      ui::Control& control = form.Controls(d.ControlPosition);
      if (form.binding(control)) {
        db::Recordset& range = DataEnv1().rsRange_960;
        range.Filter(QStringLiteral("[PointType]=%1 AND [Parameter]=%2").arg(d.PointType).arg(d.Parameter));
        if (!range.Eof() && !range.Fields(QStringLiteral("Low")).Value().text().contains(QLatin1Char('-')) &&
            mode != kKeyFilterUnsignedInteger && mode != kKeyFilterSignedInteger)
          mode = kKeyFilterUnsignedDecimal;
      }
      if (d.ControlIndex >= 0 && d.ControlIndex < static_cast<qint16>(keyFilter.size()))
        keyFilter[static_cast<size_t>(d.ControlIndex)] = mode;
      const int length = maxLengthOf(d);
      if (length > 0) {
        auto& box = dynamic_cast<ui::TextBox&>(control);
        box.setMaxLength(length);
        // A paste too long for its box is refused whole with a word, never cut into another number or name.
        box.setRefusesCutEdits(true);
        // A long text (a description, a modem's commands) shows whole in its box.
        if (length >= ui::kLongTextLength && box.lineEdit())
          box.setMinimumTextWidth(box.lineEdit()->fontMetrics().averageCharWidth() * length);
      }
    }
  });

  if (fillPointList) {
    step(place, [&] {
      auto& list = form.control<ui::ComboBox>(controlarray::kComboBox, 0);
      list.Clear();
      // The form's own view: its points, not those of whichever view is active.
      const qint16 n = numPoints(form, formDef.PointType, false);
      QStringList tags;
      if (n < 1) return;
      // Tags the device did not give leave the list of point numbers, by
      // which the person still chooses a point; a line lost meanwhile keeps
      // the form unopened (the loss has been said).
      if (!FormServices::GetPointTags(form.parentView(), formDef.PointType, n, tags)) {
        if (lineLostUnder(form)) return;
        tags.clear();
      }
      list.setEnabled(false);
      for (qint16 i = 1; i <= n; ++i) {
        const QString tag = i - 1 < tags.size() ? tags[i - 1] : QString();
        list.AddItem(tag.isEmpty() ? QString::number(i) : QStringLiteral("%1 - %2").arg(i).arg(tag), i - 1);
        list.setItemData(i - 1, i);
        if (i == formDef.PointNumber) list.setListIndex(i - 1);
      }
      list.setEnabled(true);
    });
  }

  // A form whose device went while it was read opens on nothing it could trust.
  if (lineLostUnder(form)) return false;
  form.mDataChanged = false;
  step(place, [&] { setApply(form, false); });
  return true;
}

bool Common_cmdButton_Click(BoundForm& form, FormDef& formDef, qint16 index, bool& saved, bool ask, bool* failed) {
  const bool savedOnEntry = saved;
  saved = false;
  bool ok = true;
  bool close = false;
  try {
    switch (index) {
      case kButtonOK:
        ok = saveWhenAsked(form, formDef, savedOnEntry, ask, saved);
        close = ok;
        break;
      case kButtonCancel: close = true; break;
      case kButtonApply:
        ok = save(form, formDef, saved) && readAfterSave(form, formDef);
        break;
      case kButtonUpdate:
        ok = saveWhenAsked(form, formDef, savedOnEntry, ask, saved) && readAfterSave(form, formDef);
        break;
      case kButtonCopy:
        CopyPointParameters(form, formDef);
        for (ui::Control* c : form.controls()) {
          if (c->Kind() != ui::ControlKind::ComboBox || c->Index() != 0) continue;
          try {
            c->SetFocus();
          } catch (const rt::Error&) {
          }
        }
        break;
      case kButtonPaste: PastePointParameters(form); break;
      case kButtonTlpSelector: FormServices::showTlpSelector(); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    report("Common_cmdButton_Click Error ", e);
    ok = false;
    close = false;
  }
  if (failed) *failed = !ok;
  return close;
}

bool Common_ComboBox_Click(BoundForm& form, FormDef& formDef, bool& saved, bool ask, bool takeNewPoint) {
  try {
    bool made = false;
    if (!saveWhenAsked(form, formDef, saved, ask, made)) {
      saved = saved || made;
      return false;
    }
    saved = saved || made;
    auto& list = form.control<ui::ComboBox>(controlarray::kComboBox, 0);
    if (form.steps().ownPointChange) {
      formDef.PointNumber = static_cast<qint16>(list.ListIndex() + 1);
      form.steps().ownPointChange();
      return true;
    }
    if (takeNewPoint) formDef.PointNumber = static_cast<qint16>(list.ListIndex() + 1);
    // A failed read is reported by GetFormData; the form is on its new point.
    FormFuncs::GetFormData(form, formDef);
    form.mDataChanged = false;
    setApply(form, false);
    return true;
  } catch (const rt::Error& e) {
    report("Common_ComboBox_Click Error ", e);
    return false;
  }
}

qint16 CancelCloseWhileBusy(int closeReason, bool busy) { return closeReason == 0 && busy ? 1 : 0; }

}  // namespace Common
