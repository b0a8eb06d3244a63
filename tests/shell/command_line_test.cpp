// The command line's directives carried out in the program: point selectors;
// the MENU walk over the menu table to the command and point it reaches;
// a feature's command registered for a menu item answering the directive;
// connects over TCP/IP and a pseudo-terminal to the simulated device with
// the address, group and time-out of the directives before them; SAVE to the
// given or the default file, refused below access level 3 and over an open
// file, and the end of the program after it; a failed connect that ends the
// program before a later MENU or SAVE can act; OPENCONFIG and NEWCONFIG.
#include "common/case_name.h"
#include "common/service_fakes.h"
#include "common/program_window_fixture.h"
#include "link/window_ids.h"
#include "shell/recording_openers.h"
#include "common/sim_session.h"

#include <QDate>
#include <QDir>

#include "device/cls_kiv.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/pc_com_ports.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "shell/window_ids.h"
#include "sim_device.h"
#include "app/timer.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

// --- point selectors ------------------------------------------------------------------------

struct PointCase {
  const char* token;
  bool selector;
  // The expected PointSelectorValue of the token: positive for a plain or L number, negative for a
  // P number, and 1 for a token that is no selector.
  qint16 value;
};

// GoogleTest prints a failing parameter through this operator; the quotes keep the empty token
// visible in its output.
std::ostream& operator<<(std::ostream& os, const PointCase& c) { return os << '"' << c.token << '"'; }

class PointSelector : public ::testing::TestWithParam<PointCase> {};

// The flag and the value are checked separately because neither follows from the other: "99999"
// counts as a selector, yet its value is 1, just as for "X2", which is none.
TEST_P(PointSelector, ReadsNumbersAndLOrPNumbers) {
  const PointCase& c = GetParam();
  EXPECT_EQ(mdiVantrel::IsPointSelectorToken(QString::fromLatin1(c.token)), c.selector);
  EXPECT_EQ(mdiVantrel::PointSelectorValue(QString::fromLatin1(c.token)), c.value);
}

// Halves go to the even neighbour: "p2.5" gives -2 and "3.5" gives 4. "99999" does not fit a
// qint16, whose largest value is 32767, and gives 1 instead of a wrapped number. A lone "L" has no
// number after its letter and so is no selector.
INSTANTIATE_TEST_SUITE_P(Tokens, PointSelector,
                         ::testing::Values(PointCase{"3", true, 3}, PointCase{"L7", true, 7}, PointCase{"l7", true, 7},
                                           PointCase{"P3", true, -3}, PointCase{"p2.5", true, -2},
                                           PointCase{"3.5", true, 4}, PointCase{"X2", false, 1},
                                           PointCase{"L", false, 1}, PointCase{"", false, 1},
                                           PointCase{"AI Points", false, 1}, PointCase{"99999", true, 1}));

// --- the program's services, recorded ---------------------------------------------------------

// SAVE reaches the save configuration window's opener (`save`), the user
// displays and the communications monitor theirs.
class RecordingProgram {
 public:
  // Turns the request into one line of text, for example "Save 1 /dir/site.960" for an unattended
  // save of an online view, and writes 0 for the type when the request carries no view. The caller
  // gets saveResult back, so a test decides whether the SAVE directive succeeds without any file
  // being written.
  bool save(const WindowOpenRequest& request) {
    // The command line's save runs by itself: nobody may be there to close its window.
    calls << QStringLiteral("%1 %2 %3")
                 .arg(request.unattended ? QStringLiteral("Save") : QStringLiteral("AttendedSave"))
                 .arg(request.view ? request.view->ViewType() : 0)
                 .arg(request.file);
    return saveResult;
  }
  QStringList calls;
  // Set to false before run() to make the SAVE directive fail; the request is still recorded in
  // calls.
  bool saveResult = true;
};

