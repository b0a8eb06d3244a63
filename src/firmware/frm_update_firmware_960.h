// frmUpdateFirmware_960 ("Update Firmware"): the firmware update of a
// connected flagship device. Its CPU tab names a CPU image (".dli", its
// header shown) and the configuration file that is saved before the update
// and restored after it; Start checks both, asks, warns about what the new
// firmware changes, saves, downloads the image, waits while the device
// flashes it, reconnects and restores. The form refuses the update on a
// device whose lock is set and shows only a notice on a device reached
// through its Ethernet port. While an update runs the form stays open and
// its Cancel button asks the run to stop at its next check.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "app/long_operation.h"
#include "app/timer.h"
#include "firmware/device_restart.h"
#include "firmware/iec62591_update.h"
#include "firmware/update_form.h"
#include "link/link_turn.h"
#include "shell/registry.h"

class clsView;
namespace firmware {
struct ModuleRun;
}

class frmUpdateFirmware_960 : public firmware::UpdateForm, public firmware::CancelAsking {
 public:
  // The box that tells why the device takes no firmware.
  enum : int { kLockBox = 9 };

  frmUpdateFirmware_960();
  ~frmUpdateFirmware_960() override;

  // Checks the device and shows the form (modal when Mode is 1).
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers (the controls call them; tests may too) ----------------
  void cmdStart_Click();
  void cmdCancel_Click();
  void cmdButton_Click(int Index);
  void TextBox_LostFocus(int Index);

  // --- the checks the update runs ------------------------------------------
  bool IsValidConfigFile();
  bool IsValidImageFile();
  void ShowImageFileInfo();
  void SetBusyControls();
  void SetIdleControls();

  // --- the device image and module tabs ------------------------------------
  // Tab = image type code: 1 to 8 device images (".ddi"), 9 the application
  // module, 10 the IEC62591 module, 11 the RTU network module.
  enum : int { kTabCount = 12, kApp485Tab = 9, kIecTab = 10, kRtuTab = 11 };
  int GetSelectedImageType() const;
  int GetImageFileBoxIndex() const;
  QString GetSelectedImageFileName() const;
  bool IsValidDdiImageFile();
  void ShowDdiImageFileInfo();
  // Fills the tab's installed grid from the device (probe: only decides
  // whether the device has the tab); true when the grid was filled.
  bool GetDeviceInfoFromKiv(int tab, bool probe);
  void ShowFlashSpaceRemaining();
  void SSTab_Click();
  bool UpdateDeviceFirmware();
  // The module image of tab 9 or 11: checked, and its header shown in the
  // tab's "File Information" frame.
  bool IsValidModuleImage(const QString& path);
  void ShowModuleImageInfo(const QString& path);
  // The 1-based slot of the first module of smart-module type `type`; 0 when none.
  int FindSmartModuleSlot(qint16 type);
  bool tabPresent(int tab) const;
  bool tabSelectable(int tab) const;
  bool tabInfoRead(int tab) const { return tabInfoRead_[static_cast<std::size_t>(tab)]; }

  // --- what the form holds -------------------------------------------------
  bool mBusy() const { return run_.busy() || turn_.waiting(); }
  bool mLocked() const { return locked_; }
  bool AskedToCancel() const override { return mCancelRequested; }
  void StopProgress() override { timer2_.stop(); }
  // Set while the IEC62591 module's upgrade runs: Cancel then asks it to stop.
  bool mUpdating = false;
  // "Firmware Update Cancelled." on yellow in the status line.
  void DownloadCancelled();
  // Whether Timer2, which adds a dot to the status line every 7 seconds, runs.
  bool timer2Running() const { return timer2_.isActive(); }
  bool mDownloading = false;
  bool mModuleBusy = false;
  bool mImageCompressed = false;
  QString mImageVersion;
  QString mImageVersionClean;
  // The slot of the first network radio module the form found (none: -1).
  int radioModuleSlot() const { return radioSlot_; }
  // Warns when the radio module in the slot runs firmware too new for the controller's.
  void CheckNrmFirmwareCompatibility(const qint16& slot);
  // The last update's outcome (0 completed, 1 cancelled, 2 failed; none before one).
  std::optional<int> lastOutcome() const { return lastOutcome_; }
  QString statusText() const { return lblStatus().Caption(); }
  QColor statusColour() const { return statusColour_; }
  // The plan of the waits and the reconnect after the download.
  firmware::RestartPlan restartPlan = firmware::flagshipCpuPlan();

