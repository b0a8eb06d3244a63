// The I/O monitor and its point selection against a simulated site: the
// point types offered by device type and application, the tree's check
// marks and tags, the list handed on; the grids of each point type with
// their headers, row labels and PID texts; one read of every value per
// update; no reads while the monitor is not the active window or is paused;
// Close and Select New during a read carried out when it has ended.
#include "common/main_area_window.h"
#include "forms_fixture.h"

#include "app/timer.h"
#include "device/kiv_identify.h"
#include "forms/settings/frm_io_monitor.h"
#include "forms/settings/frm_io_monitor_select.h"
#include "forms/settings/io_monitor_table.h"
#include "shell/tree_window.h"
#include "sim_personas.h"
#include "ui/main_area.h"
#include "common/press.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace formstest;

namespace {

class IoMonitorTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    FormServices::setActiveChildForm(testsvc::activeForm([this] { return active; }));
    app::options().setAutoUpdateInterval(1000.0f);
  }
  void TearDown() override {
    if (frmIoMonitor* m = frmIoMonitor::loaded()) {
      testui::press(*m, 2);
      if (frmIoMonitor* still = frmIoMonitor::loaded()) delete still;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormsTest::TearDown();
  }
  void connectSite(const char* persona) { connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {}); }
  frmIoMonitor* openMonitor(const IoPointList& points) {
    openIoMonitor(view, points);
    frmIoMonitor* m = frmIoMonitor::loaded();
    active = m;
    return m;
  }
  // Runs `step` on the selection dialog once it is up, then leaves it with button `button`.
  static void whenSelectionShows(std::function<void(frmIoMonitorSelect&)> step, int button) {
    app::singleShot(50, [step, button] {
      frmIoMonitorSelect* s = frmIoMonitorSelect::loaded();
      if (!s || !s->isVisible()) {
        whenSelectionShows(step, button);  // not up yet: look again
        return;
      }
      if (step) step(*s);
      testui::press(*s, button);
    });
  }
  int readsOf180() const { return static_cast<int>(requestOpcodes().count(180)); }

  ui::Form* active = nullptr;
};

}  // namespace

TEST(IoMonitorTable, PointTypesByDeviceTypeAndApplication) {
  using V = std::vector<qint16>;
  const V flagship{103, 109, 104, 101, 102, 105, 106, 107, 108, 140, 141, 112, 114, 116, 110};
  const struct {
    qint16 t, app;
    V types;
  } cases[] = {{6, 0, flagship},          {11, 3, flagship},          {15, 1, flagship},
               {10, 3, {3, 4, 1, 2, 5, 40, 47, 48}}, {12, 0, {3, 4, 1, 2, 5, 35, 36}},
               {13, 3, {3, 4, 1, 2, 5, 33}}, {13, 0, {3, 4, 1, 2, 5, 33}},
               {4, 0, {3, 4, 1, 2, 5, 47, 48}}, {4, 3, {3, 4, 1, 2, 5, 40}}, {8, 2, {3, 4, 1, 2, 5, 47, 48}},
               {2, 0, {3, 4, 1, 2, 5, 40, 10, 6}}, {2, 3, {3, 4, 1, 2, 5, 40}}};
  for (const auto& c : cases) EXPECT_EQ(iomonitor::offeredPointTypes(c.t, c.app), c.types) << c.t << "/" << c.app;
}

