// The display window's run-mode data entry: which objects take entry (the
// others show the value read again), the key filter of a text object, and
// Apply, which writes the changed values through the window's own view and
// reads them back. Update, a button object and a change of tab page ask
// about edits not applied first.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "dictionary/view_access.h"
#include "dictionary/form_ops.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_def.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "ui/interaction.h"

namespace {

constexpr qint16 kModeEditing = 2;
constexpr int kApplyButton = 2;
constexpr int kAnswerYes = 6;

bool isEntryKind(const QString& controlName) {
  return controlName == QLatin1String("TextBox") || controlName == QLatin1String("CheckBox") ||
         controlName == QLatin1String("OptionButton") || controlName == QLatin1String("imComboBox");
}

// The window's flag raised for one step (it may go away meanwhile).
class FlagUp {
 public:
  FlagUp(QObject* form, bool& flag) : form_(form), flag_(&flag), before_(flag) { flag = true; }
  ~FlagUp() {
    if (form_) *flag_ = before_;
  }
  Q_DISABLE_COPY(FlagUp)

 private:
  QPointer<QObject> form_;
  bool* flag_;
  bool before_;
};

}  // namespace

bool frmDisplay960::takesValue(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  return o && !mReadOnly && isEntryKind(o->ControlName) && !o->Tag.isEmpty() && o->DataEntry && !o->ReadOnly;
}

bool frmDisplay960::acceptsEntry(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  // A TLP text is chosen with its picker, never typed.
  return takesValue(objectKey) && !o->HasTlpButton;
}

void frmDisplay960::cmdTlpButton_Click(const QString& textKey) {
  if (mDisplayMode == kModeEditing || mOpeningDisplay) return;
  auto* box = qobject_cast<QLineEdit*>(canvas_->control(textKey));
  if (!box) return;
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This display is read-only: the value was not written."), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  if (!takesValue(textKey)) return;
  ui::FormRef<frmDisplay960> self(this);
  if (mAutoScanOn) askToPauseAuto();
  const std::shared_ptr<ViewAccess> view = mParentView;
  const QString current = box->text().trimmed();
  const QString chosen = FormServices::PromptForTLP(view.get(), current, -1, false, false);
  if (!self || chosen.isEmpty() || chosen == current) return;
  {
    FlagUp updating(this, mUpdatingControls);
    box->setText(chosen);
  }
  // The TLP picked waits for Apply, as a typed value does.
  if (!mDataChanged) mChangedObjects.clear();
  if (!mChangedObjects.contains(textKey)) mChangedObjects << textKey;
  mDataChanged = true;
  cmdButton(kApplyButton).setEnabled(true);
}

qint16 frmDisplay960::KeyFilterModeOf(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o || o->ControlName != QLatin1String("TextBox") || o->Tag.isEmpty()) return kKeyFilterNone;
  const std::shared_ptr<ViewAccess> view = mParentView;
  if (!view) return kKeyFilterNone;
  const TagProperty t = FormFuncs::ParseTagProperty(o->Tag);
  QString dataType;
  qint16 length = 0;
  if (!DbSupport::GetParameterDataDef(view->ConfigData(), t.PointType, t.Parameter, dataType, length))
    return kKeyFilterNone;
  return Common::KeyFilterModeOf(FormFuncs::GetDataTypeCode(dataType, length));
}

std::optional<QString> frmDisplay960::controlValue(const DisplayObjectRecord& o) const {
  if (auto* box = qobject_cast<QLineEdit*>(canvas_->control(o.key()))) return box->text();
  // A check box, option button, combo box or button object writes the value
  // its change put into the values read (UpdateDependentObjects).
  const std::optional<ParameterKey> row = tlpOfTag(o.Tag);
  if (!row || !mParameterData) return std::nullopt;
  const ParameterDataCache::Row* cached = mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter));
  if (!cached) return std::nullopt;
  return cached->Value.toString();
}

