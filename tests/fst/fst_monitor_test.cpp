// The FST monitor against simulated devices whose FST registers move on
// with every poll: the register rows by device type and version, the code
// addresses of the steps, the current step in trace mode, register edits and
// step commands queued for the next tick, polling only while active and not
// paused, the run status restored at closing, closing during a tick, a
// read-only monitor, and the editor's Monitor command through the registry.
#include "fst_build_fixture.h"
#include "common/layout_check.h"

#include "app/clock.h"
#include "app/timer.h"
#include "common/main_area_window.h"
#include "common/form_service_fakes.h"
#include "formkit/form_services.h"
#include "fst/frm_fst_monitor.h"
#include "common/page_sheet.h"
#include "forms/point_tags_from_view.h"
#include "fst/fst_windows.h"
#include "shell/screen_forms.h"
#include "kiv_sim.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "fst/fst_left_halted.h"
#include "common/settle.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/main_area.h"
#include "views/views.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace fsttest;

namespace {

class FstMonitorTest : public FstBuild {
 protected:
  void SetUp() override {
    FstBuild::SetUp();
    FormServices::setActiveChildForm(testsvc::activeForm([this] { return active; }));
    app::options().setAutoUpdateInterval(1000.0f);
  }
  void TearDown() override {
    closeMonitor();
    if (registry) setProgramRegistry(nullptr);
    FstBuild::TearDown();
  }
  void closeMonitor() {
    if (frmFstMonitor* m = frmFstMonitor::loaded())
      if (!m->Unload()) delete m;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    active = nullptr;
  }
  // The persona's device with its FSTs' code and live registers.
  void connectMonitor(const char* persona) {
    connect(persona);
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    fsts = std::make_unique<kivsim::FstStore>();
    registers = std::make_unique<kivsim::FstRegisters>();
    for (const auto& [n, steps] : p->fstSteps) registers->setStepOffsets(n, steps);
    kivsim::installFstHandlers(*device, *store, *fsts);
    kivsim::applyPersonaFsts(*fsts, *store, *p);
    kivsim::installFstRegisters(*device, *store, *fsts, *registers);
    messages->clear();
  }
  // The persona's device for the editor's Monitor command: the editor's
  // windows in the program's registry, as the composition puts them, and the
  // FST points' tags as the tree window gives them to the editor.
  void connectWithTheEditorsWindows(const char* persona) {
    connectMonitor(persona);
    closeEditor();
    registry = std::make_unique<ScreenFormRegistry>();
    registerFstWindows(*registry);
    setProgramRegistry(registry.get());
    formstest::readPointTagsFromTheView();
  }
  static std::vector<fstmonitor::Step> stepsAt(std::initializer_list<int> offsets, int rows = 6) {
    std::vector<fstmonitor::Step> steps(static_cast<size_t>(rows));
    size_t i = 0;
    for (int o : offsets) {
      steps[i].offset = o;
      steps[i].command = QStringLiteral("SQR");
      ++i;
    }
    return steps;
  }
  frmFstMonitor* open(qint16 fst = 1, bool readOnly = false, std::vector<fstmonitor::Step> steps = stepsAt({0, 1, 2})) {
    openFstMonitor(view, readOnly, fst, QStringLiteral("Pump Ctrl"), std::move(steps));
    frmFstMonitor* m = frmFstMonitor::loaded();
    active = m;
    return m;
  }
  static void runFor(qint64 ms) {
    const qint64 end = app::msecs() + ms;
    while (app::msecs() < end) app::doEvents();
  }
  int rowOf(frmFstMonitor& m, const char* caption) const {
    for (size_t i = 0; i < m.registers().size(); ++i)
      if (m.registers()[i].caption == QLatin1String(caption)) return static_cast<int>(i) + 1;
    return -1;
  }
  QString registerText(frmFstMonitor& m, const char* caption) const {
    return m.registerGrid().TextMatrix(rowOf(m, caption), 1);
  }
  int count(int opcode) const { return static_cast<int>(requestOpcodes().count(opcode)); }
  QStringList runStatusWrites() const {
    QStringList out;
    for (const QString& line : fsts->writeLog())
      if (line.contains(QStringLiteral("parameter 24"))) out << line;
    return out;
  }

