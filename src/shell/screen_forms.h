// The shell's side of the registry: the screens that screen functions open
// (what every screen form offers the dispatcher, the numbered slots with one
// shared form per slot, and the remap table that picks a slot for each device
// type and screen function), the placeholders of screens not built yet, and
// what the main window puts in place (its dispatcher, menu states and save
// dialog). The features see only shell/registry.h.
//
// A screen whose form is not part of the program yet is a registered
// placeholder: it takes the view and the flag like any screen and says
// plainly that the screen is not built yet. A feature that builds the form
// puts it into its slot with setForm.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shell/menu_states.h"
#include "shell/registry.h"
#include "shell/connect_checks.h"
#include "shell/window_ids.h"

class clsView;
namespace db {
class Connection;
}

// A form of the registry that is not built yet.
class PlaceholderScreenForm : public ScreenForm {
 public:
  // What the form is said to offer; the dispatcher fails on what it lacks.
  enum Members : unsigned {
    kViewMembers = kSlotViewMembers,  // mParentView and mReadOnly
    kSetup = kSlotSetup,              // Setup (child windows)
  };
  PlaceholderScreenForm(QString name, bool mdiChild, unsigned members);

  QString formName() const override { return name_; }
  bool isMdiChild() const override { return mdiChild_; }
  void setParentView(std::shared_ptr<clsView> view) override;
  void setReadOnly(bool readOnly) override;
  void Setup() override;
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) override;
  // What the form is said to offer (Members).
  unsigned members() const { return members_; }

  // The message the placeholder shows.
  static QString notBuiltText(const QString& formName);

 private:
  QString name_;
  bool mdiChild_;
  unsigned members_;
};

// Slot 0: the window that stands for every pair of device type and screen
// function that has no screen ("Not Implemented Yet", "Feature Under
// Construction", Cancel). It ignores the point and the mode and always shows
// itself modal.
class NotImplementedYetScreen : public ScreenForm {
 public:
  QString formName() const override { return win::frmNotImplementedYet.toString(); }
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) override;
};

struct CommandEntry {
  CommandId id;
  std::function<void()> action;
  // The window the command opens, where it opens one.
  std::optional<ui::WindowId> window;
};

// The one registry of the program's windows and commands: every window with
// its kind and what it is given when it opens, the numbered screen slots the
// dispatcher picks from with the remap table, and every command by its id.
// Each feature folder adds its own windows and commands through the
// WindowRegistry it sees; the shell fills the slots and the remap table and
// puts its dispatcher, menu states and save dialog in place.
class ScreenFormRegistry final : public WindowRegistry {
 public:
  static constexpr int kSlots = 121;        // slots 0 to 120
  static constexpr int kMaxKivType = 18;    // device types 1 to 18
  static constexpr int kMaxScreenFunction = 99;
  // The slots whose windows open through their own command: the
  // communications monitor (one for the program) and the I/O monitor.
  static constexpr int kSlotCommunicationsMonitor = 6;
  static constexpr int kSlotIoMonitor = 88;

  // Fills both tables: the registry's forms (placeholders where no form is
  // built yet, for the slots the shell and the folders declare) and the
  // remap table's cells; cells not set stay 0.
  void fill();

  // The slot of a device type and screen function; rt::Error 9 for a device
  // type outside 1 to 18 or a screen function outside 0 to 99.
  quint8 slot(qint16 kivType, qint16 screenFunction) const;
  ScreenForm* form(int slot) const override;
  void setForm(int slot, std::shared_ptr<ScreenForm> form) override;
  void addScreenSlot(const ScreenSlot& slot) override;

