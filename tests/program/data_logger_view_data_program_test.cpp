// The data logger's files in the running program: Configure > Data Logger,
// page View Data, on the simulated module of "logger-960", and View >
// History > From File on a folder of local copies.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "devfiles/frm_data_logger.h"
#include "logview/frm_history_display_960.h"
#include "sim_data_logger_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "views/views.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace shelltest {
namespace {

using programtest::settle;
using testwait::settleUntil;

constexpr qint64 kT0 = 1796083200;  // 1 December 2026, the first stamp of the persona's files

class DataLoggerViewDataProgram : public PersonaProgramTest {
 protected:
  void SetUp() override {
    PersonaProgramTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    PersonaProgramTest::TearDown();
  }
  static void clickTab(ui::TabStrip& tabs, int tab) {
    QTabBar* bar = tabs.tabWidget()->tabBar();
    const QPoint p = bar->tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    EXPECT_TRUE(settleUntil([&] { return tabs.Tab() == tab; })) << "the page " << tab << " did not come up";
  }
  static void click(ui::TreeView& tree, ui::Node node) {
    ASSERT_TRUE(node);
    node.EnsureVisible();
    QWidget* viewport = tree.treeWidget()->viewport();
    const QPoint p = tree.treeWidget()->visualItemRect(node.item()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_TRUE(settleUntil([&] { return tree.SelectedItem().Index() == node.Index(); })) << "the click did not select the node";
  }
  // The data logger window, once Configure > Data Logger has brought it up.
  frmDataLogger* openDataLogger() {
    testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
    frmDataLogger* f = nullptr;
    settleUntil([&] {
      f = ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
      return f && f->isVisible();
    });
    return f;
  }
  // Every point of the segment shown checked, the file of node `node`
  // clicked, the whole day chosen and View Data pressed; the history window
  // once its read has ended: all its rows in and its Close offered, or a
  // message said.
  frmHistoryDisplay_960* viewDay(frmDataLogger& f, int node) {
    click(f.tvDataFiles(), f.tvDataFiles().Nodes(node));
    f.tvDataFilePoints().Nodes(1).item()->setCheckState(0, Qt::Checked);
    f.datePicker(QStringLiteral("dtpStartTime")).dateTimeEdit()->setTime(QTime(0, 0));
    f.datePicker(QStringLiteral("dtpEndTime")).dateTimeEdit()->setTime(QTime(23, 59, 59));
    EXPECT_TRUE(f.control<ui::CommandButton>(QStringLiteral("cmdButton"), 10).Enabled()) << "View Data is not offered";
    testui::press(f, 10);
    settleUntil([&] {
      frmHistoryDisplay_960* w = f.lastViewer();
      return w && (w->button(frmHistoryDisplay_960::kClose).Caption() == QStringLiteral("&Close") ||
                   !messages->texts().isEmpty());
    });
    return f.lastViewer();
  }
  // The simulator run with `extra` options besides the persona, the program connected to it.
  bool connectWith(const char* persona, const QStringList& extra) {
    QString said;
    simprogram::start(simulator,
                      QStringList{QStringLiteral("--no-pty"), QStringLiteral("--persona"), QString::fromLatin1(persona)} +
                          extra,
                      port, said);
    makeComposedWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port)))) return false;
    window->show();
    return settleUntil([] {
      const std::shared_ptr<clsView> view = gViews().ActiveView();
      return view && view->ViewType() == 1;
    });
  }
  void readsUntilAFault(const char* option, const QString& message) {
    ASSERT_TRUE(connectWith("logger-960", {QString::fromLatin1(option), QStringLiteral("448")}));
    messages->clear();
    frmDataLogger* f = openDataLogger();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 2);
    ASSERT_EQ(f->tvDataFiles().Nodes.Count(), 20);
    frmHistoryDisplay_960* w = viewDay(*f, 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(messages->texts(), QStringList{message});
    EXPECT_EQ(w->grid().Rows(), 28 + 1);
    // The rows read stay, and the window keeps its Stop.
    EXPECT_EQ(w->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("Stop"));
  }
};

