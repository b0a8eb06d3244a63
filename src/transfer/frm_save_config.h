// frmSaveConfig ("Save Configuration"): reads the whole configuration of a
// connected device and writes it into a new ".960" configuration file made
// from the template: the raw configuration and I/O position table, every
// parameter of every point, the user displays, user programs, keypad display
// and FSTs with their texts.
//
// Shown (ShowTheForm) it prepares the file, shows itself modally and starts
// the save 1.5 s later; hidden (GetConfiguration) it fills a file that its
// caller prepared. The file is built under a temporary name beside the
// target and put in place only when the run completed: a failed or cancelled
// run leaves no partial file and never replaces an existing one.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "device/kiv_header.h"
#include "ui/form.h"

class clsView;
class FstTextSource;

namespace app {
class Timer;
}

// ShowTheForm's results.
enum SaveConfigResult : qint16 {
  kSaveCompleted = 0,
  kSaveCancelled = 1,
  kSaveFailed = 2,
};

class frmSaveConfig : public ui::Form {
 public:
  frmSaveConfig();
  ~frmSaveConfig() override;

  // Prepares `sFile` for the device of `View`, shows the form modally and
  // returns once it is closed: kSaveCancelled when the cancelled flag is set,
  // else kSaveFailed when the failed flag is set, else kSaveCompleted when the
  // last run completed, else kSaveCancelled. bFirmwareUpdate and
  // bCommandLineAutoSave (and UpgradingHardware) close the form after the
  // run that its timer started.
  qint16 ShowTheForm(const std::shared_ptr<clsView>& View, const QString& sFile, bool bFirmwareUpdate,
                     bool bCommandLineAutoSave);

  // Saves the point types of `vList` of the device of `TheView` into the
  // existing file `sFile` (template copy with its header rows, made by the
  // caller) without showing the form, with ReportHeader as the upload's
  // header; unloads the form. True when the run completed; otherwise the
  // file is deleted.
  bool GetConfiguration(const std::shared_ptr<clsView>& TheView, const QString& sFile, qint32 lKivHeaderID,
                        const std::vector<qint16>& vList);

  // The header of the configuration being printed; the configuration print
  // sets it before it asks for the configuration with GetConfiguration.
  void ReportHeader(const KivReadWriteSupport::KivHeaderRecord& header);

  // Set by the hardware upgrade after loading the form, before ShowTheForm.
  bool UpgradingHardware() const;
  void UpgradingHardware(bool on);
  // The configuration print's Cancel: stops the reading of point types.
  bool m_AskedToCancel() const;
  void m_AskedToCancel(bool on);
  // The hidden FST editor set up for the view, asked for each FST's text.
  void mFstEditor(std::shared_ptr<FstTextSource> editor);

  // Start (0) and Close or Cancel (1).
  void cmdButton_Click(int Index);

  // The status line's back colour: invalid while it shows the button face.
  QColor statusColour() const;
  bool busy() const;

 private:
  struct State;
  class Run;

  void Form_Load_();
  void Timer1_Timer();
  void setStatus(const QString& text, const QColor& colour);
  bool GetPointTypeList();
  // Makes a new temporary copy of the template beside the target with the
  // file's header rows and user data; false after a reported failure.
  bool prepareWorkFile(bool readHeader);

  std::shared_ptr<State> state_;
  KivReadWriteSupport::KivHeaderRecord reportHeader_;
  std::unique_ptr<app::Timer> timer1_;
};
