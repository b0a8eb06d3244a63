// The "AI Calibration" page of the analog input forms, a block each form holds. While the page is
// shown it reads the point's live value once a second; Freeze takes the point
// off scan, after the user has chosen whether to keep a calibration report
// file; Verify and Calibrate hand the point to the sensor calibration dialog,
// with the report file made from the template and its header row written at
// the first of them after the Freeze. The scan mode the page changed is put
// back when the page is left, before the point changes and when the form
// closes. A close or Cancel during a live-value read, and a Freeze pressed
// then, are carried out by that read's tick when it ends.
#pragma once

#include "formkit/point_form.h"
#include "ui/window_id.h"

#include <functional>

class SensorCalibrationDialog;

// Reads one parameter of a point through the view's device or file into
// `value`; false, without a message, when it could not be read.
bool readPointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value);
// Reads one parameter of a point as a whole number into `value`; false,
// without a message, when it could not be read or is no number.
bool readPointNumber(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32& value);
// Writes a whole number to one parameter of a point; false, without a
// message, when the write failed.
bool writePointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32 value);

// The page as a block its form holds (a member made in the form's
// constructor, which calls calibrationButtons on the page being built).
class AiCalibrationPage : public PointFormBlock {
 public:
  static constexpr int kCalibrationTab = 2;
  static constexpr int kButtonVerify = 9;
  static constexpr int kButtonCalibrate = 10;
  static constexpr int kButtonFreeze = 98;
  // The calibration point of an analog input.
  static constexpr qint16 kAnalogInputCalPoint = 5;

  // How the form addresses its point's scan mode and live value.
  struct Addressing {
    qint16 scanModeParameter;
    qint16 liveValueParameter;
    bool bitField;  // the scan mode is a bit field whose bit 128 means off scan
    int scanModeBox;
    int freezeValueBox;
  };
  // `dialogWindow`: the registry's window of the calibration dialog the form
  // uses (asked at each calibration: it may follow the device type).
  AiCalibrationPage(PointForm& form, Addressing addressing, std::function<ui::WindowId()> dialogWindow);

  // --- the page's state -------------------------------------------------------------
  bool mCalTimerOn = false;       // the live value is read every second
  bool mInCalTick = false;        // a live-value tick is running
  bool mFreezeRequested = false;  // Freeze pressed during the live reading: the next tick freezes
  qint32 mSavedScanMode = 0;      // the scan mode read last
  bool mPointSetToManual = false;  // this form took the point off scan and puts it back
  qint16 mManualPointNumber = 0;   // the point taken off scan
  bool mCreateCalReport = false;   // a report file was chosen at the last Freeze
  QString mCalReportFile;          // its path ("" when none)
  bool mCalReportCreated = false;  // the report and its header row are made for this Freeze
  SensorCalibrationDialog* mCalibrateForm = nullptr;  // the dialog in use

  const app::Timer& calTimer() const { return calTimer_; }

  // Adds the page's Freeze, Verify and Calibrate buttons (on the page being built).
  void calibrationButtons(bool verifyEnabled);
  // One live-value tick (the page's timer).
  void calTick();
  // Reads the scan mode of the selected point into `mode` and shows "Normal"
  // or "Manual"; false (after a message) when the read failed.
  bool ReadScanMode(qint32& mode);
  // Takes the selected point off scan when it is on scan; false on failure.
  bool SetScanModeManual();
  // Puts back a scan mode that SetScanModeManual changed.
  void RestoreScanMode();
  // Reads the live value into the freeze value box.
  void ReadFreezeValue();

  // --- the block's steps in the form -----------------------------------------------------
  bool buttonClicked(int index) override;
  void leavePoint() override { RestoreScanMode(); }
  bool stopTicks() override;
  void resetFlags() override;
  void tabClicked() override;
  void unloadStep() override;
  std::vector<int> lineLost() override;

 private:
  bool onScan(qint32 mode) const;
  bool readParameter(qint16 parameter, QString& value);
  bool writeParameter(qint16 point, qint16 parameter, qint32 value);
  void showScanMode(bool normal);
  void enterPage();
  void leavePage();
  void Freeze();
  void runCalibration(qint16 calibrationType);
  SensorCalibrationDialog* findDialog() const;
  // Unloads the dialog held, closing the report it holds.
  void unloadDialog();
  // Makes the report file and its header row and hands the open file to the
  // dialog; false (after a message naming the step and the file) when it could not.
  bool createReport(SensorCalibrationDialog& dialog);

  Addressing addressing_;
  std::function<ui::WindowId()> dialogWindow_;
  app::Timer calTimer_;
  bool pageShown_ = false;
};
