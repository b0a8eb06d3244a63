// frmUpdateFirmware_233 ("Update Firmware"): the main-unit firmware update
// of a connected Marlix 233 or 234 (device type 8), Marlix 237 (10) or mid
// series device (4, 5). Its CPU tab names the image file (its header shown)
// and the configuration file saved before the update and restored after it;
// Start checks both, asks, warm-starts the device, sends the Measurement
// Canada flag, saves, downloads the image by the device's family, waits
// while the device programs its flash, reconnects, notes the update in the
// device's event log and restores, each step in the status line. Cancel
// asks the running step to stop at its next check; every close waits for
// the run.
#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include "app/long_operation.h"
#include "app/timer.h"
#include "firmware/update_host.h"
#include "formkit/control_arrays.h"
#include "ui/form.h"

class clsView;

class frmUpdateFirmware_233 : public ui::Form {
 public:
  enum : int { kConfigBox = 0, kImageBox = 1 };
  enum : int { kSaveBox = 0, kRestoreBox = 1 };

  frmUpdateFirmware_233();
  ~frmUpdateFirmware_233() override;

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  // Prepares and shows the form; with Mode 1 modally, the result then 0
  // completed, 1 cancelled, 2 failed (else 0).
  int ShowTheForm(qint16 iPointNumber, qint16 Mode);
  // Set by a caller that drives the form unattended: the form asks for the
  // image itself, runs the update and closes.
  bool UpgradingHardware() const { return mUpgradingHardware; }
  void UpgradingHardware(bool on) { mUpgradingHardware = on; }
  bool AskedToCancel() const { return mCancelRequested; }

  // --- the handlers --------------------------------------------------------
  void cmdStart_Click();
  void cmdCancel_Click();
  void cmdButton_Click(int Index);
  void CheckBox_Click();
  void TextBox_LostFocus(int Index);

  // --- the checks -------------------------------------------------------------
  int GetConfigOptions() const;
  bool IsValidConfigFile();
  bool IsValidImageFile();
  void ShowMainUnitImageInfo();

  // --- state ---------------------------------------------------------------------
  bool mBusy() const { return run_.busy(); }
  bool mCancelRequested = false;
  bool mDownloading = false;
  bool mWaitingForDevice = false;
  bool mUpdateFailed = false;
  int mProductId = 233;
  int mProductFamily = 4;
  // The result ShowTheForm gives for the last run.
  int result() const { return mCancelRequested ? 1 : mUpdateFailed ? 2 : 0; }
  QString statusText() const { return lblStatus().Caption(); }
  // The memory writes of the last download.
  int downloadWrites() const { return downloadWrites_; }
  // The reconnect's tries (60; fewer where a test waits for a failure).
  int reconnectAttempts = 60;

  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::CommandButton& cmdStart() const { return control<ui::CommandButton>(QStringLiteral("cmdStart")); }
  ui::CommandButton& cmdCancel() const { return control<ui::CommandButton>(QStringLiteral("cmdCancel")); }
  ui::TextBox& txtInfo() const { return control<ui::TextBox>(QStringLiteral("txtInfo"), 0); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }
  ui::TabStrip& SSTab() const { return control<ui::TabStrip>(QStringLiteral("SSTab")); }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;
  void formActivate() override;

 private:
  void build();
  void setStatus(const QString& text, const QColor& colour);
  void setConfigBoxLocked(bool locked);
  void disableForRun();
  void endRun();
  int runMainUnit();
  int confirm();
  firmware::UpdateHost makeHost();
  void unattendedRun();

  app::LongOperation run_;
  app::Timer activateTimer_;
  bool mUpgradingHardware = false;
  bool mActivated = false;
  bool updateModeRun_ = false;
  int mConfigOptions = 0;
  int downloadWrites_ = 0;
};
