// The program's main window as a person meets it in the first minutes, put
// together as the program puts it together (the tree, the point forms and
// configuration transfer in place): the login, a connect by double click on
// the directory entry of the simulator program's ready-made flagship device,
// the configuration tree, an analog input form, File > Save and File > Open.
// A picture of the main window is taken at each step ("window_walk/NN-step.png"
// in the renders folder, when a person asks for pictures). Then the connect
// again by each way a person connects, with the child windows maximized,
// tiled or cascaded ("window_walk/connect-<case>.png").
#include "program_test_support.h"
#include "common/program_window_fixture.h"
#include "common/page_sheet.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "device/kiv_fst_support.h"
#include "forms/points/point_forms.h"
#include "shell/tree_window.h"
#include "transfer/frm_save_config.h"
#include "transfer/transfer_services.h"
#include "tree/frm_config_tree.h"
#include "tree/tree_services.h"
#include "common/press.h"

namespace shelltest {
namespace {

// A double click of the left button on a node, as the mouse gives it.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QPoint at = tree->visualItemRect(item).center();
  QWidget* viewport = tree->viewport();
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  // The pointer comes to the node first, as a real mouse does.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  }
}

QTreeWidgetItem* itemWithText(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

using programtest::settle;

class WindowWalk : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    if (!testui::rendersFolder().isEmpty()) {
      shots = QDir(testui::rendersFolder()).filePath(QStringLiteral("window_walk"));
      QDir().mkpath(shots);
    }
    startSimulator();
  }

  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    if (simulator.state() != QProcess::NotRunning) {
      simulator.terminate();
      if (!simulator.waitForFinished(10000)) simulator.kill();
    }
  }

  // The simulator program with the ready-made flagship device, on a TCP port it chooses.
  void startSimulator() {
    programtest::startSimulatorProgram(simulator, "960", port);
  }

  // The program's main window with the features in place, as the program makes it.
  void makeProgramWindow() {
    makeComposedWindow();
  }

  void shoot(QWidget* w, const QString& name) {
    settle();
    if (shots.isEmpty()) return;
    const QString file = QDir(shots).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
  }

  QMdiSubWindow* subWindowNamed(const QString& name) const {
    for (QMdiSubWindow* s : window->mdiArea()->subWindowList())
      if (s->objectName() == name) return s;
    return nullptr;
  }

  QProcess simulator;
  quint16 port = 0;
  QString shots;
};