class CommandLineRun : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a program
    // that did not start. The registrations below need the window, so they come after it.
    ASSERT_TRUE(startUp());
    services = std::make_shared<RecordingProgram>();
    // The opener holds its own shared pointer to the recorder, not the fixture's this pointer, so
    // the recorder lives as long as the registry can still call it.
    window->registry().addWindow({win::frmSaveConfig, WindowKind::Modal, kOpensForView, -1,
                                  [s = services](const WindowOpenRequest& r) { return s->save(r); }});
    giveOpener(window->registry(), win::frmDisplay960, [s = services](const WindowOpenRequest& r) {
      s->calls << userDisplayText(r);
      return true;
    });
    giveOpener(window->registry(), win::frmDiagnostics, [s = services](const WindowOpenRequest&) {
      s->calls << QStringLiteral("CommunicationsMonitor");
      return true;
    });
    recordScreens(window->screenForms());
    recordingSlotZero();
    // Comes last, so that boxes raised while starting up do not count in tests that expect an
    // exact number of messages.
    messages->clear();
  }
  // The views' tree windows close first, while the shell is still up, and the simulated session
  // ends last, after everything that may still use its link.
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    endSession();
  }

  // Goes through the same parsing as a real command line, so each argument must be written with
  // its slash and keyword, and the order in the list is the order in which the directives act.
  void run(const QStringList& arguments) { window->RunCommandLineDirectives(CommandLine::directives(arguments)); }

  // The menus follow the new view, as after a connect.
  std::shared_ptr<clsView> openView(qint16 kivType, const QString& key = QStringLiteral("On Line - Com1")) {
    std::shared_ptr<clsView> view = openOnlineView(kivType, key);
    window->EnableMenuItems();
    return view;
  }

  // Lists forms in slot order, not in the order they were shown. An empty slot or a form that is
  // not a recording one fails the cast and is skipped, and a form counts only once it has been
  // shown. An entry reads "frmAnalogInput_960 3": the form's name and the last point it was given.
  QStringList shownForms() const {
    QStringList names;
    for (int slot = 0; slot < ScreenFormRegistry::kSlots; ++slot)
      if (auto* f = dynamic_cast<RecordingScreenForm*>(window->screenForms().form(slot)))
        if (f->showCount > 0) names << QStringLiteral("%1 %2").arg(f->formName()).arg(f->lastPointNumber);
    return names;
  }

  // Starts the listener while the argument list is being built, so the port is open before run()
  // connects. It uses sim, so startDevice must have been called first.
  QString tcpDirective() { return QStringLiteral("/TCPIP:127.0.0.1:%1").arg(sim->listenTcp()); }

  // Made anew in SetUp for each test, so calls starts empty and saveResult starts true.
  std::shared_ptr<RecordingProgram> services;
};

// --- MENU -------------------------------------------------------------------------------------

struct WalkCase {
  const char* directive;
  const char* shown;  // the form shown and its point, "" for none
  const char* calls;  // the services called
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.directive; }

// Expected results for an online view of type 6. A path without a selector gives point 1, "L3"
// gives 3 and "P3" gives -3; names match regardless of case and of spaces around the colons.
const WalkCase kWalks[] = {
    {"/MENU:Configure:I/O:AI Points", "frmAnalogInput_960 1", ""},
    {"/MENU: configure : i/o : ai points : L3", "frmAnalogInput_960 3", ""},
    {"/MENU:Configure:I/O:AI Points:P3", "frmAnalogInput_960 -3", ""},
    {"/MENU:Configure:I/O:AI Points:7", "frmAnalogInput_960 7", ""},
    {"/MENU:Configure:Nope:AI Points", "", ""},
    {"/MENU:Configure:I/O", "", ""},  // a submenu opens, nothing is chosen
    {"/MENU:KIV:Clock", "frmKIVClock 1", ""},
    {"/MENU:Device:Clock", "", ""},  // under this identity the device menu's access key is K
    {"/MENU:Meter:Setup:Orifice Meter", "frmMeterSetupOrifice_960 1", ""},
    {"/MENU:Utilities:Communications Monitor", "", "CommunicationsMonitor"},
    {"/MENU:View:Display:From Device:3", "", "UserDisplay 2 3 1"},
    {"/MENU:View:Display:From Device:0", "", ""},
    {"/MENU:View:Display:FromDevice:2", "", ""},  // no display request: walked as names, not found
    {"/MENU:M1:S13", "", ""},
    {"/MENU:M1:X2", "", ""},
    {"/MENU:m2:s4", "", "UserDisplay 2 9 1"},
    {"/MENU", "", ""},
};

