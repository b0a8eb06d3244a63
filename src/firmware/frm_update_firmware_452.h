// frmUpdateFirmware_452 ("Update Firmware"): the firmware update of a
// connected Marlix 452 (device types 2 and 16) or Kiv610 (3 and 18). The
// firmware is an image list (".lst") naming one Intel hex file per memory
// segment, all in the list's folder. Start checks the list and the
// configuration file, asks, saves the device's configuration when asked,
// converts every file and then programs each segment into the device's
// flash, reopens the link and reconnects (Cancel ends the tries), and
// restores the configuration when asked.
#pragma once

#include <QString>
#include <memory>

#include "app/long_operation.h"
#include "firmware/update_form.h"
#include "firmware/update_host.h"

class clsView;

class frmUpdateFirmware_452 : public firmware::UpdateForm {
 public:
  frmUpdateFirmware_452();
  ~frmUpdateFirmware_452() override;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);
  void DownloadCancelled();
  void DownloadCompleted();
  void DownloadTerminated();

  // --- the handlers --------------------------------------------------------
  void cmdStart_Click();
  void cmdCancel_Click();
  void cmdButton_Click(int Index);
  void TextBox_LostFocus(int Index);

  bool CheckImageFile();
  bool CheckConfigFile();
  // Converts every file of the list, then programs each segment; true when all were programmed.
  bool ProgramFlash();

  bool busy() const { return run_.busy(); }
  bool flashing() const { return mFlashing; }
  bool cancelRequested() const { return mCancelRequested; }
  QString statusText() const { return lblStatus().Caption(); }
  // The memory writes of the last flash.
  int flashWrites() const { return flashWrites_; }
  // The reconnect's tries (60; fewer where a test waits for a failure).
  int reconnectAttempts = 60;

  ui::TextBox& txtInfo() const { return control<ui::TextBox>(QStringLiteral("txtInfo"), 0); }

 protected:
  bool updateBusy() const override { return busy(); }
  // The status line takes no colour here.
  void setStatus(const QString& text, const QColor&) override { setStatus(text); }

 private:
  void build();
  void setStatus(const QString& text);
  void setControlsEnabled(bool on);
  void runStart();
  int reconnect();
  void reportError(const char* place, int number, const QString& description);

  app::LongOperation run_;
  bool mFlashing = false;
  bool mAfterFlash = false;
  int flashWrites_ = 0;
  // The image list last checked when its box was left (checked again when chosen anew).
  QString checkedList_;
};