TEST_F(WindowWalk, LoginConnectTreeFormSaveAndOpen) {
  {
    db::Connection user(path(QStringLiteral("kiv_user.mdb")));
    user.execute(QStringLiteral("INSERT INTO tCommDef (Tag, Comm_Port, IP_Address, IP_PortNumber, GroupID, Sequence, "
                                "Num_Retries, Timeout) VALUES ('Simulator', -1, '127.0.0.1', ?, 1, 1, 1, 3)"),
                 {static_cast<int>(port)});
  }
  makeProgramWindow();

  // 1. The login: the boxes sit side by side with their captions, wide enough to read.
  bool loginSeen = false;
  whenLoginWaits([this, &loginSeen](frmSplash& s) {
    loginSeen = true;
    for (int i = 0; i < 2; ++i) {
      QWidget* caption = s.Label(i).widget();
      QWidget* box = s.TextBox(i).widget();
      EXPECT_GE(box->width(), 150) << i;
      EXPECT_TRUE(caption->isVisible() && box->isVisible()) << i;
      const QRect c(caption->mapTo(&s, QPoint(0, 0)), caption->size());
      const QRect b(box->mapTo(&s, QPoint(0, 0)), box->size());
      // The caption is on the box's left, on its line, and near it.
      EXPECT_LE(c.right(), b.left()) << i;
      EXPECT_GE(c.right(), b.left() - 40) << i;
      EXPECT_TRUE(c.center().y() >= b.top() && c.center().y() <= b.bottom()) << i;
      // Both lie inside the picture, in its lower half.
      EXPECT_GT(b.top(), s.height() / 2) << i;
      EXPECT_LE(b.right(), s.width()) << i;
    }
    shoot(&s, QStringLiteral("01-login"));
    s.TextBox(0).setText(QStringLiteral("SUK"));
    s.TextBox(1).setText(QStringLiteral("3846"));
    qobject_cast<QAbstractButton*>(s.cmdButton(0).widget())->click();
  });
  ASSERT_TRUE(window->MDIForm_Load(environment(QString())));
  ASSERT_TRUE(loginSeen);
  window->show();
  shoot(window.get(), QStringLiteral("02-started"));

  // 2. The connect, by a double click on the directory's entry.
  frmKivDirectory* directory = frmKivDirectory::loaded();
  ASSERT_TRUE(directory);
  QTreeWidget* entries = directory->TreeView1->treeWidget();
  QTreeWidgetItem* entry = itemWithText(entries, QStringLiteral("Simulator"));
  ASSERT_TRUE(entry);
  entries->setCurrentItem(entry);
  doubleClick(entries, entry);
  settle(300);
  ASSERT_EQ(gViews().Count(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_TRUE(online && online->ViewType() == 1);
  EXPECT_FALSE(directory->TreeView1->labelEditor());

  // The tree window is the active child and covers at least half of the work area.
  QMdiArea* area = window->mdiArea();
  QMdiSubWindow* treeSub = area->activeSubWindow();
  ASSERT_TRUE(treeSub);
  EXPECT_EQ(treeSub->objectName(), QStringLiteral("frmConfigTree"));
  EXPECT_FALSE(treeSub->isMinimized());
  const QSize work = area->viewport()->size();
  const QRect covered = treeSub->geometry().intersected(QRect(QPoint(0, 0), work));
  EXPECT_GE(2.0 * covered.width() * covered.height(), 1.0 * work.width() * work.height())
      << covered.width() << "x" << covered.height() << " of " << work.width() << "x" << work.height();
  // Its caption has no stray separator, whatever part is missing.
  EXPECT_FALSE(treeSub->windowTitle().endsWith(QStringLiteral(" -"))) << treeSub->windowTitle().toStdString();
  EXPECT_TRUE(treeSub->windowTitle().startsWith(QStringLiteral("On Line - Ethernet")));
  shoot(window.get(), QStringLiteral("03-connected"));

  // 3. The tree, its I/O branch open.
  auto* tree = dynamic_cast<frmConfigTree*>(online->ConfigTree().get());
  ASSERT_TRUE(tree);
  QTreeWidget* nodes = tree->TreeView1().treeWidget();
  EXPECT_TRUE(nodes->isVisible());
  EXPECT_GT(nodes->topLevelItemCount(), 0);
  if (QTreeWidgetItem* io = itemWithText(nodes, QStringLiteral("I/O"))) io->setExpanded(true);
  shoot(window.get(), QStringLiteral("04-tree"));

  // 4. Configure > I/O > AI Points: the analog input form of the device.
  // The form reads the device before it shows, which takes a loaded machine
  // longer than any fixed delay: look until it is up.
  bool formSeen = false;
  auto looking = std::make_shared<bool>(true);
  std::function<void()> whenFormUp = [&, looking] {
    if (!*looking) return;
    QWidget* form = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
    if (!form || !form->isVisible()) {
      app::singleShot(20, whenFormUp);
      return;
    }
    formSeen = true;
    shoot(window.get(), QStringLiteral("05-analog-input"));
    shoot(form, QStringLiteral("05-analog-input-form"));
    if (auto* f = ui::loadedFormAs<ui::Form>(QStringLiteral("frmAnalogInput_960"))) {
      f->Form_QueryUnload = nullptr;
      f->Unload();
    }
  };
  app::singleShot(20, whenFormUp);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  *looking = false;
  settle();
  EXPECT_TRUE(formSeen) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  // 5. File > Save: the run steps its progress one point at a time in a
  // window that keeps its width, with Cancel on its second button meanwhile.
  const QString saved = path(QStringLiteral("walk.960"));
  messages->queueFileName(saved);
  std::vector<int> steps;
  int maximum = 0;
  int widthAtStart = 0, widthAtEnd = 0;
  bool cancelWhileRunning = true;
  bool savedShot = false;
  QPointer<frmSaveConfig> saveForm;
  std::function<void()> whenDone = [&] {
    if (!saveForm) return;
    if (saveForm->busy() || saveForm->statusColour() == QColor()) {
      app::singleShot(50, whenDone);
      return;
    }
    widthAtEnd = std::max(widthAtEnd, saveForm->width());
    shoot(window.get(), QStringLiteral("06-saved"));
    shoot(saveForm, QStringLiteral("06-saved-form"));
    savedShot = true;
    qobject_cast<QAbstractButton*>(saveForm->control(QStringLiteral("cmdButton"), 1).widget())->click();
  };
  std::function<void()> watch = [&] {
    auto* form = ui::loadedFormAs<frmSaveConfig>(QStringLiteral("frmSaveConfig"));
    if (!form) {
      app::singleShot(20, watch);
      return;
    }
    auto* bar = qobject_cast<QProgressBar*>(form->control(QStringLiteral("ProgressBar")).widget());
    ASSERT_TRUE(bar);
    QObject::connect(bar, &QProgressBar::valueChanged, form, [&, form, bar](int value) {
      if (steps.empty()) widthAtStart = form->width();
      steps.push_back(value);
      maximum = bar->maximum();
      if (form->busy() &&
          form->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).Caption() != QStringLiteral("&Cancel"))
        cancelWhileRunning = false;
      widthAtEnd = std::max(widthAtEnd, form->width());
    });
    saveForm = form;
    app::singleShot(50, whenDone);
  };
  app::singleShot(0, watch);
  testui::choose(window->menu(QStringLiteral("mnuFile")), 6);
  settle();
  ASSERT_TRUE(savedShot) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(QFileInfo::exists(saved));
  // The proposed name and the file's header carry the device's own address and group.
  ASSERT_FALSE(messages->fileDialogs.empty());
  EXPECT_TRUE(messages->fileDialogs.back().defaultName.contains(QStringLiteral("_A240G240")))
      << messages->fileDialogs.back().defaultName.toStdString();
  {
    db::Connection file(saved, db::OpenMode::ReadOnly);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT KivAddress FROM tKivHeader")).toInt(), 240);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT KivGroup FROM tKivHeader")).toInt(), 240);
  }
  EXPECT_GT(maximum, 1);
  // One step at a time from the first to the maximum: no jump.
  ASSERT_FALSE(steps.empty());
  int jumps = 0;
  for (size_t i = 1; i < steps.size(); ++i)
    if (steps[i] > steps[i - 1] + 1) ++jumps;
  EXPECT_EQ(jumps, 0) << "steps " << steps.size() << " up to " << maximum;
  EXPECT_GE(std::count_if(steps.begin(), steps.end(), [&](int v) { return v > 0 && v < maximum; }), 1);
  EXPECT_TRUE(cancelWhileRunning);
  EXPECT_EQ(widthAtEnd, widthAtStart);

  // 6. File > Open: the saved file's tree beside the device's.
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(200);
  EXPECT_EQ(gViews().Count(), 2) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  QMdiSubWindow* fileSub = area->activeSubWindow();
  ASSERT_TRUE(fileSub);
  EXPECT_NE(fileSub, treeSub);
  EXPECT_TRUE(fileSub->windowTitle().startsWith(QStringLiteral("walk.960"))) << fileSub->windowTitle().toStdString();
  EXPECT_FALSE(fileSub->windowTitle().endsWith(QStringLiteral(" -")));
  {
    const QSize work = area->viewport()->size();
    const QRect covered = fileSub->geometry().intersected(QRect(QPoint(0, 0), work));
    EXPECT_GE(2.0 * covered.width() * covered.height(), 1.0 * work.width() * work.height())
        << covered.width() << "x" << covered.height() << " of " << work.width() << "x" << work.height();
  }
  shoot(window.get(), QStringLiteral("07-opened"));
}

