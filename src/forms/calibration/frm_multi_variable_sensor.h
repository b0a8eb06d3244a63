// frmMultiVariableSensor: one multivariable sensor point (point type 40) of
// the controllers outside the flagship series. Its General, Advanced and
// Alarms pages edit the point on a device or a configuration file; on a
// device the form also has the controller write the sensor's configuration
// to the sensor (Write, poll mode 5) or read it from the sensor (Read, poll
// mode 4), and calibrates the sensor's three inputs on its Calibration page:
// live values every second, Freeze (the point's poll mode to Input Freeze,
// with an optional calibration report file), the calibration dialog for one
// input, and the point back on scan when the page is left or the form closes.
#pragma once

#include "forms/calibration/mvs_sensor_form.h"

#include <vector>

class frmMultiVariableSensor : public MvsSensorForm {
 public:
  static constexpr int kGeneralTab = 0;
  static constexpr int kAdvancedTab = 1;
  static constexpr int kAlarmsTab = 3;
  // The sensor's configuration waits.
  static constexpr qint64 kWriteWaitMs = 20000;
  static constexpr qint64 kReadWaitMs = 10000;

  frmMultiVariableSensor();

  // The names the form shows for a poll mode, a sensor type and the sensor's alarm status bits.
  static QString PollModeName(qint32 code);
  static QString SensorTypeName(qint32 code);
  static QString SensorAlarmText(qint32 status);

  // --- the form's state (the Calibration page's is MvsSensorForm's) ---------------------------
  bool mIsSensorType2 = false;
  qint16 mMetricUnits = 0;
  std::vector<QString> mModuleVersion;

  // The four alarm limit boxes of an alarm type (0 DP, 1 pressure, 2
  // temperature): Low, High, Deadband and Fault Value, TextBox 14 + 4 * type + i.
  ui::TextBox& alarmLimitBox(int alarmType, int i) const { return TextBox(14 + 4 * alarmType + i); }
  // "&Modify Limits" of an alarm type's frame (control array cmdModifyLimits)
  // and what it does: the alarm limits dialog on the type's four boxes.
  ui::CommandButton& modifyLimitsButton(int alarmType) const {
    return control<ui::CommandButton>(QStringLiteral("cmdModifyLimits"), alarmType);
  }
  void ModifyLimits(qint16 alarmType);

  // The version text of the sensor module of the selected point ("" when none is known).
  QString GetModuleVersion() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;
  bool marksChange(int index) const override;

  QString scanModeText(qint32 mode) const override { return PollModeName(mode); }
  void frozenButtons(bool atEntry) override;
  ui::WindowId calibrationDialogWindow() const override;
  qint16 dialogSensorKind() const override { return mIsSensorType2 ? 2 : 0; }
  QString moduleFirmwareVersion() const override { return GetModuleVersion(); }
  void calibrationTabLeft() override;
  void configurationRead() override;

  void buildGeneralPage() override;
  void buildAdvancedPage() override;
  void buildCalibrationPage() override;
  void buildAlarmsPage() override;

 private:
  void RefreshSensorDisplay();
};
