// frmDisplayAdministrator, "Display Administrator": the user displays stored
// in a connected device, slot by slot with the name and kind of each; a
// display file downloaded into a chosen slot, the display of a slot removed,
// the display flash used and free; after each change the device's display
// table is read again and the tree's "User Display" branch and the display
// menus follow it.
#pragma once

#include "shell/registry.h"
#include "ui/form.h"

#include <QString>
#include <memory>

class QObject;
struct UserDisplayTables;
class QEvent;

class frmDisplayAdministrator : public ui::Form {
 public:
  enum Button { kRemove = 0, kBrowse = 1, kDownload = 2, kClose = 3 };
  // The value labels under the captions of the flash group.
  enum FlashValue { kBytesUsed = 0, kBytesFree = 1, kDownloadSize = 2, kBytesRemaining = 3 };
  // What ".REMOVE." asks of the block transfer: the slot's display removed.
  static inline const QString kRemoveDisplay = QStringLiteral(".REMOVE.");

  frmDisplayAdministrator();
  ~frmDisplayAdministrator() override;

  // The window while it is loaded, else null.
  static frmDisplayAdministrator* shown();

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;
  bool mBusy = false;
  bool mForceRemove = false;
  qint16 mMaxDisplayIndex = -1;
  double mBytesUsed = 0;
  double mBytesFree = 0;

  // Loads the window for an online view and shows it modally; any other
  // view opens nothing.
  void ShowTheForm();

  // --- the handlers (the controls call them; tests may too) -------------------
  void cmdButton_Click(int index);
  void ListBox_Click();
  // A key released anywhere in the window: Ctrl+Delete removes even a user
  // program's display.
  void Form_KeyUp(int keyCode, int shift);

  // --- the window's procedures ----------------------------------------------------
  qint16 SelectedDisplayNumber() const;
  bool IsValidDisplayNumber(qint16 index) const { return index >= 0 && index <= mMaxDisplayIndex; }
  bool IsUserProgramDisplay(qint16 index) const;
  int GetDisplaySlotKind(qint16 index) const;
  bool FillDisplayList();
  void BrowseForDisplayFile();
  void ShowDownloadSize();
  void ReadFlashSpace();
  bool RefreshDisplayInfo();
  bool RemoveUserDisplay(qint16 index);
  bool DownloadDisplayFile(qint16 index, const QString& path);
  bool DownloadUserDisplay(qint16 index, const QString& path);
  void UpdateMenuAndTree();

  // The text of a slot's list entry from its table entries.
  static QString slotText(int index, int type, const QString& name, int pointType);
  // The slot kind: 0 no display of its own, 1 an ordinary display, 2 an application display.
  static int slotKind(int type, int pointType);

  ui::ListBox& ListBox() const { return control<ui::ListBox>(QStringLiteral("ListBox")); }
  ui::TextBox& txtFileName() const { return control<ui::TextBox>(QStringLiteral("txtFileName")); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(QStringLiteral("cmdButton"), index); }
  ui::Label& lblValue(int index) const { return control<ui::Label>(QStringLiteral("lblValue"), index); }
  ui::Frame& fraFlash() const { return control<ui::Frame>(QStringLiteral("Frame"), 2); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }

 protected:
  void formLoad() override;
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runCommand(int index);
  UserDisplayTables* tables() const;
  qint16 kivType() const;
  void clearSizes();
};

// Registers the window in its screen slot, as the user display menu and the
// tree's "Administrator" open it.
void registerDisplayAdministrator(WindowRegistry& registry);
