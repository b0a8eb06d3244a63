// The main window's menus as a person sees them with the whole program in
// place: connected from the command line to the simulator program's
// ready-made devices (a flagship Kiv960, a Marlix 237, a Marlix 234), the
// menus follow the device; its configuration saved with File > Save
// Configuration and opened again with File > Open, they follow the file's
// view when its tree window comes to the front.
#include "program_test_support.h"
#include "save_configuration.h"
#include "connected_window_fixture.h"
#include "common/menu_state_expect.h"
#include "common/program_window_fixture.h"
#include "common/live_menu_items.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "device/program_user.h"
#include "dictionary/user_display_tables.h"
#include "shell/menu_support.h"
#include "transfer/frm_save_config.h"
#include "tree/frm_config_tree.h"
#include "common/press.h"

namespace shelltest {
namespace {

using programtest::settle;

using menustate::Button;
using menustate::Item;
using menustate::X;
using testmenu::collectCommands;
using testmenu::LiveItem;
using testmenu::pathNameOf;

struct PersonaCase {
  const char* persona;
  qint16 kivType;
  std::vector<Item> online;
  std::vector<Button> onlineButtons;
  std::vector<Item> file;
  std::vector<Button> fileButtons;
};

void PrintTo(const PersonaCase& c, std::ostream* os) { *os << c.persona; }

const PersonaCase kPersonas[] = {
    {"960",
     6,
     {{"mnuMeter_", 0, 1, X, "&Meter"},
      {"mnuMeter", 0, 1, 1},
      {"mnuMeter", 1, 0, X},
      {"mnuMeterSetup960", 0, 1, 1},
      {"mnuMeterSetup960", 1, 1, 1},
      {"mnuMeterSetup960", 2, 1, 1},
      {"mnuMeterCalibration960", 1, 1, 1},
      {"mnuMeter", 7, 1, 1},
      {"mnuConfigureIO", 1, 1, 1},
      {"mnuConfigureIO", 2, 1, 1},
      {"mnuConfigureIO", 9, 1, 1},
      {"mnuConfigureControl", 1, 1, 1},
      {"mnuConfigureControl", 2, 1, 1},
      {"mnuConfigure", 6, 1, X},
      {"mnuConfigure", 7, 0, X},
      {"mnuConfigure", 3, 1, 1},
      {"mnuConfigure", 5, 1, 1},
      {"mnuUtilities", 0, 1, 1},
      {"mnuUtilities", 15, 1, 1},
      {"mnuUtilities", 12, 1, 1, "&Keypad Display Editor"},
      {"mnuUtilities", 11, 1, 1, "FST &Editor"},
      {"mnuUtilities", 8, 1, 1},
      {"mnuFile", 6, X, 1}},
     {{3, X, 1}, {17, X, 1}, {27, 1, 1}, {28, 1, 1}, {29, 1, 1}, {31, X, 1}, {32, X, 1}},
     {{"mnuMeter_", 0, 1, X, "&Meter"},
      {"mnuMeterSetup960", 1, 1, 1},
      {"mnuMeterSetup960", 2, 1, 1},
      {"mnuMeterCalibration960", 1, 1, 0},
      {"mnuMeter", 7, 1, 0},
      {"mnuConfigureIO", 1, 1, 1},
      {"mnuUtilities", 0, 1, 0},
      {"mnuUtilities", 15, 0, X},
      {"mnuUtilities", 6, 1, 0},
      {"mnuFile", 6, X, 0}},
     {{3, X, 0}, {28, 1, 1}, {29, 1, 0}}},
    {"237",
     10,
     // The Meter menu is shown and can be opened.
     {{"mnuMeter_", 0, 1, 1, "&Meter"},
      {"mnuMeter", 1, 1, X},
      {"mnuMeter", 0, 0, X},
      {"mnuConfigureIO", 1, 1, 1},
      {"mnuConfigureIO", 2, 1, 0},
      {"mnuConfigureIO", 10, 1, 1},
      {"mnuConfigureIO", 12, 1, 0},
      {"mnuConfigure", 10, 1, 1},
      {"mnuConfigure", 6, 1, X},
      {"mnuConfigure", 7, 0, X},
      {"mnuConfigureControl", 5, 1, X},
      {"mnuUtilities", 0, 1, 1},
      {"mnuUtilities", 6, 1, 1},
      {"mnuUtilities", 15, 1, 1},
      {"mnuUtilities", 12, 0, X},
      {"mnuFile", 6, X, 1}},
     {{3, X, 1}, {17, X, 1}, {21, X, 0}, {27, 0, X}},
     {{"mnuConfigureIO", 10, 1, 1},
      {"mnuUtilities", 0, 1, 0},
      {"mnuUtilities", 15, 1, 0},
      {"mnuUtilities", 6, 1, 0},
      {"mnuFile", 6, X, 0}},
     {{3, X, 0}, {17, X, 1}}},
    {"523-as-234",
     8,
     {{"mnuMeter_", 0, 1, X, "&Meter"},
      {"mnuMeter", 1, 1, X},
      {"mnuConfigureIO", 1, 1, 1},
      {"mnuConfigureIO", 13, 0, X},
      {"mnuConfigure", 7, 1, 1},
      {"mnuConfigure", 6, 0, X},
      {"mnuConfigureModbus", 1, X, 0},
      {"mnuUtilities", 0, 1, 1},
      {"mnuUtilities", 1, 1, 1},
      {"mnuUtilities", 6, 1, 1},
      // The pulse input module's diagnostic comes with firmware 2.00.
      {"mnuUtilities", 2, 0, X},
      {"mnuFile", 6, X, 1}},
     {{3, X, 1}, {17, X, 1}},
     {{"mnuUtilities", 0, 1, 0},
      {"mnuUtilities", 1, 0, X},
      {"mnuUtilities", 6, 1, 0},
      {"mnuConfigureIO", 1, 1, 1},
      {"mnuFile", 6, X, 0}},
     {{3, X, 0}}},
};

class PersonaMenus : public ConnectedWindowFixture, public ::testing::WithParamInterface<PersonaCase> {
 protected:
  void expectMenus(const std::vector<Item>& items, const std::vector<Button>& buttons, const char* where) const {
    menustate::expectMenuStates(*window, items, buttons, where);
  }

};

TEST_P(PersonaMenus, FollowTheDeviceAndItsConfigurationFile) {
  const PersonaCase& c = GetParam();
  ASSERT_TRUE(connectFromCommandLine(c.persona));

  // Connected: the menus follow the device.
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_EQ(online->KivType(), c.kivType);
  expectMenus(c.online, c.onlineButtons, "online");

  // Its configuration saved and opened again: the file's tree window comes
  // to the front and the menus follow the file.
  const QString saved = path(QStringLiteral("%1.960").arg(QString::fromLatin1(c.persona)));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  ASSERT_EQ(gViews().Count(), 2) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() == 3);
  EXPECT_EQ(file->KivType(), c.kivType);
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("&Connect"));
  expectMenus(c.file, c.fileButtons, "file");

