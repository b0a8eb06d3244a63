// The main window's menus and toolbar: each row of the menus and each toolbar
// button against what it reaches (the dispatcher's screen for a flagship
// device, a feature window's command, a shell service, nothing) and the Tag
// it leaves in gMenuTag(); the separators and start-up states of the toolbar;
// a click that comes while another runs is dropped; a failing command is
// reported and leaves the toolbar usable; the reload timer fires once.
#include "common/program_window_fixture.h"
#include "shell/every_window.h"
#include "shell/recording_openers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/clock.h"
#include "common/error_number.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "link/link_services.h"
#include "runtime/error.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"

namespace shelltest {
namespace {

// What the feature windows were asked through their openers, recorded: a
// window's member with its arguments, the events window's audit log, the user
// displays, the communications monitor and the RTU network window.
class RecordingWindows {
 public:
  // Turns each request into one line of text, so a test compares strings instead of requests. The
  // window id is looked at first and the member after it: a request to frmDiagnostics is recorded
  // as CommunicationsMonitor whatever member it carries.
  bool open(ui::WindowId window, const WindowOpenRequest& r) {
    if (window == win::frmDiagnostics) {
      calls << QStringLiteral("CommunicationsMonitor");
    } else if (window == win::frmRtuNetwork) {
      calls << QStringLiteral("RtuNetwork");
    } else if (r.member == QLatin1String("DisplayEventsFromKiv")) {
      // value() past the end of the list gives an invalid QVariant, which toBool() reads as false,
      // so a request without arguments is recorded as "Events wm=0 mc=0".
      calls << QStringLiteral("Events wm=%1 mc=%2").arg(r.args.value(0).toBool()).arg(r.args.value(1).toBool());
    } else if (r.member == QLatin1String("OpenUserDisplay") || r.member == QLatin1String("OpenUserDisplayFile")) {
      calls << userDisplayText(r);
    } else {
      // The general form writes all arguments as text in their order, for example
      // "frmNewModule.ShowTheForm(30,1,0,8)", and adds " no view" or " read-only" when the request
      // says so.
      QStringList parts;
      for (const QVariant& a : r.args) parts << a.toString();
      // All four texts go into one arg() call, which fills the places in a single pass, so a
      // percent sign inside an argument is not taken for a place.
      calls << QStringLiteral("%1.%2(%3)%4%5")
                   .arg(window.toString(), r.member, parts.join(QLatin1Char(',')),
                        r.view ? QString() : QStringLiteral(" no view"),
                        r.readOnly ? QStringLiteral(" read-only") : QString());
      // Runs after the call is recorded, so a hook that clicks again or throws still leaves the
      // outer call in the list. The branches above do not run it.
      if (onCommand) onCommand();
    }
    return true;
  }
  // Requests in the order they came; a test that expects nothing to be asked compares with an
  // empty list.
  QStringList calls;
  // Stays empty unless a test sets it. It runs inside the opener, which means while the click that
  // led there is still being handled.
  std::function<void()> onCommand;
};

// Metadata whose configuration byte 10 the test chooses; it keeps no log sizes.
class ConfigBytes : public ConfigDataStore, public ConfigReplyCache {
 public:
  // Any index but 10 reads 0, so a row's outcome can depend on no other configuration byte.
  std::uint8_t KivConfig(int index) const override { return index == 10 ? byte10 : 0; }
  // Dropped on purpose: a reply stored while a command runs cannot replace the byte the test
  // chose.
  void StoreKivConfig(std::span<const std::uint8_t>) override {}
  std::uint8_t PointTypePosition(int) const override { return 0; }
  void StorePointTypePosition(std::span<const std::uint8_t>) override {}
  std::uint8_t byte10 = 0;
};

// Joins the shell fixture to recording openers, so a click ends either in a recorded form
// (shownForms) or in a line of services->calls. The tests look at both to tell which way a command
// went.
class MenusToolbar : public ShellFixture {
 protected:
  // The services are made before the loop because each opener captures its own copy of the shared
  // pointer; a pointer still null at that time would stay null in the openers.
  void SetUp() override {
    ShellFixture::SetUp();
    services = std::make_shared<RecordingWindows>();
    makeDispatchingWindow();
    // Every window's feature, as a test gives it: its entry with an opener.
    for (ui::WindowId id : everyWindowId())
      giveOpener(window->registry(), id, [s = services, id](const WindowOpenRequest& r) { return s->open(id, r); });
  }

