// The MVS calibration values form both series share: its read-only boxes,
// the RTD bias and pressure offset bound by device type and version, and
// the factory-default button.
#include "forms/calibration/mvs_calibration_values.h"
#include "formkit/control_arrays.h"

namespace {

constexpr int kValueWidth = 1300;

}  // namespace

MvsCalibrationValuesForm::MvsCalibrationValuesForm(const Layout& layout)
    : PointForm(layout.windowId, QStringLiteral("MVS Calibration Values"), layout.pointType,
                {.tagBoxIndex = 0, .autoScan = false, .copyPaste = false}),
      layout_(layout) {
  pointSelector(QStringLiteral("MVS Sensor :"), QStringLiteral("Sensor Tag :"));
  makeDisplayOnly(TextBox(0));
  struct Column {
    int frame;
    const char* caption;
    int manualBox, firstCalBox;
    const char* calCaption;
  };
  static constexpr Column kColumns[] = {
      {0, "Differential Pressure", 1, 4, "Cal Value %1 :"},
      {1, "Static Pressure", 2, 9, "Cal Value%1 :"},
      {2, "Temperature", 3, 14, "Cal Value %1 :"},
  };
  beginRow();
  for (const Column& c : kColumns) {
    beginFrame(controlarray::kFrame, c.frame, QString::fromLatin1(c.caption));
    box(c.manualBox, layout.manualParameter[c.frame], "Manual Value :", kDisplay).setWidth(kValueWidth);
    for (int i = 0; i < 5; ++i)
      box(c.firstCalBox + i, layout.firstCalParameter[c.frame] + i, QString::fromLatin1(c.calCaption).arg(i + 1),
          kDisplay)
          .setWidth(kValueWidth);
    if (c.frame == 0) box(19, 12, "Pressure Effect :", kDisplay).setWidth(kValueWidth);
    if (c.frame == 1) box(21, layout.pressureOffset, "Pressure Offset :", kDisplay).setWidth(kValueWidth);
    // Bound at opening where the device keeps it.
    if (c.frame == 2) box(20, Bind(), "RTD Bias :", kDisplay).setWidth(kValueWidth);
    end();
  }
  end();
  beginRow();
  addCommandButton(controlarray::kCommandButton, kFactoryDefaults, QStringLiteral("Set To Factory Defaults"));
  end();
  finish();
  // The form edits nothing: Apply is never shown.
  cmdButton(kButtonApply).setVisible(false);
  cmdButton(kButtonApply).setEnabled(false);
}

void MvsCalibrationValuesForm::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  // A box the device does not keep is neither shown nor read.
  const bool rtdBias = layout_.showsRtdBias(t, v);
  bindControl(TextBox(20), rtdBias ? ControlBinding::parameter(layout_.pointType, layout_.rtdBiasParameter) : ControlBinding::none());
  TextBox(20).setVisible(rtdBias);
  const bool offset = layout_.showsPressureOffset(t, v);
  bindControl(TextBox(21), offset ? ControlBinding::parameter(layout_.pointType, layout_.pressureOffsetParameter) : ControlBinding::none());
  TextBox(21).setVisible(offset);
}

void MvsCalibrationValuesForm::updateDerivedControls() {
  // Every read leaves the button as the opening set it.
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  cmdButton(kButtonApply).setEnabled(false);
}

bool MvsCalibrationValuesForm::acceptButton(int index) { return index != kButtonApply; }

MvsCalibrationValuesForm::ResetSetup MvsCalibrationValuesForm::resetSetup(qint16) { return {}; }

void MvsCalibrationValuesForm::ownButtonClicked(int index) {
  if (index != kFactoryDefaults) return;
  const qint16 point = static_cast<qint16>(ComboBox(0).ListIndex() + 1);
  ui::FormRef<PointForm> self(this);
  ResetSetup setup = resetSetup(point);
  MvsFactoryDefaults reset(parentView(), setup.parameters, mReadOnly, std::move(setup.rules));
  // The values the device holds after the reset, as Update reads them.
  const MvsFactoryDefaults::Outcome outcome = reset.run(point, [this, self] {
    bool saved = false;
    if (!self || Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true) || !self) return;
    UpdateFormControls();
  });
  if (self) lastReset_ = outcome;
}
