// The program-window fixture the shell, forms and whole-program tests share
// (header only: the test programs that include it link the composition):
// every database of the program copied into a temporary folder (with the menu
// tables kiv.mdb carries for the merge), a settings file of the test's own,
// the scripted interaction and a recording status bar, the services of the
// program's windows as the composition installs them, the main window, and
// the clean-up of every window and connection the start-up leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

#include "app/clock.h"
#include "composition/composition.h"
#include "common/service_fakes.h"
#include "app/settings.h"
#include "app/timer.h"
#include "common/recording_screens.h"
#include "common/scoped_test_context.h"
#include "common/settle.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "device/connect_services.h"
#include "device/kiv_header.h"
#include "device/kiv_identify.h"
#include "device/program_user.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "directory/frm_kiv_directory.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "shell/frm_splash.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "shell/screen_forms.h"
#include "shell/shell_services.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shelltest {

// Every database the program opens, as the build makes them.
inline const QStringList& programDatabaseNames() {
  static const QStringList names{"kiv.mdb",     "kiv_user.mdb",         "db960.mdb",     "vantrel.mdw",
                                 "vantrel_security.mdb", "display.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb",
                                 "hart.mdb"};
  return names;
}

// The menu tables of kiv.mdb that the start-up merges into the security database.
inline const char* kMenuTablesSql = R"(
CREATE TABLE IF NOT EXISTS tMenuTop (id INTEGER PRIMARY KEY, ParentName TEXT) STRICT;
CREATE TABLE IF NOT EXISTS tMenuDefaults (id INTEGER PRIMARY KEY, ParentID INTEGER, Name TEXT, "Index" INTEGER,
  ScreenFunction INTEGER, Description TEXT, ToolbarButton INTEGER, ReadLevel INTEGER, WriteLevel INTEGER) STRICT;
)";

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline void closeSharedConnections() {
  closeProgramDatabases();
  gcnUserDB().close();
  gcnSecurityDB().close();
  gcnKivTypesDB().close();
}