// The parameter comes in through WithParamInterface, not TestWithParam, because CommandLineRun
// already derives from testing::Test and a second Test base would make the class ambiguous.
class MenuWalk : public CommandLineRun, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MenuWalk, ReachesTheCommandAndPointOfItsPath) {
  const WalkCase& c = GetParam();
  openView(6);
  // The tag differs from the item's position on purpose: "/MENU:m2:s4" must then ask for display
  // 9, not 4, which shows that the display number is read from the tag.
  window->menu(QStringLiteral("mnuM2")).item(4).setTag(QStringLiteral("9"));
  run({QString::fromLatin1(c.directive)});
  // An empty expected text means that no form may be shown at all, so it is compared with an empty
  // list and not with a list holding one empty string.
  EXPECT_EQ(shownForms(), *c.shown ? QStringList{QString::fromLatin1(c.shown)} : QStringList{});
  EXPECT_EQ(services->calls.join(QLatin1Char('|')), QString::fromLatin1(c.calls));
  // The point of the directive must not outlive it: after ":L3" a form opened later by hand would
  // otherwise still start at point 3.
  EXPECT_EQ(window->mCommandLinePoint, 0);
  // Paths that reach nothing do not end the program here, because the fixture's interaction stands
  // for a person who can answer; UnattendedRun covers the other case.
  EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, MenuWalk, ::testing::ValuesIn(kWalks));

TEST_F(CommandLineRun, MenuDirectivesReachTheCommandRegisteredForTheirItem) {
  // A feature's own commands for Configure > I/O > AI Points and the first
  // user display menu's second item.
  openView(6);
  // The commands below hold a reference to this local list, so they may run only while the test
  // body does.
  QStringList ran;
  window->registry().addCommand(cmd::menuItem("mnuConfigureIO", 1), [&ran] { ran << QStringLiteral("AI"); });
  window->registry().addCommand(cmd::menuItem("mnuM1", 2), [&ran] { ran << QStringLiteral("M1.2"); });
  run({QStringLiteral("/MENU:Configure:I/O:AI Points"), QStringLiteral("/MENU:M1:S2")});
  EXPECT_EQ(ran, (QStringList{QStringLiteral("AI"), QStringLiteral("M1.2")}));
  // The same AI Points path opens frmAnalogInput_960 in MenuWalk; with a command registered for
  // the item, that command runs in place of the form.
  EXPECT_TRUE(shownForms().isEmpty());
}

TEST_F(CommandLineRun, TheWalkFollowsTheTablesAccessKeysNotItsNames) {
  // Rows of the menu table's own: names of their own, the access keys of Configure > I/O > DI Points.
  gcnKivDB().execute(QStringLiteral("INSERT INTO tMenu (ParentID, MenuID, Name, SendKey) VALUES "
                                    "(0, 9000, 'Quick', 'C'), (9000, 9001, 'Inputs', 'I'), (9001, 9002, 'Discrete', 'I')"));
  openView(6);
  run({QStringLiteral("/MENU:Quick:Inputs:Discrete:L2")});
  EXPECT_EQ(shownForms(), QStringList{"frmDiscreteInput_960 2"});
  // The tag is made of the menu bar's own captions, not of the names Quick, Inputs and Discrete
  // from the table.
  EXPECT_EQ(gMenuTag(), QStringLiteral("Configure.I/O.DI Points"));
}

// --- connecting and saving ------------------------------------------------------------------

TEST_F(CommandLineRun, SaveAfterATcpConnectWritesTheDevicesConfigurationAndEndsTheProgram) {
  startDevice(6);
  const QString file = path(QStringLiteral("out/site.960"));
  // The directives depend on their order: the time-out must be set before the connect, and the
  // connect must make the view before SAVE can use it.
  run({QStringLiteral("/TIMEOUT:2:1"), tcpDirective(), QStringLiteral("/SAVE:") + file,
       QStringLiteral("/MENU:KIV:Clock")});
  // Type 1 is an online view, so the saved view is the one the connect has just made.
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("Save 1 ") + file});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(window->exitCode(), 0);
  EXPECT_EQ(shownForms(), QStringList{});  // nothing after a successful save runs
  // The second value of "/TIMEOUT:2:1" is the number of retries, and it has reached the link.
  EXPECT_EQ(gComm().NumRetries(), 1);
}