TEST_F(DataLoggerViewDataProgram, TheModulesFilesReadIntoAHistoryWindow) {
  ASSERT_TRUE(connectTo("logger-960"));
  messages->clear();
  frmDataLogger* f = openDataLogger();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  EXPECT_EQ(pages.TabCaption(2), QStringLiteral("View Data"));
  EXPECT_TRUE(pages.TabEnabled(2));
  clickTab(pages, 2);
  ASSERT_EQ(f->tvDataFiles().Nodes.Count(), 20);
  frmHistoryDisplay_960* w = viewDay(*f, 3);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Caption(), QStringLiteral("Data Logger History"));
  EXPECT_EQ(w->grid().Rows(), 31);
  EXPECT_EQ(w->grid().TextMatrix(1, 1), QString::number(kT0 + 86400));
  EXPECT_EQ(w->grid().TextMatrix(1, 3), QStringLiteral("10.5"));
  EXPECT_EQ(w->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(w->button(frmHistoryDisplay_960::kPrintPreview).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// The module's faults as the simulator's options give them: segment 1's
// first file has records of 16 bytes, read in chunks of 224, so 28 rows
// come before the fault at byte 448.
TEST_F(DataLoggerViewDataProgram, TheSimulatorsFailedChunkEndsTheReadWithAMessage) {
  readsUntilAFault("--logger-refuse-reads-from", QStringLiteral("Read Data FAILED."));
}

TEST_F(DataLoggerViewDataProgram, TheSimulatorsReplyOfNoBytesEndsTheReadWithAMessage) {
  readsUntilAFault("--logger-empty-reads-from",
                   QStringLiteral("Read Data FAILED.\r\nThe module returned no whole record; the read is ended."));
}

// The View Data page follows its window: the trees take the room of a larger
// one, the pickers and buttons stay beside them, and nothing is cut in a
// smaller one.
TEST_F(DataLoggerViewDataProgram, TheViewDataPageFollowsTheWindow) {
  ASSERT_TRUE(connectTo("logger-960"));
  frmDataLogger* f = openDataLogger();
  ASSERT_TRUE(f);
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 2);
  QWidget* files = f->tvDataFiles().widget();
  QWidget* points = f->tvDataFilePoints().widget();
  QWidget* view = f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 10).widget();
  QList<QPixmap> shots;
  QSize small, large;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    frame->resize(size);
    ASSERT_TRUE(settleUntil([&] { return frame->size() == size && f->isVisible(); }));
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    shots << testui::checkedGrab(*f);
    // The pickers and View Data stay close below the trees, within the window.
    const int treesBottom = std::max(files->mapTo(f, QPoint(0, files->height())).y(),
                                     points->mapTo(f, QPoint(0, points->height())).y());
    const int viewTop = view->mapTo(f, QPoint(0, 0)).y();
    EXPECT_GE(viewTop, treesBottom);
    EXPECT_LT(viewTop - treesBottom, 60);
    EXPECT_LE(view->mapTo(f, QPoint(view->width(), view->height())).x(), f->width());
    (size.width() < 1200 ? small : large) = QSize(files->width() + points->width(), files->height());
  }
  // The trees take the room the larger window gives.
  EXPECT_GT(large.width(), small.width() + 400);
  EXPECT_GT(large.height(), small.height() + 200);
  testui::savePagesSideBySide(shots, QStringLiteral("data_logger_view_data.png"));
}

TEST_F(DataLoggerViewDataProgram, TheSimulatorsEntryCountPastTheReplyFailsTheListing) {
  ASSERT_TRUE(connectWith("logger-960", {QStringLiteral("--logger-count-past-reply")}));
  messages->clear();
  testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
  ASSERT_TRUE(settleUntil([&] { return !messages->texts().isEmpty(); }));
  EXPECT_TRUE(messages->texts().first().startsWith(QLatin1String("Read Directory FAILED."))) << messages->texts().first().toStdString();
}

TEST_F(DataLoggerViewDataProgram, ViewHistoryFromFileOpensTheLocalCopies) {
  QTemporaryDir copies;
  for (const auto& [name, bytes] : kivsim::namedLocalFolder(QStringLiteral("logger-local"))) {
    QFile file(QDir(copies.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment()));
  window->show();
  settle(100);
  messages->clear();
  messages->queueFileName(QDir(copies.path()).filePath(QStringLiteral("tank_2_1.dat")));
  testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 2);
  frmDataLogger* f = nullptr;
  settleUntil([&] {
    f = ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
    return f && f->isVisible() && f->tvDataFiles().Nodes.Count() > 0;
  });
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->viewFromFile());
  EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("TextBox"), 38).Text(), QFileInfo(copies.path()).absoluteFilePath());
  EXPECT_EQ(f->tvDataFiles().Nodes.Count(), 20);
  frmHistoryDisplay_960* w = viewDay(*f, 2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->grid().Rows(), 31);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
