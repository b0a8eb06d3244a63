// frmUserPrograms_452 ("User Program Administrator"): the user programs in
// the program memory of a connected Marlix 452 (device types 2 and 16) or
// Kiv610 (3 and 18). It lists the programs the device's segment allocation
// table shows, draws which of the 24 memory segments each occupies (code
// "c", data "d"), shows and changes the enable flag of each program's slot
// (each change followed by a warm start and a reconnect), clears a program
// from the device, and downloads a program from an Intel hex ".H00" file
// (checked for its marker and the device type's areas, offered for
// overwrite or refused for a memory conflict), optionally starting it.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "device/user_program_allocation.h"
#include "firmware/user_program_administrator.h"
#include "firmware/user_program_hex.h"

class WindowRegistry;

namespace firmware {
struct UpdateHost;
}

class frmUserPrograms_452 : public firmware::UserProgramAdministrator {
 public:
  // The file panel's areas.
  enum : int { kLabelCodeStart = 43, kLabelCodeSegments = 44, kLabelDataStart = 45, kLabelDataSegments = 46 };
  // The segment map's one row of squares.
  static constexpr int kSegmentRow = 0;

  frmUserPrograms_452();
  ~frmUserPrograms_452() override;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers ---------------------------------------------------------
  void ListBox_Click() override;

  int GetSelectedProgramIndex() const;
  bool busy() const { return mBusy; }
  bool downloading() const { return mDownloading; }
  bool cancelRequested() const { return mCancelRequested; }
  const std::vector<userprog::UserProgramEntry>& programs() const { return mPrograms; }
  const std::array<bool, userprog::kSegments>& segmentsInUse() const { return mSegmentInUse; }
  int slotEnable(int slot) const;
  // The panel's values as the checks read them back.
  firmware::UserProgramPanel filePanel() const;


 protected:
  void formUnload(bool& cancel) override;

 private:
  void build();
  void buildSegmentMap();
  void buildFilePanel();
  void setStatus(const QString& text);
  void ApplyReadOnlyMode();
  void afterCommand() override { ApplyReadOnlyMode(); }
  void setDownloadsEnabled(bool on);
  void setProgramCommandsEnabled(bool on);
  void emptyFilePanel();

  // The programs and their slots' flags read and listed; the failure of the
  // programs' read with its reason (a flag read tells its own).
  rt::Outcome ReadUserProgramData();
  void ClearProgramInformation();
  void listProgram(std::size_t n);
  bool ReadUserProgramEnableFlags();
  void ShowUserProgramStatus(int n);
  QString programName(int n) const;
  int slotOf(int n) const;

  void SelectUserProgramFile() override;
  void checkChosenFile(const QString& path) override;
  bool IsValidForDeviceType() const;
  int OkToDownload(bool start);

  bool EnableUserProgram(int n) { return SetUserProgramEnableFlag(n, 1); }
  bool DisableUserProgram(int n) { return SetUserProgramEnableFlag(n, 0); }
  bool SetUserProgramEnableFlag(int n, int value);
  bool StartUserProgram(int slot);
  bool WarmStartAndWait();
  bool ReconnectDevice();

  void enableCommand(bool enable) override;
  void clearCommand() override;
  void downloadCommand(bool start) override;
  void finishDownload(bool start);
  int DownloadUserProgram(const QString& pathOrClear);
  bool clearSelectedProgram(firmware::UpdateHost& host);
  bool waitForRestart();
  firmware::UpdateHost makeHost();

  std::vector<userprog::UserProgramEntry> mPrograms;
  std::array<bool, userprog::kSegments> mSegmentInUse{};
  std::array<int, userprog::kSlots> mSlotEnable{};
};

// Sets the administrator into its screen slot (89).
void registerUserPrograms452Window(WindowRegistry& registry);
