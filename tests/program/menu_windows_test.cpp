// Every enabled command of the menu bar, run by /MENU over its live captions
// on a flagship, a mid-series and a single-box device, as a person who looks
// at what each one opens and declines every question: each command shows its
// window or says why it shows none (a box, a question, a status text). The
// few that do neither are listed with what they do instead. Each menu of
// each device is a case of its own.
#include "program_test_support.h"
#include "connected_window_fixture.h"
#include "common/live_menu_items.h"
#include "common/program_window_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <map>
#include <memory>
#include <set>

#include "app/timer.h"
#include "composition/composition.h"
#include "shell/command_line.h"
#include "ui/form.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

using programtest::settle;

// Looks at every box and declines it: a question is answered No (or Cancel),
// an input box cancelled; a box with OK alone is read and closed.
class DecliningPerson : public ui::ScriptedInteraction {
 public:
  ui::Answer messageBox(const ui::Message& m) override {
    ScriptedInteraction::messageBox(m);
    switch (m.buttons) {
      case ui::Buttons::OK:
        return ui::Answer::OK;
      case ui::Buttons::YesNo:
      case ui::Buttons::YesNoCancel:
        return ui::Answer::No;
      case ui::Buttons::AbortRetryIgnore:
        return ui::Answer::Abort;
      default:
        return ui::Answer::Cancel;
    }
  }
  QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override {
    ScriptedInteraction::inputBox(prompt, title, defaultText);
    return QString();
  }
};

// Notes the caption of every window that shows: a main-window child, a
// dialog, a tool window.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) shown.push_back(w->windowTitle());
    }
    return false;
  }
  QStringList shown;
};

struct NoWindow {
  const char* path;  // the live path, "Menu:Item"
  const char* why;   // what it does instead of opening a window
};

// Commands the walk leaves alone because they end what it runs on.
const NoWindow kLeftAlone[] = {
    {"File:Exit", "ends the program the walk runs in"},
    {"File:Close", "closes the device's view the walk runs on"},
    {"KIV:Disconnect", "ends the connection the walk runs on"},
    {"KIV:Direct Connect", "ends the connection the walk runs on for one over the PC's serial port"},
};

// Commands that act without a window of their own.
const NoWindow kWithoutWindow[] = {
    {"View:Toolbar", "shows or hides the toolbar"},
    {"Window:Tile", "arranges the main window's windows"},
    {"Help:Help Topics", "hands the window's help to the system's help viewer"},
};

// The menus of the bar a person can open on each of the devices walked, by
// their captions (the user display menus, named by the device's displays,
// aside).
const QStringList kBarMenus = {"File",  "Edit",      "View",  "KIV",    "Configure",
                               "Meter", "Utilities", "Tools", "Window", "Help"};

// The devices walked, each with those of its menus that hold commands: the
// others hold none, or only menus of their own.
struct WalkedDevice {
  const char* persona;
  QStringList withCommands;
};

const WalkedDevice kWalkedDevices[] = {
    {"960", {"File", "View", "KIV", "Configure", "Meter", "Utilities", "Tools", "Window", "Help"}},
    // The smaller families' meter runs (point type 46) give them a Meter menu of commands too.
    {"237", {"File", "View", "KIV", "Configure", "Meter", "Utilities", "Tools", "Window", "Help"}},
    {"523-as-234", {"File", "View", "KIV", "Configure", "Meter", "Utilities", "Tools", "Window", "Help"}},
};

// One menu of the bar on one device: its commands are walked in a case of
// their own, so that a failure names both.
struct MenuWindowsCase {
  const WalkedDevice* device;
  QString menu;
};

void PrintTo(const MenuWindowsCase& c, std::ostream* os) { *os << c.device->persona << " " << c.menu.toStdString(); }

std::vector<MenuWindowsCase> menuWindowsCases() {
  std::vector<MenuWindowsCase> cases;
  for (const WalkedDevice& device : kWalkedDevices)
    for (const QString& menu : device.withCommands) cases.push_back({&device, menu});
  return cases;
}

// Every 100 ms while `walking` holds, closes a modal window that waits for
// a person and was not up `before`. Each look holds what it reads: a look
// still due when the walk of its item is over (or its test has ended) finds
// `walking` false and stops.
void closeModalsWhile(const std::shared_ptr<bool>& walking, const std::set<QWidget*>& before) {
  app::singleShot(100, [walking, before] {
    if (!*walking) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !before.count(modal)) modal->close();
    closeModalsWhile(walking, before);
  });
}

class MenuWindows : public ConnectedWindowFixture, public ::testing::WithParamInterface<MenuWindowsCase> {
 protected:
  void TearDown() override {
    closeWindowsShownSince({});
    ConnectedWindowFixture::TearDown();
  }

