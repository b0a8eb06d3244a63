// The registry as the feature folders see it: the one way up from a feature
// to the program's windows and commands. A feature registers its windows
// (with how each opens), its commands, the screen forms of its numbered
// slots and the screen functions it serves with windows of their own; it
// opens other features' windows by identity, asks for a screen as a menu item
// would, shows or enables a command's menu item, and asks the program's save
// dialog. How the shell fills the slots, picks them with the remap table and
// drives its menus stays behind this header.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/window_id.h"

class clsView;
namespace db {
class Connection;
}

// A form of a numbered screen slot, as the dispatcher opens it.
class ScreenForm {
 public:
  virtual ~ScreenForm() = default;
  virtual QString formName() const = 0;
  // A child window of the main window (opened with Setup) or a dialog (ShowTheForm).
  virtual bool isMdiChild() const = 0;

  // The screen-form contract. A form without the member throws rt::Error 438.
  virtual void setParentView(std::shared_ptr<clsView> view) { mParentView = std::move(view); }
  virtual void setReadOnly(bool readOnly) { mReadOnly = readOnly; }
  virtual void Setup();
  // Loads the form on the point and shows it, modal when Mode is 1; `tab`
  // where the form opens on a tab.
  virtual void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt);

  // The bindings of the screen's form to parameters that the dictionary
  // `kiv` does not have for the form's point type, one text each naming the
  // form, the control and the parameter; empty for a screen without bound controls.
  virtual QStringList unknownBindings(db::Connection& kiv) const {
    (void)kiv;
    return {};
  }

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;
};

// What a window that is not built yet says when it is asked to open: it
// names the window as a person reads it (windowCaptionOf).
QString windowNotBuiltText(const QString& formName);
// A window's name as words: "frmLiquidHistoryWizard" reads "Liquid History
// Wizard", "frmDR_CommWithLPP" "DR Comm With LPP"; a series suffix
// ("_960") is left out.
QString windowCaptionOf(const QString& formName);

// How a window shows: a screen form of the dispatcher (a dialog on a point),
// a child window of the main window, or a modal dialog of its own command.
enum class WindowKind { ScreenForm, MdiChild, Modal };

// What a window is given when it opens.
enum WindowOpens : unsigned {
  kOpensForView = 1,      // its parent view
  kOpensReadOnly = 2,     // its read-only flag
  kOpensPointNumber = 4,  // the point it shows
  // A window of a screen slot that the dispatcher opens with the window's
  // opener, not through the slot's form: a window that opens through its own
  // command (the communications monitor, the I/O monitor).
  kOpensFromSlot = 8,
};

// What a window is given when its opener opens it.
struct WindowOpenRequest {
  std::shared_ptr<clsView> view;
  bool readOnly = false;
  qint16 pointNumber = 0;
  std::optional<qint16> tab;
  QString file;             // the file it works on, where it works on one
  bool unattended = false;  // started by the command line: runs by itself and closes when done
  qint16 mode = 1;          // how a form shows: 1 modal, 0 modeless
  // What the window is asked to do, where it does more than show itself
  // ("DisplayEventsFromKiv", "ViewDataFromFile", "OpenUserDisplay", a popup's
  // click handler), and that member's own arguments.
  QString member;
  QVariantList args;
};
// Opens the window; true when it did what it was opened for.
using WindowOpener = std::function<bool(const WindowOpenRequest&)>;

// A window the registry keeps as one object for every caller: a dialog
// that stays loaded between its callers' uses, which find it by identity.
class RegisteredWindow {
 public:
  virtual ~RegisteredWindow() = default;
};

struct WindowEntry {
  ui::WindowId id;
  WindowKind kind;
  unsigned opens = 0;  // WindowOpens
  int slot = -1;       // its slot of the screen registry; -1 for none
  // How the window opens, given by the feature that builds it; empty while
  // the window is not built yet.
  WindowOpener open;
  // The window's one object, where callers reach it by identity; null for others.
  std::shared_ptr<RegisteredWindow> instance;
};