  // Without data the view keeps the metadata openOnlineView gave it; with data, that metadata is
  // replaced before any click.
  std::shared_ptr<clsView> openView(qint16 kivType, std::shared_ptr<ConfigDataStore> data = nullptr) {
    std::shared_ptr<clsView> view = openOnlineView(kivType);
    if (data) view->ConfigData(std::move(data));
    return view;
  }

  // The forms shown or set up, with the point each was shown on.
  QStringList shownForms() const {
    // The list follows the slot order of the registry, not the order in which the forms were
    // shown. Slots that hold something other than a RecordingScreenForm are passed over.
    QStringList names;
    for (int slot = 0; slot < ScreenFormRegistry::kSlots; ++slot)
      if (auto* f = dynamic_cast<RecordingScreenForm*>(window->screenForms().form(slot)))
        if (f->showCount > 0) names << QStringLiteral("%1 %2").arg(f->formName()).arg(f->lastPointNumber);
    return names;
  }

  // Shared with the openers in the window's registry, so a hook set here by a test takes effect on
  // the next request.
  std::shared_ptr<RecordingWindows> services;
};

// --- menu rows ------------------------------------------------------------------------------

struct MenuCase {
  const char* menu;
  // Goes to raiseClick as it stands. Row 99 of mnuConfigure expects no form and an empty tag, not
  // the old one.
  int index;
  const char* shown;  // the form shown, with its point; "" when none
  const char* tag;    // gMenuTag() afterwards ("before" when the handler leaves it)
};

// googletest prints a parameter through this operator, so a failing row reads "mnuKiv 5" instead
// of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const MenuCase& c) { return os << c.menu << " " << c.index; }

// Each row runs on a type 6 view. The last column tells three outcomes apart: a path the handler
// wrote, an empty tag the handler wrote, and "before" where it wrote none.
const MenuCase kMenuCases[] = {
    {"mnuConfigureIO", 1, "frmAnalogInput_960 1", "Configure.I/O.AI Points"},
    {"mnuConfigureIO", 4, "frmDiscreteOutput_960 1", "Configure.I/O.DO Points"},
    {"mnuConfigure", 1, "", "Configure.I/O"},  // a submenu header only sets the tag
    {"mnuConfigure", 3, "frmHistorySegment 1", "Configure.History Segments"},
    {"mnuConfigure", 99, "", ""},
    {"mnuConfigureControl", 1, "frmFSTParameter_960 1", "Configure.Control.FST Registers"},
    {"mnuConfigureControl", 2, "frmPIDLoop_960 1", "Configure.Control.PID Loop"},
    {"mnuConfigureUserList", 2, "frmNotImplementedYet 1", ""},  // LCD user-list items carry no path
    {"mnuMeter", 6, "frmNotImplementedYet 1", "Meter.Values"},
    {"mnuMeter", 0, "", "Meter.Setup"},
    {"mnuMeterValues960", 1, "frmMeterValuesOrifice_960 1", "Meter.Values.Orifice Meter"},
    {"mnuMeterSetup960", 2, "frmMeterSetupTurbine_960 1", "Meter.Setup.Turbine Meter"},
    {"mnuMeterCalibration960", 1, "frmMeterCalibrationOrifice_960 1", "Meter.Calibration.Orifice Meter"},
    {"mnuKiv", 5, "frmKIVClock 1", "Device.Clock"},
    {"mnuKiv", 10, "frmKivFlags_960 1", "Device.Flags"},
    {"mnuKiv", 4, "frmCollectKivData 1", "Device.Collect Data"},
    {"mnuUtilities", 8, "frmCalibrationValues_960 1", "Utilities.AI Calibration Values"},
    {"mnuUtilities", 16, "frmNotImplementedYet 1", "Utilities.WM Lock/Unlock"},
    {"mnuView", 11, "", "View.-"},
    {"mnuKivDisplay", 0, "frmDisplayAdministrator 1", "before"},
    {"mnuPopupMenuEthProp", 1, "frmKIVInformation_960 1", "before"},
    {"mnuEdit", 4, "", "before"},
};

// Each row gets a fixture of its own, so the forms shown and the calls recorded by one row do not
// reach the next.
class MenuRows : public MenusToolbar, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuRows, ReachTheirScreenAndLeaveTheirTag) {
  const MenuCase& c = GetParam();
  openView(6);
  // The marker makes "wrote an empty tag" differ from "wrote nothing"; with an empty start value
  // both would look the same.
  app::session().setMenuTag(QStringLiteral("before"));
  window->menu(QString::fromLatin1(c.menu)).raiseClick(c.index);
  // The first character decides: an empty string stands for an empty list, not for a list with one
  // empty name.
  EXPECT_EQ(shownForms(), *c.shown ? QStringList{QString::fromLatin1(c.shown)} : QStringList{});
  EXPECT_EQ(gMenuTag(), QString::fromLatin1(c.tag));
  // These rows reach their screens through the screen forms, so a request that arrived at a window
  // opener would mean the click took the wrong path.
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuRows, ::testing::ValuesIn(kMenuCases));

// --- commands that open their own window or service -------------------------------------

struct CommandCase {
  const char* menu;
  int index;
  qint16 kivType;
  // Zero is a real value here, which is why "no metadata" needs a negative number.
  int byte10;         // configuration byte 10 of the view's metadata; -1: no metadata
  const char* calls;  // what the windows were asked, "|" between
};

std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
  return os << c.menu << " " << c.index << " on type " << c.kivType;
}

