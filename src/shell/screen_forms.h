// The screens that screen functions open: what every screen form offers the
// dispatcher (its parent view, its read-only flag, and ShowTheForm for dialog
// screens or Setup for child windows of the main window), the form registry
// of numbered slots with one shared form per slot, and the remap table that
// picks a slot for each device type and screen function.
//
// A screen whose form is not part of the program yet is a registered
// placeholder: it takes the view and the flag like any screen, records what
// it was asked, and says plainly that the screen is not built yet. A feature
// that builds the form puts it into its slot with setForm.
#pragma once

#include <QString>
#include <QStringList>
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

  // What the form was last asked to do.
  int showCount = 0;
  qint16 lastPointNumber = 0;
  qint16 lastMode = 0;
  std::optional<qint16> lastTab;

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
};

// What a window is given when its opener opens it.
struct WindowOpenRequest {
  std::shared_ptr<clsView> view;
  bool readOnly = false;
  qint16 pointNumber = 0;
  std::optional<qint16> tab;
  QString file;             // the file it works on, where it works on one
  bool unattended = false;  // started by the command line: runs by itself and closes when done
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
  std::map<CommandId, CommandEntry> mCommands;
  std::array<std::array<quint8, kMaxScreenFunction + 1>, kMaxKivType + 1> mScreenFormIndex{};
};

// The registry by the name it has grown into.
using WindowRegistry = ScreenFormRegistry;