// How the child windows lie when the connect starts, and how the user connects.
enum class Arrangement { Maximized, Tiled, Cascaded };
enum class Way { DoubleClick, DeviceMenu, EnterKey };

struct ConnectCase {
  const char* name;
  Arrangement arrangement;
  Way way;
};

TEST_F(WindowWalk, AfterEveryKindOfConnectTheTreeWindowIsActiveAndLarge) {
  qint32 entryId = 0;
  {
    db::Connection user(path(QStringLiteral("kiv_user.mdb")));
    user.execute(QStringLiteral("INSERT INTO tCommDef (Tag, Comm_Port, IP_Address, IP_PortNumber, GroupID, Sequence, "
                                "Num_Retries, Timeout) VALUES ('Simulator', -1, '127.0.0.1', ?, 1, 1, 1, 3)"),
                 {static_cast<int>(port)});
    entryId = user.scalar(QStringLiteral("SELECT KivID FROM tCommDef WHERE Tag = 'Simulator'")).toInt();
  }
  makeProgramWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment()));
  window->show();
  settle();
  frmKivDirectory* directory = frmKivDirectory::loaded();
  ASSERT_TRUE(directory);
  QMdiArea* area = window->mdiArea();
  QMdiSubWindow* directorySub = nullptr;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->widget() == directory) directorySub = sub;
  ASSERT_TRUE(directorySub);
  QTreeWidget* entries = directory->TreeView1->treeWidget();

  const ConnectCase cases[] = {
      {"maximized-double-click", Arrangement::Maximized, Way::DoubleClick},
      {"maximized-device-menu", Arrangement::Maximized, Way::DeviceMenu},
      {"tiled-double-click", Arrangement::Tiled, Way::DoubleClick},
      {"tiled-device-menu", Arrangement::Tiled, Way::DeviceMenu},
      {"cascaded-enter", Arrangement::Cascaded, Way::EnterKey},
      {"cascaded-device-menu", Arrangement::Cascaded, Way::DeviceMenu},
  };
  for (const ConnectCase& c : cases) {
    // Off line, the directory arranged as the case says and active.
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    settle();
    ASSERT_EQ(gViews().Count(), 0) << c.name;
    area->setActiveSubWindow(directorySub);
    switch (c.arrangement) {
      case Arrangement::Maximized: directorySub->showMaximized(); break;
      case Arrangement::Tiled:
        directorySub->showNormal();
        window->menu(QStringLiteral("mnuWindow")).raiseClick(2);
        break;
      case Arrangement::Cascaded:
        directorySub->showNormal();
        window->menu(QStringLiteral("mnuWindow")).raiseClick(1);
        break;
    }
    area->setActiveSubWindow(directorySub);
    settle();
    QTreeWidgetItem* entry = itemWithText(entries, QStringLiteral("Simulator"));
    ASSERT_TRUE(entry) << c.name;
    entries->setCurrentItem(entry);
    entries->setFocus();
    // The directory, active with the entry chosen, offers to connect it.
    if (directory->Form_Activate) directory->Form_Activate();
    ui::MenuItem& command = window->menu(QStringLiteral("mnuKiv")).item(2);
    EXPECT_EQ(command.Caption(), QStringLiteral("&Connect")) << c.name;
    EXPECT_TRUE(command.Enabled()) << c.name;
    switch (c.way) {
      case Way::DoubleClick: doubleClick(entries, entry); break;
      case Way::DeviceMenu: window->menu(QStringLiteral("mnuKiv")).raiseClick(2); break;
      case Way::EnterKey: {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(entries, &enter);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(entries, &up);
        break;
      }
    }
    settle(300);
    ASSERT_EQ(gViews().Count(), 1) << c.name << ": " << messages->texts().join(QStringLiteral(" | ")).toStdString();
    QMdiSubWindow* treeSub = area->activeSubWindow();
    ASSERT_TRUE(treeSub) << c.name;
    EXPECT_EQ(treeSub->objectName(), QStringLiteral("frmConfigTree")) << c.name;
    EXPECT_TRUE(treeSub->isVisible() && treeSub->isEnabled()) << c.name;
    EXPECT_FALSE(treeSub->isMinimized()) << c.name;
    const QSize work = area->viewport()->size();
    const QRect covered = treeSub->geometry().intersected(QRect(QPoint(0, 0), work));
    EXPECT_GE(2.0 * covered.width() * covered.height(), 1.0 * work.width() * work.height())
        << c.name << ": " << covered.width() << "x" << covered.height() << " of " << work.width() << "x"
        << work.height();
    EXPECT_TRUE(treeSub->windowTitle().startsWith(QStringLiteral("On Line - Ethernet - "))) << c.name;
    EXPECT_FALSE(directory->TreeView1->labelEditor()) << c.name;
    EXPECT_EQ(directory->mConnectedKivId, entryId) << c.name;
    shoot(window.get(), QStringLiteral("connect-") + QString::fromLatin1(c.name));
  }
}

}  // namespace
}  // namespace shelltest