  // The windows a person would close again: every top-level window and main
  // window child shown now that was not up before.
  void closeWindowsShownSince(const std::set<QWidget*>& before) {
    for (int round = 0; round < 5; ++round) {
      bool closed = false;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && !before.count(modal)) {
        modal->close();
        closed = true;
      }
      if (window)
        for (QMdiSubWindow* s : window->mdiArea()->subWindowList())
          if (!before.count(s) && s->isVisible()) {
            s->close();
            closed = true;
          }
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window.get() && w->isVisible() && !before.count(w)) {
          w->close();
          closed = true;
        }
      settle(50);
      if (!closed) break;
    }
  }

  std::set<QWidget*> windowsUp() const {
    std::set<QWidget*> up;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) up.insert(w);
    if (window)
      for (QMdiSubWindow* s : window->mdiArea()->subWindowList()) up.insert(s);
    return up;
  }

  // Every text any panel of the status bar has shown.
  size_t statusTextCount() const {
    size_t n = 0;
    for (const auto& [panel, texts] : status->textHistory) n += static_cast<size_t>(texts.size());
    return n;
  }
};

TEST_P(MenuWindows, EveryEnabledCommandOpensItsWindowOrSaysWhy) {
  ASSERT_TRUE(connectFromCommandLine(GetParam().device->persona));
  auto person = std::make_shared<DecliningPerson>();
  ui::setInteraction(person);
  const std::shared_ptr<clsView> online = gViews().ActiveView();

  // The table of cases holds every menu of the device that has commands.
  std::map<QString, std::vector<testmenu::LiveItem>> commands;
  QStringList live, withCommands;
  for (const QString& name : window->menuBarOrder()) {
    ui::Menu& m = window->menu(name);
    QAction* bar = m.qmenu()->menuAction();
    if (!bar->isVisible() || !bar->isEnabled()) continue;
    // The user display menus are named by the device's displays.
    if (name == QLatin1String("mnuM1") || name == QLatin1String("mnuM2")) continue;
    const QString caption = testmenu::pathNameOf(m.qmenu()->title());
    live << caption;
    testmenu::collectCommands(*window, m, QStringList{caption}, commands[caption]);
    if (!commands[caption].empty()) withCommands << caption;
  }
  EXPECT_EQ(live, kBarMenus);
  EXPECT_EQ(withCommands, GetParam().device->withCommands);
  const std::vector<testmenu::LiveItem>& items = commands[GetParam().menu];
  ASSERT_FALSE(items.empty());

  std::set<QString> skipped, windowless;
  for (const NoWindow& n : kLeftAlone) skipped.insert(QString::fromLatin1(n.path));
  for (const NoWindow& n : kWithoutWindow) windowless.insert(QString::fromLatin1(n.path));
  QStringList silent;
  for (const testmenu::LiveItem& item : items) {
    const QString path = item.path.join(QLatin1Char(':'));
    if (skipped.count(path)) continue;
    SCOPED_TRACE(path.toStdString());
    const std::set<QWidget*> before = windowsUp();
    ShownWindows watch;
    const size_t said = person->messages.size();
    const size_t fileDialogs = person->fileDialogs.size();
    const size_t statusBefore = statusTextCount();
    // A window that waits for a person is looked at and closed.
    QPointer<mdiVantrel> w(window.get());
    const auto walking = std::make_shared<bool>(true);
    closeModalsWhile(walking, before);
    window->RunCommandLineDirectives(CommandLine::directives(QStringList{QStringLiteral("/MENU:") + path}));
    settle(150);
    *walking = false;
    // A file dialog is the window of the commands that start from a file.
    const bool sawWindow = !watch.shown.isEmpty() || person->fileDialogs.size() > fileDialogs;
    const bool saidWhy = person->messages.size() > said || statusTextCount() != statusBefore;
    if (!sawWindow && !saidWhy && !windowless.count(path)) silent << path;
    closeWindowsShownSince(before);
    ASSERT_TRUE(w) << "the main window went";
    // Back to the device's tree window, as a person clicks it.
    for (QMdiSubWindow* s : window->mdiArea()->subWindowList())
      if (s->windowTitle().startsWith(QStringLiteral("On Line"))) window->mdiArea()->setActiveSubWindow(s);
    settle(50);
    ASSERT_EQ(gViews().ActiveView(), online) << "the device's view is still the active one";
  }
  EXPECT_TRUE(silent.isEmpty()) << "neither a window nor a word: " << silent.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(window->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Simulator, MenuWindows, ::testing::ValuesIn(menuWindowsCases()),
                         [](const ::testing::TestParamInfo<MenuWindowsCase>& info) {
                           QString n = QStringLiteral("Persona_%1_%2").arg(QString::fromLatin1(info.param.device->persona),
                                                                         info.param.menu);
                           for (QChar& ch : n)
                             if (!ch.isLetterOrNumber()) ch = QLatin1Char('_');
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