// A numbered screen slot's window, as the folder that builds it (or will)
// declares it: the slot, the window's identity, whether it is a child window
// of the main window, and what its form offers the dispatcher. A slot that a
// folder declares but no form fills yet opens a placeholder that says the
// window is not built yet.
enum ScreenSlotMembers : unsigned {
  kSlotViewMembers = 1,  // mParentView and mReadOnly
  kSlotSetup = 2,        // Setup (a child window opened for a view)
};
struct ScreenSlot {
  int slot;
  ui::WindowId window;
  bool mdiChild;
  unsigned members;  // ScreenSlotMembers; 0 for a window that opens through its own command
};

// A command's identity: what a menu item, a toolbar button, a tree node or a
// command-line directive asks for. Compared exactly.
class CommandId {
 public:
  explicit CommandId(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }
  friend bool operator==(const CommandId& a, const CommandId& b) { return a.name_ == b.name_; }
  friend bool operator<(const CommandId& a, const CommandId& b) { return a.name_ < b.name_; }

 private:
  QString name_;
};

// The commands of the main window's menus and toolbar by their ids: each
// menu item's is its menu's name and the item's index ("mnuFile.6"), each
// toolbar button's its number ("toolbar.3"); a feature that registers a
// command under an item's id answers that item.
namespace cmd {

inline CommandId menuItem(const char* menu, int index) {
  return CommandId(QString::fromLatin1(menu) + QLatin1Char('.') + QString::number(index));
}
inline CommandId menuItem(const QString& menu, int index) {
  return CommandId(menu + QLatin1Char('.') + QString::number(index));
}
inline CommandId toolbarButton(int index) { return CommandId(QStringLiteral("toolbar.") + QString::number(index)); }

// The commands other windows show, hide or disable.
inline CommandId saveConfiguration() { return menuItem("mnuFile", 6); }
// Save Configuration on the toolbar.
inline CommandId saveConfigurationButton() { return toolbarButton(3); }
inline CommandId refreshUserProgramTree() { return menuItem("mnuView", 14); }
// The separator above "Re&fresh User Program Tree", shown and hidden with it.
inline CommandId refreshUserProgramTreeSeparator() { return menuItem("mnuView", 13); }
// The main window's timer that opens the RTU network window of the active view again.
inline CommandId reloadRtuNetworkForm() { return CommandId(QStringLiteral("tmrReloadRtuNetworkForm")); }

}  // namespace cmd

// A screen function that the dispatcher serves with a window of its own
// instead of the form of the slot its remap cell names.
struct ScreenRoute {
  qint16 screenFunction;
  qint16 kivType;        // the device type it holds for; 0 for every device type
  ui::WindowId window;   // the window it opens
  qint16 mode;           // the mode the window opens with (1 modal, 0 modeless)
  bool onTreeWindow;     // the window is the view's tree window: a view without one is an error
  bool errorsIgnored;    // the window's own failures are not reported
  // A member of another window asked after the window returns (the tree's
  // refresh after a form that changes it); the other window's opener gets
  // it only where that window is built.
  std::optional<ui::WindowId> thenWindow;
  QString thenMember;
};

// The state an item of a main-window pop-up menu is shown with.
struct PopupItemState {
  QString menu;  // the item's menu or submenu ("mnuKeypadDisplayPopup")
  int index = 0;
  bool enabled = true;
  bool visible = true;
};

// The program's windows and commands, as a feature registers and opens them.
// A later registration of an id takes the place of the earlier one (a built
// window in place of its placeholder, a feature's command in place of the
// shell's stand-in).
class WindowRegistry {
 public:
  virtual ~WindowRegistry() = default;