TEST_F(CommandLineRun, SaveAfterASerialConnectTakesTheDefaultNameInTheGivenFolder) {
  startDevice(6);
  const QString pty = sim->openPty();
  ASSERT_FALSE(pty.isEmpty());
  // COM4 is mapped to the pseudo-terminal by this setting, and the port source below lists the
  // same name. Both must be in place before run(), as "/COMM:4" names only the number.
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM4"), pty);
  setPcSerialPortSource(testsvc::listedPorts([pty] {
    return std::vector<PcSerialPort>{PcSerialPort{pty, QStringLiteral("Simulated"), QStringLiteral("sim")}};
  }));
  // The trailing slash marks the value as a folder, so SAVE adds a file name of its own.
  run({QStringLiteral("/COMM:4:19200"), QStringLiteral("/SAVE:") + folder + QLatin1Char('/')});
  const QString expected = QDir(folder).filePath(QStringLiteral("AutoSaveDefault_") +
                                                 QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")) +
                                                 QStringLiteral(".960"));
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("Save 1 ") + expected}) << messages->texts().join('|').toStdString();
  // The link keeps the port number of the directive, not the name of the pseudo-terminal behind
  // it.
  EXPECT_EQ(gComm().CommPort(), 4);
  EXPECT_EQ(ends, 1);
}

TEST_F(CommandLineRun, AddressAndTimeoutActOnlyOnTheConnectsAfterThem) {
  startDevice(6);
  // The device answers address 240 only: a connect to address 5 fails.
  run({QStringLiteral("/TIMEOUT:0.5:0"), QStringLiteral("/ADDRESS:5"), tcpDirective()});
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(gComm().NumRetries(), 0);
  EXPECT_EQ(ends, 0);  // no MENU or SAVE followed: the program goes on
  // The address 5 given in the run before is not carried over into this one, and the one given
  // here comes after the connect, so the device is reached at its own address.
  run({tcpDirective(), QStringLiteral("/ADDRESS:5:1")});
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_EQ(ends, 0);
}

TEST_F(CommandLineRun, AFailedConnectEndsTheProgramBeforeALaterSaveWithAFailureStatus) {
  startDevice(6);
  // The port is taken from a live listener and the simulator is then destroyed, so the address is
  // well formed but the connect finds nobody.
  const quint16 port = sim->listenTcp();
  device.reset();
  sim.reset();  // nobody listens there any more
  openView(6, QStringLiteral("On Line - Com2"));  // a view the save must not touch
  run({QStringLiteral("/TIMEOUT:0.5:0"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(port),
       QStringLiteral("/SAVE:") + path(QStringLiteral("x.960"))});
  EXPECT_TRUE(services->calls.isEmpty());
  // The connect alone would leave the program running, as in the test above; the SAVE waiting
  // behind it is what ends the program.
  EXPECT_EQ(ends, 1);
  EXPECT_NE(window->exitCode(), 0);
}

TEST_F(CommandLineRun, SaveBelowAccessLevelThreeWarnsAndTheProgramGoesOn) {
  openView(6);
  app::session().setAccessLevel(2);
  run({QStringLiteral("/SAVE:") + path(QStringLiteral("x.960"))});
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text,
            QStringLiteral("The User ID access level is not sufficient to save the configuration."));
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("WARNING"));
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(ends, 0);
}