bool frmDisplay960::refuseEntry(const QString& objectKey) {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o || !isEntryKind(o->ControlName) || acceptsEntry(objectKey)) return false;
  FlagUp updating(this, mUpdatingControls);
  const std::optional<ParameterKey> row = tlpOfTag(o->Tag);
  const ParameterDataCache::Row* cached =
      row && mParameterData ? mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)) : nullptr;
  showValue(*o, cached ? cached->Value.toString() : QString());
  return true;
}

bool frmDisplay960::TextBox_Validate(const QString& objectKey) {
  if (mDisplayMode == kModeEditing) return false;
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  auto* box = qobject_cast<QLineEdit*>(canvas_->control(objectKey));
  if (!o || !box || box->isReadOnly() || !acceptsEntry(objectKey)) return false;
  const std::shared_ptr<ViewAccess> view = mParentView;
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  const std::optional<ParameterKey> row = tlpOfTag(o->Tag);
  if (!data || !row) return false;
  ControlDef d;
  QString dataType;
  qint16 length = 0;
  if (!DbSupport::GetParameterDataDef(data, row->PointType, row->Parameter, dataType, length)) return false;
  d.DataTypeCode = FormFuncs::GetDataTypeCode(dataType, length);
  d.DataLength = length;
  FormFuncs::ReadParameterLimits(*data->rsKivParameters, d);
  d.PointType = row->PointType;
  d.PointNumber = row->PointNumber;
  d.Parameter = row->Parameter;
  if (mParameterData)
    if (const ParameterDataCache::Row* cached = mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)))
      d.CurrentValue = cached->Value.toString();
  switch (Common::CheckTypedValue(box->text(), d)) {
    case Common::TypedValue::Empty: {
      FlagUp updating(this, mUpdatingControls);
      box->setText(d.CurrentValue);
      return false;
    }
    case Common::TypedValue::Refused: FormFuncs::SelectAllText(*box); return true;
    default: return false;
  }
}

bool frmDisplay960::writeChangedValues() {
  ui::FormRef<frmDisplay960> self(this);
  // A value out of its parameter's range is not written: the box keeps the focus.
  for (const QString& key : mChangedObjects) {
    if (!TextBox_Validate(key)) {
      if (!self) return false;
      continue;
    }
    if (self)
      if (QWidget* box = canvas_->control(key)) box->setFocus();
    return false;
  }
  const QStringList changed = mChangedObjects;
  mChangedObjects.clear();
  mDataChanged = false;
  cmdButton(kApplyButton).setEnabled(false);
  if (mReadOnly) {
    // A display opened read-only writes nothing.
    ui::msgBox(QStringLiteral("This display is read-only: the values were not written."), ui::Buttons::OK,
               ui::Icon::Information);
    return static_cast<bool>(self);
  }
  ParameterList list;
  for (const QString& key : changed) {
    const DisplayObjectRecord* o = doc_->objectOfKey(key);
    if (!o || !takesValue(key)) continue;
    const std::optional<ParameterKey> row = tlpOfTag(o->Tag);
    const std::optional<QString> value = controlValue(*o);
    if (!row || !value) continue;
    // Objects on one parameter write it once, merged in the cache.
    std::erase_if(list, [&](const ParameterEntry& r) { return r.key == *row; });
    // The text the person typed, converted to the parameter's type by the write, which refuses what it cannot hold.
    list.push_back({*row, ParameterValue::text(*value)});
  }
  if (list.empty()) return true;
  // The device object reports a failed write itself; the read after it
  // shows what the device holds.
  writeValues(list);
  return static_cast<bool>(self);
}

void frmDisplay960::ApplyValues() {
  if (mDisplayMode == kModeEditing) return;
  mAskedToPauseAuto = false;
  if (!writeChangedValues()) return;
  UpdateDisplay();
}

bool frmDisplay960::AskToSavePendingEdits() {
  if (!mDataChanged) return true;
  ui::FormRef<frmDisplay960> self(this);
  const int answer = FormFuncs::AskToSaveChanges();
  if (!self) return false;
  if (answer == kAnswerYes) return writeChangedValues();
  mChangedObjects.clear();
  mDataChanged = false;
  cmdButton(kApplyButton).setEnabled(false);
  return true;
}