  // --- registering ---
  virtual void addWindow(const WindowEntry& entry) = 0;
  virtual void addCommand(CommandId id, std::function<void()> action,
                          std::optional<ui::WindowId> window = std::nullopt) = 0;
  // A screen function served by a window of its own; a later route for the
  // same screen function and device type takes the place of the earlier one.
  virtual void addScreenRoute(const ScreenRoute& route) = 0;
  // Puts a form into its numbered screen slot (a built form in place of its
  // placeholder); the form of a slot, null for an empty slot. rt::Error 9
  // outside the slots.
  virtual void setForm(int slot, std::shared_ptr<ScreenForm> form) = 0;
  virtual ScreenForm* form(int slot) const = 0;
  // Declares a slot's window; a later declaration of the slot takes the
  // place of the earlier one. rt::Error 9 outside the slots.
  virtual void addScreenSlot(const ScreenSlot& slot) = 0;

  // --- opening ---
  // The registered window, or null.
  virtual const WindowEntry* window(ui::WindowId id) const = 0;
  // Opens the window with its opener. A window without one says plainly
  // that it is not built yet, and false is returned.
  virtual bool openWindow(ui::WindowId id, const WindowOpenRequest& request) const = 0;
  // Opens the window where it is built; a window without an opener is left
  // alone without a word (false).
  virtual bool openWindowIfBuilt(ui::WindowId id, const WindowOpenRequest& request) const = 0;
  // The user displays of the display window: display `displayNumber` in
  // `mode` (0 the display list, 2 read from the device, 3 the display
  // editor), or a display file.
  virtual bool openUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber,
                               qint16 pointNumber) const = 0;
  virtual bool openUserDisplayFile(const std::shared_ptr<clsView>& view, const QString& file,
                                   qint16 pointNumber) const = 0;
  // Opens a screen function for the active view as a menu item would;
  // nothing opens while no main window dispatches.
  virtual void showScreen(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex, bool fromPopup) const = 0;
  // Runs the command; false when no command has the id.
  virtual bool runCommand(const CommandId& id) const = 0;

  // --- the main window's menus and dialogs ---
  // A command's menu item or button shown or hidden, enabled or disabled;
  // the menu states brought up to date after the views changed. Nothing
  // changes while no main window runs.
  virtual void setCommandVisible(const CommandId& id, bool visible) const = 0;
  virtual void setCommandEnabled(const CommandId& id, bool enabled) const = 0;
  virtual void EnableMenuItems() const = 0;
  // The same for a view of a remote network device, whose firmware is not
  // updated through the access point.
  virtual void EnablePassThroughMenuItems() const = 0;
  // The program's save dialog of a file kind ("CALIBRATION", "CONFIGURATION"…):
  // the chosen path, and in `kind` the kind chosen; -1 in `kind` when the
  // person cancelled or no main window is there to ask.
  virtual QString selectSaveAsFile(const QString& sType, qint16& kind, const QString& sFileName) const = 0;
  // The program's file-open dialog of a file kind ("EFMDATA", "REPORT"…),
  // starting in the kind's last folder: the chosen path, empty when the
  // person cancelled or no main window is there to ask.
  virtual QString selectFileToOpen(const QString& sDialogTitle, const QString& sFileType) const = 0;
  // The program's help document shown with the desktop's viewer, at `topic`
  // (a page of the document) when one is given, as Help Topics shows it;
  // nothing happens while no main window runs or the document cannot be shown.
  virtual void showHelp(const QString& topic) const = 0;
  // Ends the program as closing the main window does (every view closed,
  // the window's settings kept, this instance's scratch files removed);
  // nothing while no main window runs.
  virtual void endProgram() const = 0;
  // Shows a pop-up menu of the main window ("mnuOfflinePopup") at the
  // pointer, with the items named in `states` set first and the others as a
  // feature last set them through their commands (cmd::menuItem(menu,
  // index)); its clicks go where the menu's clicks go. Nothing shows while no
  // main window runs.
  virtual void showPopupMenu(const QString& menuName, const std::vector<PopupItemState>& states) const = 0;
};

// The program's registry: the running main window's. While no main window
// runs it is an empty registry whose windows all say that they are not built yet.
WindowRegistry& programRegistry();