TEST_F(CommandLineRun, SaveNeverOverwritesAFileThatIsOpenAndAFailedSaveKeepsTheProgram) {
  const QString open = path(QStringLiteral("open.960"));
  // A view of type 3 is an open configuration file, with the path as its key. The online view is
  // opened after it, so SAVE has a device view to write and only the target file is in the way.
  gViews().Add(open, 3, open);
  openView(6);
  run({QStringLiteral("/SAVE:") + open});
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Can't overwrite ") + open));
  EXPECT_TRUE(services->calls.isEmpty());
  services->saveResult = false;
  run({QStringLiteral("/SAVE:") + path(QStringLiteral("other"))});
  // A name without an extension gets ".960", so "other" becomes "other.960". The request reached
  // the opener and failed there, unlike the first one, which was refused before it.
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("Save 1 ") + path(QStringLiteral("other.960"))});
  EXPECT_EQ(ends, 0);
}

// --- configuration files ----------------------------------------------------------------------

TEST_F(CommandLineRun, OpenConfigTakesOnlyConfigurationFiles) {
  run({QStringLiteral("/OPENCONFIG:") + path(QStringLiteral("kiv.mdb"))});
  EXPECT_EQ(messages->texts(), QStringList{"The selected file is not of the correct type."});
  EXPECT_EQ(gViews().Count(), 0);
  // Without a path the Open dialog asks; cancelled, nothing opens.
  int asked = 0;
  // Stands in for the Open dialog; the empty string it returns is the answer of a cancelled
  // dialog.
  window->openFileDialog = [&asked](const QString&, const QString&, const QString&) {
    ++asked;
    return QString();
  };
  messages->clear();
  run({QStringLiteral("/OPENCONFIG")});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(gViews().Count(), 0);
}

TEST_F(CommandLineRun, NewConfigRemembersItsFolderEvenAnEmptyOne) {
  // NEWCONFIG shows the new configuration file form modally; the person
  // closes it.
  int shown = 0;
  // run() does not return while the modal form is open, so the timer must be started before it and
  // fires from the form's own event loop. If the form is not loaded by then, nothing is counted
  // and the check on shown fails.
  auto closeTheForm = [&shown] {
    app::singleShot(50, [&shown] {
      if (!ui::isFormLoaded(QStringLiteral("frmNewConfigFile"))) return;
      ++shown;
      ui::unloadForm(QStringLiteral("frmNewConfigFile"));
    });
  };
  closeTheForm();
  // The value holds a colon itself: everything after the keyword is one folder, so "north" is not
  // split off as a second value.
  run({QStringLiteral("/NEWCONFIG:/srv/configs:north")});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("FTConfigSettings")), QStringLiteral("/srv/configs:north"));
  closeTheForm();
  run({QStringLiteral("/NEWCONFIG")});
  EXPECT_EQ(shown, 2);
  // The default "x" tells a stored empty folder from a missing setting: a missing one would return
  // "x", so the empty result proves that the empty value was written over the earlier folder.
  EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("FTConfigSettings"), QStringLiteral("x")), QString());
}

// --- failures: asked with a display, ended when nobody can answer ------------------------------

TEST_F(CommandLineRun, WithADisplayAFailedDirectiveAsksAndTheProgramStaysWithItsStatus) {
  openView(6);
  services->saveResult = false;
  // Both directives fail. The save would give status 3 and the menu path 4, so the exit code shows
  // which of the two failures is kept.
  run({QStringLiteral("/SAVE:") + path(QStringLiteral("x.960")), QStringLiteral("/MENU:Nowhere:Nothing")});
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("Save 1 ") + path(QStringLiteral("x.960"))});
  EXPECT_EQ(ends, 0) << "the person goes on working";
  EXPECT_EQ(window->exitCode(), 3) << "the first failure gives the status";
}

struct UnattendedCase {
  const char* what;
  QStringList arguments;  // after the scratch folder's path is put for "%1"
  // The expected exit code: 0 when every directive completes, 2 for a value that cannot be used, 3
  // for a failed SAVE, and 4 for a failed MENU, OPENCONFIG or NEWCONFIG.
  int status;
  const char* reason;  // within the last line on the error stream
  qint16 kivType = 6;   // the device of the view in front
  qint16 viewType = 1;  // 1 online, 3 a configuration file
};

// GoogleTest finds this function by its name and prints the case's description in place of the raw
// bytes of the structure.
void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.what; }