TEST(IoMonitorTable, RowsHeadersAndPidTexts) {
  EXPECT_EQ(iomonitor::rowsOf(5, 10)->size(), 8u);
  EXPECT_EQ(iomonitor::rowsOf(5, 2)->size(), 7u);
  const auto pt47 = *iomonitor::rowsOf(47, 10);
  ASSERT_EQ(pt47.size(), 20u);
  EXPECT_EQ(pt47[0], (iomonitor::Row{46, 51}));
  EXPECT_EQ(pt47[2], (iomonitor::Row{46, 53}));
  EXPECT_EQ(pt47[3], (iomonitor::Row{47, 2}));
  EXPECT_EQ(iomonitor::rowsOf(47, 4)->size(), 15u);
  EXPECT_EQ(iomonitor::rowsOf(36, 12)->front(), (iomonitor::Row{36, 5}));
  EXPECT_EQ(iomonitor::rowsOf(114, 6)->front(), (iomonitor::Row{113, 26}));
  EXPECT_FALSE(iomonitor::rowsOf(99, 6));
  for (qint16 t : {10, 47, 112, 114, 116}) EXPECT_GE(iomonitor::headerTagType(t), 0) << t;
  EXPECT_EQ(iomonitor::headerTagType(47), 46);
  EXPECT_EQ(iomonitor::headerTagType(103), -1);
  const struct {
    qint16 t, p;
    const char* value;
    const char* text;
  } texts[] = {{110, 1, "3", "Remote Setpoint"}, {110, 1, "4", ""},          {110, 1, "abc", "PID Disabled"},
               {110, 36, "2", "Override"},       {6, 1, "5", "Automatic"},   {6, 1, "4", "Manual"},
               {48, 1, "x", "Manual"},           {48, 2, "1.0", "Primary"},  {6, 2, "0", "PID Disabled"},
               {6, 14, "1", ""},                 {103, 1, "1", ""}};
  for (const auto& c : texts)
    EXPECT_EQ(iomonitor::PidModeText(c.t, c.p, QString::fromLatin1(c.value)), QString::fromLatin1(c.text))
        << c.t << "." << c.p << " " << c.value;
}

// The tree offers the types with points, in order; ticks propagate both
// ways; OK follows the ticked points; the list comes in tree order.
TEST_F(IoMonitorTest, TheSelectionTicksPointsAndHandsThemOnInTreeOrder) {
  connectSite("960");  // no thermocouple, MVS, system, AC I/O, pulse module points or meter values
  IoPointList picked;
  whenSelectionShows(
      [&](frmIoMonitorSelect& s) {
        ui::TreeView& tree = s.TreeView();
        QStringList roots;
        for (int i = 1; i <= tree.Nodes.Count(); ++i)
          if (!tree.Nodes(i).Parent()) roots << tree.Nodes(i).Key();
        EXPECT_EQ(roots, (QStringList{"T103", "T104", "T101", "T102", "T105", "T106", "T112", "T110"}));
        EXPECT_FALSE(s.cmdButton(0).Enabled());
        auto tick = [&](const QString& key, bool on) {
          ui::Node n = tree.Nodes(key);
          n.setChecked(on);
          s.TreeView_NodeCheck(n);
        };
        tick(QStringLiteral("T104"), true);
        EXPECT_TRUE(tree.Nodes(QStringLiteral("P104.2")).Checked());
        tick(QStringLiteral("P104.1"), false);
        EXPECT_FALSE(tree.Nodes(QStringLiteral("T104")).Checked());
        tick(QStringLiteral("P104.1"), true);
        EXPECT_TRUE(tree.Nodes(QStringLiteral("T104")).Checked());
        tick(QStringLiteral("T104"), false);
        EXPECT_FALSE(s.cmdButton(0).Enabled());
        tick(QStringLiteral("P101.4"), true);
        tick(QStringLiteral("P103.2"), true);
        tick(QStringLiteral("P101.1"), true);
        EXPECT_TRUE(s.cmdButton(0).Enabled());
        // Expanding a type labels its points with their tags.
        tree.Nodes(QStringLiteral("T103")).setExpanded(true);
        EXPECT_EQ(tree.Nodes(QStringLiteral("P103.2")).Text(), QStringLiteral("#2, PT-101"));
        picked = s.GetCheckedPoints();
        testui::press(s, 3);  // Deselect All
        EXPECT_FALSE(s.cmdButton(0).Enabled());
        testui::press(s, 2);  // Select All
        EXPECT_TRUE(s.cmdButton(0).Enabled());
        EXPECT_TRUE(tree.Nodes(QStringLiteral("T110")).Checked());
      },
      1);
  frmIoMonitorSelect::ShowTheForm(view, openIoMonitor);
  EXPECT_EQ(picked, (IoPointList{"103.2", "101.1", "101.4"}));
  EXPECT_FALSE(frmIoMonitor::loaded());  // Cancel opens nothing
}

TEST_F(IoMonitorTest, OlderTypesLabelFlowValuesAndMeterValuesWithTheirRunsTags) {
  connectSite("237-monitor");
  whenSelectionShows(
      [&](frmIoMonitorSelect& s) {
        ui::TreeView& tree = s.TreeView();
        ASSERT_TRUE(tree.Nodes.find(QStringLiteral("T47")));
        tree.Nodes(QStringLiteral("T47")).setExpanded(true);
        EXPECT_EQ(tree.Nodes(QStringLiteral("P47.1")).Text(), QStringLiteral("#1, Sales Mtr"));
      },
      1);
  frmIoMonitorSelect::ShowTheForm(view, openIoMonitor);
}