  ui::Form* active = nullptr;
  std::unique_ptr<ScreenFormRegistry> registry;
  std::unique_ptr<kivsim::FstStore> fsts;
  std::unique_ptr<kivsim::FstRegisters> registers;
};

}  // namespace

TEST(FstMonitorRules, RegisterRowsByDeviceTypeAndVersion) {
  const struct {
    qint16 type;
    const char* version;
    size_t rows;
    const char* row24;
    qint16 parameter24;
  } cases[] = {{10, "1.20", 29, "N/A", 0},         {10, "1.30", 29, "Msg2 Data", 28}, {6, "2.00", 29, "Msg2 Data", 30},
               {6, "2.02", 30, "Msg2 Data", 30},  {6, "3.30", 30, "Msg2 Data", 30},  {11, "1.00", 29, "Msg2 Data", 30},
               {11, "1.10", 30, "Msg2 Data", 30}, {15, "1.00", 30, "Msg2 Data", 30}, {2, "1.20", 29, "Msg2 Data", 30},
               {6, "1.9", 29, "Msg2 Data", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.version);
    const auto rows = fstmonitor::registerTable(c.type, QString::fromLatin1(c.version));
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[24].caption, QString::fromLatin1(c.row24));
    EXPECT_EQ(rows[24].parameter, c.parameter24);
    EXPECT_EQ(rows[1].parameter, fstmonitor::kHexRow);
    if (c.rows == 30) {
      EXPECT_EQ(rows[29].caption, QStringLiteral("Cycle Time"));
      EXPECT_EQ(rows[29].parameter, 33);
    }
  }
}

TEST(FstMonitorRules, CompareFlagInHexAndTheCurrentStep) {
  const struct {
    const char* cf;
    const char* hex;
  } flags[] = {{"255", "FF"}, {"", "0"}, {"16", "10"}, {"0", "0"}, {"10.6", "B"}};
  for (const auto& f : flags) EXPECT_EQ(fstmonitor::compareFlagHex(QString::fromLatin1(f.cf)), QString::fromLatin1(f.hex)) << f.cf;
  // Addresses 600, 604, 609 and a row without a step.
  const std::vector<std::optional<qint32>> at{600, 604, 609, std::nullopt};
  const struct {
    qint32 ip;
    int row;
  } steps[] = {{605, 3}, {609, 3}, {700, 0}, {600, 1}, {0, 1}, {40000, 0}};
  for (const auto& s : steps) EXPECT_EQ(fstmonitor::currentStepRow(at, s.ip), s.row) << s.ip;
  // The start-pointer reply is checked for its length before it is read.
  QByteArray reply(16, '\0');
  reply[10] = char(0x58);
  reply[11] = char(0x02);
  EXPECT_EQ(fstmonitor::startPointerOf(reply, 2), 600);
  EXPECT_FALSE(fstmonitor::startPointerOf(reply.left(11), 2));
  EXPECT_FALSE(fstmonitor::startPointerOf(reply, 5));
}

