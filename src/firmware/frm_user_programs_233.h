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
#include <QColor>
#include <QString>
#include <array>
#include <optional>

#include "device/user_program_frames.h"
#include "firmware/small_user_program.h"
#include "firmware/user_program_administrator.h"

class WindowRegistry;

class frmUserPrograms_233 : public firmware::UserProgramAdministrator {
 public:
  static constexpr int kSlots = 5;
  enum : int { kCodeRow = 0, kDataRow = 1 };

  frmUserPrograms_233();
  ~frmUserPrograms_233() override;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers (also for tests) -----------------------------------------
  void ListBox_Click() override;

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
  using UserProgramAdministrator::mBusy;
  using UserProgramAdministrator::mCancelRequested;
  using UserProgramAdministrator::mDownloading;
  int mProductCode = 233;
  int mFamilyCode = 4;

  // The colour behind the enable status ("ON" green, "OFF" red; invalid: the frame's).
  QColor enableStatusColour() const { return statusColour_; }
  static QString slotName(int slot);
  static int EnableParameterOfSlot(int slot);


 protected:
  void afterCommand() override { keepWritesRefused(); }

 private:
  void build();
  void setStatus(const QString& text);
  void setEnableStatus(const QString& text, const QColor& colour);
  void keepWritesRefused();
  void enableSlotCommands();

  bool ReadUserProgramData();
  // Read, failed, refused by firmware without user programs, or refused with its own message.
  enum class SlotRead { Read, Failed, Unsupported, Reported };
  SlotRead readSlot(int slot);
  void ClearProgramInformation();
  void SelectUserProgramFile() override;
  void checkChosenFile(const QString& path) override;
  bool EnableUserProgram(int slot) { return SetUserProgramEnable(slot, 1); }
  bool DisableUserProgram(int slot) { return SetUserProgramEnable(slot, 0); }
  bool SetUserProgramEnable(int slot, int value);
  bool ReadUserProgramEnable(int slot);
  bool ReadAllEnableFlags();
  void ShowEnableStatus(int slot);
  int ConfirmDownload(bool start);
  bool ReconnectDevice();
  void ApplyReadOnly();

  void enableCommand(bool enable) override;
  void clearCommand() override;
  void downloadCommand(bool start) override;
  int DownloadUserProgram(const QString& pathOrClear);
  void selectSlot(int slot);
  QString recordTitle() const;

  QColor statusColour_;
};

// Sets the administrator into its screen slot (80).
void registerUserPrograms233Window(WindowRegistry& registry);