  // Back to the device's tree window: the menus follow the device again.
  QMdiSubWindow* deviceWindow = nullptr;
  for (QMdiSubWindow* s : window->mdiArea()->subWindowList())
    if (s->windowTitle().startsWith(QStringLiteral("On Line"))) deviceWindow = s;
  ASSERT_TRUE(deviceWindow);
  window->mdiArea()->setActiveSubWindow(deviceWindow);
  settle(200);
  EXPECT_EQ(gViews().ActiveView(), online);
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("Dis&connect"));
  expectMenus(c.online, c.onlineButtons, "online again");
}

// On each persona every shown and enabled item of the menu bar has an access
// key of its own in its menu, and /MENU over its live captions reaches its
// command, the menu state's captions ("Linear Meter", "FST Editor") too.
TEST_P(PersonaMenus, EveryEnabledItemIsReachedByItsAccessKeyAndByMenu) {
  const PersonaCase& c = GetParam();
  ASSERT_TRUE(connectFromCommandLine(c.persona));
  std::vector<LiveItem> items;
  std::map<QChar, QString> barKeys;
  for (const QString& name : window->menuBarOrder()) {
    ui::Menu& m = window->menu(name);
    QAction* bar = m.qmenu()->menuAction();
    if (!bar->isVisible() || !bar->isEnabled()) continue;
    // The user display menus are named by the device's displays.
    if (name == QLatin1String("mnuM1") || name == QLatin1String("mnuM2")) continue;
    const QChar key = ui::accessKeyOf(m.qmenu()->title());
    EXPECT_FALSE(key.isNull()) << m.qmenu()->title().toStdString();
    EXPECT_TRUE(barKeys.emplace(key, m.qmenu()->title()).second) << m.qmenu()->title().toStdString();
    collectCommands(*window, m, {pathNameOf(m.qmenu()->title())}, items);
  }
  ASSERT_FALSE(items.empty());
  // Each command answers for itself, so that the walk is seen to reach it.
  QString reached;
  for (const LiveItem& item : items) {
    const QString id = item.menu + QLatin1Char('.') + QString::number(item.index);
    window->registry().addCommand(*window->menuItemCommand(item.menu, item.index), [&reached, id] { reached = id; });
  }
  for (const LiveItem& item : items) {
    const QString directive = QStringLiteral("/MENU:") + item.path.join(QLatin1Char(':'));
    SCOPED_TRACE(directive.toStdString());
    reached.clear();
    window->RunCommandLineDirectives(CommandLine::directives(QStringList{directive}));
    EXPECT_EQ(reached, item.menu + QLatin1Char('.') + QString::number(item.index));
  }
  EXPECT_EQ(window->exitCode(), 0);
}