// The register grid of each persona against its device: the rows its type
// and version give, every row read, "N/A" left empty.
TEST_F(FstMonitorTest, RegisterRowsFollowTheDevicesTypeAndVersion) {
  const struct {
    const char* persona;
    int rows;
    bool cycleTime;
    bool na;
  } cases[] = {{"fst-monitor-237-1.20", 29, false, true},   {"fst-monitor-237-1.30", 29, false, false},
               {"fst-monitor-960-2.01", 29, false, false},  {"fst-monitor-960-2.02", 30, true, false},
               {"fst-monitor-pv4400-1.09", 29, false, false}, {"fst-monitor-pv4400-1.10", 30, true, false},
               {"fst-monitor-960l", 30, true, false},        {"fst-monitor-452", 29, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.persona);
    connectMonitor(c.persona);
    frmFstMonitor* m = open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->registerGrid().Rows(), c.rows + 1);
    EXPECT_EQ(m->Caption(), QStringLiteral("Monitor FST1 - Pump Ctrl"));
    runFor(1100);
    EXPECT_FALSE(registerText(*m, "R1").isEmpty());
    EXPECT_FALSE(registerText(*m, "Size").isEmpty());
    EXPECT_EQ(rowOf(*m, "Cycle Time") > 0, c.cycleTime);
    EXPECT_EQ(rowOf(*m, "N/A") > 0, c.na);
    if (c.na) {
      EXPECT_TRUE(registerText(*m, "N/A").isEmpty());
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    closeMonitor();
  }
}

// The registers move on from poll to poll; CF 255 shows FF in "CF Bny".
TEST_F(FstMonitorTest, EachTickReadsThePointOnceAndShowsItsRegisters) {
  connectMonitor("fst-monitor-960-2.02");
  frmFstMonitor* m = open();
  ASSERT_TRUE(m);
  sim->clearRequests();
  runFor(1100);
  EXPECT_EQ(count(167), 1);
  const QString r1 = registerText(*m, "R1");
  store->setValue(96, 0, 23, QByteArray(1, char(254)));
  runFor(1000);
  EXPECT_NE(registerText(*m, "R1"), r1);
  EXPECT_EQ(registerText(*m, "CF"), QStringLiteral("255"));
  EXPECT_EQ(registerText(*m, "CF Bny"), QStringLiteral("FF"));
  EXPECT_EQ(m->statusPicture(), 147);
}

// Start pointer 600 on the older controllers: the IP column is the code
// address; other types show the offsets; rows without a step stay empty.
TEST_F(FstMonitorTest, TheIpColumnAddsTheCodeStartPointerOnTheOlderControllers) {
  const struct {
    const char* persona;
    qint32 start;
  } cases[] = {{"fst-monitor-452", 600}, {"fst-monitor-960-2.02", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.persona);
    connectMonitor(c.persona);
    // FST 2 begins where FST 1's 600 bytes end.
    fsts->setFst(1, {"V1.00", "First", QByteArray(600, char(0x06))});
    fsts->setFst(2, {"V1.00", "Second", QByteArray::fromHex("0606060606")});
    frmFstMonitor* m = open(2, false, stepsAt({0, 4, 9}));
    ASSERT_TRUE(m);
    ui::Grid& g = m->stepGrid();
    EXPECT_EQ(g.TextMatrix(1, 1), QString::number(c.start));
    EXPECT_EQ(g.TextMatrix(2, 1), QString::number(c.start + 4));
    EXPECT_EQ(g.TextMatrix(3, 1), QString::number(c.start + 9));
    EXPECT_EQ(g.TextMatrix(4, 1), QString());
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("2"));
    EXPECT_TRUE(messages->texts().isEmpty());
    closeMonitor();
  }
  // A refused start-pointer read: one warning, and the offsets as they are.
  connectMonitor("fst-monitor-452");
  device->setHandler(163, [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{4}; });
  frmFstMonitor* m = open(1, false, stepsAt({0, 4, 9}));
  ASSERT_TRUE(m);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read FST CodeStartPointer FAILED.")});
  EXPECT_EQ(m->stepGrid().TextMatrix(2, 1), QStringLiteral("4"));
}