// Reselection: the points come ticked, one whose point is gone is dropped,
// Cancel gives the list back, OK the new one.
TEST_F(IoMonitorTest, SelectNewPointsTicksTheListAndDropsPointsThatAreGone) {
  connectSite("960-monitor");
  const IoPointList current{"103.1", "103.99", "110.2"};
  whenSelectionShows(
      [&](frmIoMonitorSelect& s) {
        EXPECT_TRUE(s.TreeView().Nodes(QStringLiteral("P103.1")).Checked());
        EXPECT_TRUE(s.TreeView().Nodes(QStringLiteral("P110.2")).Checked());
        EXPECT_TRUE(s.cmdButton(0).Enabled());
      },
      1);
  EXPECT_EQ(frmIoMonitorSelect::SelectNewPoints(view, current), current);
  whenSelectionShows({}, 0);
  EXPECT_EQ(frmIoMonitorSelect::SelectNewPoints(view, current), (IoPointList{"103.1", "110.2"}));
}

// One grid per run of a point type with the table's rows, headed by the
// points' locations or tags; PID texts; every value in one read per update.
TEST_F(IoMonitorTest, GridsFollowThePointTypeTableAndOneReadServesEachUpdate) {
  connectSite("960-monitor");
  frmIoMonitor* m = openMonitor({"103.1", "103.2", "112.1", "110.1", "110.2", "114.1"});
  ASSERT_TRUE(m);
  ASSERT_EQ(m->grids().size(), 4u);
  ui::Grid& ai = m->MSHFlexGrid(0);
  EXPECT_EQ(ai.Rows(), 4);
  EXPECT_EQ(ai.Cols(), 3);
  EXPECT_EQ(ai.TextMatrix(0, 0), QStringLiteral("Analog Inputs"));
  EXPECT_EQ(ai.TextMatrix(0, 1), kiv->PhysicalLocation(6, 103, 1));
  EXPECT_FALSE(ai.TextMatrix(0, 1).isEmpty());
  EXPECT_EQ(m->MSHFlexGrid(1).TextMatrix(0, 1), QStringLiteral("Station 1"));
  ui::Grid& pid = m->MSHFlexGrid(2);
  EXPECT_EQ(pid.TextMatrix(2, 0), QStringLiteral("PID Mode"));
  EXPECT_EQ(pid.TextMatrix(3, 0), QStringLiteral("Active Loop"));
  setValue(110, 1, 1, intBytes(3, store->parameter(110, 1)->length));
  ui::Grid& meter = m->MSHFlexGrid(3);
  EXPECT_EQ(meter.Rows(), 19);
  EXPECT_EQ(meter.TextMatrix(0, 1), QStringLiteral("Orifice 1"));
  EXPECT_EQ(m->updateCount(), 1);
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Number of Updates = 1"));
  // An update reads every value of the four grids with the fewest requests.
  sim->clearRequests();
  runFor(2600);  // past the pause of the first layout
  ASSERT_GE(m->updateCount(), 2);
  const int updates = m->updateCount() - 1;
  EXPECT_EQ(readsOf180() % updates, 0);
  EXPECT_LE(readsOf180() / updates, 3);  // 45 values, in as many requests as their replies need
  EXPECT_EQ(pid.TextMatrix(2, 1), QStringLiteral("Remote Setpoint"));
}

TEST_F(IoMonitorTest, NoReadsWhileInactivePausedOrStopped) {
  connectSite("960-monitor");
  frmIoMonitor* m = openMonitor({"103.1", "104.1"});
  ASSERT_TRUE(m);
  runFor(2500);
  active = nullptr;  // another window in front
  sim->clearRequests();
  runFor(4000);
  EXPECT_EQ(readsOf180(), 0);
  active = m;
  runFor(2500);
  EXPECT_GE(readsOf180(), 2);
  // A resize pauses the updates for two seconds.
  m->resize(m->width() + 40, m->height());
  QCoreApplication::processEvents();
  EXPECT_TRUE(m->paused());
  sim->clearRequests();
  runFor(1800);
  EXPECT_EQ(readsOf180(), 0);
  runFor(1500);
  EXPECT_GE(readsOf180(), 1);
  // Stop Scan stops the counter; Auto Scan resumes at the option's interval.
  testui::press(*m, 1);
  EXPECT_EQ(m->cmdButton(1).Caption(), QStringLiteral("Aut&o Scan"));
  const int count = m->updateCount();
  runFor(3000);
  EXPECT_EQ(m->updateCount(), count);
  app::options().setAutoUpdateInterval(500.0f);
  testui::press(*m, 1);
  EXPECT_EQ(m->pollTimer().interval(), 500);
  runFor(1100);
  EXPECT_GE(m->updateCount(), count + 2);
}