class UnattendedRun : public CommandLineRun, public ::testing::WithParamInterface<UnattendedCase> {};

// Rows that end at the reason use the defaults, an online view of type 6; a row ending in "10, 3"
// runs with a configuration file of a type 10 device. Where a SAVE follows the failing directive,
// the status must still be that of the first failure.
const UnattendedCase kUnattendedCases[] = {
    // A MENU directive that chooses nothing says why.
    {"a menu path that is not found", {"/MENU:Nowhere:Nothing", "/SAVE:%1/x.960"}, 4,
     "The command line's MENU directive failed: no menu item has the path \"Nowhere\"."},
    {"a menu path with an item that is not found", {"/MENU:Configure:Nope:AI Points"}, 4,
     "MENU directive failed: no menu item has the path \"Configure > Nope\"."},
    {"a menu path that ends on a menu", {"/MENU:Configure:I/O"}, 4,
     "MENU directive failed: \"I/O\" is a menu, not a command: the path must name one of its items."},
    {"a menu this program's menu bar lacks", {"/MENU:Device:Clock"}, 4,
     "MENU directive failed: the menu bar has no menu \"Device\" for this program."},
    {"a menu item hidden for the device", {"/MENU:KIV:Memory"}, 4,
     "MENU directive failed: the item \"Memory\" of the menu \"KIV\" is hidden for this view or device."},
    // The shown item, not the hidden one of the same caption before it (the
    // flagship series' submenu), is the one the failure tells of.
    {"a menu item disabled beside a hidden one of its caption", {"/MENU:Meter:Calibration"}, 4,
     "MENU directive failed: the item \"Calibration\" of the menu \"Meter\" is disabled for this view or device.", 10, 3},
    {"a meter item disabled on a mid-series file", {"/MENU:Meter:Calibration"}, 4,
     "MENU directive failed: the item \"Calibration\" of the menu \"Meter\" is disabled for this view or device.", 8, 3},
    {"a menu item disabled for a file", {"/MENU:Meter:Plate Change"}, 4,
     "MENU directive failed: the item \"Plate Change\" of the menu \"Meter\" is disabled for this view or device.", 10, 3},
    {"a user display menu item out of range", {"/MENU:M1:S13"}, 4,
     "MENU directive failed: the user display menu M1 has no item \"S13\" (S1 to S12)."},
    {"a display number below 1", {"/MENU:View:Display:From Device:0"}, 4,
     "MENU directive failed: the display number \"0\" is not 1 or more."},
    {"a file of the wrong type", {"/OPENCONFIG:%1/kiv.mdb"}, 4,
     "OPENCONFIG directive failed: The selected file is not of the correct type."},
    {"an open dialog nobody can answer", {"/OPENCONFIG", "/SAVE:%1/x.960"}, 4,
     "OPENCONFIG directive failed: Open: no file chosen, nobody can answer the dialog."},
    {"a window without a default answer", {"/NEWCONFIG:%1", "/SAVE:%1/x.960"}, 4,
     "NEWCONFIG directive failed: New Configuration File: the window was closed, nobody can answer it."},
    {"a save that fails", {"/SAVE:%1/x.960"}, 3, "The command line's SAVE directive failed"},
    {"a value that cannot be used", {"/ADDRESS:1:256", "/SAVE:%1/x.960"}, 2,
     "The value \"256\" of the command line's ADDRESS directive is not a device group (0 to 255)."},
    {"directives that all complete", {"/ADDRESS:3:4"}, 0, ""},
};

