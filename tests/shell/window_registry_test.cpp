// The registry of windows and commands: a command resolves only with its
// action and its window registered; a feature that registers its window and command is reached from the menus,
// the toolbar and the dispatcher without a line in the shell; and the tree's
// menu changes go through command ids.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include "shell/commands.h"
#include "ui/window_ids.h"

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

TEST_F(Registry, AWindowOpensThroughItsOpenerOrSaysItIsNotBuilt) {
  makeWindow();
  WindowRegistry& r = window->registry();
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