// The same item can lead to different windows by device type: mnuViewHistory 1 asks
// frmHistorySelect_960 on type 6, frmHistorySelect_520 on type 10 and frmHistorySelect_452 on
// types 16 and 3. An empty last column means the click asks no window at all.
const CommandCase kCommandCases[] = {
    {"mnuViewHistory", 1, 6, -1, "frmHistorySelect_960.ViewHistoryFromKiv()"},
    {"mnuViewHistory", 1, 10, -1, "frmHistorySelect_520.ViewHistoryFromKiv()"},
    {"mnuViewHistory", 1, 16, -1, "frmHistorySelect_452.ViewHistoryFromKiv()"},
    {"mnuViewHistory", 1, 3, -1, "frmHistorySelect_452.ViewHistoryFromKiv()"},
    {"mnuViewTransactionHistory", 1, 11, -1, "frmTransactionHistorySelect.ViewTransactionsFromDevice()"},
    {"mnuViewAlarms", 1, 6, -1, "frmAlarms.DisplayAlarmsFromKiv()"},
    {"mnuViewEvents", 1, 6, -1, "Events wm=0 mc=0"},
    {"mnuViewAuditLog", 1, 15, -1, "Events wm=1 mc=0"},
    {"mnuViewAuditLog", 1, 10, 0, ""},  // no Measurement Canada firmware
    {"mnuViewAuditLog", 1, 6, -1, ""},
    {"mnuViewDisplay", 1, 6, -1, "UserDisplay 0 0 1"},
    {"mnuViewDisplay", 3, 6, -1, "frmOldStyleDisplay.ViewDisplayFromKiv(1)"},
    {"mnuKivDisplay", 5, 6, -1, ""},  // a placeholder the menu state never filled
    {"mnuM1", 3, 6, -1, ""},
    {"mnuKiv", 4, 12, -1, "frmCollectLattorData.ShowTheForm(0,1)"},
    {"mnuMeter", 9, 12, -1, "frmDR_CommWithLPP.ShowTheForm(1,1)"},
    {"mnuMeter", 13, 13, -1, "frmLPP_LowPressureControl.ShowTheForm(1,1)"},
    {"mnuUtilities", 1, 8, -1, "frmUpgradeHardware_233.Show(1)"},
    {"mnuUtilities", 1, 6, -1, ""},
    {"mnuUtilities", 5, 6, -1, "frmConvertEfmFile.Show(1) no view"},
    {"mnuUtilities", 6, 12, -1, "frmDownloadTodProfile.Show(1)"},
    {"mnuUtilities", 13, 6, -1, "UserDisplay 0 0 1"},
    {"mnuUtilities", 14, 6, -1, "UserDisplay 3 0 1"},
    {"mnuUtilities", 17, 6, -1, "CommunicationsMonitor"},
    {"mnuOfflinePopup", 8, 10, -1, "frmNewModule.ShowTheForm(30,1,0,8)"},
    {"mnuOfflinePopup", 5, 10, -1, ""},
    {"mnuOfflinePopup960", 12, 6, 2, "frmNewModule.ShowTheForm(102,1,12,8)"},
    {"mnuOfflinePopup960", 4, 6, 1, "frmNewModule.ShowTheForm(173,1,4,16)"},
    {"mnuOfflinePopup960", 4, 6, 3, ""},
    {"mnuDisplayPopup", 5, 6, -1, "frmDisplay960.mnuDisplayAdd_Click(5) no view"},
    {"mnuKeypadDisplayPopupAddScreen", 6, 6, -1,
     "frmKeypadDisplayEditor.mnuKeypadDisplayPopupAddScreen_Click(6) no view"},
    {"mnuPopupMenuRtuNetTree", 5, 6, -1, ""},  // no RTU network window is open
};

