// The display window's run-mode data entry: a value typed into a text object
// or chosen on a check box or option button goes into the display's value
// cache at once (so the expressions that read it follow), marks the display's
// values changed and enables Apply, which writes them through the window's
// own view and reads them back. Update, a button object and a change of tab
// page ask about edits not applied first.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "dictionary/view_access.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_def.h"
#include "runtime/convert.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr qint16 kModeEditing = 2;
constexpr int kApplyButton = 2;
constexpr int kAnswerYes = 6;

bool isEntryKind(const QString& controlName) {
  return controlName == QLatin1String("TextBox") || controlName == QLatin1String("CheckBox") ||
         controlName == QLatin1String("OptionButton");
}

// The window's flag raised for one step (it may go away meanwhile).
class FlagUp {
 public:
  FlagUp(QObject* form, bool& flag) : form_(form), flag_(&flag), before_(flag) { flag = true; }
  ~FlagUp() {
    if (form_) *flag_ = before_;
  }
  FlagUp(const FlagUp&) = delete;
  FlagUp& operator=(const FlagUp&) = delete;

 private:
  QPointer<QObject> form_;
  bool* flag_;
  bool before_;
};

// The hourglass for the time of one step.
struct BusyPointer {
  BusyPointer() { ui::setScreenMousePointer(ui::MousePointer::Hourglass); }
  ~BusyPointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

bool frmDisplay960::acceptsEntry(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  // A TLP text is chosen with its picker, never typed.
  return o && !mReadOnly && isEntryKind(o->ControlName) && !o->Tag.isEmpty() && o->DataEntry && !o->ReadOnly &&
         !o->HasTlpButton;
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
  QWidget* w = canvas_->control(o.key());
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button || !button->isCheckable()) return std::nullopt;
  // The bits under the mask change; the others keep the value last read.
  qint32 now = 0;
  if (const std::optional<TLP_Row> row = tlpOfTag(o.Tag); row && mParameterData)
    if (const ParameterDataCache::Row* cached = mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)))
      now = static_cast<qint32>(rt::val(cached->Value.toString()));
  const qint32 mask = o.MaskValue, match = o.MatchValue;
  if (button->isChecked()) return QString::number((now & ~mask) | (match & mask));
  // A cleared option button writes nothing: the option chosen in its place does.
  if (o.ControlName == QLatin1String("OptionButton")) return std::nullopt;
  return QString::number((now & ~mask) | (match == 0 ? mask : 0));
}

void frmDisplay960::ObjectValueChanged(const QString& objectKey) {
  if (mDisplayMode == kModeEditing || mUpdatingControls) return;
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o) return;
  ui::FormRef<frmDisplay960> self(this);
  const std::optional<TLP_Row> row = tlpOfTag(o->Tag);
  if (!acceptsEntry(objectKey) || !row) {
    // No entry on this object: it shows the value read again.
    FlagUp updating(this, mUpdatingControls);
    const ParameterDataCache::Row* cached =
        row && mParameterData ? mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)) : nullptr;
    showValue(*o, cached ? cached->Value.toString() : QString());
    return;
  }
  {
    BusyPointer busy;
    FlagUp updating(this, mUpdatingControls);
    if (const std::optional<QString> value = controlValue(*o)) {
      if (!mParameterData) CreateParameterDataRecordset({});
      mParameterData->set(tlpText(row->PointType, row->PointNumber, row->Parameter), script::Value(*value));
      mScriptFunctions->UseParameterData = true;
      EvaluateExpression(false);
      if (!self) return;
      mScriptFunctions->UseParameterData = false;
    }
  }
  if (!mDataChanged) mChangedObjects.clear();
  mDataChanged = true;
  if (!mChangedObjects.contains(objectKey)) mChangedObjects << objectKey;
  cmdButton(kApplyButton).setEnabled(true);
}

bool frmDisplay960::writeChangedValues() {
  ui::FormRef<frmDisplay960> self(this);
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
  TLP_List list;
  for (const QString& key : changed) {
    const DisplayObjectRecord* o = doc_->objectOfKey(key);
    if (!o || !acceptsEntry(key)) continue;
    std::optional<TLP_Row> row = tlpOfTag(o->Tag);
    const std::optional<QString> value = controlValue(*o);
    if (!row || !value) continue;
    row->Value = *value;
    // Objects on one parameter write it once, merged in the cache.
    std::erase_if(list, [&](const TLP_Row& r) {
      return r.PointType == row->PointType && r.PointNumber == row->PointNumber && r.Parameter == row->Parameter;
    });
    list.push_back(*row);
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