// Trace mode selects the step at the device's instruction pointer, which a
// Next Step moves on; two Next Steps and two edits before a tick are one
// write each, sent by the tick before its read.
TEST_F(FstMonitorTest, EditsAndStepsBeforeATickAreOneWriteEach) {
  connectMonitor("fst-monitor-960-2.02");
  const std::vector<int> offsets{0, 1, 2, 3, 4, 5, 15, 21, 31};
  std::vector<fstmonitor::Step> steps(20);
  for (size_t i = 0; i < offsets.size(); ++i) steps[i].offset = offsets[i];
  frmFstMonitor* m = open(1, false, steps);
  ASSERT_TRUE(m);
  runFor(1100);
  m->Toolbar_ButtonClick(4);  // Trace FST: the running FST stops at its step
  ASSERT_TRUE(m->tracing());
  EXPECT_EQ(runStatusWrites(), QStringList{QStringLiteral("FST 1 parameter 24 = 8")});
  runFor(1000);
  const int before = m->stepGrid().Row();
  EXPECT_EQ(m->stepGrid().TextMatrix(before, 1).toInt(), offsets[static_cast<size_t>(registers->step(1))]);

  const int r1 = rowOf(*m, "R1");
  m->TextBox_Enter(r1, QStringLiteral("12.5"));
  m->TextBox_Enter(r1, QStringLiteral("13"));
  m->TextBox_Enter(rowOf(*m, "CF Bny"), QStringLiteral("7"));   // no parameter of its own
  m->TextBox_Enter(rowOf(*m, "R2"), QStringLiteral("   "));     // blanks only
  m->TextBox_Enter(rowOf(*m, "R3"), registerText(*m, "R3"));    // the value it shows
  m->Toolbar_ButtonClick(6);
  m->F6Released();
  const auto queued = m->pendingWrites();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0], (std::pair<qint16, QString>{2, QStringLiteral("13")}));
  EXPECT_EQ(queued[1], (std::pair<qint16, QString>{24, QStringLiteral("8")}));
  sim->clearRequests();
  fsts->clearWriteLog();
  const int stepBefore = registers->step(1);
  runFor(1000);
  EXPECT_EQ(count(181), 1);
  EXPECT_EQ(runStatusWrites(), QStringList{QStringLiteral("FST 1 parameter 24 = 8")});
  EXPECT_EQ(registers->step(1), stepBefore + 1);
  EXPECT_EQ(registerText(*m, "R1").toDouble(), 13.0);
  EXPECT_EQ(m->stepGrid().Row(), before + 1);
  EXPECT_TRUE(m->pendingWrites().empty());
  // A picture of the monitor in trace mode beside the test program, for a person to look at.
  testui::savePagesSideBySide({testui::checkedGrab(*m)}, QStringLiteral("frmFstMonitor_trace.png"));
}

// No traffic while another window is active or polling is paused; Next Step
// while paused queues nothing; Resume reads again at the next tick.
TEST_F(FstMonitorTest, PausedOrInactiveTheMonitorSendsNothing) {
  connectMonitor("fst-monitor-960-2.02");
  frmFstMonitor* m = open();
  ASSERT_TRUE(m);
  runFor(1100);
  active = nullptr;
  sim->clearRequests();
  runFor(3000);
  EXPECT_EQ(requestOpcodes().size(), 0);
  EXPECT_EQ(m->statusPicture(), 143);
  active = m;
  runFor(1100);
  EXPECT_EQ(count(167), 1);
  m->menuClick(QStringLiteral("mnuMonitor"), 4);  // Trace On
  m->menuClick(QStringLiteral("mnuMonitor"), 2);  // Pause
  EXPECT_FALSE(m->monitoring());
  EXPECT_FALSE(m->button(2)->isEnabled());
  EXPECT_TRUE(m->button(1)->isEnabled());
  EXPECT_FALSE(m->button(6)->isEnabled());
  EXPECT_EQ(m->statusPicture(), 143);
  m->NextStep();
  EXPECT_TRUE(m->pendingWrites().empty());
  sim->clearRequests();
  runFor(3000);
  EXPECT_EQ(requestOpcodes().size(), 0);
  m->Toolbar_ButtonClick(1);  // Resume
  EXPECT_TRUE(m->button(6)->isEnabled());
  EXPECT_EQ(m->statusPicture(), 147);
  runFor(1100);
  EXPECT_EQ(count(167), 1);
}