TEST_P(UnattendedRun, TheFirstFailedDirectiveEndsTheProgramWithItsStatus) {
  const UnattendedCase& c = GetParam();
  // Set for every case, but it matters only where SAVE is reached: there the one recorded call
  // fails and gives status 3.
  services->saveResult = false;
  if (c.viewType == 1) {
    openView(c.kivType);
  } else {
    const QString file = path(QStringLiteral("device.960"));
    std::shared_ptr<clsView> view = gViews().Add(file, c.viewType, file);
    // The type is set and the view brought to the front before the menus are refreshed, since
    // which items are hidden or disabled depends on the view and its device.
    view->KivType(c.kivType);
    gViews().ActiveView(view);
    window->EnableMenuItems();
  }
  QStringList arguments;
  // The scratch folder is not known when the table is built, so it is put in here, on a copy, as
  // the case itself is constant.
  for (const QString& a : c.arguments) arguments << QString(a).replace(QStringLiteral("%1"), folder);
  auto unattended = std::make_shared<ui::UnattendedInteraction>();
  // From here on nobody can answer a dialog. The replacement must be in place before run() and is
  // taken back right after it, so that closing the fixture uses the recording interaction again.
  ui::setInteraction(unattended);
  ::testing::internal::CaptureStderr();
  run(arguments);
  // Fetching the text also ends the capture, so the failure messages of the checks below reach the
  // real error stream.
  const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
  ui::setInteraction(messages);
  // Holds for the case without a failure too: "/ADDRESS:3:4" completes and the program still ends,
  // with status 0.
  EXPECT_EQ(ends, 1) << "nobody can go on working";
  EXPECT_EQ(window->exitCode(), c.status);
  EXPECT_TRUE(messages->messages.empty()) << "nothing was asked";
  // Dropping empty parts removes the piece after the final line break, so last() is the last line
  // really written.
  const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (c.status != 0) {
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QLatin1String(c.reason))) << said.toStdString();
  }
  EXPECT_LE(services->calls.size(), 1) << "nothing after the failure ran";
}

// GoogleTest accepts no spaces or punctuation in test names, so each description is passed through
// nameOf first.
INSTANTIATE_TEST_SUITE_P(Cases, UnattendedRun, ::testing::ValuesIn(kUnattendedCases),
                         [](const auto& info) { return testcase::nameOf(info.param.what); });

// Needs no fixture: the values are checked on the parsed directive alone, with no window, link or
// device.
TEST(CommandLineValues, EachValueIsCheckedBeforeUse) {
  struct Case {
    const char* argument;
    const char* wrong;  // the value named, or none when every value is sound
  };
  // The first wrong value is the one named: "/ADDRESS:999:abc" reports 999, not abc. Values left
  // empty pass, as in "/COMM::::", and 70000 is refused because a TCP port ends at 65535.
  const Case cases[] = {
      {"/TCPIP:127.0.0.1:4000", nullptr},   {"/TCPIP:127.0.0.1:abc", "abc"}, {"/TCPIP:127.0.0.1:70000", "70000"},
      {"/TCPIP:host.example", nullptr},     {"/COMM:abc", "abc"},            {"/COMM:4:19200:E:7:1.5", nullptr},
      {"/COMM:4:fast", "fast"},             {"/COMM:4:9600:N:9", "9"},       {"/COMM:4:9600:N:8:3", "3"},
      {"/COMM::::", nullptr},               {"/TIMEOUT:1e30", "1e30"},       {"/TIMEOUT:0.5:3", nullptr},
      {"/TIMEOUT:0", "0"},                  {"/TIMEOUT:2:-1", "-1"},         {"/TIMEOUT:nan", "nan"},
      {"/ADDRESS:999:abc", "999"},          {"/ADDRESS:1:abc", "abc"},       {"/ADDRESS:240:240", nullptr},
      {"/ADDRESS:99999999999999999999", "99999999999999999999"},           {"/SAVE:/x:y", nullptr},
      {"/MENU:File:New", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const QList<CommandLine::Directive> list = CommandLine::directives(QStringList{QString::fromLatin1(c.argument)});
    // However many colons it holds, one argument gives one directive; list[0] below relies on it.
    ASSERT_EQ(list.size(), 1);
    const QString why = CommandLine::invalidValue(list[0]);
    if (!c.wrong) {
      EXPECT_EQ(why, QString());
      continue;
    }
    // The quotes are part of the match, so "9" is found only as the whole value and not as a digit
    // of 9600.
    EXPECT_TRUE(why.contains(QLatin1Char('"') + QString::fromLatin1(c.wrong) + QLatin1Char('"'))) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(" ") + list[0].keyword + QLatin1String(" directive"))) << why.toStdString();
  }
}

}  // namespace
}  // namespace shelltest
