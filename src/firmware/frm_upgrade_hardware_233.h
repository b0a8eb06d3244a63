// frmUpgradeHardware_233 ("Upgrade Hardware"): the seven-step wizard that
// takes a connected Marlix 233 or 234 (device type 8) to the smart
// termination board. It saves the device's configuration to a temporary file
// in the private per-user folder, brings the firmware to a version that
// knows the board (through frmUpdateFirmware_233, driven unattended), waits
// while the user powers the device down, changes the board and powers it up,
// then clears the device's flash, cold-starts it, reconnects (Retry or
// Cancel while the device cannot be reached) and downloads the saved
// configuration back. A restore that does not finish after the flash was
// cleared keeps the file, the only copy left, in the per-user data folder.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "app/long_operation.h"
#include "formkit/control_arrays.h"
#include "ui/form.h"

class clsView;

class frmUpgradeHardware_233 : public ui::Form {
 public:
  static constexpr int kSteps = 7;
  enum : int { kDoneButton = 0, kNextButton = 1 };
  // SendSystemCommand's command codes.
  enum : int { kColdHardStart = 5, kClearFlashMemory = 9 };
  // The screen function whose write level the wizard asks: it changes the
  // firmware and the whole configuration of the device.
  static constexpr qint16 kWriteScreenFunction = 26;

  frmUpgradeHardware_233();
  ~frmUpgradeHardware_233() override;

  std::shared_ptr<clsView> mParentView;

  // Element 1 ("Next >") advances the wizard, element 0 ("Done") closes it.
  void cmdButton_Click(int Index);

  // The action steps; each returns 0 completed, 1 cancelled, 2 failed.
  qint16 SaveDeviceConfiguration();
  qint16 RunFirmwareUpdate();
  qint16 RestoreDeviceConfiguration();
  // Writes the system command (9 clear flash memory, 5 cold hard start) and
  // waits 7 s whatever the answer; the write's result (0 written). Any other
  // code sends nothing and returns 0.
  qint16 SendSystemCommand(int command);

  int mCurrentStep() const { return currentStep_; }
  bool mWizardBusy() const { return run_.busy(); }
  const QString& mTempConfigFile() const { return tempConfigFile_; }
  // Where a configuration that could not be restored was kept (empty: none).
  const QString& keptConfigFile() const { return keptConfigFile_; }

  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  // True while the step's label is shown highlighted.
  bool isHighlighted(int step) const;

 protected:
  void formLoad() override;
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  void build();
  void highlight(int step, bool on);
  void nextStep();
  bool runStepAction();
  bool reconnectUntilAnswered();
  QString newTempConfigFile() const;
  void removeTempConfigFile();
  void keepTempConfigFile();

  app::LongOperation run_;
  int currentStep_ = 1;
  QString tempConfigFile_;
  QString keptConfigFile_;
  bool flashCleared_ = false;
};