// Close during a read: the monitor stays until the read has ended, then
// closes by itself; a tick during the read starts no second exchange.
TEST_F(IoMonitorTest, CloseDuringAReadClosesWhenItHasEnded) {
  connectSite("960-monitor");
  frmIoMonitor* m = openMonitor({"103.1"});
  ASSERT_TRUE(m);
  runFor(2500);
  sim->setReplyDelay(2500);
  sim->clearRequests();
  ui::FormRef<frmIoMonitor> ref(m);
  bool openDuringRead = false;
  app::singleShot(1500, [&] {
    if (!ref || !ref->busy()) return;
    testui::press(*ref, 2);
    openDuringRead = static_cast<bool>(ref);
  });
  runFor(6000);
  EXPECT_TRUE(openDuringRead);
  EXPECT_FALSE(ref);
  EXPECT_EQ(readsOf180(), 1);
  sim->setReplyDelay(0);
}

// The view's windows are asked to close during a read (the tree's closing);
// Select New during a read opens the selection when the read has ended, also
// with auto scan off, and its Cancel keeps the grids and restarts the count.
TEST_F(IoMonitorTest, SelectNewAndTheViewsCloseDuringAReadWaitForItsEnd) {
  connectSite("960-monitor");
  frmIoMonitor* m = openMonitor({"103.1", "103.2"});
  ASSERT_TRUE(m);
  runFor(2500);
  sim->setReplyDelay(2000);
  ui::FormRef<frmIoMonitor> ref(m);
  bool asked = false;
  app::singleShot(1500, [&] {
    if (!ref || !ref->busy()) return;
    testui::press(*ref, 0);
    testui::press(*ref, 1);  // auto scan off meanwhile
    asked = true;
    whenSelectionShows({}, 1);
  });
  runFor(5000);
  ASSERT_TRUE(asked);
  ASSERT_TRUE(ref);
  EXPECT_EQ(m->updateCount(), 0);
  EXPECT_EQ(m->grids().size(), 1u);
  // The view's window, as the tree closes it, during a read.
  testui::press(*m, 1);
  std::shared_ptr<ViewWindow> window;
  for (const auto& w : loadedViewWindows())
    if (w->windowName() == QLatin1String("frmIoMonitor")) window = w;
  ASSERT_TRUE(window);
  app::singleShot(1500, [&] {
    if (!ref || !ref->busy()) return;
    window->askToClose();
    window->unload();
  });
  runFor(5000);
  EXPECT_FALSE(ref);
  sim->setReplyDelay(0);
}

// In the main window's area the monitor is the open one: a second opening
// replaces it rather than adding another, and closing its child window runs
// its unload, so no update follows.
TEST_F(IoMonitorTest, InTheMainWindowTheMonitorIsTheOpenOneAndClosesWithItsUnload) {
  connectSite("960-monitor");
  const testui::MainAreaWindow main;
  QMdiArea* area = main.area;
  frmIoMonitor* first = openMonitor({"103.1"});
  ASSERT_TRUE(first);
  ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  ui::FormRef<frmIoMonitor> firstRef(first);
  frmIoMonitor* second = openMonitor({"103.2"});
  ASSERT_TRUE(second);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(firstRef && firstRef->isLoaded());
  EXPECT_EQ(area->subWindowList().size(), 1);

  runFor(2500);
  ui::FormRef<frmIoMonitor> secondRef(second);
  qobject_cast<QMdiSubWindow*>(second->parentWidget())->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  active = nullptr;
  EXPECT_FALSE(frmIoMonitor::loaded());
  sim->clearRequests();
  runFor(3000);
  EXPECT_EQ(readsOf180(), 0);
}
