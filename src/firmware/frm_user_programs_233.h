// frmUserPrograms_233 ("User Program Administrator"): the five user program
// slots of a connected Marlix 233 or 234. It lists the occupied slots, shows
// the selected program's name and CRC, its code and data addresses, whether
// it is enabled, and where every program lies in the device's code and data
// memory; it enables and disables a program (each followed by a warm start
// and a reconnect), clears a slot, and installs a program from a ".bin" file
// (checked for product, family, checksum and start address, asked about an
// overwrite or refused for a memory conflict), optionally enabling it.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "device/user_program_frames.h"
#include "firmware/small_user_program.h"
#include "formkit/control_arrays.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/segment_map.h"

class ConfigSource;
class clsView;
class WindowRegistry;

class frmUserPrograms_233 : public ui::Form {
 public:
  enum : int { kButtonEnable = 0, kButtonDisable = 1, kButtonBrowse = 2, kButtonDownload = 3, kButtonClear = 4,
               kButtonClose = 5, kButtonDownloadStart = 6 };
  enum : int { kLabelStatus = 12, kLabelFileTitle = 51, kLabelFileType = 52, kLabelFileSize = 53 };
  static constexpr int kSlots = 5;
  enum : int { kCodeRow = 0, kDataRow = 1 };

  frmUserPrograms_233();
  ~frmUserPrograms_233() override;

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers (also for tests) -----------------------------------------
  void cmdButton_Click(int Index);
  void ListBox_Click();

  // --- what the download uses -------------------------------------------------
  int GetSelectedProgramNumber() const;
  bool WarmStartAndWait();
  void ShowDownloadCancelled();
  void ShowDownloadFailed();

  struct SlotInfo {
    userprogram::SlotInfo device;
    int enable = 0;
    QString crcText;
  };
  std::array<SlotInfo, kSlots> mSlotInfo{};
  std::array<bool, firmware::kCodeSegments233> mCodeSegmentUsed{};
  std::array<bool, firmware::kDataSegments233> mDataSegmentUsed{};
  std::optional<firmware::UserProgramRecord> mFileRecord;
  bool mBusy = false;
  bool mDownloading = false;
  bool mCancelRequested = false;
  int mProductCode = 233;
  int mFamilyCode = 4;

  QString statusText() const { return lblStatus().Caption(); }
  // The colour behind the enable status ("ON" green, "OFF" red; invalid: the frame's).
  QColor enableStatusColour() const { return statusColour_; }
  static QString slotName(int slot);
  static int EnableParameterOfSlot(int slot);

  ui::ListBox& ListBox() const { return control<ui::ListBox>(QStringLiteral("ListBox")); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(controlarray::kFrame, index); }
  ui::SegmentMap& Shape1() const { return control<ui::SegmentMap>(QStringLiteral("Shape1")); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;

 private:
  void build();
  void setStatus(const QString& text);
  void setEnableStatus(const QString& text, const QColor& colour);
  bool refusedReadOnly() const;
  void keepWritesRefused();
  void enableSlotCommands();
  ConfigSource* config() const;

  bool ReadUserProgramData();
  // Read, failed, refused by firmware without user programs, or refused with its own message.
  enum class SlotRead { Read, Failed, Unsupported, Reported };
  SlotRead readSlot(int slot);
  void ClearProgramInformation();
  void SelectUserProgramFile();
  void checkChosenFile(const QString& path);
  bool EnableUserProgram(int slot) { return SetUserProgramEnable(slot, 1); }
  bool DisableUserProgram(int slot) { return SetUserProgramEnable(slot, 0); }
  bool SetUserProgramEnable(int slot, int value);
  bool ReadUserProgramEnable(int slot);
  bool ReadAllEnableFlags();
  void ShowEnableStatus(int slot);
  int ConfirmDownload(bool start);
  bool ReconnectDevice();
  void ApplyReadOnly();

  void enableCommand(bool enable);
  void clearCommand();
  void downloadCommand(bool start);
  int DownloadUserProgram(const QString& pathOrClear);
  void selectSlot(int slot);
  QString recordTitle() const;

  QColor statusColour_;
};

// Sets the administrator into its screen slot (80).
void registerUserPrograms233Window(WindowRegistry& registry);
