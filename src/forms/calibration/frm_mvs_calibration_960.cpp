// The flagship MVS calibration values form: its read-only boxes, the RTD
// bias and pressure offset bound by device type and version, and the
// factory-default button.
#include "forms/calibration/frm_mvs_calibration_960.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "ui/window_ids.h"

namespace {

constexpr qint16 kSensorPointType = 108;
constexpr int kValueWidth = 1300;

// The Kiv960 series keeps the pressure offset from "2.02" and the RTD bias from "3.20".
const QString kPressureOffsetFrom = QStringLiteral("2.02");
const QString kRtdBiasFrom = QStringLiteral("3.20");

}  // namespace

bool frmMVSCalibration_960::showsRtdBias(qint16 kivType, const QString& version) {
  return devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kRtdBiasFrom);
}

bool frmMVSCalibration_960::showsPressureOffset(qint16 kivType, const QString& version) {
  if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(version, kPressureOffsetFrom);
  return devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType);
}

frmMVSCalibration_960::frmMVSCalibration_960()
    : PointForm(win::frmMVSCalibration_960.toString(), QStringLiteral("MVS Calibration Values"), kSensorPointType,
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
      {0, "Differential Pressure", 1, 18, 4, 13, "Cal Value %1 :"},
      {1, "Static Pressure", 2, 34, 9, 29, "Cal Value%1 :"},
      {2, "Temperature", 3, 49, 14, 44, "Cal Value %1 :"},
  };
  beginRow();
  for (const Column& c : kColumns) {
    beginFrame(QStringLiteral("Frame"), c.frame, QString::fromLatin1(c.caption));
    box(c.manualBox, c.manualParameter, "Manual Value :", kDisplay).setWidth(kValueWidth);
    for (int i = 0; i < 5; ++i)
      box(c.firstCalBox + i, c.firstCalParameter + i, QString::fromLatin1(c.calCaption).arg(i + 1), kDisplay)
          .setWidth(kValueWidth);
    if (c.frame == 0) box(19, 12, "Pressure Effect :", kDisplay).setWidth(kValueWidth);
    if (c.frame == 1) box(21, 64, "Pressure Offset :", kDisplay).setWidth(kValueWidth);
    // Bound at opening where the device keeps it.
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

void frmMVSCalibration_960::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  // A box the device does not keep is neither shown nor read.
  const bool rtdBias = showsRtdBias(t, v);
  TextBox(20).setTag(rtdBias ? QStringLiteral("108.66") : QString());
  TextBox(20).setVisible(rtdBias);
  const bool offset = showsPressureOffset(t, v);
  TextBox(21).setTag(offset ? QStringLiteral("108.64") : QString());
  TextBox(21).setVisible(offset);
}

void frmMVSCalibration_960::updateDerivedControls() {
  // Every read leaves the button as the opening set it.
  cmdButton(kFactoryDefaults).setEnabled(isOnlineView() && !mReadOnly);
  cmdButton(kButtonApply).setEnabled(false);
}

bool frmMVSCalibration_960::acceptButton(int index) { return index != kButtonApply; }

void frmMVSCalibration_960::ownButtonClicked(int index) {
  if (index != kFactoryDefaults) return;
  const qint16 point = static_cast<qint16>(ComboBox(0).ListIndex() + 1);
  MvsFactoryDefaults reset(parentView(), MvsSensorParameters{}, mReadOnly);
  ui::FormRef<PointForm> self(this);
  // The values the device holds after the reset, as Update reads them.
  const MvsFactoryDefaults::Outcome outcome = reset.run(point, [this, self] {
    bool saved = false;
    if (!self || Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true) || !self) return;
    UpdateFormControls();
  });
  if (self) lastReset_ = outcome;
}
