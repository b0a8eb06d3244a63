// Every enabled command of the menu bar, run by /MENU over its live captions
// on a flagship, a mid-series and a single-box device, as a person who looks
// at what each one opens and declines every question: each command shows its
// window or says why it shows none (a box, a question, a status text). The
// few that do neither are listed with what they do instead.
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

struct MenuWindowsCase {
  const char* persona;
};

void PrintTo(const MenuWindowsCase& c, std::ostream* os) { *os << c.persona; }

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
  ASSERT_TRUE(connectFromCommandLine(GetParam().persona));
  auto person = std::make_shared<DecliningPerson>();
  ui::setInteraction(person);
  const std::shared_ptr<clsView> online = gViews().ActiveView();

  std::vector<testmenu::LiveItem> items;
  for (const QString& name : window->menuBarOrder()) {
    ui::Menu& m = window->menu(name);
    QAction* bar = m.qmenu()->menuAction();
    if (!bar->isVisible() || !bar->isEnabled()) continue;
    // The user display menus are named by the device's displays.
    if (name == QLatin1String("mnuM1") || name == QLatin1String("mnuM2")) continue;
    testmenu::collectCommands(*window, m, QStringList{testmenu::pathNameOf(m.qmenu()->title())}, items);
  }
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

INSTANTIATE_TEST_SUITE_P(Simulator, MenuWindows,
                         ::testing::Values(MenuWindowsCase{"960"}, MenuWindowsCase{"237"},
                                           MenuWindowsCase{"523-as-234"}),
                         [](const ::testing::TestParamInfo<MenuWindowsCase>& info) {
                           QString n = QString::fromLatin1(info.param.persona);
                           n.replace(QLatin1Char('-'), QLatin1Char('_'));
                           return (QStringLiteral("Persona_") + n).toStdString();
                         });

}  // namespace
}  // namespace shelltest
