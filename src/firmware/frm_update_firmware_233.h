// frmUpdateFirmware_233 ("Update Firmware"): the main-unit firmware update
// of a connected Marlix 233 or 234 (device type 8), Marlix 237 (10) or mid
// series device (4, 5). Its CPU tab names the image file (its header shown)
// and the configuration file saved before the update and restored after it;
// Start checks both, asks, warm-starts the device, sends the Measurement
// Canada flag, saves, downloads the image by the device's family, waits
// while the device programs its flash, reconnects, notes the update in the
// device's event log and restores, each step in the status line. Cancel
// asks the running step to stop at its next check; every close waits for
// the run. Its module tabs list the modules the device carries with their
// firmware, one tab per kind of module, and update the ticked modules of a
// tab from a module image (frm_update_firmware_233_modules.cpp and
// frm_update_firmware_233_module_update.cpp).
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/long_operation.h"
#include "app/timer.h"
#include "firmware/iec62591_update.h"
#include "firmware/update_form.h"
#include "firmware/update_host.h"
#include "formkit/control_arrays.h"
#include "device/device_exchange.h"
#include "ui/form.h"

class clsView;

namespace firmware {
struct ImageFileHeaderRecord;
struct ModuleImages233;
}

// One module tab of a Marlix 237: the type and sub-type of its first module,
// and the slot of each of its rows.
struct ModuleTabInfo {
  qint32 ModuleType = 0;
  qint16 SubType = 0;
  qint16 ModuleCount = 0;
  std::vector<qint16> Slots;
};

class frmUpdateFirmware_233 : public firmware::UpdateForm, public firmware::CancelAsking {
 public:
  // Tabs 1 to 11 carry modules, six rows each.
  static constexpr int kModuleTabs = 11;
  static constexpr int kRowsPerTab = 6;

  frmUpdateFirmware_233();
  ~frmUpdateFirmware_233() override;

  // Prepares and shows the form; with Mode 1 modally, the result then 0
  // completed, 1 cancelled, 2 failed (else 0).
  int ShowTheForm(qint16 iPointNumber, qint16 Mode);
  // Set by a caller that drives the form unattended: the form asks for the
  // image itself, runs the update and closes.
  bool UpgradingHardware() const { return mUpgradingHardware; }
  void UpgradingHardware(bool on) { mUpgradingHardware = on; }
  bool AskedToCancel() const override { return mCancelRequested; }
  void StopProgress() override { timer2_.stop(); }

  // --- the handlers --------------------------------------------------------
  void cmdStart_Click();
  void cmdCancel_Click();
  void cmdButton_Click(int Index);
  void TextBox_LostFocus(int Index);

  // --- the checks -------------------------------------------------------------
  int GetConfigOptions() const { return GetConfigOption(); }
  bool IsValidConfigFile();
  bool IsValidImageFile();
  void ShowMainUnitImageInfo();

  // --- the module tabs ------------------------------------------------------------
  // The modules of a Marlix 237, one tab per group; false after a run-time error.
  bool GetFirmwareInfo_230();
  // The termination board and pulse input module of a Marlix 233 (tabs 1 and 2).
  void GetModuleFirmwareInfo_233();
  void ShowModuleFileInfo();
  // The selected tab's image against the tab's modules and the ticked slots.
  bool IsValidModuleImage_230();
  bool IsValidModuleType_230(qint32& moduleType);
  // The update of the ticked modules of the selected tab.
  bool UpdateModuleFirmware_230();
  // The LCD module of a Marlix 237 (its first ticked row) from the tab's
  // image; true when the update ran to its closing box, whatever the outcome.
  bool UpdateModuleFirmware_230_LCD();
  // One LCD module request and its status polls; true when the module reported it done.
  bool ExchangeModuleMessage_230_LCD(const QByteArray& request, DeviceReply& reply);
  // The Marlix 233's own modules (type 8 tabs 1 and 2) and a 237's pulse input module tab.
  bool UpdateModuleFirmware_233();
  bool IsValidModuleImage_233(const QString& path, qint16 expectedType);
  void ShowModuleImageInfo_233();
  // The IEC 62591 module's upgrade from its USB flash drive (a 237's tab of
  // module type 36); false when the user declined or it did not complete.
  bool UpdateModuleFirmware_230_WIHART();
  void Timer2_Timer();
  bool timer2Running() const { return timer2_.isActive(); }
  // The "Firmware Image to Download" frame of a tab (-1 for no tab).
  static qint16 ImageFrameIndex(int tab);
  // Lays the IEC 62591 procedure panel over the tab's image frame.
  void ShowWiHartProcedure(int tab);
  std::vector<ModuleTabInfo> mModuleTabs;  // element 0 unused
  qint16 mTerminationBoardPoint = 0;
  qint16 mPulseInputPoint = 0;
  // Description, part number and revision of each point of point type 58 (from point 1).
  std::vector<std::array<QString, 3>> mModuleInfoText;