  ui::TextBox& txtInfo() const { return control<ui::TextBox>(QStringLiteral("txtInfo")); }
  ui::Frame& frTab(int index) const { return control<ui::Frame>(QStringLiteral("frTab"), index); }
  ui::Label& lblCpuFirmwareUpdate() const { return control<ui::Label>(QStringLiteral("lblCpuFirmwareUpdate")); }
  ui::Label& Shape(int index) const { return control<ui::Label>(QStringLiteral("Shape"), index); }
  ui::TabStrip& SSTab() const { return control<ui::TabStrip>(QStringLiteral("SSTab")); }
  ui::Grid& MSHFlexGrid(int index) const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), index); }
  // The five header values of a device image tab (version, description,
  // date and time, length, CRC) and their captions.
  ui::Label& lblInfo(int tab, int line) const { return control<ui::Label>(QStringLiteral("lblInfo"), tab * 5 + line); }
  ui::Label& lblInfoCaption(int tab, int line) const {
    return control<ui::Label>(QStringLiteral("lblInfoCaption"), tab * 5 + line);
  }
  // The eight header values of a module image tab and their captions.
  ui::Label& lblModuleInfo(int tab, int line) const {
    return control<ui::Label>(QStringLiteral("lblModuleInfo"), tab * 8 + line);
  }
  ui::Label& lblModuleCaption(int tab, int line) const {
    return control<ui::Label>(QStringLiteral("lblModuleCaption"), tab * 8 + line);
  }
  ui::Label& lblFlashSpace(int tab) const { return control<ui::Label>(QStringLiteral("lblFlashSpace"), tab); }

 protected:
  bool updateBusy() const override { return mBusy(); }
  void unloading() override;
  // The status line, its colour kept for the steps that follow.
  void setStatus(const QString& text, const QColor& colour) override;

 private:
  void buildCpuTab();
  void buildStatusRow();
  void buildImageTab(int tab);
  void layoutGrid(int tab, int rows);
  void setTabAvailable(int tab, bool available);
  void setImageTabControls(bool idle);
  int runModuleDispatch();
  bool UpdateModuleFirmware();
  bool updateModules(int tab);
  bool updateOneModule(int tab, int slot, const QString& path, const firmware::ModuleRun& run, bool& endAll);
  bool moduleRestart(bool& endAll);
  void moduleFailure(const QString& text);
  void buildModuleInfoFrame(int tab);
  void UpdateIEC62591Module();
  void Timer2_Timer();
  bool backplaneRestart(bool& cancelled);
  void connectEvents();
  void Timer1_Timer();
  void checkLock(qint16 kivType, const QString& version);
  void findRadioModule();
  void runStart();
  int runCpuUpdate();
  void newFirmwareWarnings();

  app::LongOperation run_;
  LinkTurn turn_;
  app::Timer timer1_;
  app::Timer timer2_;
  QColor statusColour_;
  bool locked_ = false;
  bool lampZeroRed_ = false;
  int radioSlot_ = -1;
  std::array<bool, 13> textChanged_{};
  std::array<bool, kTabCount> tabInfoRead_{};
  bool declined_ = false;
  // The module update's success flag, as a run-time error finds it.
  bool moduleSuccess_ = false;
  std::optional<int> lastOutcome_;
};