  // --- windows ---
  void addWindow(const WindowEntry& entry) override;
  const WindowEntry* window(ui::WindowId id) const override;
  const std::vector<WindowEntry>& windows() const { return mWindows; }
  bool openWindow(ui::WindowId id, const WindowOpenRequest& request) const override;
  bool openWindowIfBuilt(ui::WindowId id, const WindowOpenRequest& request) const override;
  // The window of a screen slot, or null.
  const WindowEntry* windowOfSlot(int slot) const;
  bool openUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber,
                       qint16 pointNumber) const override;
  bool openUserDisplayFile(const std::shared_ptr<clsView>& view, const QString& file,
                           qint16 pointNumber) const override;

  // --- screen functions the dispatcher serves with windows of their own ---
  void addScreenRoute(const ScreenRoute& route) override;
  // The checks run on each device view a connect has opened (connect_checks.h).
  void addConnectCheck(ConnectCheck check) { mConnectChecks.push_back(std::move(check)); }
  void runConnectChecks(const std::shared_ptr<clsView>& view) const;
  // The route of a screen function on a device type (one for the device type
  // before one for every device type), or null.
  const ScreenRoute* screenRoute(qint16 kivType, qint16 screenFunction) const;

  // --- the main window's dispatcher, menus and save dialog ---
  using ScreenDispatcher = std::function<void(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex,
                                              bool fromPopup)>;
  void setScreenDispatcher(ScreenDispatcher dispatcher) { mDispatcher = std::move(dispatcher); }
  void showScreen(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex, bool fromPopup) const override;
  void setMenuStates(std::shared_ptr<MenuStates> states) { mMenuStates = std::move(states); }
  // The main window's menu states; ones that change nothing while none is installed.
  MenuStates& menuStates() const;
  void setCommandVisible(const CommandId& id, bool visible) const override;
  void setCommandEnabled(const CommandId& id, bool enabled) const override;
  void EnableMenuItems() const override;
  void EnablePassThroughMenuItems() const override;
  using SaveAsChooser = std::function<QString(const QString& sType, qint16& kind, const QString& sFileName)>;
  void setSaveAsChooser(SaveAsChooser chooser) { mSaveAsChooser = std::move(chooser); }
  QString selectFileToOpen(const QString& sDialogTitle, const QString& sFileType) const override;
  using OpenChooser = std::function<QString(const QString& sDialogTitle, const QString& sFileType)>;
  void setOpenChooser(OpenChooser chooser) { mOpenChooser = std::move(chooser); }
  QString selectSaveAsFile(const QString& sType, qint16& kind, const QString& sFileName) const override;
  void showHelp(const QString& topic) const override;
  void showPopupMenu(const QString& menuName, const std::vector<PopupItemState>& states) const override;
  using HelpViewer = std::function<void(const QString& topic)>;
  void setHelpViewer(HelpViewer viewer) { mHelpViewer = std::move(viewer); }
  void endProgram() const override;
  void setProgramEnder(std::function<void()> ender) { mProgramEnder = std::move(ender); }

  // --- commands ---
  void addCommand(CommandId id, std::function<void()> action,
                  std::optional<ui::WindowId> window = std::nullopt) override;
  // The registered command, or null.
  const CommandEntry* command(const CommandId& id) const;
  // True when the command is registered with an action and any window it
  // opens is registered too.
  bool resolves(const CommandId& id) const;
  bool runCommand(const CommandId& id) const override;

  // Every registered form's bindings to parameters that the dictionary
  // `kiv` lacks, as the message that reports them; empty when all are known.
  QString unknownBindingsMessage(db::Connection& kiv) const;
  // What tells this registry's forms apart from another's: the kinds of the
  // registered forms, in their slots. The check above gives the same answer
  // for the same forms and the same dictionary.
  QString formsFingerprint() const;

 private:
  std::array<std::shared_ptr<ScreenForm>, kSlots> mScreenForms;
  std::vector<ScreenSlot> mSlots;
  std::vector<WindowEntry> mWindows;
  std::vector<ScreenRoute> mRoutes;
  std::vector<ConnectCheck> mConnectChecks;
  std::map<CommandId, CommandEntry> mCommands;
  ScreenDispatcher mDispatcher;
  std::shared_ptr<MenuStates> mMenuStates;
  SaveAsChooser mSaveAsChooser;
  OpenChooser mOpenChooser;
  HelpViewer mHelpViewer;
  std::function<void()> mProgramEnder;
  std::array<std::array<quint8, kMaxScreenFunction + 1>, kMaxKivType + 1> mScreenFormIndex{};
};

// Puts a registry in place (the main window its own); null takes it away.
void setProgramRegistry(WindowRegistry* registry);
