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

#include "app/timer.h"
#include "forms/calibration/calibration_dialog.h"
#include "formkit/point_form.h"

#include <optional>
#include <vector>

class frmMultiVariableSensor : public PointForm {
 public:
  static constexpr int kGeneralTab = 0;
  static constexpr int kAdvancedTab = 1;
  static constexpr int kCalibrationTab = 2;
  static constexpr int kAlarmsTab = 3;
  static constexpr int kWrite = 104;
  static constexpr int kRead = 105;
  static constexpr int kFreeze = 98;
  // The calibration buttons: DP 11 to 13, static pressure 31 to 33,
  // temperature 41 to 43 (Verify, Calibrate, then Zero Shift, Offset or RTD Bias).
  static constexpr int kCalibrationButtons[] = {11, 12, 13, 31, 32, 33, 41, 42, 43};
  // The sensor's configuration waits.
  static constexpr qint64 kWriteWaitMs = 20000;
  static constexpr qint64 kReadWaitMs = 10000;
  static constexpr qint64 kLiveValueIntervalMs = 1000;

  frmMultiVariableSensor();

  // The names the form shows for a poll mode, a sensor type and the sensor's alarm status bits.
  static QString PollModeName(qint32 code);
  static QString SensorTypeName(qint32 code);
  static QString SensorAlarmText(qint32 status);

  // --- the form's state (Part of it for the calibration page) -----------------------------
  qint16 mSensorType = 0;
  bool mIsSensorType2 = false;
  qint16 mMetricUnits = 0;
  bool mSensorConfigChanged = false;
  bool mTimerBusy = false;
  bool mScanArmed = false;
  std::vector<QString> mModuleVersion;
  qint32 mSavedScanMode = 0;
  qint16 mScanModePointNumber = 0;
  bool mScanModeChanged = false;
  bool mFreezeRequested = false;
  bool mCreateReport = false;
  QString mReportFileName;
  bool mReportHeaderWritten = false;
  const app::Timer& timer1() const { return timer1_; }

  // The four alarm limit boxes of an alarm type (0 DP, 1 pressure, 2
  // temperature): Low, High, Deadband and Fault Value, TextBox 14 + 4 * type + i.
  ui::TextBox& alarmLimitBox(int alarmType, int i) const { return TextBox(14 + 4 * alarmType + i); }
  // "&Modify Limits" of an alarm type's frame (control array cmdModifyLimits)
  // and what it does: the alarm limits dialog on the type's four boxes.
  ui::CommandButton& modifyLimitsButton(int alarmType) const {
    return control<ui::CommandButton>(QStringLiteral("cmdModifyLimits"), alarmType);
  }
  void ModifyLimits(qint16 alarmType);

  // One tick of the calibration page's live values.
  void Timer1_Timer();
  // The version text of the sensor module of the selected point ("" when none is known).
  QString GetModuleVersion() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  bool marksChange(int index) const override;
  void tabClicked() override;
  void unloadStep() override;
  bool stopTicks() override;
  void resetFlags() override;

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildAdvancedPage();
  void buildCalibrationPage();
  void buildAlarmsPage();
  bool readValue(qint16 parameter, QString& value);
  bool writeValue(qint16 point, qint16 parameter, qint32 value);
  bool actsOnDevice() const;
  void RefreshSensorDisplay();
  // Write and Read: the pending edits first, then the sensor's configuration.
  void writeButton();
  void readButton();
  bool WriteSensorConfig();
  bool ReadSensorConfig();
  // The poll mode command and its wait; true when the device left the busy modes in time.
  // none: the command could not be written (the person was told).
  std::optional<bool> runConfigurationCommand(qint32 mode, qint64 waitMs, bool (*busy)(qint32));
  // The calibration page.
  void enterCalibrationTab();
  void leaveCalibrationTab();
  void enableCalibrationButtons(bool enabled);
  bool ReadScanMode(qint32& mode);
  void ReadFreezeValues();
  void Freeze();
  bool SetScanModeManual();
  void RestoreScanMode();
  bool BeginCalibration(int index);
  bool makeReport(SensorCalibrationDialog& dialog);
  void unloadDialog();

  app::Timer timer1_;
  bool calibrationTabShown_ = false;
  // The calibration dialog in use; none after every opening until the first calibration button.
  HeldCalibrationDialog calibrationDialog_;
};
