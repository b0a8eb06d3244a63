// frmEfmReport_960 ("View EFM Report"): where the user prints an EFM report.
// The user picks an EFM data file, one meter of it, the report period, the
// sections and the report type (the default layout or a custom layout file);
// "&Print Preview" opens the file in a report view of its own and shows the
// report. The dialog is modeless and stays open after a preview, so that
// several reports can be previewed in a row; one is open at a time.
#pragma once

#include <QString>
#include <memory>

#include "ui/form.h"

class clsView;

class frmEfmReport_960 : public ui::Form {
 public:
  frmEfmReport_960();

  // Shows the dialog on an EFM data file, or unloads it when the file gives
  // no meter list (after the file's message).
  void ShowTheForm(const QString& sFile);

  // The enable rule of "&Print Preview" (also run after every section click,
  // report type choice and custom layout chosen).
  void EnablePrintPreview();

  // The button actions, as their clicks run them.
  void cmdButton_Click(int Index);
  void OptionButton_Click(int Index);

 private:
  void Form_LoadStep();
  void Form_ActivateStep();
  bool SetupMeterList(const QString& sFile);
  void PrintEfmReport();

  // The view that was active when the dialog first came to the front: the
  // dialog clears it while it is in front and gives it back when it closes.
  std::weak_ptr<clsView> viewBefore_;
  bool viewTaken_ = false;
  bool mBusy = false;
  QString mReportFile;
  QString mDataFile;
};
