// The older series' MVS calibration values form: its read-only boxes, the
// RTD bias and pressure offset bound by device type and version, and the
// factory-default button.
#include "forms/calibration/frm_mvs_calibration.h"

#include "forms/calibration/multi_variable_sensor_gates.h"
#include "ui/window_ids.h"

namespace {

constexpr qint16 kSensorPointType = 40;
constexpr int kValueWidth = 1300;

}  // namespace

bool frmMVSCalibration::showsRtdBias(qint16 kivType, const QString& version) {
  return mvsgates::showsRtdBias(kivType, version);
}

bool frmMVSCalibration::showsPressureOffset(qint16 kivType, const QString& version) {
  return mvsgates::showsPressureOffset(kivType, version);
}

frmMVSCalibration::frmMVSCalibration()
    : PointForm(win::frmMVSCalibration.toString(), QStringLiteral("MVS Calibration Values"), kSensorPointType,
                {.tagBoxIndex = 0, .autoScan = false, .copyPaste = false}) {
  pointSelector(QStringLiteral("MVS Sensor :"), QStringLiteral("Sensor Tag :"));
  makeDisplayOnly(TextBox(0));
  struct Column {
    int frame;
    const char* caption;
    int manualBox, manualParameter, firstCalBox, firstCalParameter;
    const char* calCaption;
  };
  static constexpr Column kColumns[] = {
      {0, "Differential Pressure", 1, 31, 4, 13, "Cal Value %1 :"},
      {1, "Static Pressure", 2, 32, 9, 18, "Cal Value%1 :"},
      {2, "Temperature", 3, 33, 14, 23, "Cal Value %1 :"},
  };
  beginRow();
  for (const Column& c : kColumns) {
    beginFrame(QStringLiteral("Frame"), c.frame, QString::fromLatin1(c.caption));
    box(c.manualBox, c.manualParameter, "Manual Value :", kDisplay).setWidth(kValueWidth);
    for (int i = 0; i < 5; ++i)
      box(c.firstCalBox + i, c.firstCalParameter + i, QString::fromLatin1(c.calCaption).arg(i + 1), kDisplay)
          .setWidth(kValueWidth);
    if (c.frame == 0) box(19, 12, "Pressure Effect :", kDisplay).setWidth(kValueWidth);
    // Bound at opening where the device keeps them.
    if (c.frame == 1) box(21, Bind(), "Pressure Offset :", kDisplay).setWidth(kValueWidth);
    if (c.frame == 2) box(20, Bind(), "RTD Bias :", kDisplay).setWidth(kValueWidth);
    end();
  }
  end();
  beginRow();
  addCommandButton(QStringLiteral("cmdButton"), kFactoryDefaults, QStringLiteral("Set To Factory Defaults"));
  end();
  finish();
  // The form edits nothing: Apply is never shown.
  cmdButton(kButtonApply).setVisible(false);
  cmdButton(kButtonApply).setEnabled(false);
}

void frmMVSCalibration::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  // A box the device does not keep is neither shown nor read.
  const bool rtdBias = showsRtdBias(t, v);
  TextBox(20).setTag(rtdBias ? QStringLiteral("40.52") : QString());
  TextBox(20).setVisible(rtdBias);
  const bool offset = showsPressureOffset(t, v);
  TextBox(21).setTag(offset ? QStringLiteral("40.53") : QString());
  TextBox(21).setVisible(offset);
}

void frmMVSCalibration::updateDerivedControls() {
  // Every read leaves the button as the opening set it.
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  cmdButton(kButtonApply).setEnabled(false);
}

bool frmMVSCalibration::acceptButton(int index) { return index != kButtonApply; }

void frmMVSCalibration::ownButtonClicked(int index) {
  if (index != kFactoryDefaults) return;
  const qint16 point = static_cast<qint16>(ComboBox(0).ListIndex() + 1);
  ui::FormRef<PointForm> self(this);
  MvsResetRules rules = MvsResetRules::olderSeries(kivType() == 10);
  // A tag the sensor brought with its configuration shows in the view's tree.
  rules.tagRead = [this, self, point](const QString& tag) {
    if (self && tag != TextBox(0).Text().trimmed()) mvsgates::showTagInTree(mParentView, kSensorPointType, point, tag);
  };
  MvsSensorParameters parameters{.pointType = kSensorPointType, .pollMode = 3, .sensorCode = 28, .command = 29,
                                 .configuration = 55, .tag = 0};
  MvsFactoryDefaults reset(parentView(), parameters, mReadOnly, rules);
  // The values the device holds after the reset, as Update reads them.
  const MvsFactoryDefaults::Outcome outcome = reset.run(point, [this, self] {
    bool saved = false;
    if (!self || Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true) || !self) return;
    UpdateFormControls();
  });
  if (self) lastReset_ = outcome;
}
