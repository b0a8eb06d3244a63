// The registry of windows and commands as the program composes it: every
// menu item and toolbar button reaches its command through an id that the
// registry resolves (a registered action, and a registered window where the
// command opens one, a placeholder counting until its window is built); every
// window is registered once, the screen slots with their kind and what they
// are given.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include "composition/composition.h"
#include "shell/registry.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"
#include "firmware/window_ids.h"
#include "forms/window_ids.h"

namespace shelltest {
namespace {

class ComposedRegistry : public ShellFixture {};

TEST_F(ComposedRegistry, EveryMenuItemAndToolbarButtonResolvesToARegisteredCommand) {
  makeWindow();
  composition::registerFeatureWindows(*window);
  window->registry().fill();
  int items = 0;
  for (const QString& name : window->menuNames()) {
    for (ui::MenuItem* item : window->menu(name).Items()) {
      const std::optional<CommandId> id = window->menuItemCommand(name, item->Index());
      const bool separator = item->isSeparator();
      const bool opensSubmenu = item->action()->menu() != nullptr;
      if (separator || opensSubmenu) {
        EXPECT_FALSE(id) << name.toStdString() << " " << item->Index();
        continue;
      }
      ASSERT_TRUE(id) << name.toStdString() << " " << item->Index();
      EXPECT_TRUE(window->registry().resolves(*id)) << id->name().toStdString();
      ++items;
    }
  }
  EXPECT_GT(items, 0);  // the menus were walked

  for (int i = 1; i <= window->Toolbar().Count(); ++i) {
    const std::optional<CommandId> id = window->toolbarCommand(i);
    const bool separator = window->Toolbar().Buttons(i).isSeparator();
    EXPECT_EQ(id.has_value(), !separator) << i;
    if (id) {
      EXPECT_TRUE(window->registry().resolves(*id)) << id->name().toStdString();
    }
  }
  EXPECT_FALSE(window->toolbarCommand(0));
  EXPECT_FALSE(window->toolbarCommand(window->Toolbar().Count() + 1));
}

TEST_F(ComposedRegistry, EveryRegisteredWindowIsRegisteredOnceWithItsKind) {
  makeWindow();
  composition::registerFeatureWindows(*window);
  window->registry().fill();
  QSet<QString> seen;
  for (const WindowEntry& w : window->registry().windows()) {
    const QString upper = w.id.toString().toUpper();
    EXPECT_FALSE(seen.contains(upper)) << w.id.c_str();
    seen.insert(upper);
    if (w.slot >= 0) {
      ASSERT_NE(window->registry().form(w.slot), nullptr) << w.id.c_str();
      EXPECT_EQ(window->registry().form(w.slot)->formName(), w.id.toString());
      EXPECT_EQ(window->registry().form(w.slot)->isMdiChild(), w.kind == WindowKind::MdiChild) << w.id.c_str();
    }
  }
  struct Expect {
    ui::WindowId id;
    WindowKind kind;
    unsigned opens;
    bool opener = false;  // its feature gives it an opener
  };
  const Expect cases[] = {
      {win::frmAnalogInput, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber},
      // The log windows open through the history folder's openers.
      {win::frmEvents, WindowKind::MdiChild, kOpensForView | kOpensReadOnly, true},
      {win::frmAlarms, WindowKind::MdiChild, kOpensForView, true},
      // The communications monitor and the I/O monitor open from their slots
      // through their openers: the monitor's folder gives the communications
      // monitor its own, the settings forms the I/O monitor.
      {win::frmDiagnostics, WindowKind::MdiChild, kOpensFromSlot, true},
      {win::frmIoMonitor, WindowKind::MdiChild, kOpensFromSlot | kOpensForView | kOpensReadOnly, true},
      {win::frmIoMonitorSelect, WindowKind::Modal, kOpensForView, true},
      {win::frmKivDirectoryCommSetup, WindowKind::Modal, 0},
      // The tree window shows the module view of device type 10 through its opener.
      {win::frmConfigTree, WindowKind::MdiChild, kOpensForView, true},
      {win::frmSaveConfig, WindowKind::Modal, kOpensForView, true},
      // View > EFM Report opens it on the file it asked for.
      {win::frmEfmReport_960, WindowKind::Modal, 0, true},
      // File > Print Configuration opens it for the active view.
      {win::frmPrintConfiguration, WindowKind::Modal, kOpensForView, true},
      // Utilities > Upgrade Hardware opens the termination board wizard on the active view.
      {win::frmUpgradeHardware_233, WindowKind::Modal, kOpensForView, true},
  };
  for (const Expect& c : cases) {
    const WindowEntry* w = window->registry().window(c.id);
    ASSERT_NE(w, nullptr) << c.id.c_str();
    EXPECT_EQ(w->kind, c.kind) << c.id.c_str();
    EXPECT_EQ(w->opens, c.opens) << c.id.c_str();
    EXPECT_EQ(static_cast<bool>(w->open), c.opener) << c.id.c_str();
  }
  // Looked up without regard to case, as loaded windows are.
  EXPECT_NE(window->registry().window(ui::WindowId("FRMANALOGINPUT")), nullptr);
  EXPECT_EQ(window->registry().window(ui::WindowId("frmNoSuchWindow")), nullptr);
}

}  // namespace
}  // namespace shelltest
