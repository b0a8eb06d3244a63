// frmUserPrograms_960 ("User Program Administrator"): the user programs of a
// connected Kiv960, Kiv960L, PV4400 or Marlix 237, one slot a point of point
// type 94. It lists the slots by name, shows the selected slot's status,
// details and the displays it owns, the device's user program memory, and
// runs the commands on one slot or all: start, stop, clear, reset of the
// restart counter, and the download of a program file into a slot (started
// after it when asked), each ending with a reconnect. A PV4400 whose Weights
// and Measures lock is set (or cannot be read) takes no command.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "formkit/bound_form.h"

class WindowRegistry;
namespace firmware {
struct SmallProgramHost;
}

class frmUserPrograms_960 : public BoundForm {
 public:
  // Indexes of the form's control arrays.
  enum : int {
    kBoxFile = 0, kBoxStatus = 1, kBoxName = 2, kBoxStatusCode = 3, kBoxRestarts = 4, kBoxEntryPoint = 5,
    kBoxCreated = 6, kBoxLock = 7, kBoxProcessId = 8,
  };
  enum : int {
    kButtonClear = 10, kButtonStart = 11, kButtonStop = 12, kButtonBrowse = 13, kButtonDownload = 14,
    kButtonClose = 15, kButtonResetCounter = 16, kButtonDownloadStart = 17,
  };
  enum : int {
    kLabelHandleCaption = 10, kLabelRestartsCaption = 14, kLabelCreated = 21, kLabelHandle = 22, kLabelEntryPoint = 24,
    kLabelDisplaysCaption = 31, kLabelDisplays = 32, kLabelFileName = 34, kLabelFileVersion = 36, kLabelFileCreated = 38,
    kLabelFileSize = 40, kLabelFileCrc = 42, kLabelProcIdCaption = 43, kLabelProcId = 44,
  };

  frmUserPrograms_960();
  ~frmUserPrograms_960() override;

  // Opens on slot `iPointNumber` (from 1), modal when Mode is 1.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers (also for tests) ---------------------------------------------
  void cmdButtonClick(int index) override;
  void ListBox_Click();
  void ListBox_KeyDown(int keyCode);
  void ListBox_KeyUp(int keyCode);

  // --- what the download of a Marlix 237 program uses ------------------------
  void ShowDownloadCancelled();
  bool WarmStartAndWait();
  void ShowSelectedProgram();

  // --- state ----------------------------------------------------------------------
  bool mBusy() const { return busy_; }
  bool mDownloading = false;
  bool mCancelRequested = false;
  bool mArrowKeyDown = false;
  bool mListUpdating = false;
  int mFileProgramNumber = -1;

  int GetSelectedProgramNumber() const;
  // The last display number the form looks at on its device.
  int lastDisplayNumber() const;
  QString statusText() const;

  ui::ListBox& ListBox() const { return control<ui::ListBox>(QStringLiteral("ListBox")); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(controlarray::kFrame, index); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  bool marksChange(int index) const override {
    (void)index;
    return false;
  }
  void checkBoxClicked(int index) override;

 private:
  void build();
  qint16 kivType() const;
  int slotCount() const;
  bool measurementCanada() const;
  void setStatus(const QString& text);
  void warn(const QString& text) const;
  // The device object's parameter requests on the form's own view.
  bool readRows(ParameterList& rows) const;
  bool writeRows(const ParameterList& rows) const;
  bool writeSlot(int slot, int parameter, int value);

  bool ReadUserProgramNames();
  void ClearProgramInformation();
  void UserProgramDisplayStatus();
  void EnableProgramCommands();
  void ShowWeightsAndMeasuresLock();
  // The PV4400's lock read from the device; a failed read counts as locked.
  bool weightsAndMeasuresLocked();
  bool refusedReadOnly() const;
  // A read-only form keeps every command that writes disabled, whatever re-enabled it.
  void keepWritesRefused();
  void formEngineUpdate();
  void selectSlot(int slot);
  QString emptyItem(int slot) const;
  QString displaysOf(int slot);
  // "0x" and the hexadecimal of a 32-bit number text (above 2^31 - 1 or negative alike).
  static QString hexOf(const QString& number);

  bool SetUserProgramRunFlag(int slot, int value, bool warmStart);
  bool StartUserProgram(int slot, bool warmStart) { return SetUserProgramRunFlag(slot, 1, warmStart); }
  bool StopUserProgram(int slot, bool warmStart) { return SetUserProgramRunFlag(slot, 0, warmStart); }
  bool SendClearRequest(int slot, bool warmStart);
  bool IsUserProgramStopped();
  bool ClearUserProgram(int slot);
  bool ReconnectDevice();
  int ConfirmDownload(bool start);
  void RunProgramCommand(int index, int slot, bool all);
  void downloadCommand(bool start);
  void resetCounter();
  void updateCommand();

  // --- program files ---------------------------------------------------------------
  void SelectUserProgramFile();
  int DownloadSelectedFile(const QString& path);
  int DownloadUserProgram_960(const QString& path);
  // The Marlix 237's ".bin" programs and the displays its programs own.
  void fillSmallHost(firmware::SmallProgramHost& host);
  int DownloadUserProgram_230(const QString& path);
  void ClearUserProgramDisplays(int slot);
  bool RemoveUserDisplay(int displayNumber);
};

// Sets the administrator into its screen slot (82).
void registerUserProgramsWindow(WindowRegistry& registry);
