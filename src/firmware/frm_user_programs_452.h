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
#include <memory>
#include <vector>

#include "device/user_program_allocation.h"
#include "firmware/user_program_hex.h"
#include "formkit/control_arrays.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/segment_map.h"

class ConfigSource;
class clsView;
class WindowRegistry;

namespace firmware {
struct UpdateHost;
}

class frmUserPrograms_452 : public ui::Form {
 public:
  enum : int { kButtonEnable = 0, kButtonDisable = 1, kButtonBrowse = 2, kButtonDownload = 3, kButtonClear = 4,
               kButtonClose = 5, kButtonDownloadStart = 6 };
  // The status value and the file panel's values.
  enum : int { kLabelStatus = 12, kLabelCodeStart = 43, kLabelCodeSegments = 44, kLabelDataStart = 45,
               kLabelDataSegments = 46, kLabelFileTitle = 51, kLabelFileType = 52, kLabelFileSize = 53 };
  // The segment map's one row of squares.
  static constexpr int kSegmentRow = 0;

  frmUserPrograms_452();
  ~frmUserPrograms_452() override;

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers ---------------------------------------------------------
  void cmdButton_Click(int Index);
  void ListBox_Click();

  int GetSelectedProgramIndex() const;
  bool busy() const { return mBusy; }
  bool downloading() const { return mDownloading; }
  bool cancelRequested() const { return mCancelRequested; }
  QString statusText() const { return lblStatus().Caption(); }
  const std::vector<userprog::UserProgramEntry>& programs() const { return mPrograms; }
  const std::array<bool, userprog::kSegments>& segmentsInUse() const { return mSegmentInUse; }
  int slotEnable(int slot) const;
  // The panel's values as the checks read them back.
  firmware::UserProgramPanel filePanel() const;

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
  void formUnload(bool& cancel) override;

 private:
  void build();
  void buildSegmentMap();
  void buildFilePanel();
  void setStatus(const QString& text);
  ConfigSource* config() const;
  bool refusedReadOnly() const;
  void ApplyReadOnlyMode();
  void setDownloadsEnabled(bool on);
  void setProgramCommandsEnabled(bool on);
  void emptyFilePanel();

  bool ReadUserProgramData();
  void ClearProgramInformation();
  void listProgram(std::size_t n);
  bool ReadUserProgramEnableFlags();
  void ShowUserProgramStatus(int n);
  QString programName(int n) const;
  int slotOf(int n) const;

  void SelectUserProgramFile();
  void checkChosenFile(const QString& path);
  bool IsValidForDeviceType() const;
  int OkToDownload(bool start);

  bool EnableUserProgram(int n) { return SetUserProgramEnableFlag(n, 1); }
  bool DisableUserProgram(int n) { return SetUserProgramEnableFlag(n, 0); }
  bool SetUserProgramEnableFlag(int n, int value);
  bool StartUserProgram(int slot);
  bool WarmStartAndWait();
  bool ReconnectDevice();

  void enableCommand(bool enable);
  void clearCommand();
  void downloadCommand(bool start);
  void finishDownload(bool start);
  int DownloadUserProgram(const QString& pathOrClear);
  bool clearSelectedProgram(firmware::UpdateHost& host);
  bool waitForRestart();
  firmware::UpdateHost makeHost();

  std::vector<userprog::UserProgramEntry> mPrograms;
  std::array<bool, userprog::kSegments> mSegmentInUse{};
  std::array<int, userprog::kSlots> mSlotEnable{};
  bool mBusy = false;
  bool mDownloading = false;
  bool mCancelRequested = false;
};

// Sets the administrator into its screen slot (89).
void registerUserPrograms452Window(WindowRegistry& registry);
