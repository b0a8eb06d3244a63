// Every enabled command of the menu bar, run by /MENU over its live captions
// on a flagship, a mid-series and a single-box device, as a person who looks
// at what each one opens and declines every question: each command shows its
// window or says why it shows none (a box, a question, a status text). The
// few that do neither are listed with what they do instead. Each window
// that shows is checked where it stands (common/window_layout_check.h), with
// the main window at 1000x700 and at 1600x1000. Each menu of each device at
// each size is a case of its own. The tree's windows are walked the same
// way: the first node of each branch, double-clicked.
#include "program_test_support.h"
#include "connected_window_fixture.h"
#include "common/live_menu_items.h"
#include "common/program_window_fixture.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/window_layout_check.h"

#include <QApplication>
#include <QDir>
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
#include "ui/tree_view.h"
#include "transfer/frm_save_config.h"
#include "tree/frm_config_tree.h"
#include "tree/tree_rules.h"

#include <QMouseEvent>
#include <QTreeWidget>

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
      if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) {
        shown.push_back(w->windowTitle());
        windows.push_back(w);
      }
    }
    return false;
  }
  QStringList shown;
  std::vector<QPointer<QWidget>> windows;
};

// The layout faults of a window that shows: a main-window child's window
// inside its frame, any other window itself. Pop-up lists, menus and tool
// tips are parts of their controls.
// When pictures are asked for, the main window with it goes to
// "menu_windows/<case>-<window>.png" in the renders folder.
QStringList layoutFaultsOf(QWidget* w) {
  if (!w || !w->isVisible()) return {};
  if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || qobject_cast<QMenu*>(w)) return {};
  auto* sub = qobject_cast<QMdiSubWindow*>(w);
  if (sub && !sub->widget()) return {};
  if (!testui::rendersFolder().isEmpty()) {
    const QString folder = QDir(testui::rendersFolder()).filePath(QStringLiteral("menu_windows"));
    QDir().mkpath(folder);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromLatin1(test->name()).section(QLatin1Char('/'), -1) + QLatin1Char('-') + w->windowTitle();
    for (QChar& ch : name)
      if (!ch.isLetterOrNumber() && ch != QLatin1Char('-')) ch = QLatin1Char('_');
    QWidget* shot = sub ? static_cast<QWidget*>(sub->mdiArea()->window()) : w;
    shot->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }
  return testui::windowLayoutFaults(sub ? sub->widget() : w);
}

// Layout faults known and still to mend, by the window's caption and the
// control's words in the fault: they are let through so that every other
// window stays checked. A fault not listed fails its case.
struct FaultToMend {
  const char* window;
  const char* control;
};
const FaultToMend kFaultsToMend[] = {
    // Kept on purpose: the network's rows stand at their own width beside the module's fields.
    {"in RTU Network", "QGroupBox \"Network\" leaves"},
};

// The faults that are not listed to mend.
QStringList unlistedFaults(QStringList faults) {
  faults.removeDuplicates();
  faults.removeIf([](const QString& fault) {
    for (const FaultToMend& f : kFaultsToMend)
      if (fault.contains(QLatin1String(f.window)) && fault.contains(QLatin1String(f.control))) return true;
    return false;
  });
  return faults;
}

// The main window's sizes every window is checked at.
const QSize kMainSizes[] = {QSize(1000, 700), QSize(1600, 1000)};
QString sizeName(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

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
    {"View:Refresh User Program Tree", "reads the device's user programs into its tree again"},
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
    // The device the program shows first, with a module of every kind, and an RTU network's access point.
    {"showroom-960", {"File", "View", "KIV", "Configure", "Meter", "Utilities", "Tools", "Window", "Help"}},
    {"rtunet-ap-960-3.70", {"File", "View", "KIV", "Configure", "Meter", "Utilities", "Tools", "Window", "Help"}},
};

// One menu of the bar on one device: its commands are walked in a case of
// their own, so that a failure names both.
struct MenuWindowsCase {
  const WalkedDevice* device;
  QString menu;
  QSize mainSize;
};

void PrintTo(const MenuWindowsCase& c, std::ostream* os) {
  *os << c.device->persona << " " << c.menu.toStdString() << " " << sizeName(c.mainSize).toStdString();
}

std::vector<MenuWindowsCase> menuWindowsCases() {
  std::vector<MenuWindowsCase> cases;
  for (const QSize size : kMainSizes)
    for (const WalkedDevice& device : kWalkedDevices)
      for (const QString& menu : device.withCommands) cases.push_back({&device, menu, size});
  return cases;
}