class CommandRows : public MenusToolbar, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandRows, ReachTheirWindow) {
  const CommandCase& c = GetParam();
  std::shared_ptr<ConfigBytes> data;
  // A row with 0 still gets a ConfigBytes object, so it tests metadata whose byte is 0; a row with
  // -1 passes a null pointer, and openView leaves the view's own metadata in place.
  if (c.byte10 >= 0) {
    data = std::make_shared<ConfigBytes>();
    data->byte10 = static_cast<std::uint8_t>(c.byte10);
  }
  openView(c.kivType, data);
  window->menu(QString::fromLatin1(c.menu)).raiseClick(c.index);
  // The whole list is compared, so a command that asked its window twice would fail as well.
  EXPECT_EQ(services->calls.join(QLatin1Char('|')), QString::fromLatin1(c.calls));
  // The counterpart of the check in MenuRows: these commands must not show a screen form besides
  // asking their window.
  EXPECT_EQ(shownForms(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Menus, CommandRows, ::testing::ValuesIn(kCommandCases));

// The number in the request comes from the item's tag, not from its index: item 4 with tag 7 gives
// "UserDisplay 2 7 1", and item 2 of the other menu with tag 12 gives "UserDisplay 2 12 1".
TEST_F(MenusToolbar, UserDisplayMenusOpenTheDisplayTheirTagHolds) {
  openView(6);
  window->menu(QStringLiteral("mnuM2")).item(4).setTag(QStringLiteral("7"));
  window->menu(QStringLiteral("mnuKivDisplay")).item(2).setTag(QStringLiteral("12"));
  window->menu(QStringLiteral("mnuM2")).raiseClick(4);
  window->menu(QStringLiteral("mnuKivDisplay")).raiseClick(2);
  EXPECT_EQ(services->calls, (QStringList{"UserDisplay 2 7 1", "UserDisplay 2 12 1"}));
}

TEST_F(MenusToolbar, AUserDataItemOpensOnlyADisplayFileOfTheDisplaysFolder) {
  openView(6);
  // The user's own displays folder, where the tree lists display files too.
  const QDir program(userDatabaseFolder());
  ASSERT_TRUE(program.mkpath(QStringLiteral("displays")));
  // The process id keeps the names apart when several test runs use the same folder at once.
  const QString stem = QStringLiteral("UserDataTest%1").arg(QCoreApplication::applicationPid());
  const QString inside = program.filePath(QStringLiteral("displays/") + stem + QStringLiteral(".dsp"));
  const QString outside = program.filePath(stem + QStringLiteral(".dsp"));
  // Both files are really made. Because the outside one exists, a missing second call shows that
  // the caption was turned down, not that the file was absent. Empty files are enough, and each is
  // closed when its QFile goes out of scope.
  for (const QString& f : {inside, outside}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ui::Menu& userData = window->menu(QStringLiteral("mnuConfigureUserData"));
  // Blanks around the name must not count: the item still has to find the file whose name is the
  // bare stem.
  userData.item(1).setCaption(QStringLiteral("  ") + stem + QStringLiteral(" "));
  userData.raiseClick(1);
  // A caption that climbs out of the folder names no file there.
  userData.item(2).setCaption(QStringLiteral("../") + stem);
  userData.raiseClick(2);
  QFile::remove(inside);
  QFile::remove(outside);
  // One call for two clicks: the first opens the inside file by its full path, and the second, for
  // the outside file, adds nothing.
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("DisplayFile %1 1").arg(inside)});
}

TEST_F(MenusToolbar, TheCommunicationsMonitorItemMarksTheMonitorOpen) {
  // The flag belongs to the application's link state, not to this fixture, so the test clears it
  // before its clicks and again at its end.
  app::linkState().setCommMonitorOpen(false);
  window->menu(QStringLiteral("mnuUtilities")).raiseClick(17);
  window->menu(QStringLiteral("mnuUtilities")).raiseClick(17);
  EXPECT_TRUE(gCommMonitorOpen());
  // The second click asks for the window again although the flag is already set.
  EXPECT_EQ(services->calls.size(), 2);
  app::linkState().setCommMonitorOpen(false);
}

TEST_F(MenusToolbar, TheToolbarItemShowsAndHidesTheToolbar) {
  ui::MenuItem& item = window->menu(QStringLiteral("mnuView")).item(12);
  // The two clicks below are read as off and then on, which holds only from a checked start, so
  // the test stops here otherwise.
  ASSERT_TRUE(item.Checked());
  window->menu(QStringLiteral("mnuView")).raiseClick(12);
  EXPECT_FALSE(item.Checked());
  EXPECT_FALSE(window->Toolbar().Visible());
  window->menu(QStringLiteral("mnuView")).raiseClick(12);
  EXPECT_TRUE(item.Checked());
  EXPECT_TRUE(window->Toolbar().Visible());
}

TEST_F(MenusToolbar, ShortcutsAndDesignStatesOfTheMenus) {
  EXPECT_EQ(window->menu(QStringLiteral("mnuFile")).item(6).action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(window->menu(QStringLiteral("mnuView")).item(14).action()->shortcut(), QKeySequence(QStringLiteral("F5")));
  EXPECT_FALSE(window->menu(QStringLiteral("mnuView")).item(14).Visible());
  EXPECT_FALSE(window->menu(QStringLiteral("mnuTools")).item(1).Enabled());
  // Hidden does not mean absent: mnuM1 keeps its place in the menu bar order checked below.
  EXPECT_FALSE(window->menu(QStringLiteral("mnuM1")).qmenu()->menuAction()->isVisible());
  // Compared by address: the submenu must be the same object that menu() finds by name, or changes
  // made through one would not show in the other.
  EXPECT_EQ(window->menu(QStringLiteral("mnuConfigure")).item(1).submenu(),
            &window->menu(QStringLiteral("mnuConfigureIO")));
  EXPECT_EQ(window->menuBarOrder(),
            (QStringList{"mnuFile", "mnuEdit", "mnuView", "mnuKiv", "mnuConfigure", "mnuMeter", "mnuM1", "mnuM2",
                         "mnuUtilities", "mnuTools", "mnuWindow", "mnuHelp"}));
}

// --- the toolbar ----------------------------------------------------------------------------

struct ButtonCase {
  int button;
  const char* shown;  // the form shown, with its point (0 for a child window)
  const char* tag;
};

std::ostream& operator<<(std::ostream& os, const ButtonCase& c) { return os << "button " << c.button; }

// The tag is that of the menu item with the same command: button 17 leaves the path that item 1 of
// mnuConfigureIO leaves. Where the last column is empty, the old tag is overwritten with an empty
// one.
const ButtonCase kButtonCases[] = {
    {17, "frmAnalogInput_960 1", "Configure.I/O.AI Points"},
    {18, "frmDiscreteInput_960 1", "Configure.I/O.DI Points"},
    {19, "frmPulseInput_960 1", "Configure.I/O.PI Points"},
    {21, "frmAnalogOutput_960 1", "Configure.I/O.AO Points"},
    {22, "frmDiscreteOutput_960 1", "Configure.I/O.DO Points"},
    {24, "frmCommPort_960 1", "Device.Comm Ports"},
    {25, "frmKivFlags_960 1", "Device.Flags"},
    {26, "frmKIVClock 1", "Device.Clock"},
    {27, "frmMeterSetupTurbine_960 1", "Meter.Setup.Turbine Meter"},
    {28, "frmMeterSetupOrifice_960 1", "Meter.Setup.Orifice Meter"},
    {29, "frmPlateChange_960 1", "Meter.Plate Change"},
    {31, "frmPIDLoop_960 1", "Configure.Control.PID Loop"},
    {32, "frmFstEditor 0", "Configure.Control.FST Registers"},  // the FST editor (a child window), not the registers
    // The Edit menu's items carry no path: their buttons copy an empty Tag.
    {5, "", ""},
    {6, "", ""},
    {7, "", ""},
    {9, "", "File.Print Configuration"},
};

class ToolbarButtons : public MenusToolbar, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolbarButtons, ReachTheirScreenAndCopyTheirTag) {
  const ButtonCase& c = GetParam();
  openView(6);
  app::session().setMenuTag(QStringLiteral("before"));
  window->Toolbar().click(c.button);
  EXPECT_EQ(shownForms(), *c.shown ? QStringList{QString::fromLatin1(c.shown)} : QStringList{});
  EXPECT_EQ(gMenuTag(), QString::fromLatin1(c.tag));
  // The busy flag has to be down again after each button, or the next click would be dropped.
  EXPECT_FALSE(window->toolbarBusy());
}

INSTANTIATE_TEST_SUITE_P(Toolbar, ToolbarButtons, ::testing::ValuesIn(kButtonCases));

TEST_F(MenusToolbar, TheToolbarHas35ButtonsWithItsSeparatorsAndStartStates) {
  ui::Toolbar& bar = window->Toolbar();
  ASSERT_EQ(bar.Count(), 35);
  QList<int> separators;
  // Buttons count from 1 to 35; asking for number 36 raises error 35600, as checked at the end.
  for (int i = 1; i <= 35; ++i)
    if (bar.Buttons(i).isSeparator()) separators << i;
  EXPECT_EQ(separators, (QList<int>{4, 8, 10, 13, 16, 20, 23, 30, 33}));
  EXPECT_FALSE(bar.Buttons(3).Enabled());
  EXPECT_EQ(bar.Buttons(12).ToolTipText(), QStringLiteral("Connect/Disconnect"));
  EXPECT_EQ(bar.Buttons(32).ToolTipText(), QStringLiteral("FST Editor"));
  EXPECT_EQ(bar.Buttons(34).Tag(), QString());
  EXPECT_EQ(errorNumberOf([&] { bar.Buttons(36); }), 35600);
}

TEST_F(MenusToolbar, AClickWhileAnotherRunsIsDropped) {
  openView(6);
  int inner = 0;
  // The count limits the inner click to the first command. Without it, an inner click that was not
  // dropped would call the hook again and so on without end.
  services->onCommand = [&] {
    // The first click's command is still running: this click is dropped.
    if (++inner == 1) window->Toolbar().click(15);
  };
  window->Toolbar().click(14);
  // One entry only: button 14's command ran, and the click on 15 from inside it left no trace,
  // neither at once nor after the first had finished.
  EXPECT_EQ(services->calls, QStringList{"frmOldStyleDisplay.ViewDisplayFromKiv(0)"});
  EXPECT_FALSE(window->toolbarBusy());
  // The same button works once the first click is over, so the click was dropped because of the
  // timing and not because of the button.
  window->Toolbar().click(15);
  EXPECT_EQ(services->calls.last(), QStringLiteral("frmOldStyleDisplay.ViewDisplayFromKiv(1)"));
}

TEST_F(MenusToolbar, AFailingCommandIsReportedAndTheToolbarStaysUsable) {
  openView(6);
  // Thrown from inside the opener, so the error has to travel through the window registry and the
  // command up to the toolbar's handler, which reports it.
  services->onCommand = [] { throw rt::Error(5, QStringLiteral("Invalid procedure call or argument")); };
  window->Toolbar().click(14);
  ASSERT_EQ(messages->texts().size(), 1);
  // The text is compared up to the line break after the error number; what follows is left open.
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:Toolbar_ButtonClick Error 5\n")));
  EXPECT_FALSE(window->toolbarBusy());
  services->onCommand = nullptr;
  // A click that still gets through shows more than the flag does: the handler was really left in
  // a usable state by the error.
  window->Toolbar().click(17);
  EXPECT_EQ(shownForms(), QStringList{"frmAnalogInput_960 1"});
}

TEST_F(MenusToolbar, TheConnectStateRetitlesTheToggleAndEnablesSaving) {
  // The first pass runs with no view open. EnableMenuItems is called again after openView because
  // the captions and states are checked as that pass leaves them.
  window->EnableMenuItems();
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("&Connect"));
  EXPECT_FALSE(window->Toolbar().Buttons(3).Enabled());
  openView(6);
  window->EnableMenuItems();
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("Dis&connect"));
  EXPECT_EQ(window->Toolbar().Buttons(12).ToolTipText(), QStringLiteral("Disconnect"));
  EXPECT_TRUE(window->Toolbar().Buttons(3).Enabled());
}

