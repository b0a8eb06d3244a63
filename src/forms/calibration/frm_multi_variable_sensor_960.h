// frmMultiVariableSensor_960: one multivariable sensor point (point type
// 108) of the flagship series. Its General, Advanced and Alarms pages edit
// the point on a device or a ".960" configuration file; on a device the form
// also has the device write the sensor's configuration to the sensor (Write,
// poll mode 5) or read it from the sensor (Read, poll mode 4), reads the
// sensor modules' firmware and part numbers once when it opens, refreshes
// the point by Auto Scan, and calibrates the sensor's three inputs on its
// Calibration page (the steps MvsSensorForm shares with the older series).
#pragma once

#include "forms/calibration/mvs_sensor_form.h"

#include <vector>

class frmMultiVariableSensor_960 : public MvsSensorForm {
 public:
  static constexpr int kGeneralTab = 0;
  static constexpr int kAdvancedTab = 1;
  static constexpr int kAlarmsTab = 3;
  static constexpr int kAutoScan = 10;
  static constexpr qint16 kSensorPointType = 108;
  // The settings entry of the part number whose modules name no sensor type
  // ("" turns the rule off).
  static const QString kPartNumberSection;
  static const QString kPartNumberKey;
  static const QString kDefaultPartNumber;

  frmMultiVariableSensor_960();

  // The texts the form shows for a poll mode on the General page, and a sensor type code.
  static QString PollModeText(qint32 mode);
  static QString SensorTypeText(qint32 code);

  // What the device type and protocol version offer.
  static bool disablesPressureTap(qint16 kivType, const QString& version);
  static bool bindsSensorKind(qint16 kivType, const QString& version);
  static bool showsTemperatureBias(qint16 kivType, const QString& version);
  static bool namesSensorType(qint16 kivType, const QString& version);

  // --- the form's state (the Calibration page's is MvsSensorForm's) -----------------------
  int mAutoScan = 0;  // 1 while auto scan runs
  bool mMetricUnits = false;
  bool mSensorKind2 = false;
  // The MVS modules of the device in slot order (online views only): firmware version and part number.
  std::vector<QString> mModuleFirmware;
  std::vector<QString> mModulePartNumber;
  const app::Timer& timer2() const { return timer2_; }

  // The sensor kind (parameter 65; 0 where the firmware does not keep it).
  qint16 GetSensorKind() const;
  // The texts of the selected point's module ("" where the device reports no such module).
  QString GetMvsFirmwareVersion() const;
  QString GetMvsPartNumber() const;
  // One tick of the auto scan.
  void Timer2_Timer();

  // The alarm limits dialog on an alarm set (0 DP, 1 pressure, 2 temperature).
  ui::CommandButton& modifyLimitsButton(int alarmSet) const {
    return control<ui::CommandButton>(QStringLiteral("cmdModifyLimits"), alarmSet);
  }
  void ModifyLimits(qint16 alarmSet);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;
  void checkBoxClicked(int index) override;
  bool marksChange(int index) const override;
  void resetFlags() override;
  void unloadStep() override;

  QString scanModeText(qint32 mode) const override;
  void frozenButtons(bool atEntry) override;
  ui::WindowId calibrationDialogWindow() const override;
  qint16 dialogSensorKind() const override { return GetSensorKind(); }
  QString moduleFirmwareVersion() const override { return GetMvsFirmwareVersion(); }
  void calibrationTabEntered() override;
  void calibrationTabLeft() override;
  void configurationCommandEnded() override;

  void buildGeneralPage() override;
  void buildAdvancedPage() override;
  void buildCalibrationPage() override;
  void buildAlarmsPage() override;

 private:
  void UpdateSensorDisplay();
  void BuildMvsModuleTable();
  void DecideSensorLabel();
  void toggleAutoScan();

  app::Timer timer2_;
  // The flash revision text of the last module read ("" when none was read).
  QString lastModuleFirmware_;
  // The tag and address as last read: an edit of either is a sensor setting.
  QString readTag_, readAddress_;
};
