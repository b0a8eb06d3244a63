// The registry of windows and commands: a command resolves only with its
// action and its window registered; a feature that registers its window and command is reached from the menus,
// the toolbar and the dispatcher without a line in the shell; and the tree's
// menu changes go through command ids.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include "shell/registry.h"

namespace shelltest {
namespace {

class Registry : public ShellFixture {};

TEST_F(Registry, ACommandResolvesOnlyWithAnActionAndItsWindowRegistered) {
  makeWindow();
  ScreenFormRegistry& r = window->registry();
  const CommandId id(QStringLiteral("test.open"));
  EXPECT_FALSE(r.resolves(id));
  EXPECT_FALSE(r.runCommand(id));
  r.addCommand(id, {});
  EXPECT_FALSE(r.resolves(id));  // no action
  int runs = 0;
  r.addCommand(id, [&runs] { ++runs; }, ui::WindowId("frmTestOnly"));
  EXPECT_FALSE(r.resolves(id));  // its window is not registered
  r.addWindow({ui::WindowId("frmTestOnly"), WindowKind::Modal, kOpensForView});
  EXPECT_TRUE(r.resolves(id));
  EXPECT_TRUE(r.runCommand(id));
  EXPECT_EQ(runs, 1);
}

TEST_F(Registry, AWindowOpensThroughItsOpenerOrSaysItIsNotBuilt) {
  makeWindow();
  ScreenFormRegistry& r = window->registry();
  const ui::WindowId id("frmTestOnly");
  WindowOpenRequest request;
  request.readOnly = true;
  request.pointNumber = 7;
  request.tab = 2;
  request.file = QStringLiteral("/some/where.960");
  // Not registered, then registered without an opener: the placeholder's message, and false.
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    if (registered) r.addWindow({id, WindowKind::Modal, kOpensForView});
    messages->clear();
    EXPECT_FALSE(r.openWindow(id, request));
    EXPECT_EQ(messages->texts(), QStringList{PlaceholderScreenForm::notBuiltText(QStringLiteral("frmTestOnly"))});
  }
  // The opener gets the request as given and its answer is the caller's.
  std::vector<WindowOpenRequest> seen;
  bool answer = false;
  r.addWindow({id, WindowKind::Modal, kOpensForView, -1, [&](const WindowOpenRequest& q) {
                 seen.push_back(q);
                 return answer;
               }});
  messages->clear();
  for (bool a : {false, true}) {
    answer = a;
    EXPECT_EQ(r.openWindow(id, request), a);
  }
  EXPECT_TRUE(messages->texts().isEmpty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].readOnly);
  EXPECT_EQ(seen[0].pointNumber, 7);
  EXPECT_EQ(seen[0].tab, std::optional<qint16>(2));
  EXPECT_EQ(seen[0].file, request.file);
}

TEST_F(Registry, AFeatureRegisteredInATestIsReachedFromMenusToolbarAndDispatch) {
  makeDispatchingWindow();
  // The feature: its own screen in slot 1 and its own commands for the
  // "AI Points" item and the "Clock" toolbar button; nothing in the shell.
  auto screen = std::make_shared<RecordingScreenForm>(QStringLiteral("frmAnalogInput"), false,
                                                      PlaceholderScreenForm::kViewMembers);
  window->registry().setForm(1, screen);
  QStringList ran;
  window->registry().addCommand(cmd::menuItem("mnuConfigureIO", 1), [&ran] { ran << QStringLiteral("menu"); });
  window->registry().addCommand(cmd::toolbarButton(26), [&ran] { ran << QStringLiteral("button"); });

  window->menu(QStringLiteral("mnuConfigureIO")).raiseClick(1);
  window->Toolbar().click(26);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("menu"), QStringLiteral("button")}));
  EXPECT_EQ(screen->showCount, 0);  // the feature's commands took the shell's place

  openOnlineView(1);
  window->ShowTheForm(1, 4);
  EXPECT_EQ(screen->showCount, 1);
  EXPECT_EQ(screen->lastPointNumber, 4);
}

TEST_F(Registry, AnItemWithoutACommandStillReachesItsMenusHandler) {
  makeDispatchingWindow();
  openOnlineView(1);
  // "AI Points" with the shell's own command: the dispatcher's screen for it.
  auto screen = std::make_shared<RecordingScreenForm>(QStringLiteral("frmAnalogInput"), false,
                                                      PlaceholderScreenForm::kViewMembers);
  window->registry().setForm(1, screen);
  window->menu(QStringLiteral("mnuConfigureIO")).raiseClick(1);
  EXPECT_EQ(screen->showCount, 1);
}

TEST_F(Registry, CommandsShowHideAndDisableTheirMenuItems) {
  makeWindow();
  ui::MenuItem* refresh = window->menu(QStringLiteral("mnuView")).findItem(14);
  ui::MenuItem* separator = window->menu(QStringLiteral("mnuView")).findItem(13);
  ui::MenuItem* save = window->menu(QStringLiteral("mnuFile")).findItem(6);
  ASSERT_TRUE(refresh && separator && save);
  EXPECT_EQ(refresh->Caption(), QStringLiteral("Re&fresh User Program Tree"));
  EXPECT_EQ(save->Caption(), QStringLiteral("&Save Configuration"));

  window->setCommandVisible(cmd::refreshUserProgramTree(), true);
  window->setCommandVisible(cmd::refreshUserProgramTreeSeparator(), true);
  EXPECT_TRUE(refresh->Visible());
  EXPECT_TRUE(separator->Visible());
  window->setCommandVisible(cmd::refreshUserProgramTree(), false);
  EXPECT_FALSE(refresh->Visible());
  window->setCommandEnabled(cmd::saveConfiguration(), false);
  EXPECT_FALSE(save->Enabled());
  // An id no menu item has changes nothing and does not fail.
  window->setCommandVisible(CommandId(QStringLiteral("mnuView.99")), true);
}