TEST_F(MenusToolbar, TheReloadTimerFiresOnce) {
  openView(10);
  window->tmrReloadRtuNetworkForm.start();
  // The first wait lets the timer fire; the second leaves room for another firing, which would add
  // a second "RtuNetwork" to the list.
  app::delay(1500);
  app::delay(3000);
  EXPECT_EQ(services->calls, QStringList{"RtuNetwork"});
  EXPECT_FALSE(window->tmrReloadRtuNetworkForm.isActive());
}

TEST_F(MenusToolbar, TheWindowMenuArrangesTheChildWindows) {
  window->show();
  // The area wraps each plain widget in a subwindow that it owns, so the test does not delete them
  // itself.
  for (int i = 0; i < 2; ++i) window->mdiArea()->addSubWindow(new QWidget)->show();
  window->menu(QStringLiteral("mnuWindow")).raiseClick(2);
  const QList<QMdiSubWindow*> subs = window->mdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 2);
  // Tiled: side by side, neither covering the other.
  EXPECT_FALSE(subs[0]->geometry().intersects(subs[1]->geometry()));
  window->menu(QStringLiteral("mnuWindow")).raiseClick(1);
  EXPECT_NE(subs[0]->geometry().topLeft(), subs[1]->geometry().topLeft());
  window->mdiArea()->closeAllSubWindows();
}

}  // namespace
}  // namespace shelltest
