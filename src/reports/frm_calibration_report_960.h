// frmCalibrationReport_960 ("View Calibration Report"): where the user
// previews the report of a calibration file. It shows the file, the
// station's address and name, the file's calibration runs (their meter
// points) with the chosen run's point and description; "&Print Preview"
// builds the report of the chosen run, in the program's own layout or the
// BLM one as the file asks, over a report view of the file, shows it, and
// the dialog closes. The dialog is modal and never writes the file.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/form.h"

class frmCalibrationReport_960 : public ui::Form {
 public:
  frmCalibrationReport_960();

  // Shows the dialog modally on a calibration file, or unloads it when the
  // file gives no calibration run (after the file's message).
  void ShowTheForm(const QString& sFile);

  // The button actions, as their clicks run them.
  void cmdButton_Click(int Index);

  bool isBlmFile() const { return mIsBlmFile; }
  bool noConfigData() const { return mNoConfigData; }

 private:
  struct Run {
    int headerId = 0;
    QString meterPoint, description;
    bool blm = false;
  };
  void Form_LoadStep();
  bool SetupMeterList(const QString& sFile);
  void showRun(int index);
  bool PrintCalibrationReport();

  bool mBusy = false;
  bool mNoConfigData = false;
  bool mIsBlmFile = false;
  std::vector<Run> runs_;
};
