// The RTD input form of the flagship series (point type 106): the input's
// value, units and scanning, its advanced settings with the zero shift where
// the device type and version have it, its alarms, and the "RTD Calibration"
// page of an online device, whose Verify and Calibrate hand the point to the
// shared sensor calibration dialog, each run with a calibration report file
// of its own when the user asks for one.
#pragma once

#include "formkit/point_form.h"

class SensorCalibrationDialog;

class frmRTD_960 : public PointForm {
 public:
  static constexpr int kCalibrationTab = 2;
  static constexpr int kButtonVerify = 9;
  static constexpr int kButtonCalibrate = 10;
  // The calibration point of an RTD input.
  static constexpr qint16 kRtdCalPoint = 5;

  frmRTD_960();

  // Reads the scanning mode of the point selected in the point list into
  // `mode`; false, after "Request to read scan mode FAILED.", when the read failed.
  bool ReadScanMode(qint16& mode);

  // --- the calibration run's state ------------------------------------------------
  SensorCalibrationDialog* mCalDialog = nullptr;  // the dialog this form uses, once it has
  bool mWantCalReport = false;                    // the run is recorded in a report file
  QString mCalReportFile;                         // that file's path

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void ownButtonClicked(int index) override;
  void scanLock(bool scanning) override;
  void tabClicked() override;
  void unloadStep() override;

 private:
  void enterCalibrationPage();
  void leaveCalibrationPage();
  // Verify (2) or Calibrate (0): the report question, the report file and the dialog.
  void runCalibration(qint16 calibrationType);
};