// The program's registry is the main window's while it lives: the features
// ask it for a screen as a menu item would, and change the menus and the
// toolbar through its menu states.
TEST_F(Registry, TheProgramRegistryIsTheMainWindowsWithItsDispatcherAndMenus) {
  makeDispatchingWindow();
  ASSERT_EQ(&programRegistry(), &window->registry());
  openOnlineView(1);
  auto screen = std::make_shared<RecordingScreenForm>(QStringLiteral("frmAnalogInput"), false,
                                                      PlaceholderScreenForm::kViewMembers);
  window->registry().setForm(1, screen);
  programRegistry().showScreen(1, 5, 0, false);
  EXPECT_EQ(screen->showCount, 1);
  EXPECT_EQ(screen->lastPointNumber, 5);

  const WindowRegistry& menus = programRegistry();
  window->Toolbar().Buttons(3).setEnabled(true);
  menus.setCommandEnabled(cmd::saveConfigurationButton(), false);
  EXPECT_FALSE(window->Toolbar().Buttons(3).Enabled());
  menus.setCommandEnabled(cmd::saveConfigurationButton(), true);
  EXPECT_TRUE(window->Toolbar().Buttons(3).Enabled());
  menus.setCommandVisible(cmd::refreshUserProgramTree(), true);
  EXPECT_TRUE(window->menu(QStringLiteral("mnuView")).item(14).Visible());
  // A button number the toolbar does not have changes nothing and does not fail.
  menus.setCommandEnabled(cmd::toolbarButton(36), false);
  menus.setCommandEnabled(CommandId(QStringLiteral("toolbar.x")), false);

  window.reset();
  // Without a main window: an empty registry whose windows are not built, and no screen opens.
  messages->clear();
  EXPECT_FALSE(programRegistry().openUserDisplay(2, nullptr, 1, 1));
  EXPECT_EQ(messages->texts(), QStringList{PlaceholderScreenForm::notBuiltText(QStringLiteral("frmDisplay960"))});
  programRegistry().showScreen(1, 1, 0, false);
  programRegistry().EnableMenuItems();
}

// Each window the shell opens through the registry says plainly that it is
// not built yet while no feature has given it an opener; a window asked
// afterwards only where built (the tree's WirelessHART refresh) says nothing.
struct NotBuiltCase {
  const char* name;
  qint16 kivType;
  std::function<void(mdiVantrel&)> act;
  const char* window;
};

const NotBuiltCase kNotBuilt[] = {
    {"EventsMenu", 6, [](mdiVantrel& w) { w.menu(QStringLiteral("mnuViewEvents")).raiseClick(1); }, "frmEvents"},
    {"AlarmsMenu", 6, [](mdiVantrel& w) { w.menu(QStringLiteral("mnuViewAlarms")).raiseClick(1); }, "frmAlarms"},
    {"UserDisplayMenu", 6, [](mdiVantrel& w) { w.menu(QStringLiteral("mnuViewDisplay")).raiseClick(1); },
     "frmDisplay960"},
    {"OldStyleDisplayButton", 6, [](mdiVantrel& w) { w.Toolbar().click(14); }, "frmOldStyleDisplay"},
    {"WirelessHartScreen", 6, [](mdiVantrel& w) { w.ShowTheForm(77); }, "frmWiHart"},
    {"ModuleViewScreen", 10, [](mdiVantrel& w) { w.ShowTheForm(65); }, "frmConfigTree"},
    {"RtuNetworkScreen", 10, [](mdiVantrel& w) { w.ShowTheForm(78); }, "frmRtuNetwork"},
    {"IoMonitorSlot", 2, [](mdiVantrel& w) { w.ShowTheForm(59); }, "frmIoMonitor"},
};

std::ostream& operator<<(std::ostream& os, const NotBuiltCase& c) { return os << c.name; }

class NotBuilt : public Registry, public ::testing::WithParamInterface<NotBuiltCase> {};

TEST_P(NotBuilt, TheRegistrySaysSo) {
  const NotBuiltCase& c = GetParam();
  makeDispatchingWindow();
  const std::shared_ptr<clsView> view = openOnlineView(c.kivType);
  view->ConfigTree(std::make_shared<ConfigTreeWindow>());
  c.act(*window);
  EXPECT_EQ(messages->texts(), QStringList{PlaceholderScreenForm::notBuiltText(QString::fromLatin1(c.window))});
}

INSTANTIATE_TEST_SUITE_P(Windows, NotBuilt, ::testing::ValuesIn(kNotBuilt),
                         [](const auto& info) { return std::string(info.param.name); });

// The box names the window as a person reads it, never by its internal name.
TEST(NotBuiltText, NamesTheWindowInWords) {
  const struct {
    const char* window;
    const char* caption;
  } cases[] = {
      {"frmLiquidHistoryWizard", "Liquid History Wizard"},
      {"frmDR_CommWithLPP", "DR Comm With LPP"},
      {"frmMeterSetupOrifice_960", "Meter Setup Orifice"},
      {"frmKIVClock", "KIV Clock"},
      {"frmTLP", "TLP"},
      {"frmCalibrate_230", "Calibrate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(windowCaptionOf(QString::fromLatin1(c.window)), QString::fromLatin1(c.caption));
    const QString text = windowNotBuiltText(QString::fromLatin1(c.window));
    EXPECT_TRUE(text.contains(QLatin1Char('"') + QString::fromLatin1(c.caption) + QLatin1Char('"'))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("frm"))) << text.toStdString();
  }
}

}  // namespace
}  // namespace shelltest