  // --- state ---------------------------------------------------------------------
  bool mBusy() const { return run_.busy(); }
  bool mDownloading = false;
  bool mWaitingForDevice = false;
  bool mUpdateFailed = false;
  // The network radio module's firmware warning has been shown since the form opened.
  bool radioWarningShown_ = false;
  int mProductId = 233;
  int mProductFamily = 4;
  // The result ShowTheForm gives for the last run.
  int result() const { return mCancelRequested ? 1 : mUpdateFailed ? 2 : 0; }
  QString statusText() const { return lblStatus().Caption(); }
  // The memory writes of the last download.
  int downloadWrites() const { return downloadWrites_; }
  // The reconnect's tries (60; fewer where a test waits for a failure).
  int reconnectAttempts = 60;

  ui::TextBox& txtInfo() const { return control<ui::TextBox>(QStringLiteral("txtInfo"), 0); }
  ui::TabStrip& SSTab() const { return control<ui::TabStrip>(QStringLiteral("SSTab")); }
  ui::TextBox& txtInfo(int tab) const { return control<ui::TextBox>(QStringLiteral("txtInfo"), tab); }
  ui::TextBox& txtCurrent(int tab) const { return control<ui::TextBox>(QStringLiteral("txtCurrent"), tab); }
  ui::CheckBox& cbUpdate(int index) const { return control<ui::CheckBox>(QStringLiteral("cbUpdate"), index); }
  ui::Label& lbUpdateStatus(int index) const { return control<ui::Label>(QStringLiteral("lbUpdateStatus"), index); }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(QStringLiteral("Frame"), index); }
  ui::Frame& frTab(int index) const { return control<ui::Frame>(QStringLiteral("frTab"), index); }
  ui::Frame& frWiHartProcedure() const { return control<ui::Frame>(QStringLiteral("frWiHartProcedure")); }

 protected:
  bool updateBusy() const override { return mBusy(); }
  void unloading() override;
  void formActivate() override;

 private:
  void build();
  void buildWiHartProcedure();
  void hideWiHartProcedure();
  bool wiHartWithStatusWord();
  void buildModuleTab(int tab);
  void setStatusWord(int index, const QString& text, const QColor& colour);
  void hideModuleTabs();
  bool runModules();
  bool UpdateSelectedModule();
  // The steps of one ticked row; false when one failed (its text shown).
  // The steps every module update starts with: the progress emptied and
  // Start and Cancel disabled, then the module tab and its image path;
  // false when no module tab is shown.
  bool beginModuleRun(int& tab, QString& path);
  // A chosen image valid for the tab's module; false (its message shown)
  // otherwise. `notValid` is the refusal text for this image.
  bool moduleImageChosen(const QString& path, QString& notValid);
  // The ticked rows of `modules` on the tab; false (its message shown) when none is ticked.
  bool tickedModuleRows(int tab, int modules, std::vector<int>& rows);
  // The person's yes to starting the update, asked in a box with `title`.
  static bool confirmUpdateStart(const QString& title);
  struct ModuleUpdateRun;
  bool moduleRunAccepted(ModuleUpdateRun& run);
  bool updateModuleRow(ModuleUpdateRun& run, int row);
  bool moduleBootSteps(ModuleUpdateRun& run, int slot);
  bool appDisplaySteps(ModuleUpdateRun& run, int slot);
  void saveAppPoints(ModuleUpdateRun& run);
  void restoreAppPoints(ModuleUpdateRun& run);
  void moduleStepFailed(const QString& text);
  // The closing box of a module run (information when `success`, else a
  // warning) and the status line emptied; true.
  bool closeModuleRun(bool success, const QString& text);
  struct LcdUpdateRun;
  bool lcdRunAccepted(LcdUpdateRun& run);
  bool lcdModuleSteps(LcdUpdateRun& run);
  QString lcdClosingText(const LcdUpdateRun& run) const;
  bool isPulseInputTab237(int tab) const;
  bool sendModuleImages233(const firmware::ModuleImages233& images, int module);
  void disableForRun();
  void endRun();
  int runMainUnit();
  int confirm();
  void unattendedRun();

  app::LongOperation run_;
  app::Timer activateTimer_;
  app::Timer timer2_;
  // The image frame the procedure panel covers (-1: none).
  int wiHartCovered_ = -1;
  // The user said Yes to the IEC 62591 module's upgrade.
  bool wiHartConfirmed_ = false;
  // A Cancel came after the module began its upgrade: it goes on by itself.
  bool wiHartLeftRunning_ = false;
  // ... and had upgraded already: it is rebooting.
  bool wiHartRebooting_ = false;
  bool mUpgradingHardware = false;
  // The result of a modal showing, kept when the form unloads itself before it returns.
  std::shared_ptr<int> modalResult_;
  bool mActivated = false;
  bool updateModeRun_ = false;
  int downloadWrites_ = 0;
};