class ShellFixture : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;
  std::shared_ptr<bool> pollsLive_ = std::make_shared<bool>(true);

 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder = dir_.path();
    for (const QString& name : programDatabaseNames())
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), QDir(folder).filePath(name))) << name.toStdString();
    for (const QString& name : programDatabaseNames())
      QFile::setPermissions(QDir(folder).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    {
      db::Connection kiv(QDir(folder).filePath(QStringLiteral("kiv.mdb")));
      kiv.executeScript(QString::fromLatin1(kMenuTablesSql));
    }
    savedSettingsFile_ = app::settingsFile();
    app::setSettingsFile(QDir(folder).filePath(QStringLiteral("settings/Vantrel.ini")));
    messages = ui::installScriptedInteraction();
    status = ui::installRecordingStatusBar();
    // What the program's windows give the layers below them, as the program installs it.
    composition::installMainWindowServices();
    setPcSerialPortSource(testsvc::listedPorts([] { return std::vector<PcSerialPort>{}; }));
  }

  void TearDown() override {
    endPolls();
    for (const char* name : {frmKivDirectory::kName, frmSplash::kName}) ui::unloadForm(QString::fromLatin1(name));
    flushDeletes();
    window.reset();
    flushDeletes();
    unloadCommForm();
    // The program's end: its data environments close, then its shared connections.
    endDataEnvironments();
    closeSharedConnections();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    app::setSettingsFile(savedSettingsFile_);
  }

  QString path(const QString& name) const { return QDir(folder).filePath(name); }

  // Queues a step of the test's own poll of a window on the program's timers.
  // Once the test's body has ended (`endPolls`, which a fixture's tear-down
  // calls before anything there can run the timers) a step still queued is
  // skipped: the locals it touches are gone.
  void pollAfter(qint64 ms, std::function<void()> step) {
    app::singleShot(ms, [live = pollsLive_, step = std::move(step)] {
      if (*live) step();
    });
  }
  void endPolls() { *pollsLive_ = false; }

  StartupEnvironment environment(const QString& commandLine = QStringLiteral("/LOGIN:SUK:3846")) {
    StartupEnvironment env;
    env.folder = folder;
    env.commandLine = commandLine;
    env.exeName = QStringLiteral("vantrel");
    env.anotherInstanceRuns = [this] { return otherInstance; };
    env.versionMajor = 1;
    env.versionMinor = 0;
    env.versionRevision = 0;
    return env;
  }

  // The main window with the menu items the feature folders declare.
  mdiVantrel& makeWindow() {
    window = std::make_unique<mdiVantrel>();
    composition::registerMenuItems(*window);
    window->onEnd = [this] { ++ends; };
    return *window;
  }

  // The program as main() composes it: every service, a main window whose
  // status bar is the program's status line, and the features' windows.
  mdiVantrel& makeComposedWindow() {
    composition::buildProgramContext();
    makeWindow();
    composition::attachMainWindow(*window);
    composition::registerFeatureWindows(*window);
    return *window;
  }

  // The composed program over the databases beside it, opened as its
  // start-up opens them (the program's and the security database).
  mdiVantrel& makeComposedWindowOnDatabases() {
    openProgramDatabases(folder);
    gcnSecurityDB().open(path(QStringLiteral("vantrel_security.mdb")));
    return makeComposedWindow();
  }

  // The composed program started from the command line on the device that
  // listens at TCP `port` of the loopback, its window shown and the
  // device's view active; the start's messages cleared.
  void startOnlineAt(quint16 port) {
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    testwait::settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    messages->clear();
  }

  // Puts a recording placeholder into slot 0 of the window's registry: the
  // real "not implemented" screen waits for its Cancel.
  void recordingSlotZero() {
    window->screenForms().setForm(
        0, std::make_shared<shelltest::RecordingScreenForm>(QStringLiteral("frmNotImplementedYet"), false,
                                                            PlaceholderScreenForm::kViewMembers));
  }

  // A new main window whose screens are all stand-ins: the slots every folder
  // declares, each with a recording placeholder in place of the folder's
  // form; every screen function and the device's display list open to the
  // access level 3.
  void makeDispatchingWindow() {
    makeWindow();
    composition::registerScreenSlots(window->screenForms());
    window->screenForms().fill();
    shelltest::recordScreens(window->screenForms());
    recordingSlotZero();
    for (int row = 0; row < 2; ++row) for (int sf = 0; sf < app::kScreenFunctionCount; ++sf) app::session().setScreenAccess(row, sf, 0);
    app::session().setUserDisplayReadLevel(0);
    app::session().setAccessLevel(3);
  }

  // An online view of that device type, made the active view.
  static std::shared_ptr<clsView> openOnlineView(qint16 kivType,
                                                 const QString& key = QStringLiteral("On Line - Com1")) {
    std::shared_ptr<clsView> view = gViews().Add(key, 1, key);
    view->KivType(kivType);
    gViews().ActiveView(view);
    return view;
  }

  // Runs the start-up on a new main window, the folders' screen slots
  // declared first as the program declares them; true when the program goes on.
  bool startUp(const QString& commandLine = QStringLiteral("/LOGIN:SUK:3846")) {
    makeWindow();
    composition::registerScreenSlots(window->registry());
    return window->MDIForm_Load(environment(commandLine));
  }

  // Runs `action` on the login dialog once it waits for the user.
  static void whenLoginWaits(std::function<void(frmSplash&)> action) {
    app::singleShot(0, [action] {
      auto* s = ui::loadedFormAs<frmSplash>(QString::fromLatin1(frmSplash::kName));
      if (s && s->isWaiting()) {
        action(*s);
      } else {
        whenLoginWaits(action);
      }
    });
  }

  QString folder;
  bool otherInstance = false;
  int ends = 0;
  std::unique_ptr<mdiVantrel> window;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;

 private:
  QTemporaryDir dir_;
  QString savedSettingsFile_;
};

}  // namespace shelltest
