// frmCalibrate_230: the sensor calibration dialog of the flagship series and
// the Marlix 237. It leads the user through one run on one input (a
// calibrate run, a zero shift or a verification): the live reading once a
// second beside the reference value typed and the deviation, each step sent
// to the device and listed in the values grid and, when the caller keeps a
// calibration report file, one entry row per step and the configuration
// snapshot when the run ends. The run itself (CalibrationRun) does the
// device work; the window shows what the run shows.
//
// One dialog for the whole program, registered under its identity; its
// window is made at its first run and hidden between runs; unloading it
// closes the report file it holds.
#pragma once

#include <QString>
#include <memory>

#include "forms/calibration/calibration_dialog_window.h"
#include "forms/calibration/calibration_run.h"
#include "ui/form.h"

class frmCalibrate_230 : public CalibrationDialogWindow {
 public:
  QString dialogName() const override { return QStringLiteral("frmCalibrate_230"); }
  void ShowTheForm(qint16 iCalType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint, qint16 iSensorType = 0,
                   const QString& sMvsFirmwareVersion = {}, std::optional<qint16> iActSensor = std::nullopt) override;
  void unloadDialog() override;

  void cmdButton_Click(int index);
  void Timer1_Timer() override;

  // The run shown last, null before the first.
  CalibrationRun* run() const { return run_.get(); }

 private:
  void buildWindow() override;
  void refresh();
  void queryUnload(bool& cancel, int unloadMode);

  std::unique_ptr<CalibrationRun> run_;
  int gridRowsShown_ = 0;
};