// The run status at closing: back to what it was when the monitor opened,
// for an FST opened running, stopped and unread.
TEST_F(FstMonitorTest, ClosingRestoresTheRunStatusTheFstHadAtOpening) {
  const struct {
    const char* name;
    int initial;  // -1: the opening read fails
    QStringList traceOn, traceOff, atClose;
  } cases[] = {
      {"running", 1, {"FST 1 parameter 24 = 8"}, {"FST 1 parameter 24 = 1"}, {}},
      {"stopped", 0, {}, {}, {"FST 1 parameter 24 = 0"}},
      {"unread", -1, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connectMonitor("fst-monitor-960-2.02");
    store->setValue(96, 0, 24, QByteArray(1, char(c.initial < 0 ? 1 : c.initial)));
    if (c.initial < 0) store->injectFault({kivsim::PointFaultKind::WrongParameter, 0, 0, 0});
    frmFstMonitor* m = open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->initialRunStatus(), c.initial);
    fsts->clearWriteLog();
    m->Toolbar_ButtonClick(4);
    EXPECT_EQ(runStatusWrites(), c.traceOn);
    fsts->clearWriteLog();
    m->Toolbar_ButtonClick(5);
    EXPECT_EQ(runStatusWrites(), c.traceOff);
    // Meanwhile the FST runs (set from elsewhere).
    store->setValue(96, 0, 24, QByteArray(1, char(1)));
    fsts->clearWriteLog();
    ui::FormRef<frmFstMonitor> ref(m);
    m->menuClick(QStringLiteral("mnuFst"), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(runStatusWrites(), c.atClose);
    messages->clear();
  }
}

// A close while polling closes at once; a close during a tick's exchange
// waits for its end and sends nothing more; a close while paused at once.
TEST_F(FstMonitorTest, ACloseDuringATicksExchangeClosesWhenItHasEnded) {
  connectMonitor("fst-monitor-960-2.02");
  store->setValue(96, 0, 24, QByteArray(1, char(0)));
  frmFstMonitor* m = open();
  ASSERT_TRUE(m);
  runFor(1100);
  sim->setReplyDelay(1500);
  sim->clearRequests();
  ui::FormRef<frmFstMonitor> ref(m);
  bool openDuringRead = false;
  app::singleShot(1300, [&] {
    if (!ref) return;
    ref->menuClick(QStringLiteral("mnuFst"), 1);
    openDuringRead = static_cast<bool>(ref);
  });
  runFor(5000);
  EXPECT_TRUE(openDuringRead);
  EXPECT_FALSE(ref);
  EXPECT_EQ(count(167), 1);
  sim->setReplyDelay(0);
  // Paused, and polling: both close at once.
  for (bool pause : {true, false}) {
    frmFstMonitor* again = open();
    ASSERT_TRUE(again);
    if (pause) again->PauseMonitoring();
    ui::FormRef<frmFstMonitor> r(again);
    again->menuClick(QStringLiteral("mnuFst"), 1);
    EXPECT_FALSE(r) << pause;
  }
}

// A read-only monitor writes nothing and says so; a refused write shows in
// the status line.
TEST_F(FstMonitorTest, ReadOnlyWritesNothingAndAFailedWriteIsShown) {
  connectMonitor("fst-monitor-960-2.02");
  frmFstMonitor* m = open(1, true);
  ASSERT_TRUE(m);
  fsts->clearWriteLog();
  m->Toolbar_ButtonClick(4);
  m->TextBox_Enter(rowOf(*m, "R1"), QStringLiteral("5"));
  EXPECT_TRUE(runStatusWrites().isEmpty());
  EXPECT_TRUE(m->pendingWrites().empty());
  EXPECT_FALSE(m->statusLine().isEmpty());
  closeMonitor();
  EXPECT_TRUE(runStatusWrites().isEmpty());

  m = open();
  ASSERT_TRUE(m);
  runFor(1100);
  device->setConfigurationLocked(true);
  m->TextBox_Enter(rowOf(*m, "R1"), QStringLiteral("5"));
  runFor(1000);
  EXPECT_EQ(m->statusLine(), QStringLiteral("Write of the registers FAILED."));
  m->Toolbar_ButtonClick(4);
  EXPECT_EQ(m->statusLine(), QStringLiteral("Write of the run status FAILED."));
  device->setConfigurationLocked(false);
}

// The editor's Monitor command reads the FST back into its page and opens
// the monitor through the registry, once: a second command brings it forward.
TEST_F(FstMonitorTest, TheEditorsMonitorCommandReadsTheFstBackAndOpensOnce) {
  connectWithTheEditorsWindows("fst-monitor-960-2.02");
  frmFstEditor* e = frmFstEditor::shared();
  e->mParentView = view;
  e->Setup(true);
  ASSERT_TRUE(frmFstEditor::loaded());
  ASSERT_TRUE(e->menuItem(QStringLiteral("mnuMonitor"), 0)->isEnabled());
  ASSERT_TRUE(e->button(17)->isEnabled());
  e->menuItem(QStringLiteral("mnuMonitor"), 0)->trigger();
  frmFstMonitor* m = frmFstMonitor::loaded();
  ASSERT_TRUE(m) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(m->Caption(), QStringLiteral("Monitor FST1 - Pump Ctrl"));
  EXPECT_EQ(m->stepGrid().Rows(), 501);
  EXPECT_EQ(m->stepGrid().TextMatrix(7, 1), QStringLiteral("15"));
  EXPECT_EQ(m->stepGrid().TextMatrix(7, 3), e->model().cell(0, 7, fst::kColCmd));
  EXPECT_EQ(m->stepGrid().TextMatrix(10, 1), QString());
  EXPECT_EQ(e->FstDescription(1), QStringLiteral("Pump control"));
  bool listed = false;
  for (const auto& w : loadedViewWindows())
    if (w->windowName() == QLatin1String("frmFstMonitor")) listed = w->parentView() == view;
  EXPECT_TRUE(listed);
  sim->clearRequests();
  e->FstToolbar_ButtonClick(17);
  EXPECT_EQ(frmFstMonitor::loaded(), m);
  EXPECT_FALSE(requestOpcodes().contains(80));
  closeMonitor();
  e->model().page(0).changed = false;
  if (!e->Unload()) delete e;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// In the main window's area the monitor's close brings back the editor it was
// opened from, not the child listed first (the device directory here); an
// editor closed meanwhile is left closed.
TEST_F(FstMonitorTest, ClosingTheMonitorBringsBackTheEditorItCameFrom) {
  connectWithTheEditorsWindows("fst-monitor-960-2.02");
  const testui::MainAreaWindow main;
  QMdiArea* area = main.area;
  auto* directory = new QWidget;
  directory->setWindowTitle(QStringLiteral("Device Directory"));
  ASSERT_TRUE(ui::showInMainArea(directory, {}));

  for (const bool editorStaysOpen : {true, false}) {
    SCOPED_TRACE(editorStaysOpen ? "editor open" : "editor closed first");
    frmFstEditor* e = frmFstEditor::shared();
    e->mParentView = view;
    e->Setup(true);
    ASSERT_TRUE(frmFstEditor::loaded());
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
    ASSERT_TRUE(e->menuItem(QStringLiteral("mnuMonitor"), 0)->isEnabled());
    e->menuItem(QStringLiteral("mnuMonitor"), 0)->trigger();
    frmFstMonitor* m = frmFstMonitor::loaded();
    ASSERT_TRUE(m) << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(area->activeSubWindow());
    EXPECT_EQ(area->activeSubWindow()->widget(), m);
    if (!editorStaysOpen) {
      e->model().page(0).changed = false;
      ASSERT_TRUE(e->Unload());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m->menuClick(QStringLiteral("mnuFst"), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmFstMonitor::loaded());
    ASSERT_TRUE(area->activeSubWindow());
    if (editorStaysOpen) {
      EXPECT_EQ(area->activeSubWindow()->widget(), frmFstEditor::loaded());
      EXPECT_EQ(gViews().ActiveView(), view);
      e->model().page(0).changed = false;
      ASSERT_TRUE(e->Unload());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
      EXPECT_FALSE(frmFstEditor::loaded());
      EXPECT_EQ(area->activeSubWindow()->widget(), directory);
    }
  }
}

// The view's tree asks its windows to close: during a tick's exchange the
// monitor closes when the exchange has ended and sends nothing after it.
TEST_F(FstMonitorTest, TheViewsClosingDuringATickLeavesNoTickBehind) {
  connectMonitor("fst-monitor-960-2.02");
  store->setValue(96, 0, 24, QByteArray(1, char(0)));
  frmFstMonitor* m = open();
  ASSERT_TRUE(m);
  runFor(1100);
  std::shared_ptr<ViewWindow> window;
  for (const auto& w : loadedViewWindows())
    if (w->windowName() == QLatin1String("frmFstMonitor") && w->loaded()) window = w;
  ASSERT_TRUE(window);
  EXPECT_EQ(window->parentView(), view);
  sim->setReplyDelay(1500);
  ui::FormRef<frmFstMonitor> ref(m);
  bool asked = false;
  app::singleShot(1300, [&] {
    if (!ref) return;
    window->askToClose();
    window->unload();
    asked = true;
  });
  runFor(4000);
  sim->setReplyDelay(0);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(window->loaded());
  sim->clearRequests();
  runFor(3000);
  EXPECT_TRUE(requestOpcodes().isEmpty());
}

// Trace mode on, then the line lost: the close cannot give the FST back its
// run status, says which FST is left halted and keeps it; a later connect to
// the device says so again while the FST is not as it was, and no more once it is.
TEST_F(FstMonitorTest, ALostLineInTraceModeLeavesTheFstHaltedAndSaysSo) {
  connectMonitor("fst-monitor-960-2.02");
  store->setValue(96, 0, 24, QByteArray(1, char(1)));
  frmFstMonitor* m = open();
  ASSERT_TRUE(m);
  const auto action = [&](const char* text) -> QAction* {
    for (QAction* a : m->findChildren<QAction*>())
      if (a->text() == QLatin1String(text)) return a;
    return nullptr;
  };
  fsts->clearWriteLog();
  ASSERT_TRUE(action("Tr&ace On"));
  action("Tr&ace On")->trigger();
  EXPECT_EQ(runStatusWrites(), QStringList{QStringLiteral("FST 1 parameter 24 = 8")});
  const QString key = fst::LeftHaltedDeviceKey(*view);
  sim->dropLineAfter(0);
  messages->clear();
  ui::FormRef<frmFstMonitor> ref(m);
  action("&Close")->trigger();
  testwait::settleUntil([&] { return !ref; }, 20000);
  EXPECT_FALSE(ref);
  const QString said = messages->texts().join(QStringLiteral(" | "));
  EXPECT_TRUE(said.contains(QStringLiteral("FST 1 may be left halted in trace mode"))) << said.toStdString();
  ASSERT_EQ(fst::LeftHaltedOf(key).size(), 1u);
  EXPECT_EQ(fst::LeftHaltedOf(key)[0].runStatus, 1);

  // Another device of the same type, group, address and station name, on
  // another link: the record is not its. It is neither said to it
  // nor dropped because that device's FST 1 runs. (The reminder on the next
  // connect over the same link is tried in the whole program.)
  connectMonitor("fst-monitor-960-2.02");
  EXPECT_NE(fst::LeftHaltedDeviceKey(*view), key);
  store->setValue(96, 0, 24, QByteArray(1, char(1)));
  messages->clear();
  fst::CheckLeftHaltedFsts(view);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(fst::LeftHaltedOf(key).size(), 1u);
  fst::ForgetLeftHalted(key, 1);
}
