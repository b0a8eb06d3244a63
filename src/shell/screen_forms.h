// The screens that screen functions open: what every screen form offers the
// dispatcher (its parent view, its read-only flag, and ShowTheForm for dialog
// screens or Setup for child windows of the main window), the form registry
// of numbered slots with one shared form per slot, and the remap table that
// picks a slot for each device type and screen function.
//
// A screen whose form is not part of the program yet is a registered
// placeholder: it takes the view and the flag like any screen and says
// plainly that the screen is not built yet. A feature
// that builds the form puts it into its slot with setForm.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/window_id.h"
#include "ui/window_ids.h"

class clsView;
namespace db {
class Connection;
}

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

// A form of the registry that is not built yet.
class PlaceholderScreenForm : public ScreenForm {
 public:
  // What the form is said to offer; the dispatcher fails on what it lacks.
  enum Members : unsigned {
    kViewMembers = 1,  // mParentView and mReadOnly
    kSetup = 2,        // Setup (child windows)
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

struct WindowEntry {
  ui::WindowId id;
  WindowKind kind;
  unsigned opens = 0;  // WindowOpens
  int slot = -1;       // its slot of the screen registry; -1 for none
  // How the window opens, given by the feature that builds it; empty while
  // the window is not built yet.
  WindowOpener open;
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

// What a feature asks of the main window's menus and toolbar: a command's
// item shown or hidden, enabled or disabled, and the menu states brought up
// to date after the views changed. The main window installs its own; without
// one nothing changes.
class MenuStates {
 public:
  virtual ~MenuStates() = default;
  virtual void setCommandVisible(const CommandId& id, bool visible) = 0;
  virtual void setCommandEnabled(const CommandId& id, bool enabled) = 0;
  virtual void EnableMenuItems() = 0;
  // The same for a view of a remote network device, whose firmware is not
  // updated through the access point; where the menus have no such pass, the
  // ordinary one runs.
  virtual void EnablePassThroughMenuItems() { EnableMenuItems(); }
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
// Each feature folder adds its own windows and commands; a later registration
// of an id takes the place of the earlier one (a built window in place of its
// placeholder, a feature's command in place of the shell's stand-in).
class ScreenFormRegistry {
 public:
  static constexpr int kSlots = 121;        // slots 0 to 120
  static constexpr int kMaxKivType = 18;    // device types 1 to 18
  static constexpr int kMaxScreenFunction = 99;
  // The slots whose windows open through their own command: the
  // communications monitor (one for the program) and the I/O monitor.
  static constexpr int kSlotCommunicationsMonitor = 6;
  static constexpr int kSlotIoMonitor = 88;

  // Fills both tables: the registry's forms (placeholders where no form is
  // built yet) and the remap table's cells; cells not set stay 0.
  void fill();

  // The slot of a device type and screen function; rt::Error 9 for a device
  // type outside 1 to 18 or a screen function outside 0 to 99.
  quint8 slot(qint16 kivType, qint16 screenFunction) const;
  // The form of a slot, null for an empty slot; rt::Error 9 outside 0 to 120.
  ScreenForm* form(int slot) const;
  // Puts a form into its slot (a built form in place of its placeholder).
  void setForm(int slot, std::shared_ptr<ScreenForm> form);

  // --- windows ---
  void addWindow(const WindowEntry& entry);
  // The registered window, or null.
  const WindowEntry* window(ui::WindowId id) const;
  const std::vector<WindowEntry>& windows() const { return mWindows; }
  // Opens the window with its opener. A window without one says plainly
  // that it is not built yet, and false is returned.
  bool openWindow(ui::WindowId id, const WindowOpenRequest& request) const;
  // Opens the window where it is built; a window without an opener is left
  // alone without a word (false).
  bool openWindowIfBuilt(ui::WindowId id, const WindowOpenRequest& request) const;
  // The window of a screen slot, or null.
  const WindowEntry* windowOfSlot(int slot) const;

  // The user displays of the display window (frmDisplay960): display
  // `displayNumber` in `mode` (0 the display list, 2 read from the device,
  // 3 the display editor), or a display file.
  bool openUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber, qint16 pointNumber) const;
  bool openUserDisplayFile(const std::shared_ptr<clsView>& view, const QString& file, qint16 pointNumber) const;

  // --- screen functions the dispatcher serves with windows of their own ---
  // A later route for the same screen function and device type takes the
  // place of the earlier one.
  void addScreenRoute(const ScreenRoute& route);
  // The route of a screen function on a device type (one for the device type
  // before one for every device type), or null.
  const ScreenRoute* screenRoute(qint16 kivType, qint16 screenFunction) const;

  // --- the main window's dispatcher and menus, for the features ---
  // Opens a screen function for the active view as a menu item would; the
  // main window puts its dispatcher in place, without one nothing opens.
  using ScreenDispatcher = std::function<void(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex,
                                              bool fromPopup)>;
  void setScreenDispatcher(ScreenDispatcher dispatcher) { mDispatcher = std::move(dispatcher); }
  void showScreen(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex, bool fromPopup) const;
  void setMenuStates(std::shared_ptr<MenuStates> states) { mMenuStates = std::move(states); }
  // The main window's menu states; ones that change nothing while none is installed.
  MenuStates& menuStates() const;
  // The program's save dialog of a file kind ("CALIBRATION", "CONFIGURATION"…):
  // the chosen path, and in `kind` the kind chosen; -1 in `kind` when the
  // person cancelled or no main window is there to ask.
  using SaveAsChooser = std::function<QString(const QString& sType, qint16& kind, const QString& sFileName)>;
  void setSaveAsChooser(SaveAsChooser chooser) { mSaveAsChooser = std::move(chooser); }
  QString selectSaveAsFile(const QString& sType, qint16& kind, const QString& sFileName) const;

  // --- commands ---
  void addCommand(CommandId id, std::function<void()> action, std::optional<ui::WindowId> window = std::nullopt);
  // The registered command, or null.
  const CommandEntry* command(const CommandId& id) const;
  // True when the command is registered with an action and any window it
  // opens is registered too.
  bool resolves(const CommandId& id) const;
  // Runs the command; false when no command has the id.
  bool runCommand(const CommandId& id) const;

  // Every registered form's bindings to parameters that the dictionary
  // `kiv` lacks, as the message that reports them; empty when all are known.
  QString unknownBindingsMessage(db::Connection& kiv) const;

 private:
  std::array<std::shared_ptr<ScreenForm>, kSlots> mScreenForms;
  std::vector<WindowEntry> mWindows;
  std::vector<ScreenRoute> mRoutes;
  std::map<CommandId, CommandEntry> mCommands;
  ScreenDispatcher mDispatcher;
  std::shared_ptr<MenuStates> mMenuStates;
  SaveAsChooser mSaveAsChooser;
  std::array<std::array<quint8, kMaxScreenFunction + 1>, kMaxKivType + 1> mScreenFormIndex{};
};

// The registry by the name it has grown into.
using WindowRegistry = ScreenFormRegistry;

// The program's registry: the running main window's, for the features that
// open other features' windows, ask for a screen or change the menus. While
// no main window runs it is an empty registry whose windows all say that they
// are not built yet.
WindowRegistry& programRegistry();
// Puts a registry in place (the main window its own); null takes it away.
void setProgramRegistry(WindowRegistry* registry);