// The flagship device's user displays saved with File > Save Configuration
// and the file opened again with File > Open: the file holds each display's
// menu definition as the device gave it, the file's view reads them back
// without a message, and the menus follow them as they follow the device.
class SavedDisplays : public PersonaMenus {};

TEST_F(SavedDisplays, ComeBackWithTheirMenuDefinitions) {
  ASSERT_TRUE(connectFromCommandLine("960-displays"));
  const std::shared_ptr<clsView> online = gViews().ActiveView();

  const QString saved = path(QStringLiteral("displays.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() == 3);

  const UserDisplayTables* device = online->ConfigData()->as<UserDisplayTables>();
  const UserDisplayTables* fromFile = file->ConfigData()->as<UserDisplayTables>();
  ASSERT_TRUE(device && fromFile);
  struct DisplayCase {
    int slot;
    const char* name;
    const char* menu;
  };
  const DisplayCase cases[] = {
      {0, "Station Overview", ""},
      {2, "Tank Levels", "H:View.EFM Report,N:Meter.Plate Change:Orifice Plate,R:Meter.Plate Change"},
      {3, "Pump Status", "A:M1.S1:Site.Pumps"},
      {5, "Tank 4", "A:M1.S2:Site.Tank 4,A:M2.S12:Tanks.Tank 4"},
      {7, "Program Display", ""},
  };
  for (const DisplayCase& c : cases) {
    for (const UserDisplayTables* tables : {device, fromFile}) {
      SCOPED_TRACE(tables == device ? "device" : "file");
      EXPECT_EQ(tables->KivDisplayName(c.slot), QLatin1String(c.name)) << c.slot;
      EXPECT_EQ(tables->KivDisplayMenuDef(c.slot), QLatin1String(c.menu)) << c.slot;
      EXPECT_EQ(tables->KivDisplayTreeDef(c.slot), QString()) << c.slot;
    }
  }
  EXPECT_EQ(window->menu(QStringLiteral("mnuMeter")).item(7).Caption(), QStringLiteral("Orifice Plate"));
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuM1_")), QStringLiteral("Site"));
}

// The showroom device (the one `scripts/run` starts) has every flagship
// menu item that a device of its kind enables: a walk over the whole menu
// bar finds grey only the items listed here, each for its reason, and every
// enabled command is reached by /MENU over its live captions.
struct GreyItem {
  const char* path;    // the live captions from the menu bar down
  const char* reason;  // why the item stays grey on a connected Kiv960
};

const GreyItem kShowroomGrey[] = {
    {"File > Print", "the menu state keeps it off: the windows that print have Print of their own"},
    {"File > Print Setup", "kept off with File > Print"},
    {"Edit > Undo", "the menu state keeps it off: the tree window edits no text"},
    {"Edit > Cut", "the menu state keeps it off: the tree window edits no text"},
    {"Edit > Copy", "the menu state keeps it off: the tree window edits no text"},
    {"Edit > Paste", "the menu state keeps it off: the tree window edits no text"},
    {"KIV > Connect", "the device is connected"},
    {"Tools > Customize", "built disabled: the program has no toolbar customization"},
};

// Every shown item of the menu bar below `m` that is not enabled, by its
// live path; and every enabled command but those of `skipped` menus.
void walkMenu(mdiVantrel& w, ui::Menu& m, const QStringList& path, const QStringList& skipped, QStringList& grey,
              std::vector<LiveItem>& commands) {
  for (ui::MenuItem* item : m.Items()) {
    if (item->isSeparator() || !item->Visible()) continue;
    const QStringList below = path + QStringList{pathNameOf(item->Caption())};
    if (!item->Enabled())
      grey << below.join(QStringLiteral(" > "));
    else if (ui::Menu* sub = item->submenu())
      walkMenu(w, *sub, below, skipped, grey, commands);
    else if (w.menuItemCommand(m.Name(), item->Index()) && !skipped.contains(m.Name()))
      commands.push_back({below, m.Name(), item->Index()});
  }
}

class ShowroomMenus : public PersonaMenus {};

TEST_F(ShowroomMenus, EnableEveryFlagshipItemButThoseListedWithTheirReason) {
  ASSERT_TRUE(connectFromCommandLine("showroom-960"));
  ASSERT_EQ(gViews().ActiveView()->KivType(), 6);
  // The device's own displays (View > Display > From Device, by number, and
  // the user display menus) are reached by their numbers, not by their
  // captions; the access keys are the existing walk's (the system's captions
  // give Advanced Pulse Module and Virtual DO Points the same key, and no
  // other flagship persona has both).
  const QStringList skipped{QStringLiteral("mnuKivDisplay"), QStringLiteral("mnuM1"), QStringLiteral("mnuM2")};
  QStringList grey;
  std::vector<LiveItem> items;
  for (const QString& name : window->menuBarOrder()) {
    ui::Menu& m = window->menu(name);
    QAction* bar = m.qmenu()->menuAction();
    if (!bar->isVisible()) continue;
    const QString title = pathNameOf(m.qmenu()->title());
    if (!bar->isEnabled())
      grey << title;
    else
      walkMenu(*window, m, {title}, skipped, grey, items);
  }
  QStringList expected;
  for (const GreyItem& g : kShowroomGrey) expected << QString::fromLatin1(g.path);
  for (const QString& path : grey) EXPECT_TRUE(expected.contains(path)) << path.toStdString() << " is grey";
  for (const QString& path : expected) EXPECT_TRUE(grey.contains(path)) << path.toStdString() << " is enabled";

  // Each enabled command answers for itself, so that the walk is seen to reach it.
  ASSERT_FALSE(items.empty());
  QString reached;
  for (const LiveItem& item : items) {
    const QString id = item.menu + QLatin1Char('.') + QString::number(item.index);
    window->registry().addCommand(*window->menuItemCommand(item.menu, item.index), [&reached, id] { reached = id; });
  }
  for (const LiveItem& item : items) {
    const QString directive = QStringLiteral("/MENU:") + item.path.join(QLatin1Char(':'));
    SCOPED_TRACE(directive.toStdString());
    reached.clear();
    window->RunCommandLineDirectives(CommandLine::directives(QStringList{directive}));
    EXPECT_EQ(reached, item.menu + QLatin1Char('.') + QString::number(item.index));
  }
  EXPECT_EQ(window->exitCode(), 0);
}

// The mid and small series keep their meter runs as point type 46: on each
// such device whose tree lists a meter run, the Meter menu's single items and
// the meter buttons are shown and enabled, as the run's node opens its form.
class MeterRunMenus : public ConnectedWindowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(MeterRunMenus, AreEnabledWhereTheTreeHasAMeterRun) {
  ASSERT_TRUE(connectFromCommandLine(GetParam()));
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  ASSERT_TRUE(tree->TreeView1().Nodes.find(QStringLiteral("Meter1"))) << "the tree lists a meter run";
  menustate::expectMenuStates(*window,
                              {{"mnuMeter_", 0, 1, 1, "&Meter"},
                               {"mnuMeter", 1, 1, 1},
                               {"mnuMeter", 4, 1, 1},
                               {"mnuMeter", 6, 1, 1},
                               {"mnuMeter", 7, 1, 1},
                               {"mnuMeter", 0, 0, 0},
                               {"mnuMeter", 5, 0, X}},
                              {{28, 1, 1}, {29, 1, 1}, {27, 0, X}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Simulator, MeterRunMenus,
                         ::testing::Values("237", "237-setup-1.20", "237-setup-1.50", "233-setup-1.20", "523-as-233"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           QString n = QString::fromLatin1(info.param);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return (QStringLiteral("Persona_") + n).toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Simulator, PersonaMenus, ::testing::ValuesIn(kPersonas),
                         [](const ::testing::TestParamInfo<PersonaCase>& info) {
                           QString n = QString::fromLatin1(info.param.persona);
                           n.replace(QLatin1Char('-'), QLatin1Char('_'));
                           return (QStringLiteral("Persona_") + n).toStdString();
                         });

}  // namespace
}  // namespace shelltest
