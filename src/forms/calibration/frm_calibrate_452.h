// frmCalibrate_452: the single-box sensor calibration dialog. It leads the
// user through the calibration (Set Zero, Set Span, Set Mid 1 to 3), the
// offset (zero shift, RTD bias, static pressure offset) or the verification
// of one analog input or one quantity of a multivariable sensor: the live
// reading once a second, the reference value typed, the deviation, each
// action sent to the device and listed in the result grid and, when its
// caller keeps a calibration report file, one entry row per action and the
// configuration snapshot when the run ends.
//
// One dialog for the whole program, registered under its identity; its
// window is made at its first run and hidden between runs; unloading it
// closes the report file it holds.
#pragma once

#include <QString>
#include <memory>

#include "forms/calibration/calibration_dialog_window.h"
#include "forms/calibration/sensor_calibration_commands.h"
#include "link/link_turn.h"
#include "ui/form.h"

class frmCalibrate_452 : public CalibrationDialogWindow, public SensorCalibrationCommands {
 public:
  // The buttons (cmdButton index).
  static constexpr int kCancel = 1;
  static constexpr int kAction = 2;
  static constexpr int kDone = 3;

  QString dialogName() const override { return QStringLiteral("frmCalibrate_452"); }
  // Opens the dialog modally for one run on the input (point type 3 with its
  // logical number, or 40 with the sensor's point number) and returns when
  // the run ends.
  void ShowTheForm(qint16 iRequestType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint,
                   qint16 sensorType = 0, const QString& mvsFirmwareVersion = {},
                   std::optional<qint16> actSensor = std::nullopt) override;
  void unloadDialog() override;

  bool InitCalibrate();
  // A press: its work runs in the link's turn, at once when the link is
  // free, otherwise once the exchange under way (a live reading) has ended.
  void cmdButton_Click(int index);
  // One tick of the live reading.
  void Timer1_Timer() override;

  bool busy() const { return mBusy; }
  int resultRows() const { return mResultRows; }

 protected:
  ViewAccess* calibrationView() const override;
  QString boxText(int index) const override;
  void showBusy(bool busy) override;
  void progress(const QString& what) override;

 private:
  void buildWindow() override;
  // The controls a run's first step shows: the reference value with its
  // label, Cancel and Done as the step has them, and the action button.
  void showStepControls(bool reference, bool cancel, bool done);
  void setStepCaptions();
  void setLabels();
  bool startOffset();
  bool startVerify();
  void addResultRow();
  void makeEntry();
  void endRun();
  void cancelPressed();
  // A mode command that leaves the device in calibrate mode when it fails.
  void leaveCalibrateMode(int mode);
  void queryUnload(bool& cancel, int unloadMode);
  // The press's work, in the link's turn.
  void runPress(int index);

  qint16 mKeyFilterMode = 1;
  qint16 mCalParamBase = 0;
  int mResultRows = 0;
  // Set from a press until its work is done, the wait for the link included.
  bool mBusy = false;
  LinkTurn turn_;
  // Cancel was pressed while another press ran: it runs after that press.
  bool mCancelAsked = false;
  // The run's input as the caller named it, for the snapshot.
  qint16 inputType_ = 0, inputNumber_ = 0;
};
