// The registry of windows and commands: a command resolves only with its
// action and its window registered; a feature that registers its window and command is reached from the menus,
// the toolbar and the dispatcher without a line in the shell; and the tree's
// menu changes go through command ids.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include "shell/commands.h"
#include "shell/window_ids.h"

namespace shelltest {
namespace {

class Registry : public ShellFixture {};

TEST_F(Registry, ACommandResolvesOnlyWithAnActionAndItsWindowRegistered) {
  makeWindow();
  WindowRegistry& r = window->registry();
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

TEST_F(Registry, AFeatureRegisteredInATestIsReachedFromMenusToolbarAndDispatch) {
  makeDispatchingWindow();
  // The feature: its own screen in slot 1 and its own commands for the
  // "AI Points" item and the "Clock" toolbar button; nothing in the shell.
  auto screen = std::make_shared<PlaceholderScreenForm>(QStringLiteral("frmAnalogInput"), false,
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
  auto screen = std::make_shared<PlaceholderScreenForm>(QStringLiteral("frmAnalogInput"), false,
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
  EXPECT_EQ(refresh->Caption(), QStringLiteral("&Refresh User Program Tree"));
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

}  // namespace
}  // namespace shelltest