// Every 100 ms while `walking` holds, closes a modal window that waits for
// a person and was not up `before`. Each look holds what it reads: a look
// still due when the walk of its item is over (or its test has ended) finds
// `walking` false and stops.
// Each window is checked before it closes; its faults join `faults`.
void closeModalsWhile(const std::shared_ptr<bool>& walking, const std::set<QWidget*>& before,
                      const std::shared_ptr<QStringList>& faults) {
  app::singleShot(100, [walking, before, faults] {
    if (!*walking) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !before.count(modal)) {
      *faults << layoutFaultsOf(modal);
      modal->close();
    }
    closeModalsWhile(walking, before, faults);
  });
}

class WalkedWindows : public ConnectedWindowFixture {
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

class MenuWindows : public WalkedWindows, public ::testing::WithParamInterface<MenuWindowsCase> {};

TEST_P(MenuWindows, EveryEnabledCommandOpensItsWindowOrSaysWhy) {
  mainSize = GetParam().mainSize;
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
    const auto faults = std::make_shared<QStringList>();
    closeModalsWhile(walking, before, faults);
    window->RunCommandLineDirectives(CommandLine::directives(QStringList{QStringLiteral("/MENU:") + path}));
    settle(150);
    *walking = false;
    for (const QPointer<QWidget>& shown : watch.windows)
      if (shown && !before.count(shown) && shown != w) *faults << layoutFaultsOf(shown);
    EXPECT_EQ(unlistedFaults(*faults).join(QLatin1Char('\n')).toStdString(), std::string()) << path.toStdString();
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

// A double click of the left button, as the mouse gives it.
void doubleClick(QWidget* viewport, QPoint at) {
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  QMouseEvent move(QEvent::MouseMove, QPointF(at), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  }
}

// The tree's windows: one persona at one size of the main window.
struct TreeWindowsCase {
  const char* persona;
  QSize mainSize;
};

void PrintTo(const TreeWindowsCase& c, std::ostream* os) { *os << c.persona << " " << sizeName(c.mainSize).toStdString(); }

std::vector<TreeWindowsCase> treeWindowsCases() {
  std::vector<TreeWindowsCase> cases;
  for (const QSize size : kMainSizes)
    for (const char* persona : {"showroom-960", "rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"})
      cases.push_back({persona, size});
  return cases;
}

class TreeWindows : public WalkedWindows, public ::testing::WithParamInterface<TreeWindowsCase> {};

// The first node of each kind (the prefix of its key) that opens a window,
// double-clicked as a person does: the window it opens is checked where it
// stands, then closed.
TEST_P(TreeWindows, TheWindowOfEachKindOfNodeFitsTheMainWindow) {
  mainSize = GetParam().mainSize;
  ASSERT_TRUE(connectFromCommandLine(GetParam().persona));
  auto person = std::make_shared<DecliningPerson>();
  ui::setInteraction(person);
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  auto* tree = dynamic_cast<frmConfigTree*>(online->ConfigTree().get());
  ASSERT_TRUE(tree);
  ui::TreeView& nodes = tree->TreeView1();
  std::vector<QString> keys;
  std::set<QString> kinds;
  for (int i = 1; i <= nodes.Nodes.Count(); ++i) {
    const QString key = nodes.Nodes(i).Key();
    QString prefix;
    qint16 number = -1;
    treerules::SplitNodeKey(key, prefix, number);
    if (prefix.isEmpty() || number <= 0 || !kinds.insert(prefix).second) continue;
    keys.push_back(key);
  }
  ASSERT_GT(keys.size(), 3u);
  int opened = 0;
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    ui::Node node = nodes.Nodes.find(key);
    if (!node) continue;
    const std::set<QWidget*> before = windowsUp();
    ShownWindows watch;
    QPointer<mdiVantrel> w(window.get());
    const auto walking = std::make_shared<bool>(true);
    const auto faults = std::make_shared<QStringList>();
    closeModalsWhile(walking, before, faults);
    node.EnsureVisible();
    nodes.setSelectedItem(node);
    QTreeWidget* view = nodes.treeWidget();
    const QPoint at = view->visualItemRect(node.item()).center();
    doubleClick(view->viewport(), at);
    settle(200);
    *walking = false;
    if (!watch.windows.empty()) ++opened;
    for (const QPointer<QWidget>& shown : watch.windows)
      if (shown && !before.count(shown) && shown != w) *faults << layoutFaultsOf(shown);
    EXPECT_EQ(unlistedFaults(*faults).join(QLatin1Char('\n')).toStdString(), std::string());
    closeWindowsShownSince(before);
    ASSERT_TRUE(w) << "the main window went";
    for (QMdiSubWindow* s : window->mdiArea()->subWindowList())
      if (s->windowTitle().startsWith(QStringLiteral("On Line"))) window->mdiArea()->setActiveSubWindow(s);
    settle(50);
  }
  EXPECT_GT(opened, 0);
}

// File > Save Configuration, which the walk's declined file box leaves
// unopened: the window as it stands at the end of a run on a long path,
// one that completed and one whose line dropped halfway, at each size of
// the main window.
struct SaveWindowCase {
  const char* name;
  QStringList simulator;  // the simulator's faults
  const char* status;     // how the status line begins at the end
  QSize mainSize;
};

void PrintTo(const SaveWindowCase& c, std::ostream* os) { *os << c.name << " " << sizeName(c.mainSize).toStdString(); }

std::vector<SaveWindowCase> saveWindowCases() {
  std::vector<SaveWindowCase> cases;
  for (const QSize size : kMainSizes) {
    cases.push_back({"completed", {}, "Save configuration COMPLETED", size});
    cases.push_back({"line_dropped", {QStringLiteral("--line-drop-after"), QStringLiteral("30")}, "", size});
  }
  return cases;
}

class SaveWindow : public WalkedWindows, public ::testing::WithParamInterface<SaveWindowCase> {};

TEST_P(SaveWindow, EveryTextShowsWholeAtTheEndOfTheRun) {
  mainSize = GetParam().mainSize;
  ASSERT_TRUE(connectFromCommandLine("960", GetParam().simulator));
  auto person = std::make_shared<DecliningPerson>();
  ui::setInteraction(person);
  const QString folder = path(QStringLiteral("Field Configurations/North Compressor Station Meter Runs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("compressor_station_A240G240_main_run_2027-01-01.960"));
  person->queueFileName(file);
  QString status, shownFile;
  QStringList faults;
  bool closed = false;
  std::function<void()> closeWhenDone = [&] {
    auto* f = ui::loadedFormAs<frmSaveConfig>(QStringLiteral("frmSaveConfig"));
    if (f && f->isVisible() && !f->busy() && f->statusColour().isValid()) {
      status = f->control<ui::Label>(QStringLiteral("Label"), 3).Caption();
      shownFile = f->control<ui::Label>(QStringLiteral("Label"), 7).Caption();
      faults = layoutFaultsOf(f);
      testui::press(*f, 1);
      closed = true;
      return;
    }
    app::singleShot(50, closeWhenDone);
  };
  app::singleShot(50, closeWhenDone);
  testui::choose(window->menu(QStringLiteral("mnuFile")), 6);
  settle(200);
  ASSERT_TRUE(closed) << person->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(shownFile, file);
  if (*GetParam().status) EXPECT_TRUE(status.startsWith(QLatin1String(GetParam().status))) << status.toStdString();
  else EXPECT_TRUE(status.contains(QStringLiteral("FAILED"))) << status.toStdString();
  EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), std::string());
}

INSTANTIATE_TEST_SUITE_P(Simulator, SaveWindow, ::testing::ValuesIn(saveWindowCases()),
                         [](const ::testing::TestParamInfo<SaveWindowCase>& info) {
                           return QStringLiteral("%1_%2")
                               .arg(QString::fromLatin1(info.param.name), sizeName(info.param.mainSize))
                               .toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Simulator, TreeWindows, ::testing::ValuesIn(treeWindowsCases()),
                         [](const ::testing::TestParamInfo<TreeWindowsCase>& info) {
                           QString n = QStringLiteral("Persona_%1_%2").arg(QString::fromLatin1(info.param.persona),
                                                                         sizeName(info.param.mainSize));
                           for (QChar& ch : n)
                             if (!ch.isLetterOrNumber()) ch = QLatin1Char('_');
                           return n.toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Simulator, MenuWindows, ::testing::ValuesIn(menuWindowsCases()),
                         [](const ::testing::TestParamInfo<MenuWindowsCase>& info) {
                           QString n = QStringLiteral("Persona_%1_%2_%3")
                                           .arg(QString::fromLatin1(info.param.device->persona), info.param.menu,
                                                sizeName(info.param.mainSize));
                           for (QChar& ch : n)
                             if (!ch.isLetterOrNumber()) ch = QLatin1Char('_');
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
