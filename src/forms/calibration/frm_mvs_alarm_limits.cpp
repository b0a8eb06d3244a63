// The alarm limits dialog of a multivariable sensor.
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "formkit/control_arrays.h"

#include "forms/calibration/calibration_dialog.h"
#include "ui/controls.h"
#include "forms/window_ids.h"

namespace {

const QString& kBox = controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;
const QString& kCheck = controlarray::kCheckBox;

}  // namespace

frmMvsAlarmLimits::~frmMvsAlarmLimits() {
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmMvsAlarmLimits::ShowTheForm(ui::Form& sensor, std::function<void()> setDataChanged) {
  if (ui::Form* open = form_.get()) open->Unload();
  sensor_ = &sensor;
  setDataChanged_ = std::move(setDataChanged);
  auto* f = new ui::Form(QStringLiteral("frmMvsAlarmLimits"));
  form_ = f;
  f->setCaption(QStringLiteral("<MVS> Alarms"));
  f->beginFrame(QStringLiteral("Frame1"));
  const char* captions[kBoxes] = {"&Low Alarm :", "&High Alarm :", "&Alarm Deadband :", "&Fault Value :"};
  for (int i = 0; i < kBoxes; ++i) {
    ui::TextBox& b = f->addTextBox(kBox, i, {}, QString::fromLatin1(captions[i]));
    // Every key is taken as typed: the sensor form checks the texts when it applies them.
    b.Change = [this] { mDataChanged = true; };
    selectAllOnFocus(b);
  }
  if (sensorCheckBox(0) >= 0) {
    f->beginRow();
    const char* checks[] = {"RBX On Alarm &Set", "RBX On Alarm &Clear"};
    for (int i = 0; i < 2; ++i)
      f->addCheckBox(kCheck, i, {}, QString::fromLatin1(checks[i])).Click = [this] { mDataChanged = true; };
    f->end();
  }
  f->end();
  f->beginRow(true);
  ui::CommandButton& ok = f->addCommandButton(kButton, kOk, QStringLiteral("    OK"));
  ok.setDefault(true);
  ok.Click = [this] { cmdButton_Click(kOk); };
  ui::CommandButton& cancel = f->addCommandButton(kButton, kCancel, QStringLiteral("    Cancel"));
  cancel.setCancel(true);
  cancel.Click = [this] { cmdButton_Click(kCancel); };
  f->end();
  f->Form_Load = [this, f] {
    // A type without boxes of the sensor form copies nothing either way.
    if (ui::Form* s = sensor_.get(); s && knownType())
    {
      for (int i = 0; i < kBoxes; ++i) f->control<ui::TextBox>(kBox, i).setText(s->control<ui::TextBox>(kBox, sensorBox(i)).Text());
      for (int i = 0; i < 2 && sensorCheckBox(i) >= 0; ++i)
        f->control<ui::CheckBox>(kCheck, i).setValue(s->control<ui::CheckBox>(kCheck, sensorCheckBox(i)).Value());
    }
    switch (m_AlarmType) {
      case 0: f->setCaption(QStringLiteral("Diff Pressure Alarms")); break;
      case 1: f->setCaption(QStringLiteral("Pressure Alarms")); break;
      case 2: f->setCaption(QStringLiteral("Temperature Alarms")); break;
      default: break;
    }
    // The copy itself is no edit.
    mDataChanged = false;
  };
  f->Show(true);
}

void frmMvsAlarmLimits::cmdButton_Click(int index) {
  ui::Form* f = form_.get();
  if (!f) return;
  ui::Form* s = sensor_.get();
  if (index == kOk && mDataChanged && s && knownType()) {
    if (setDataChanged_) setDataChanged_();
    if ((s = sensor_.get()))
    {
      for (int i = 0; i < kBoxes; ++i) s->control<ui::TextBox>(kBox, sensorBox(i)).setText(f->control<ui::TextBox>(kBox, i).Text());
      for (int i = 0; i < 2 && sensorCheckBox(i) >= 0; ++i)
        s->control<ui::CheckBox>(kCheck, sensorCheckBox(i)).setValue(f->control<ui::CheckBox>(kCheck, i).Value());
    }
  }
  if ((f = form_.get())) f->Unload();
}

void registerMvsAlarmLimits(WindowRegistry& registry) {
  registry.addWindow({win::frmMvsAlarmLimits, WindowKind::Modal, 0, -1, {}, std::make_shared<frmMvsAlarmLimits>()});
}

frmMvsAlarmLimits* mvsAlarmLimitsOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmMvsAlarmLimits);
  return e ? dynamic_cast<frmMvsAlarmLimits*>(e->instance.get()) : nullptr;
}
