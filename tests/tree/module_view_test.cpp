// The module view of a Marlix 237 against simulated devices: the status
// marks the masks set and their tool tips and clicks, a failed status read,
// more module points than marks, the auto scan's ticks with a stop and a
// close asked during one, the module panel's Apply and Update with their
// entry checks, warm start and reconnect, a user who may not change
// modules, and the clicks on the picture's slots and hot spots with the
// menus for adding a module on a configuration file.
#include "tree_fixture.h"

#include <array>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

#include "common/file_view.h"
#include "device/kiv_support_230.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "kiv_sim.h"
#include "link/link_services.h"
#include "shell/menu_states.h"
#include "sim_device.h"
#include "sim_personas_modules.h"
#include "sim_points.h"
#include "transfer/save_configuration.h"
#include "tree/device_picture_pane.h"
#include "tree/module_panel.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "views/config_file_960.h"

namespace treetest {
namespace {

// The main window's menus as the module view sets and shows them.
class RecordingMenus : public MenuStates {
 public:
  void setCommandVisible(const CommandId& id, bool v) override { visible[id.name()] = v; }
  void setCommandEnabled(const CommandId& id, bool e) override { enabled[id.name()] = e; }
  void EnableMenuItems() override { ++menuPasses; }
  void showPopupMenu(const QString& name, const std::vector<PopupItemState>&) override { popups << name; }
  std::map<QString, bool> visible, enabled;
  QStringList popups;
  int menuPasses = 0;
};

QByteArray le32(quint32 v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

quint32 fromLe(const QByteArray& b) {
  quint32 v = 0;
  for (int i = 0; i < 4 && i < b.size(); ++i) v |= quint32(quint8(b[i])) << (8 * i);
  return v;
}

class ModuleView : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    menus = std::make_shared<RecordingMenus>();
    services->registry.setMenuStates(menus);
    // The user may change modules unless a test says otherwise.
    app::session().setScreenAccess(1, 65, 0);
  }
  void TearDown() override {
    fileTree.reset();
    TreeTest::TearDown();
  }

  void open(const char* persona) {
    connect(persona);
    ASSERT_FALSE(HasFatalFailure());
    tree->BuildTree();
    pane = tree->modulePane();
    ASSERT_TRUE(pane);
    panel = pane->modulePanel();
    sim->clearRequests();
    messages->clear();
  }

  // The device saved to a ".960" file by the program's save and opened as the program opens it, with its tree.
  void openSavedFile(const QString& name) {
    const QString path = QDir(dir.path()).filePath(name);
    ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), 0)
        << messages->texts().join(QLatin1Char('|')).toStdString();
    cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
    ASSERT_EQ(opened.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    fileView = opened.view;
    fileTree = std::make_shared<frmConfigTree>(area.get());
    fileView->ConfigTree(fileTree);
    fileTree->mView(fileView);
    fileTree->Caption(name);
    fileTree->BuildTree();
    ASSERT_TRUE(fileTree->modulePane());
  }

  // The rows (point from 1, parameter) of every parameter read the device was asked for.
  QStringList readRows() const {
    QStringList rows;
    for (const QByteArray& r : requestsOf(180))
      for (int k = 1; k + 2 < r.size(); k += 3)
        if (quint8(r[k]) == 20) rows << QStringLiteral("%1.%2").arg(quint8(r[k + 1]) + 1).arg(quint8(r[k + 2]));
    return rows;
  }
  QString tipOfAlarm(int i) {
    tree->lbAlarms_MouseMove(i, 1, 1);
    return pane->picToolTip()->isVisibleTo(pane) ? pane->picToolTip()->text() : QString();
  }
  QString tipOfIntegrity(int i) {
    tree->lbIntegrity_MouseMove(i, 1, 1);
    return pane->picToolTip()->isVisibleTo(pane) ? pane->picToolTip()->text() : QString();
  }
  std::vector<int> shownAlarms() const {
    std::vector<int> shown;
    for (int i = 0; i < DevicePicturePane::kStatusLabels; ++i)
      if (pane->lbAlarms(i)->isVisibleTo(pane)) shown.push_back(i);
    return shown;
  }
  std::vector<int> shownIntegrity() const {
    std::vector<int> shown;
    for (int i = 0; i < DevicePicturePane::kStatusLabels; ++i)
      if (pane->lbIntegrity(i)->isVisibleTo(pane)) shown.push_back(i);
    return shown;
  }
  // A parameter read of module point 1's masks that the device refuses.
  void refuseMaskReads() {
    sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (opcode != 180 || data.size() < 4 || quint8(data[1]) != 20 || quint8(data[2]) != 0 || quint8(data[3]) != 7)
        return std::nullopt;
      kivsim::Fault f;
      f.kind = kivsim::FaultKind::ErrorReply;
      f.errorCode = 3;
      return f;
    });
  }
  void activate() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tree->window())) area->setActiveSubWindow(sub);
  }

  std::shared_ptr<RecordingMenus> menus;
  DevicePicturePane* pane = nullptr;
  ModulePanel* panel = nullptr;
  std::shared_ptr<clsView> fileView;
  std::shared_ptr<frmConfigTree> fileTree;
};

// --- marks ---------------------------------------------------------------------------------

TEST_F(ModuleView, TheMasksSetTheMarksAndTheDetailsTheirToolTips) {
  open("237-status");
  // The CPU's own mark for its system input, the meter mark for its meter, the
  // AI/DI module and the application module; the faults of the display, a
  // comm module, the application module and the AO/DO module.
  EXPECT_EQ(shownAlarms(), (std::vector<int>{0, 7, 9, 13}));
  EXPECT_EQ(shownIntegrity(), (std::vector<int>{2, 5, 9, 11}));
  const ModuleSlotTable& m = view->ModuleSlots();
  EXPECT_EQ(m[0].AlarmMask, 0x281);
  EXPECT_EQ(m[5].IntegrityBits, -1);
  EXPECT_EQ(m[9].AppErrorText.trimmed(), QStringLiteral("Tank High"));
  EXPECT_EQ(m[1].AlarmBits, 0);

  EXPECT_EQ(tipOfAlarm(0), QStringLiteral("SYS AI-1 Alarm"));
  EXPECT_EQ(tipOfAlarm(13), QStringLiteral("Meter-1 Alarm"));
  EXPECT_EQ(tipOfAlarm(7), QStringLiteral("DI-1\r\nDI-3").replace(QStringLiteral("\r\n"), QStringLiteral(" Alarm\r\n")) +
                               QStringLiteral(" Alarm"));
  EXPECT_EQ(tipOfIntegrity(2), QStringLiteral("Controller Failure"));
  EXPECT_TRUE(tipOfIntegrity(5).startsWith(QStringLiteral("Comm Failure\r\nInvalid Module for Slot")));
  EXPECT_EQ(tipOfIntegrity(9).remove(QLatin1Char(' ')),
            QStringLiteral("CommFailure\r\nTankHigh\r\nModuleRevisionMismatch"));
  EXPECT_EQ(tipOfIntegrity(11), QStringLiteral("AO-1 Readback Failure\r\nAO-2 Readback Failure"));

  // A refresh reads the panel's module whole, the masks (from that read when it is
  // the CPU), then the other flagged modules in one list, in ascending order,
  // the application module's text with them; the CPU's alarmed system input
  // has the names of its alarm bits read in one more.
  struct Case {
    qint16 record;
    QStringList rows;
  };
  const Case cases[] = {
      {0, {"8.9", "10.9", "3.10", "6.10", "10.10", "12.10", "10.25"}},
      {7, {"1.7", "1.8", "1.9", "1.9", "10.9", "3.10", "6.10", "10.10", "12.10", "10.25"}},
      {9, {"1.7", "1.8", "1.9", "1.9", "8.9", "3.10", "6.10", "12.10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    tree->ShowTheForm(c.record, 1, -1);
    sim->clearRequests();
    tree->RefreshModulePanel();
    EXPECT_EQ(readRows(), c.rows);
    EXPECT_EQ(requestsOf(180).size(), 2u);
    EXPECT_EQ(m[5].IntegrityBits, -1);
    EXPECT_EQ(m[9].AppErrorText.trimmed(), QStringLiteral("Tank High"));
    EXPECT_EQ(tipOfAlarm(7), QStringLiteral("DI-1 Alarm\r\nDI-3 Alarm"));
    EXPECT_EQ(tipOfIntegrity(9).remove(QLatin1Char(' ')),
              QStringLiteral("CommFailure\r\nTankHigh\r\nModuleRevisionMismatch"));
  }
}

// The form engine reads the panel's module point: an opening as often as an
// Update (the refresh derives the rest from that read, never reading it
// again), in frames of the module's own point; an Update with nothing edited
// writes nothing.
TEST_F(ModuleView, AnOpeningAndAnUpdateReadTheModulesPointOnce) {
  open("237-status");
  auto pointReads = [this](int record) {
    int n = 0;
    for (const QByteArray& r : requestsOf(167)) {
      EXPECT_GT(r.size(), 7);
      if (r.size() > 7 && quint8(r[6]) == 20) {
        EXPECT_EQ(quint8(r[7]), record);
        ++n;
      }
    }
    return n;
  };
  for (int record : {0, 6, 7, 9}) {
    SCOPED_TRACE(record);
    sim->clearRequests();
    tree->ShowTheForm(static_cast<qint16>(record), 1, -1);
    const int opening = pointReads(record);
    EXPECT_GE(opening, 1);
    sim->clearRequests();
    tree->cmdButton_Click(3);
    EXPECT_EQ(pointReads(record), opening);
    EXPECT_TRUE(requestsOf(181).isEmpty());
    // The panel holds the view only while the engine works: the view, which owns the window, is never kept alive by it.
    EXPECT_FALSE(panel->mParentView);
  }
}

TEST_F(ModuleView, AMarkClickOpensTheModuleViewOnItsModuleAndTab) {
  open("237-status");
  struct Case {
    bool alarm;
    int label;
    const char* dispatched;
  };
  const Case cases[] = {
      {true, 13, "screen 65 point 0 tab 7"},
      {false, 3, "screen 65 point 2 tab 5"},
      {false, 9, "screen 65 point 9 tab -1"},
      {true, 7, "screen 65 point 7 tab 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dispatched.clear();
    if (c.alarm)
      tree->lbAlarms_Click(c.label);
    else
      tree->lbIntegrity_Click(c.label);
    ASSERT_EQ(dispatched.size(), 1);
    EXPECT_TRUE(dispatched[0].startsWith(QString::fromLatin1(c.dispatched))) << dispatched[0].toStdString();
  }
  // The dispatch's module view is this window's: module 7 on its I/O Points tab.
  WindowOpenRequest request;
  request.view = view;
  request.member = QStringLiteral("ShowTheForm");
  request.pointNumber = 7;
  request.tab = 4;
  openTreeWindow(request);
  EXPECT_EQ(tree->mPanelModule, 8);
  EXPECT_EQ(panel->currentTab(), 4);
  EXPECT_EQ(tree->mModuleInfo.value(0), QStringLiteral("29"));
}

TEST_F(ModuleView, AFailedStatusReadClearsTheMarksAndIsSaidOnce) {
  open("237-status");
  ASSERT_FALSE(shownAlarms().empty());
  // On a module other than the CPU the masks take a read of their own.
  tree->ShowTheForm(7, 1, -1);
  refuseMaskReads();
  const int before = statusTexts().filter(QStringLiteral("status could not be read")).size();
  tree->RefreshModulePanel();
  tree->RefreshModulePanel();
  EXPECT_TRUE(shownAlarms().empty());
  EXPECT_TRUE(shownIntegrity().empty());
  EXPECT_EQ(statusTexts().filter(QStringLiteral("status could not be read")).size(), before + 1);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  // Once the device answers again the marks come back, and a later failure is said again.
  sim->setFaultChooser({});
  tree->RefreshModulePanel();
  EXPECT_EQ(shownAlarms(), (std::vector<int>{0, 7, 9, 13}));
  refuseMaskReads();
  tree->RefreshModulePanel();
  EXPECT_EQ(statusTexts().filter(QStringLiteral("status could not be read")).size(), before + 2);
}

// The flagged modules' bits come in one list: when the device refuses it, the
// marks it would explain hide (the meter mark follows the masks' own read), and
// each kind's failure is said once.
TEST_F(ModuleView, AFailedDetailsReadHidesTheMarksItCannotExplain) {
  open("237-status");
  tree->ShowTheForm(7, 1, -1);
  ASSERT_EQ(shownIntegrity(), (std::vector<int>{2, 5, 9, 11}));
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 4 || quint8(data[1]) != 20 || quint8(data[3]) != 9) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  auto said = [this](const char* text) { return statusTexts().filter(QString::fromLatin1(text)).size(); };
  const qsizetype alarms = said("alarm details could not be read");
  const qsizetype integrity = said("integrity details could not be read");
  tree->RefreshModulePanel();
  tree->RefreshModulePanel();
  EXPECT_EQ(shownAlarms(), (std::vector<int>{13}));
  EXPECT_TRUE(shownIntegrity().empty());
  EXPECT_EQ(view->ModuleSlots()[5].IntegrityBits, 0);
  EXPECT_EQ(said("alarm details could not be read"), alarms + 1);
  EXPECT_EQ(said("integrity details could not be read"), integrity + 1);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  sim->setFaultChooser({});
  tree->RefreshModulePanel();
  EXPECT_EQ(shownIntegrity(), (std::vector<int>{2, 5, 9, 11}));
  EXPECT_EQ(view->ModuleSlots()[5].IntegrityBits, -1);
}

TEST_F(ModuleView, MoreModulePointsThanMarksNeverOverlapAndRaiseNothing) {
  open("237-many-points");
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  std::vector<int> all(13);
  for (int i = 0; i < 13; ++i) all[static_cast<size_t>(i)] = i;
  std::vector<int> withMeter = all;
  withMeter.push_back(13);
  EXPECT_EQ(shownAlarms(), withMeter);
  EXPECT_EQ(shownIntegrity(), all);
  // The meter mark lies under the CPU's, on no other mark.
  const QRect meter = pane->lbAlarms(13)->geometry();
  EXPECT_EQ(meter.left(), pane->lbAlarms(0)->geometry().left());
  EXPECT_EQ(meter.top(), pane->lbAlarms(0)->geometry().bottom() + 1);
  for (int i = 1; i < 13; ++i) EXPECT_FALSE(meter.intersects(pane->lbAlarms(i)->geometry())) << i;
  tree->RefreshModulePanel();
  EXPECT_TRUE(messages->texts().isEmpty());
}

// --- auto scan -----------------------------------------------------------------------------

TEST_F(ModuleView, TheAutoScanUpdatesOnlyWhileATreeWindowIsActive) {
  open("237-status");
  tree->Show();
  activate();
  tree->cmdButton_Click(12);
  EXPECT_EQ(tree->mScanState, 1);
  EXPECT_EQ(panel->cmdButton(12)->text(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(panel->cmdButton(3)->isEnabled());
  EXPECT_EQ(tree->Timer1().interval(), static_cast<qint64>(gAutoUpdateInterval()));
  sim->clearRequests();
  tree->Timer1_Timer();
  // A tick reads the module's point and the status of the modules the masks flag.
  EXPECT_FALSE(requestsOf(167).isEmpty());
  EXPECT_FALSE(requestsOf(180).isEmpty());
  // Clicks on the picture do nothing while the scan runs.
  dispatched.clear();
  tree->picModule_Click(7);
  tree->imgHotSpot_Click(5);
  EXPECT_TRUE(dispatched.isEmpty());
  // Behind another window a tick asks nothing.
  QWidget other;
  QMdiSubWindow* sub = area->addSubWindow(&other);
  sub->show();
  area->setActiveSubWindow(sub);
  sim->clearRequests();
  tree->Timer1_Timer();
  EXPECT_TRUE(requestsOf(180).isEmpty());
  EXPECT_TRUE(requestsOf(167).isEmpty());
  EXPECT_EQ(tree->mScanState, 1);
  area->removeSubWindow(&other);
  activate();
  // The tab shown when the scan started comes back too when another is shown at its stop.
  EXPECT_FALSE(panel->tabFrame(0)->isEnabled());
  panel->setCurrentTab(7);
  tree->cmdButton_Click(12);
  EXPECT_TRUE(panel->tabFrame(0)->isEnabled());
  EXPECT_TRUE(panel->tabFrame(7)->isEnabled());
  EXPECT_EQ(tree->mScanState, 0);
  EXPECT_EQ(panel->cmdButton(12)->text(), QStringLiteral("Aut&o Scan"));
  EXPECT_TRUE(panel->cmdButton(3)->isEnabled());
}

TEST_F(ModuleView, AStopOrACloseAskedDuringATickTakesEffectAfterIt) {
  open("237-status");
  tree->Show();
  activate();
  tree->cmdButton_Click(12);
  ASSERT_EQ(tree->mScanState, 1);
  // The stop pressed while the tick's refresh waits for the device.
  bool pressed = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 180 && !pressed) {
      pressed = true;
      tree->cmdButton_Click(12);
    }
    return std::nullopt;
  });
  tree->Timer1_Timer();
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(tree->mStopScanRequested);
  EXPECT_EQ(tree->mScanState, 1);
  sim->clearRequests();
  tree->Timer1_Timer();
  EXPECT_EQ(tree->mScanState, 0);
  EXPECT_TRUE(requestsOf(180).isEmpty());

  // A close asked during a tick waits for the tick's end.
  sim->setFaultChooser({});
  tree->cmdButton_Click(12);
  bool asked = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 180 && !asked) {
      asked = true;
      tree->Unload();
      EXPECT_TRUE(tree->loaded());
    }
    return std::nullopt;
  });
  std::weak_ptr<frmConfigTree> window = tree;
  tree->Timer1_Timer();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(tree->loaded());
}

// --- the panel -----------------------------------------------------------------------------

TEST_F(ModuleView, TheInactivityTimeIsCheckedAndWrittenByApply) {
  open("237-status");
  tree->ShowTheForm(2, 1, -1);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("20"));
  ASSERT_TRUE(panel->tabShown(6));
  EXPECT_EQ(panel->TextBox(43)->text(), QStringLiteral("5"));
  struct Case {
    const char* typed;
    bool accepted;
  };
  for (const Case& c : {Case{"9", false}, Case{"256", false}, Case{"10", true}, Case{"255", true}, Case{"x", false}}) {
    SCOPED_TRACE(c.typed);
    messages->clear();
    panel->TextBox(43)->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(tree->TextBox_Validate(43), c.accepted);
    EXPECT_EQ(messages->texts(),
              c.accepted ? QStringList() : QStringList{QStringLiteral("Value must be between 10 and 255")});
  }
  panel->TextBox(43)->setText(QStringLiteral("12"));
  EXPECT_TRUE(tree->mDataChanged);
  EXPECT_TRUE(panel->cmdButton(2)->isEnabled());
  messages->clear();
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 3, 13)), 12u);
  // The LCD's rate code is written back normalised, which warm starts the device.
  EXPECT_EQ(fromLe(store->value(20, 2, 12)), 19200u);
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_FALSE(tree->mDataChanged);
  EXPECT_FALSE(panel->cmdButton(2)->isEnabled());
}

TEST_F(ModuleView, UpdateRewritesTheLcdRateOnlyWhereItNeedsIt) {
  open("237-status");
  tree->ShowTheForm(2, 1, -1);
  sim->clearRequests();
  tree->cmdButton_Click(3);
  EXPECT_EQ(fromLe(store->value(20, 2, 12)), 19200u);
  EXPECT_EQ(requestsOf(181).size(), 1);
  // Update warm starts nothing, and a rate already normal is not written again.
  EXPECT_EQ(device->restartCount(), 0);
  sim->clearRequests();
  tree->cmdButton_Click(3);
  EXPECT_TRUE(requestsOf(181).isEmpty());
}

TEST_F(ModuleView, TheRadioModulesNetworkIdTakesItsChannel) {
  open("237-status");
  tree->ShowTheForm(6, 1, 11);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
  EXPECT_EQ(panel->currentTab(), 11);
  EXPECT_EQ(panel->TextBox(55)->text(), QStringLiteral("7"));
  EXPECT_EQ(panel->Combo1()->currentIndex(), 3);
  EXPECT_EQ(panel->TextBox(56)->text(), QStringLiteral("775"));
  EXPECT_EQ(panel->TextBox(66)->text(), QStringLiteral("100"));
  // Not an access point: the link quality shows, the network size does not.
  EXPECT_FALSE(panel->Frame1()->isVisibleTo(panel));
  EXPECT_TRUE(panel->OptionButton(102)->isChecked());
  panel->Combo1()->setCurrentIndex(4);
  tree->Combo1_Click();
  EXPECT_EQ(panel->TextBox(56)->text(), QStringLiteral("1031"));
  // Ticked as a person ticks it: the form's check box, whose value the save writes, and its click.
  panel->CheckBox(0)->click();
  EXPECT_TRUE(panel->Frame1()->isVisibleTo(panel));
  EXPECT_FALSE(panel->Label(53)->isVisibleTo(panel));
  // Choosing 12 devices with no commissioned device listed is accepted.
  panel->OptionButton(101)->click();
  EXPECT_TRUE(panel->OptionButton(101)->isChecked());
  EXPECT_FALSE(panel->OptionButton(102)->isChecked());
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 6, 11)), 1031u);
  EXPECT_EQ(fromLe(store->value(20, 6, 12)) & 1u, 1u);
  EXPECT_EQ(fromLe(store->value(20, 6, 13)) & 1u, 0u);
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ModuleView, AWarmStartTheDeviceNeverAnswersSkipsTheReconnect) {
  open("237-status");
  tree->ShowTheForm(6, 1, 11);
  device->setRestartSilence(100000);
  panel->TextBox(57)->setText(QStringLiteral("10"));
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 6, 14)), 10u);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Warm Start request FAILED.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(messages->texts().contains(QStringLiteral("Reconnect to device FAILED.")));
  EXPECT_EQ(menus->menuPasses, 0);
  EXPECT_FALSE(tree->mUpdating);
  EXPECT_FALSE(tree->mModuleBusy);
}

// Uninstall on a device that fails one step of the warm start and reconnect:
// each fault ends with its own message, none with the uninstall completed.
TEST_F(ModuleView, AnUninstallEndsWithTheMessageOfTheStepThatFailed) {
  struct Case {
    const char* fault;
    const char* message;
    int silence;            // requests the restarting device leaves unanswered
    std::uint8_t refused;   // the opcode the device refuses (0: none)
    std::uint8_t pointType; // of a refused write's first row
    bool reconnects;
  };
  const Case cases[] = {
      {"silent past ten seconds", "Warm Start request FAILED.", 100000, 0, 0, false},
      {"restart write refused", "Warm Start request FAILED.", 0, 181, 13, false},
      {"reconnect fails", "Reconnect to device FAILED.", 0, 6, 0, true},
      {"slow restart", "Uninstall module COMPLETED.", 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    open("237-status");
    ASSERT_FALSE(HasFatalFailure());
    tree->ShowTheForm(7, 1, -1);
    ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("29"));
    device->setRestartSilence(c.silence);
    if (c.refused != 0) {
      const std::uint8_t opcode = c.refused, pointType = c.pointType;
      sim->setFaultChooser([opcode, pointType](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
        if (op != opcode || (pointType != 0 && (data.size() < 2 || quint8(data[1]) != pointType))) return std::nullopt;
        kivsim::Fault f;
        f.kind = kivsim::FaultKind::ErrorReply;
        f.errorCode = 3;
        return f;
      });
    }
    sim->clearRequests();
    messages->queueAnswer(ui::Answer::Yes);
    tree->cmdButton_Click(1);
    sim->setFaultChooser(nullptr);
    // The module went first, then the restart.
    const QList<QByteArray> writes = requestsOf(181);
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(quint8(writes[0][7]), 20);
    EXPECT_EQ(quint8(writes[1][7]), 13);
    EXPECT_EQ(messages->texts().last(), QString::fromLatin1(c.message))
        << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(requestsOf(6).isEmpty(), !c.reconnects);
    EXPECT_TRUE(panel->lbStatus()->text().isEmpty());
    EXPECT_FALSE(tree->mModuleBusy);
    tree.reset();
    endSession();
  }
}

TEST_F(ModuleView, TheWirelessHartNetworkIdAndJoinKey) {
  open("237-wihart");
  tree->ShowTheForm(5, 1, 9);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("36"));
  EXPECT_EQ(panel->TextBox(48)->text(), QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(panel->TextBox(48)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(panel->TextBox(44)->text(), QStringLiteral("12345678"));
  // Above 36863 the box takes the value, Apply refuses it and shows the device's again.
  panel->TextBox(49)->setText(QStringLiteral("36864"));
  EXPECT_TRUE(tree->TextBox_Validate(49));
  sim->clearRequests();
  tree->cmdButton_Click(2);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network ID value must be between 0-36863.")});
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_EQ(panel->TextBox(49)->text(), QStringLiteral("100"));
  EXPECT_FALSE(tree->mUpdating);
  // 36863 applies, with the join key's words as signed values.
  messages->clear();
  panel->TextBox(49)->setText(QStringLiteral("36863"));
  panel->TextBox(47)->setText(QStringLiteral("00000002"));
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 5, 11)), 36863u) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(fromLe(store->value(20, 5, 12)), 0xFFFFFFFFu);
  EXPECT_EQ(fromLe(store->value(20, 5, 13)), 2u);
  EXPECT_EQ(device->restartCount(), 1);
  // An empty join-key box ends Apply before anything is written, with a clear message.
  messages->clear();
  sim->clearRequests();
  panel->TextBox(45)->setText(QString());
  tree->cmdButton_Click(2);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(messages->texts()[0],
            QStringLiteral("Word 4 of the join key is empty: type 1 to 8 hexadecimal digits (0-9, A-F)."));
  EXPECT_FALSE(tree->mUpdating);
  EXPECT_FALSE(tree->mModuleBusy);
  // The keys never show in what the program reports.
  for (const QString& text : messages->texts() + statusTexts()) EXPECT_FALSE(text.contains(QStringLiteral("FFFFFFFF")));
}

TEST_F(ModuleView, AUserWhoMayNotChangeModulesIsRefusedEveryWrite) {
  app::session().setScreenAccess(1, 65, 6);
  open("237-status");
  ASSERT_TRUE(pane->readOnly());
  tree->ShowTheForm(2, 1, -1);
  panel->TextBox(43)->setText(QStringLiteral("20"));
  for (int button : {2, 3, 1, 25}) {
    SCOPED_TRACE(button);
    messages->clear();
    sim->clearRequests();
    tree->cmdButton_Click(button);
    EXPECT_TRUE(requestsOf(181).isEmpty());
    if (button != 3) {
      EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    }
  }
  tree->ShowTheForm(1, 1, -1);
  tree->cmdUninstallSensor_Click(0);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_EQ(device->restartCount(), 0);
}

// A user who may not change modules finds the panel's entries locked after
// each refresh; opened again with write access, they take entries again.
TEST_F(ModuleView, AReadOnlyUserFindsThePanelsEntriesLocked) {
  app::session().setScreenAccess(1, 65, 6);
  open("237-status");
  tree->ShowTheForm(6, 1, -1);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
  EXPECT_TRUE(panel->TextBox(6)->isReadOnly());
  EXPECT_TRUE(panel->TextBox(55)->isReadOnly());
  EXPECT_FALSE(panel->Combo1()->isEnabled());
  EXPECT_FALSE(panel->CheckBox(0)->isEnabled());
  EXPECT_FALSE(panel->OptionButton(101)->isEnabled());
  tree->cmdButton_Click(3);
  EXPECT_TRUE(panel->TextBox(6)->isReadOnly());
  // Opened through the module view's screen by a user who may write.
  WindowOpenRequest request;
  request.view = view;
  request.member = QStringLiteral("ShowTheForm");
  request.pointNumber = 6;
  request.readOnly = false;
  ASSERT_TRUE(openTreeWindow(request));
  EXPECT_FALSE(panel->TextBox(6)->isReadOnly());
  EXPECT_FALSE(panel->TextBox(55)->isReadOnly());
  EXPECT_TRUE(panel->Combo1()->isEnabled());
  EXPECT_TRUE(panel->CheckBox(0)->isEnabled());
  // The boxes that only show a value stay locked.
  EXPECT_TRUE(panel->TextBox(62)->isReadOnly());
  EXPECT_TRUE(panel->TextBox(68)->isReadOnly());
}

// A click on a slot opens the panel with the write access the user has now,
// as the screen dispatch does: taken away, the entries lock and Apply writes nothing.
TEST_F(ModuleView, ASlotClickTakesTheUsersWriteAccessAnew) {
  open("237-status");
  ASSERT_FALSE(pane->readOnly());
  app::session().setScreenAccess(1, 65, 6);
  tree->picModule_Click(7);
  EXPECT_TRUE(pane->readOnly());
  EXPECT_TRUE(panel->TextBox(6)->isReadOnly());
  panel->TextBox(6)->setText(QStringLiteral("Renamed"));
  sim->clearRequests();
  messages->clear();
  tree->cmdButton_Click(2);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  app::session().setScreenAccess(1, 65, 0);
  tree->picModule_Click(7);
  EXPECT_FALSE(pane->readOnly());
  EXPECT_FALSE(panel->TextBox(6)->isReadOnly());
}

TEST_F(ModuleView, ModuleAndSensorUninstallAskFirst) {
  open("237-status");
  tree->ShowTheForm(7, 1, -1);
  messages->queueAnswer(ui::Answer::No);
  tree->cmdButton_Click(1);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("will be set to 'Not Installed'")));
  messages->queueAnswer(ui::Answer::Yes);
  tree->cmdButton_Click(1);
  EXPECT_EQ(store->value(20, 7, 0), QByteArray(1, '\0'));
  // Then the device is warm started and the link made again.
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Uninstall module COMPLETED.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(panel->TextBox(0)->text(), QStringLiteral("Not Installed"));
  // The sensor's uninstall clears its bit after the question, then warm starts.
  ASSERT_TRUE(store->setValue(20, 1, 11, le32(0x3)));
  tree->ShowTheForm(1, 1, -1);
  ASSERT_TRUE(panel->cmdUninstallSensor(0)->isEnabled());
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  tree->cmdUninstallSensor_Click(0);
  EXPECT_EQ(fromLe(store->value(20, 1, 11)), 3u);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  tree->cmdUninstallSensor_Click(0);
  EXPECT_EQ(fromLe(store->value(20, 1, 11)), 2u);
  EXPECT_EQ(device->restartCount(), 2);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Uninstall Sensor COMPLETED.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ModuleView, LinksOpenTheirScreens) {
  open("237-status");
  tree->ShowTheForm(7, 1, -1);
  struct Case {
    int button;
    const char* screen;
  };
  // The I/O rows open their points' forms; Commission and Configure the network windows.
  tree->mRowPointType[0] = 3;
  tree->mRowPointNumber[0] = 4;
  for (const Case& c : {Case{4, "screen 1 point 4 tab 0"}, Case{14, "screen 77 point 1 tab 2"},
                        Case{15, "screen 78 point 1 tab 0"}, Case{21, "screen 13 point 1 tab 0"}}) {
    SCOPED_TRACE(c.button);
    dispatched.clear();
    tree->cmdButton_Click(c.button);
    ASSERT_FALSE(dispatched.isEmpty());
    EXPECT_TRUE(dispatched[0].startsWith(QString::fromLatin1(c.screen))) << dispatched[0].toStdString();
  }
}

// --- slots and hot spots -------------------------------------------------------------------

TEST_F(ModuleView, SmallSeriesHotSpotsAndSlotsOpenTheModuleView) {
  open("237-status");
  tree->imgHotSpot_Click(3);
  EXPECT_EQ(tree->mPanelModule, 3);
  EXPECT_EQ(tree->TreeView1().SelectedItem().Key(), QStringLiteral("M_INFO3"));
  dispatched.clear();
  tree->imgHotSpot_Click(5);
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 4 point 1 tab 0 tag ")});
  // A slot configured empty where the device reports a module: the panel, the selection stays.
  tree->picModule_Click(10);
  EXPECT_EQ(tree->mPanelModule, 11);
  EXPECT_EQ(tree->TreeView1().SelectedItem().Key(), QStringLiteral("M_INFO3"));
  tree->picModule_Click(8);
  EXPECT_EQ(tree->mPanelModule, 9);
  EXPECT_EQ(tree->TreeView1().SelectedItem().Key(), QStringLiteral("M_INFO9"));
  // Hover: the highlight around the slot and its tool tip.
  tree->picModule_MouseMove(8, 0, 2, 2);
  EXPECT_TRUE(pane->shHighlight()->isVisibleTo(pane));
  EXPECT_EQ(pane->shHighlight()->geometry(), pane->picModule(8)->geometry().adjusted(-2, -2, 2, 2));
  EXPECT_EQ(pane->picToolTip()->text(), pane->picModule(8)->Tag);
  tree->picModule_MouseMove(9, 0, 2, 2);
  EXPECT_EQ(pane->picToolTip()->text(), QStringLiteral("Tank Gauging"));
  // On an online view a right click on a slot offers no menu.
  tree->picModule_MouseDown(10, 2);
  tree->picModule_MouseUp(10, 2);
  EXPECT_TRUE(menus->popups.isEmpty());
}

TEST_F(ModuleView, AFileViewOffersTheAddMenuOnAnEmptySlotWithinItsLimits) {
  open("237-slot5-empty");
  openSavedFile(QStringLiteral("small.960"));
  dispatched.clear();
  // A right click on empty slot 5 while slot 11 holds an AO/DO module: no I/O module may go there.
  fileTree->picModule_MouseDown(5, 2);
  fileTree->picModule_MouseUp(5, 2);
  EXPECT_EQ(menus->popups, QStringList{QStringLiteral("mnuOfflinePopup")});
  EXPECT_TRUE(dispatched.isEmpty());
  for (int item = 1; item <= 4; ++item) EXPECT_TRUE(menus->enabled[QStringLiteral("mnuOfflinePopup.%1").arg(item)]) << item;
  for (int item = 6; item <= 10; ++item)
    EXPECT_FALSE(menus->enabled[QStringLiteral("mnuOfflinePopup.%1").arg(item)]) << item;
  EXPECT_TRUE(menus->enabled[QStringLiteral("mnuOfflinePopup.12")]);
  EXPECT_TRUE(menus->enabled[QStringLiteral("mnuOfflinePopup.13")]);
  EXPECT_EQ(fileTree->SlotLogicalClicked(), 5);
  // The right button's state ends with its release: a later left click shows no menu.
  menus->popups.clear();
  fileTree->picModule_MouseDown(5, 1);
  fileTree->picModule_Click(5);
  EXPECT_TRUE(menus->popups.isEmpty());
}

TEST_F(ModuleView, FlagshipHotSpotsSlotsAndTheirMenus) {
  open("960-s1-modules");
  dispatched.clear();
  tree->imgHotSpot_Click(1);
  tree->imgHotSpot_Click(4);
  EXPECT_EQ(dispatched, (QStringList{QStringLiteral("screen 4 point 1 tab 0 tag "),
                                     QStringLiteral("screen 4 point 3 tab 0 tag ")}));
  // A right release over hot spot 3 offers "Internet Properties"; a later left click opens comm port 2.
  dispatched.clear();
  tree->imgHotSpot_MouseUp(3, 2, 1, 1);
  EXPECT_EQ(menus->popups, QStringList{QStringLiteral("mnuPopupMenuEthProp")});
  EXPECT_TRUE(tree->mHotSpotPopupShown);
  tree->imgHotSpot_MouseUp(3, 1, 1, 1);
  tree->imgHotSpot_Click(3);
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 4 point 2 tab 0 tag ")});
  // A comm module in slot 3 opens its comm port; its tool tip names the port.
  dispatched.clear();
  tree->picModule_Click(3);
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 4 point 6 tab 0 tag ")});
  tree->picModule_MouseMove(3, 0, 1, 1);
  EXPECT_EQ(pane->picToolTip()->text(), QStringLiteral("Module 3 - Comm 5 - ") + pane->picModule(3)->Tag);
  // An I/O module opens the point of its first channel.
  dispatched.clear();
  tree->picModule_Click(4);
  ASSERT_EQ(dispatched.size(), 1);
  EXPECT_TRUE(dispatched[0].startsWith(QStringLiteral("screen 7 point 1 "))) << dispatched[0].toStdString();

  // On its file a right click on an empty slot offers the flagship menu, within the racks in use.
  openSavedFile(QStringLiteral("flagship.960"));
  menus->popups.clear();
  dispatched.clear();
  fileTree->picModule_MouseDown(12, 2);
  fileTree->picModule_MouseUp(12, 2);
  EXPECT_EQ(menus->popups, QStringList{QStringLiteral("mnuOfflinePopup960")});
  EXPECT_TRUE(dispatched.isEmpty());
  for (int item : {1, 2, 3, 4, 17}) EXPECT_FALSE(menus->enabled[QStringLiteral("mnuOfflinePopup960.%1").arg(item)]) << item;
  EXPECT_FALSE(menus->visible[QStringLiteral("mnuOfflinePopup960.12")]);
  EXPECT_FALSE(menus->visible[QStringLiteral("mnuOfflinePopup960.21")]);
}

// --- the picture of a saved file -----------------------------------------------------------

// --- the panel by module type ----------------------------------------------------------------

// Each module type's tabs, channel rows and Uninstall on the device and on
// its saved ".960" file, whose panel the form engine loads from the file's
// rows: the same module names and bound values, and no Uninstall on a file.
TEST_F(ModuleView, ThePanelShowsEachModuleTypesTabsRowsAndButtons) {
  open("237-status");
  struct Case {
    int slotIndex;
    const char* installed;
    std::vector<int> tabs;
    std::vector<QString> channels;  // captions of the rows shown
    bool uninstall;
  };
  const Case cases[] = {
      {0, "CPU", {0, 1, 4, 7, 8}, {"SYS AI-1", "SYS AI-2", "SYS AI-3", "SYS AI-4", "SYS AI-5"}, false},
      {1, "Integral DVS", {0, 4, 8}, {"DP", "SP"}, true},
      {2, "LCD Controller", {0, 5, 6}, {}, false},
      {4, "On-Board 6-Point IO", {0, 3, 4}, {"AI-1", "AI-2", "AO-1", "DO-2", "PI-1", "PI-2", "RTD"}, true},
      {6, "Network Radio Module", {0, 11, 12}, {}, true},
      {7, "8-Pt AI/DI", {0, 3, 4}, {"DI-1", "DI-2", "DI-3", "DI-4", "AI-5", "AI-6", "AI-7", "AI-8"}, true},
  };
  std::map<int, QStringList> bound;  // the device's description, revision and network word, by slot
  auto check = [&](frmConfigTree& t, ModulePanel& p, bool online) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.installed);
      t.ShowTheForm(static_cast<qint16>(c.slotIndex), 1, 0);
      EXPECT_EQ(t.mPanelModule, c.slotIndex + 1);
      EXPECT_EQ(p.TextBox(0)->text(), QString::fromLatin1(c.installed));
      std::vector<int> tabs;
      for (int tab = 0; tab < modulepanel::kTabs; ++tab)
        if (p.tabShown(tab)) tabs.push_back(tab);
      EXPECT_EQ(tabs, c.tabs);
      std::vector<QString> channels;
      for (int r = 0; r < modulepanel::kChannelRows; ++r)
        if (!p.lbIoType(r)->isHidden()) channels.push_back(p.lbIoType(r)->text());
      EXPECT_EQ(channels, c.channels);
      EXPECT_EQ(p.cmdButton(1)->isEnabled(), online && c.uninstall);
      const QStringList values{p.TextBox(6)->text(), p.TextBox(3)->text(), p.TextBox(56)->text()};
      if (online)
        bound[c.slotIndex] = values;
      else
        EXPECT_EQ(values, bound[c.slotIndex]);
      // A file's I/O types are the device's to say.
      if (c.slotIndex == 7) {
        EXPECT_EQ(p.OptionButton(49)->isEnabled(), online);
      }
    }
  };
  check(*tree, *panel, true);
  EXPECT_EQ(bound[6].value(2), QStringLiteral("775"));
  // The panel's caption names the module shown and its slot.
  EXPECT_EQ(panel->lbSelectedModule()->text(), KivSupport_230::GetSlotModuleText(7, 29));
  EXPECT_TRUE(panel->lbSelectedModule()->text().contains(QStringLiteral("SLOT 3")));
  tree->ShowTheForm(0, 1, -1);
  EXPECT_EQ(panel->lbSelectedModule()->text(), QStringLiteral("CPU"));
  openSavedFile(QStringLiteral("status.960"));
  ASSERT_FALSE(HasFatalFailure());
  ModulePanel& filePanel = *fileTree->modulePane()->modulePanel();
  check(*fileTree, filePanel, false);
  // The file takes an edit of a bound box through the engine's save, and no warm start follows.
  fileTree->ShowTheForm(7, 1, 0);
  filePanel.TextBox(6)->setText(QStringLiteral("Tank farm"));
  fileTree->cmdButton_Click(2);
  fileTree->ShowTheForm(4, 1, 0);
  fileTree->ShowTheForm(7, 1, 0);
  EXPECT_EQ(filePanel.TextBox(6)->text(), QStringLiteral("Tank farm"));
  EXPECT_EQ(device->restartCount(), 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ModuleView, ChannelRowsCarryTheirPointsTagsAndOpenTheirForms) {
  open("237-status");
  tree->ShowTheForm(0, 1, 4);
  // The CPU's system inputs are analog inputs 6 to 10, with their tags.
  ASSERT_TRUE(panel->lbIoTag(0)->isVisibleTo(panel));
  QStringList tags;
  for (int r = 0; r < 5; ++r) tags << panel->lbIoTag(r)->text();
  EXPECT_EQ(tags, (QStringList{"Battery V", "Charge In", "Board Temp", "Loop V", "Panel T"}));
  EXPECT_TRUE(panel->cmdButton(4)->isEnabled());
  dispatched.clear();
  tree->cmdButton_Click(4);
  ASSERT_FALSE(dispatched.isEmpty());
  EXPECT_TRUE(dispatched[0].startsWith(QStringLiteral("screen 1 point 6"))) << dispatched[0].toStdString();
  // The integrity line: empty on a sound CPU, with the button face's colour.
  EXPECT_NE(panel->TextBox(8)->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The DVS: its ranges, the current values of analog inputs 1 and 2, no build date.
  tree->ShowTheForm(1, 1, 8);
  EXPECT_TRUE(panel->frDVS()->isVisibleTo(panel));
  EXPECT_FALSE(panel->frCPU()->isVisibleTo(panel));
  EXPECT_FALSE(panel->TextBox(4)->isVisibleTo(panel));
  EXPECT_FALSE(panel->TextBox(27)->text().isEmpty());
  EXPECT_FALSE(panel->TextBox(28)->text().isEmpty());
  // Back on another module the build date shows again.
  tree->ShowTheForm(4, 1, 0);
  EXPECT_TRUE(panel->TextBox(4)->isVisibleTo(panel));
  EXPECT_FALSE(panel->frDVS()->isVisibleTo(panel));
}

TEST_F(ModuleView, IoSetupShowsTheResistorRowsOfTheAnalogChannels) {
  open("237-status");
  // The eight-channel module's first four channels are digital.
  tree->ShowTheForm(7, 1, 3);
  EXPECT_TRUE(panel->Frame(16)->isVisibleTo(panel));
  EXPECT_FALSE(panel->Frame(0)->isVisibleTo(panel));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(panel->frGroup(18 + i)->isVisibleTo(panel), i >= 4) << i;
  EXPECT_TRUE(panel->OptionButton(50)->isChecked());
  EXPECT_TRUE(panel->OptionButton(57)->isChecked());
  // Channel 5 made digital by Apply sets its bit.
  panel->OptionButton(58)->click();
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 7, 11)) & 0xFF, 0x1Fu);
  EXPECT_FALSE(panel->frGroup(22)->isVisibleTo(panel));
  // The AO/DO module's six pairs in the same frame read as outputs, without the last two rows; and back.
  tree->ShowTheForm(11, 1, 3);
  EXPECT_TRUE(panel->Frame(16)->isVisibleTo(panel));
  EXPECT_EQ(panel->OptionButton(49)->text(), QStringLiteral("AO-1"));
  EXPECT_EQ(panel->OptionButton(60)->text(), QStringLiteral("DO-6"));
  EXPECT_FALSE(panel->frGroup(16)->isVisibleTo(panel));
  tree->ShowTheForm(7, 1, 3);
  EXPECT_EQ(panel->OptionButton(49)->text(), QStringLiteral("AI-1"));
  EXPECT_EQ(panel->OptionButton(64)->text(), QStringLiteral("DI-8"));
}

TEST_F(ModuleView, ARadioModulesUninstallClearsItsKeyOnlyOnceTheModuleIsGone) {
  open("237-status");
  tree->ShowTheForm(6, 1, -1);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
  // A refused uninstall writes no key (a write request's first TLP follows its count, byte 6).
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 181 || data.size() < 4 || quint8(data[1]) != 20) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  messages->queueAnswer(ui::Answer::Yes);
  tree->cmdButton_Click(1);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Uninstall Module request FAILED.")));
  ASSERT_FALSE(requestsOf(181).isEmpty());
  for (const QByteArray& r : requestsOf(181)) EXPECT_NE(quint8(r.size() > 7 ? r[7] : char(0)), 15) << r.toHex().toStdString();
  EXPECT_EQ(device->restartCount(), 0);
  // Accepted: the module, then its key, then the warm start.
  sim->setFaultChooser(nullptr);
  messages->clear();
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::Yes);
  tree->cmdButton_Click(1);
  const QList<QByteArray> writes = requestsOf(181);
  ASSERT_GE(writes.size(), 2);
  EXPECT_EQ(quint8(writes[0].size() > 7 ? writes[0][7] : char(0)), 20);
  EXPECT_EQ(quint8(writes[1].size() > 7 ? writes[1][7] : char(0)), 15);
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Uninstall module COMPLETED.")));
}

TEST_F(ModuleView, ThePimPageShowsItsSensorsUnitsAndNeedle) {
  open("237-module-types");
  tree->ShowTheForm(1, 1, 8);
  EXPECT_EQ(panel->TextBox(0)->text(), QStringLiteral("Integral PIM"));
  EXPECT_TRUE(panel->frPIM()->isVisibleTo(panel));
  EXPECT_EQ(panel->Label2(12)->text(), QStringLiteral("kPa"));
  EXPECT_EQ(panel->Label2(14)->text(), QStringLiteral("PSIG"));
  EXPECT_EQ(panel->TextBox(20)->text(), QStringLiteral("Counterclockwise"));
  EXPECT_EQ(panel->TextBox(16)->text(), QStringLiteral("100.0"));
  EXPECT_EQ(panel->TextBox(21)->text(), QStringLiteral("P1-0042"));
  EXPECT_EQ(panel->Picture1()->position(), 12);
  // The sensors' values are analog inputs 1 and 2.
  EXPECT_FALSE(panel->TextBox(10)->text().isEmpty());
  EXPECT_FALSE(panel->TextBox(11)->text().isEmpty());
  EXPECT_EQ(panel->TextBox(25)->text(), QStringLiteral("Installed"));
  EXPECT_TRUE(panel->cmdUninstallSensor(1)->isEnabled());
  // A sensor value the device refuses shows an empty box, not the value read before.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 2 || quint8(data[1]) != 3) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  tree->cmdButton_Click(3);
  sim->setFaultChooser(nullptr);
  EXPECT_TRUE(panel->TextBox(10)->text().isEmpty());
  EXPECT_TRUE(panel->TextBox(11)->text().isEmpty());
  // The wellhead shows its four-channel groups with the resistor rows of its analog channels.
  tree->ShowTheForm(10, 1, 3);
  EXPECT_TRUE(panel->Frame(19)->isVisibleTo(panel));
  EXPECT_FALSE(panel->Frame(16)->isVisibleTo(panel));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(!panel->frGroup(32 + i)->isHidden(), i != 2) << i;
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The rack of the persona with one module of each kind: every module in a
// slot of its own on the picture, none beyond the eight slots.
TEST_F(ModuleView, EveryModuleOfTheKindsSitsOnASlotOfItsOwn) {
  open("237-module-types");
  const QStringList expected{"Enhanced Comm Module", "IEC62591 Module", "3-Pt RTD",   "MVS Module",
                             "HART Interface",       "Wellhead/Tank Module", "6-Pt AO/DO"};
  QStringList tags;
  std::vector<QRect> boxes;
  for (int i = 5; i < DevicePicturePane::kModulePictures; ++i) {
    ui::StretchedPicture* box = pane->picModule(i);
    if (!box->isVisibleTo(pane)) continue;
    tags << box->Tag;
    const QRect r(box->mapTo(pane, QPoint(0, 0)), box->size());
    for (const QRect& other : boxes) EXPECT_FALSE(r.intersects(other)) << "slot " << i << " covers another slot";
    EXPECT_TRUE(QRect(pane->picDevice()->mapTo(pane, QPoint(0, 0)), pane->picDevice()->size()).contains(r)) << i;
    boxes.push_back(r);
  }
  EXPECT_EQ(tags, expected);
  for (size_t k = 12; k < tree->mView()->ModuleSlots().size(); ++k)
    EXPECT_EQ(tree->mView()->ModuleSlots()[k].moduleType, 0) << k;
}

// The panel's controls that came with later firmware, through the version the device identifies with.
TEST_F(ModuleView, ThePanelShowsTheControlsOfTheDevicesFirmware) {
  struct Case {
    const char* persona;
    bool portSettings;  // the LCD's option group
    bool inactivity;
    bool staleTimeout;
  };
  const Case cases[] = {
      {"237-panel-1.00", false, false, false},
      {"237-panel-1.31", true, false, false},
      {"237-panel-mc", false, true, false},  // Measurement Canada firmware runs as 1.00
      {"237-status", true, true, false},     // 1.51
      {"237-panel-1.70", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    open(c.persona);
    ASSERT_FALSE(HasFatalFailure());
    tree->ShowTheForm(2, 1, 6);
    EXPECT_EQ(!panel->Frame(12)->isHidden(), c.portSettings);
    EXPECT_EQ(!panel->Frame(18)->isHidden(), c.inactivity);
    for (QWidget* w : {static_cast<QWidget*>(panel->Label(66)), static_cast<QWidget*>(panel->Label(67)),
                       static_cast<QWidget*>(panel->TextBox(67))})
      EXPECT_EQ(!w->isHidden(), c.staleTimeout) << w->objectName().toStdString();
    tree.reset();
    endSession();
  }
}

// A network radio module newer than its controller's firmware takes is
// warned of once an opening, not at each refresh.
TEST_F(ModuleView, ARadioModuleNewerThanItsControllerIsWarnedOfOnceAnOpening) {
  open("237-panel-1.70");
  tree->ShowTheForm(6, 1, -1);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Warning there is incompatible firmware")));
  EXPECT_TRUE(messages->texts()[0].endsWith(QStringLiteral("\r\n\r\n VU237 Firmware: 1.70\r\n NRM Firmware: 1.10")))
      << messages->texts()[0].toStdString();
  tree->cmdButton_Click(3);
  EXPECT_EQ(messages->texts().size(), 1);
  tree->ShowTheForm(6, 1, -1);
  EXPECT_EQ(messages->texts().size(), 2);
  // A module whose revision gives no newer firmware is not warned of.
  tree.reset();
  endSession();
  open("237-status");
  tree->ShowTheForm(6, 1, -1);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The I/O Points tab's status columns: integrity in red from the module's
// status bits, alarms in yellow from its alarm bits with the names of the
// point's alarm bits, "Active Alarm" where they cannot be read.
TEST_F(ModuleView, TheChannelRowsShowTheirIntegrityAndAlarms) {
  open("237-status");
  // The AO/DO module of slot 11 reports two readbacks.
  tree->ShowTheForm(11, 1, -1);
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(panel->lbIoIntegrity(r)->text(), r < 2 ? QStringLiteral("Readback Error") : QString());
    EXPECT_EQ(ModulePanel::highlighted(panel->lbIoIntegrity(r)), r < 2);
  }
  // The comm module's every fault bit: its first module condition on every row.
  tree->ShowTheForm(5, 1, -1);
  for (int r = 0; r < modulepanel::kChannelRows; ++r)
    EXPECT_EQ(panel->lbIoIntegrity(r)->text(), QStringLiteral("Comm Failure")) << r;
  // The AI/DI module's alarm bits 0 and 2; the others clear their rows.
  tree->ShowTheForm(7, 1, -1);
  for (int r = 0; r < modulepanel::kChannelRows; ++r)
    EXPECT_EQ(ModulePanel::highlighted(panel->lbIoAlarm(r)), r == 0 || r == 2) << r;
  EXPECT_EQ(panel->lbIoIntegrity(0)->text(), QString());
  // A refused read of the alarm parameter says "Active Alarm".
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 2 || quint8(data[1]) == 20) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  tree->cmdButton_Click(3);
  sim->setFaultChooser(nullptr);
  EXPECT_EQ(panel->lbIoAlarm(0)->text(), QStringLiteral("Active Alarm"));
  EXPECT_EQ(panel->lbIoAlarm(2)->text(), QStringLiteral("Active Alarm"));
  EXPECT_TRUE(panel->lbIoAlarm(1)->text().isEmpty());
  // The CPU: its system input of bit 4 (row 0).
  tree->ShowTheForm(0, 1, -1);
  EXPECT_TRUE(ModulePanel::highlighted(panel->lbIoAlarm(0)));
  // Its point names no alarm bit set: the row still says it is in alarm.
  EXPECT_EQ(panel->lbIoAlarm(0)->text(), QStringLiteral("Active Alarm"));
  for (int r = 1; r <= 4; ++r) EXPECT_FALSE(ModulePanel::highlighted(panel->lbIoAlarm(r))) << r;
}

// The CPU's meter rows: the first meter's alarm bit (bit 8) shows its alarms, the second's row is clear.
TEST_F(ModuleView, TheCpusMeterRowsShowTheirAlarms) {
  open("237-panel-1.80");
  tree->ShowTheForm(0, 1, -1);
  EXPECT_TRUE(ModulePanel::highlighted(panel->lbMeterAlarm(0)));
  EXPECT_FALSE(ModulePanel::highlighted(panel->lbMeterAlarm(1)));
  EXPECT_TRUE(panel->lbMeterAlarm(1)->text().isEmpty());
  EXPECT_FALSE(panel->lbMeterAlarm(2)->isVisibleTo(panel->tabFrame(7)));
}

// --- the WirelessHART device list ----------------------------------------------------------

class WirelessHartList : public ModuleView {
 protected:
  // A device, identified, whose tree is built after `prepare` (faults, values) ran.
  void build(const char* persona, const std::function<void()>& prepare = {}) {
    connect(persona);
    ASSERT_FALSE(HasFatalFailure());
    if (prepare) prepare();
    tree->BuildTree();
    pane = tree->modulePane();
    panel = pane ? pane->modulePanel() : nullptr;
  }
  // The grid's data rows as "point|tag|integrity".
  QStringList gridRows() const {
    QStringList rows;
    const ui::Grid& g = tree->WiHartDeviceGrid();
    for (int r = 1; r < g.Rows(); ++r)
      rows << g.TextMatrix(r, 0) + QLatin1Char('|') + g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 2);
    return rows;
  }
  // The children of a node as "key=text".
  QStringList children(const QString& key) const {
    QStringList list;
    const ui::Node node = tree->TreeView1().Nodes.find(key);
    if (!node) return {QStringLiteral("(no node)")};
    for (ui::Node c = node.Child(); c; c = c.Next()) list << c.Key() + QLatin1Char('=') + c.Text();
    return list;
  }
  // A refused read of parameter `parameter` of the device points.
  void refuseDeviceReads(int parameter) {
    sim->setFaultChooser([parameter](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (opcode != 180 || data.size() < 4 || quint8(data[1]) != 177 || quint8(data[3]) != parameter)
        return std::nullopt;
      kivsim::Fault f;
      f.kind = kivsim::FaultKind::ErrorReply;
      f.errorCode = 3;
      return f;
    });
  }
  int deviceReads() const {
    int n = 0;
    for (const QByteArray& r : requestsOf(180))
      if (r.size() > 7 && quint8(r[7]) == 177) ++n;
    return n;
  }
  static QByteArray tag(const char* text) { return QByteArray(text).leftJustified(10, '\0'); }
};

// Devices 2 and 5 of six are commissioned: the grid lists them, the
// WirelessHART group and the IEC 62591 module's node (slot 6) hold a node
// each, and the Transmitter tab shows their integrity from the module's bits.
TEST_F(WirelessHartList, FillsTheGridTheGroupAndTheModuleNode) {
  build("237-wihart");
  ASSERT_TRUE(panel);
  EXPECT_EQ(gridRows(), (QStringList{"2|FT-7|", "5|PT-12|"}));
  EXPECT_EQ(children(QStringLiteral("WIHART")), (QStringList{"WIHART2=#2, FT-7", "WIHART5=#5, PT-12"}));
  const QStringList module = children(QStringLiteral("M6"));
  ASSERT_EQ(module.size(), 3);
  EXPECT_EQ(module[0], QStringLiteral("M_INFO6=Module Information"));
  EXPECT_EQ(module.mid(1), (QStringList{"WIHART2M6=#2, FT-7", "WIHART5M6=#5, PT-12"}));
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("WIHART2")).Image(), 0);

  tree->ShowTheForm(5, 1, 10);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("36"));
  EXPECT_TRUE(panel->tabShown(9));
  EXPECT_TRUE(panel->tabShown(10));
  EXPECT_EQ(panel->currentTab(), 10);
  EXPECT_TRUE(tree->WiHartDeviceGrid().widget()->isVisibleTo(panel));
  // Device 2 fails its link (a comm error before its field error), device 5 is in field error.
  EXPECT_EQ(gridRows(), (QStringList{"2|FT-7|Comm Error", "5|PT-12|Field Error"}));
  EXPECT_EQ(tree->WiHartDeviceGrid().CellBackColorAt(1, 2), 0x000000FFu);
  EXPECT_EQ(tree->WiHartDeviceGrid().CellBackColorAt(1, 1), ui::kColorWindow);
  EXPECT_EQ(panel->TextBox(46)->text(), QStringLiteral("On-line"));
  // The bits clear again: the cells go back to the window colour, empty.
  ASSERT_TRUE(store->setValue(20, 5, 10, le32(0)));
  tree->cmdButton_Click(3);
  EXPECT_EQ(gridRows(), (QStringList{"2|FT-7|", "5|PT-12|"}));
  EXPECT_EQ(tree->WiHartDeviceGrid().CellBackColorAt(1, 2), ui::kColorWindow);
  // A failed state word shows red.
  ASSERT_TRUE(store->setValue(20, 5, 16, QByteArray(1, char(0x85))));
  tree->cmdButton_Click(3);
  EXPECT_EQ(panel->TextBox(46)->text(), QStringLiteral("Radio Failure, On-line, Active Advertising Enabled"));
  EXPECT_EQ(panel->TextBox(46)->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The auto scan's updates do not read the list again.
  sim->clearRequests();
  tree->cmdButton_Click(3);
  EXPECT_EQ(deviceReads(), 0);
}

// No points, none commissioned, or a read refused: the one "No Devices" row
// and no device nodes; a refused read says which.
TEST_F(WirelessHartList, ShowsNoDevicesWhereThereAreNoneToShow) {
  const struct {
    const char* name;
    const char* persona;
    std::function<void()> prepare;
    QStringList messages;
    int reads;
  } cases[] = {
      {"no points", "237-status", {}, {}, 0},
      {"none commissioned", "237-wihart",
       [this] {
         for (int n : {1, 4}) ASSERT_TRUE(store->setValue(177, n, 9, QByteArray(1, '\0')));
       },
       {}, 1},
      {"list refused", "237-wihart", [this] { refuseDeviceReads(9); },
       {"Read Commissioned Device List - Failed"}, 1},
      {"tags refused", "237-wihart", [this] { refuseDeviceReads(0); },
       {"Read Commissioned Device Parameters - Failed"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree.reset();
    endSession();
    build(c.persona, [&] {
      if (c.prepare) c.prepare();
      sim->clearRequests();
      messages->clear();
    });
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("|No Devices|")});
    EXPECT_EQ(messages->texts(), c.messages);
    EXPECT_EQ(deviceReads(), c.reads);
    if (QString(c.persona) == QLatin1String("237-wihart")) {
      EXPECT_TRUE(children(QStringLiteral("WIHART")).isEmpty());
      EXPECT_EQ(children(QStringLiteral("M6")).size(), 1);
    } else {
      EXPECT_FALSE(tree->TreeView1().Nodes.find(QStringLiteral("WIHART")));
    }
    sim->setFaultChooser(nullptr);
  }
}

// A double click on a device row opens the WirelessHART form on it (tab
// Transmitter); on the header or the "No Devices" row nothing opens. The
// form's close has the tree read the list again and rebuild its nodes.
TEST_F(WirelessHartList, ADoubleClickOpensTheDeviceAndTheFormsCloseRebuildsTheList) {
  build("237-wihart");
  ASSERT_TRUE(panel);
  tree->ShowTheForm(5, 1, 10);
  ui::Grid& grid = tree->WiHartDeviceGrid();
  auto* table = qobject_cast<QTableWidget*>(grid.widget());
  ASSERT_TRUE(table);
  // A press on the second device's tag selects its whole row; a double click opens it.
  const QPoint at = table->visualRect(table->model()->index(2, 1)).center();
  auto mouse = [table, at](QEvent::Type type) {
    QMouseEvent e(type, QPointF(at), table->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &e);
  };
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  app::doEvents();
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(std::min(grid.Col(), grid.ColSel()), 0);
  EXPECT_EQ(std::max(grid.Col(), grid.ColSel()), 2);
  dispatched.clear();
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  mouse(QEvent::MouseButtonDblClick);
  mouse(QEvent::MouseButtonRelease);
  app::doEvents();
  ASSERT_EQ(dispatched.size(), 1);
  EXPECT_TRUE(dispatched[0].startsWith(QStringLiteral("screen 77 point 5 tab 3"))) << dispatched[0].toStdString();
  dispatched.clear();
  grid.setRow(0);
  tree->WiHartDeviceGrid_DblClick();
  EXPECT_TRUE(dispatched.isEmpty());

  // Device 3 was commissioned meanwhile: the close of the form rebuilds the list.
  ASSERT_TRUE(store->setValue(177, 2, 9, QByteArray(1, '\1')));
  ASSERT_TRUE(store->setValue(177, 2, 0, tag("LT-3")));
  WindowOpenRequest request;
  request.view = view;
  request.member = QStringLiteral("UpdateWiHartTree");
  EXPECT_TRUE(openTreeWindow(request));
  EXPECT_EQ(gridRows(), (QStringList{"2|FT-7|Comm Error", "3|LT-3|", "5|PT-12|Field Error"}));
  EXPECT_EQ(children(QStringLiteral("WIHART")),
            (QStringList{"WIHART2=#2, FT-7", "WIHART3=#3, LT-3", "WIHART5=#5, PT-12"}));
  const QStringList module = children(QStringLiteral("M6"));
  ASSERT_EQ(module.size(), 4);
  EXPECT_EQ(module[0], QStringLiteral("M_INFO6=Module Information"));
  EXPECT_EQ(module.mid(1), (QStringList{"WIHART2M6=#2, FT-7", "WIHART3M6=#3, LT-3", "WIHART5M6=#5, PT-12"}));
  // The device nodes open the device's form as the grid does.
  dispatched.clear();
  tree->TreeView1().setSelectedItem(tree->TreeView1().Nodes(QStringLiteral("WIHART3M6")));
  tree->TreeView1_DblClick();
  EXPECT_EQ(dispatched.size(), 1);
  EXPECT_TRUE(dispatched.value(0).startsWith(QStringLiteral("screen 77 point 3 tab 3"))) << dispatched.value(0).toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A configuration file saved from the device lists the same devices from its own rows.
TEST_F(WirelessHartList, AConfigurationFileListsItsDevicesToo) {
  build("237-wihart");
  openSavedFile(QStringLiteral("wihart.960"));
  ASSERT_FALSE(HasFatalFailure());
  const ui::Grid& g = fileTree->WiHartDeviceGrid();
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(1, 0) + QLatin1Char(' ') + g.TextMatrix(1, 1), QStringLiteral("2 FT-7"));
  EXPECT_EQ(g.TextMatrix(2, 0) + QLatin1Char(' ') + g.TextMatrix(2, 1), QStringLiteral("5 PT-12"));
  EXPECT_TRUE(fileTree->TreeView1().Nodes.find(QStringLiteral("WIHART5")));
  EXPECT_TRUE(fileTree->TreeView1().Nodes.find(QStringLiteral("WIHART5M6")));
}

// The network radio module keeps its access point's commissioned devices
// (entries 1, 2 and 5 of 24: 0, 1 and 4), shows its power in mW and its
// network status; a refused list read is said once an opening.
TEST_F(ModuleView, TheRadioModuleReadsItsCommissionedDevicesOnceAnOpening) {
  open("237-panel-1.80");
  tree->ShowTheForm(6, 1, -1);
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
  ASSERT_TRUE(view->RtuNetworkCommissioned());
  EXPECT_EQ(*view->RtuNetworkCommissioned(), (QList<qint16>{0, 1, 4}));
  EXPECT_EQ(panel->TextBox(66)->text(), QStringLiteral("20"));
  EXPECT_EQ(panel->TextBox(62)->text(), QStringLiteral("Joined - Commissioned"));
  auto listReads = [this] {
    int n = 0;
    for (const QByteArray& r : requestsOf(180))
      if (r.size() > 7 && quint8(r[7]) == 173) ++n;
    return n;
  };
  sim->clearRequests();
  tree->cmdButton_Click(3);
  EXPECT_EQ(listReads(), 0);
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 4 || quint8(data[1]) != 173) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  messages->clear();
  tree->ShowTheForm(6, 1, -1);
  tree->cmdButton_Click(3);
  sim->setFaultChooser(nullptr);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read Commissioned Device List - FAILED.")});
  EXPECT_TRUE(view->RtuNetworkCommissioned()->isEmpty());
  // With entry 15 commissioned the network cannot shrink to twelve devices.
  ASSERT_TRUE(store->setValue(173, 14, 14, QByteArray(1, '\1')));
  tree->ShowTheForm(6, 1, -1);
  EXPECT_EQ(*view->RtuNetworkCommissioned(), (QList<qint16>{0, 1, 4, 14}));
  messages->clear();
  panel->OptionButton(101)->click();
  EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(modulepanel::kNetworkSizeMessage)});
  EXPECT_TRUE(panel->OptionButton(102)->isChecked());
}

// The I/O Points tab's "Integrity :" line goes with a refresh that looks at
// the channel bits, and a module condition, which fills every row, leaves it so.
TEST_F(ModuleView, TheIoPointsIntegrityLineGoesWithoutAModuleCondition) {
  ModulePanel fresh;
  EXPECT_TRUE(fresh.TextBox(42)->isVisibleTo(fresh.tabFrame(4)));
  EXPECT_TRUE(fresh.Label(35)->isVisibleTo(fresh.tabFrame(4)));
  open("237-status");
  const QWidget* page = panel->tabFrame(4);
  for (int slot : {11, 5}) {
    SCOPED_TRACE(slot);
    tree->ShowTheForm(static_cast<qint16>(slot), 1, -1);
    EXPECT_FALSE(panel->TextBox(42)->isVisibleTo(page));
    EXPECT_FALSE(panel->Label(35)->isVisibleTo(page));
  }
  EXPECT_EQ(panel->lbIoIntegrity(0)->text(), QStringLiteral("Comm Failure"));
}

// The second HART interface module holds HART channels 5 to 8: its tree
// nodes, its panel's rows and the forms they open, its tool tip, and each
// module's device faults on the rows of their channels.
TEST_F(ModuleView, ASecondHartModuleShowsAndOpensChannelsFiveToEight) {
  open("hart-237-two-modules");
  auto children = [this](const QString& key) {
    QStringList list;
    const ui::Node node = tree->TreeView1().Nodes.find(key);
    if (!node) return QStringList{QStringLiteral("(no node)")};
    for (ui::Node c = node.Child(); c; c = c.Next()) list << c.Key() + QLatin1Char('=') + c.Text();
    return list;
  };
  EXPECT_EQ(children(QStringLiteral("M6")).mid(1),
            (QStringList{"HART1M6=HRT-1", "HART2M6=HRT-2", "HART3M6=HRT-3", "HART4M6=HRT-4"}));
  EXPECT_EQ(children(QStringLiteral("M7")).mid(1),
            (QStringList{"HART5M7=HRT-5", "HART6M7=HRT-6", "HART7M7=HRT-7", "HART8M7=HRT-8"}));
  struct Case {
    qint16 record;
    int firstChannel;
    std::array<const char*, 4> integrity;
  };
  for (const Case& c : {Case{5, 1, {"Out of Range, Device 1 Comm Error", "Readback Error", "", ""}},
                        Case{6, 5, {"Out of Range, Device 1 Field Error", "", "", ""}}}) {
    SCOPED_TRACE(c.record);
    tree->ShowTheForm(c.record, 1, 4);
    ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("33"));
    // The General tab's integrity line names the module's channels as its I/O Points tab does.
    EXPECT_TRUE(panel->TextBox(8)->text().contains(QStringLiteral("HRT-%1 Out of Range").arg(c.firstChannel)))
        << panel->TextBox(8)->text().toStdString();
    EXPECT_FALSE(c.firstChannel > 1 && panel->TextBox(8)->text().contains(QStringLiteral("HRT-1 ")))
        << panel->TextBox(8)->text().toStdString();
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(panel->lbIoType(r)->text(), QStringLiteral("HRT-%1").arg(c.firstChannel + r)) << r;
      EXPECT_EQ(panel->lbIoTag(r)->text(), QStringLiteral("HART %1").arg(c.firstChannel + r)) << r;
      EXPECT_EQ(panel->lbIoIntegrity(r)->text(), QString::fromLatin1(c.integrity[static_cast<size_t>(r)])) << r;
    }
    dispatched.clear();
    ASSERT_TRUE(panel->cmdButton(5)->isEnabled());
    panel->cmdButton(5)->click();
    ASSERT_FALSE(dispatched.isEmpty());
    EXPECT_TRUE(dispatched[0].startsWith(QStringLiteral("screen 63 point %1").arg(c.firstChannel + 1)))
        << dispatched[0].toStdString();
  }
  EXPECT_TRUE(tipOfIntegrity(6).contains(QStringLiteral("HRT-5 Out of Range"))) << tipOfIntegrity(6).toStdString();
}

// --- the network radio module's key ----------------------------------------------------------

class RadioKey : public ModuleView {
 protected:
  // The radio module of the eight-slot rack is on module record 6.
  void openKey(const char* persona, quint32 networkWord = 0) {
    open(persona);
    if (HasFatalFailure()) return;
    if (networkWord != 0) {
      ASSERT_TRUE(store->setValue(20, 6, 11, le32(networkWord)));
    }
    tree->ShowTheForm(6, 1, -1);
    ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("43"));
    sim->clearRequests();
    messages->clear();
  }
  QLineEdit* word(int i) const { return panel->TextBox(modulepanel::kFirstKeyBox + i); }
  quint32 deviceWord(int i) const { return fromLe(store->value(15, 0, 26 + i)); }
  // The window on screen, as a person sees it.
  void showWindow() {
    area->resize(1400, 900);
    area->show();
    tree->Show();
    app::doEvents();
  }
  // Types `text` over a box's whole text, key by key (an empty text: the
  // box's text selected and deleted).
  static void typeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    if (text.isEmpty()) {
      QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
      QApplication::sendEvent(box, &back);
      return;
    }
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
    }
  }
  void type(int i, const QString& text) const { typeInto(word(i), text); }
  void pressApply() const {
    ASSERT_TRUE(panel->cmdButton(2)->isEnabled()) << "Apply is on after an edit";
    panel->cmdButton(2)->click();
  }
  // Reads and writes of the key (point type 15 from parameter 26): a request's
  // first TLP follows its count, byte 6.
  int keyReads() const {
    int n = 0;
    for (const QByteArray& r : requestsOf(180))
      if (r.size() > 9 && quint8(r[7]) == 15 && quint8(r[9]) == 26) ++n;
    return n;
  }
  int keyWrites() const {
    int n = 0;
    for (const QByteArray& r : requestsOf(181))
      if (r.size() > 7 && quint8(r[7]) == 15) ++n;
    return n;
  }
  void refuseKeyReads() {
    sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (opcode != 180 || data.size() < 4 || quint8(data[1]) != 15) return std::nullopt;
      kivsim::Fault f;
      f.kind = kivsim::FaultKind::ErrorReply;
      f.errorCode = 3;
      return f;
    });
  }
  static constexpr quint32 k256 = (1u << 17) | 0x0307u;
  static constexpr quint32 k128 = (1u << 16) | 0x0307u;
};

// From firmware 1.80 the key is read into the boxes and an edited word is
// written with the other seven; up to 1.70 it is neither read nor written.
TEST_F(RadioKey, IsReadAndWrittenOnlyOnTheFirmwareThatKeepsIt) {
  const struct {
    const char* persona;
    bool kept;
  } cases[] = {{"237-panel-1.70", false}, {"237-panel-1.80", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.persona);
    tree.reset();
    endSession();
    open(c.persona);
    ASSERT_TRUE(store->setValue(20, 6, 11, le32(k256)));
    tree->ShowTheForm(6, 1, -1);
    EXPECT_TRUE(panel->tabShown(13));
    EXPECT_EQ(keyReads() > 0, c.kept);
    EXPECT_EQ(word(0)->text(), c.kept ? QStringLiteral("00112233") : QString());
    EXPECT_EQ(word(5)->text(), c.kept ? QStringLiteral("80000000") : QString());
    EXPECT_EQ(word(6)->text(), c.kept ? QStringLiteral("FFFFFFFF") : QString());
    EXPECT_EQ(word(0)->echoMode(), QLineEdit::Password);
    sim->clearRequests();
    messages->clear();
    showWindow();
    panel->setCurrentTab(13);
    type(1, QStringLiteral("DEADBEEF"));
    pressApply();
    EXPECT_EQ(keyWrites(), c.kept ? 1 : 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    // The key written is a change the module takes at its warm start.
    EXPECT_EQ(device->restartCount(), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(deviceWord(0), 0x00112233u);
      EXPECT_EQ(deviceWord(1), 0xDEADBEEFu);
      EXPECT_EQ(deviceWord(6), 0xFFFFFFFFu);
      // The panel comes back on the key's tab.
      EXPECT_EQ(panel->currentTab(), 13);
    }
  }
}

// Nothing is written from boxes the user did not edit; a word typed over
// boxes that hold no key read is written with the device's other words, read
// first, and never over a read that fails.
TEST_F(RadioKey, IsWrittenOnlyAfterAnEditOfAGoodRead) {
  openKey("237-panel-1.80");
  showWindow();
  tree->cmdButton_Click(2);
  EXPECT_EQ(keyWrites(), 0);
  EXPECT_EQ(word(3)->text(), QStringLiteral("CCDDEEFF"));
  const quint32 second = deviceWord(1);
  // A refused read leaves the boxes empty and says so.
  refuseKeyReads();
  panel->cmdButton(3)->click();
  EXPECT_EQ(word(0)->text(), QString());
  EXPECT_EQ(panel->lbStatus()->text(), QStringLiteral("The encryption key could not be read."));
  // Typed while the key cannot be read: the read before the write fails too, nothing is written, the word stays.
  sim->clearRequests();
  messages->clear();
  type(0, QStringLiteral("00000001"));
  pressApply();
  EXPECT_EQ(keyWrites(), 0);
  EXPECT_EQ(device->restartCount(), 0);
  EXPECT_EQ(deviceWord(0), 0x00112233u);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("The encryption key could not be read")));
  EXPECT_EQ(word(0)->text(), QStringLiteral("00000001"));
  // The device answers again: the key is read, the typed word merged in, all of it written and taken.
  sim->setFaultChooser(nullptr);
  sim->clearRequests();
  messages->clear();
  pressApply();
  EXPECT_GE(keyReads(), 1);
  EXPECT_EQ(keyWrites(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(deviceWord(0), 1u);
  EXPECT_EQ(deviceWord(1), second);
  EXPECT_EQ(deviceWord(6), 0xFFFFFFFFu);
  EXPECT_EQ(device->restartCount(), 1);
}

// A word typed while the Apply's warm start waits for the device is neither
// dropped nor overwritten by the refresh that follows: Apply stays on, and
// the next Apply writes it.
TEST_F(RadioKey, AWordTypedWhileTheWarmStartRunsIsKeptAndWrittenNext) {
  openKey("237-panel-1.80");
  showWindow();
  panel->setCurrentTab(13);
  bool typed = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // The warm start: parameter 16 of the device point; the keys land while the program waits for it.
    if (opcode == 181 && data.size() > 3 && quint8(data[1]) == 13 && quint8(data[3]) == 16 && !typed) {
      typed = true;
      QTimer::singleShot(0, [this] { type(2, QStringLiteral("0BADCAFE")); });
    }
    return std::nullopt;
  });
  type(0, QStringLiteral("DEADBEEF"));
  pressApply();
  sim->setFaultChooser(nullptr);
  ASSERT_TRUE(typed);
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_EQ(deviceWord(0), 0xDEADBEEFu);
  EXPECT_EQ(word(2)->text(), QStringLiteral("0BADCAFE")) << "the refresh kept the word typed during the warm start";
  EXPECT_TRUE(panel->cmdButton(2)->isEnabled());
  sim->clearRequests();
  pressApply();
  EXPECT_EQ(keyWrites(), 1);
  EXPECT_EQ(deviceWord(2), 0x0BADCAFEu);
  EXPECT_EQ(deviceWord(0), 0xDEADBEEFu);
  EXPECT_EQ(device->restartCount(), 2);
  EXPECT_FALSE(panel->cmdButton(2)->isEnabled());
}

// A 128-bit key fills and shows the first four boxes; its write still sends all eight words.
TEST_F(RadioKey, A128BitKeyShowsFourWordsAndWritesEight) {
  openKey("237-panel-1.80", k128);
  EXPECT_EQ(word(3)->text(), QStringLiteral("CCDDEEFF"));
  EXPECT_EQ(word(4)->text(), QString());
  EXPECT_FALSE(word(3)->isHidden());
  EXPECT_TRUE(word(4)->isHidden());
  showWindow();
  panel->setCurrentTab(13);
  type(2, QStringLiteral("0000ABCD"));
  pressApply();
  EXPECT_EQ(keyWrites(), 1);
  EXPECT_EQ(device->restartCount(), 1);
  EXPECT_EQ(deviceWord(2), 0xABCDu);
  EXPECT_EQ(deviceWord(4), 0u);
  EXPECT_EQ(deviceWord(6), 0u);
}

// A word typed to its eighth digit passes on to the next word shown, never past the last.
TEST_F(RadioKey, AFullWordPassesTheCaretOnToTheNextWordShown) {
  const struct {
    quint32 network;
    bool onToTheFifth;
  } cases[] = {{k256, true}, {k128, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    tree.reset();
    endSession();
    openKey("237-panel-1.80", c.network);
    area->show();
    tree->Show();
    panel->setCurrentTab(13);
    if (QWidget* w = tree->window()) w->window()->activateWindow();
    app::doEvents();
    word(3)->setFocus();
    app::doEvents();
    ASSERT_EQ(QApplication::focusWidget(), word(3));
    word(3)->clear();
    for (char ch : std::string("0123456a")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(ch)));
      QApplication::sendEvent(word(3), &press);
    }
    EXPECT_EQ(word(3)->text(), QStringLiteral("0123456A"));
    EXPECT_EQ(QApplication::focusWidget() == word(4), c.onToTheFifth);
  }
}

// A word that is no key word is refused before anything is sent; a paste of one never lands.
TEST_F(RadioKey, AWordThatIsNoHexadecimalWordIsRefused) {
  openKey("237-panel-1.80");
  word(0)->selectAll();
  word(0)->insert(QStringLiteral("12G45678"));
  EXPECT_EQ(word(0)->text(), QStringLiteral("00112233"));
  word(0)->selectAll();
  word(0)->insert(QStringLiteral("abcdef01"));
  EXPECT_EQ(word(0)->text(), QStringLiteral("ABCDEF01"));
  // A word of the key shown left empty is refused with a clear message.
  showWindow();
  panel->setCurrentTab(13);
  type(1, QString());
  EXPECT_EQ(word(1)->text(), QString());
  pressApply();
  EXPECT_EQ(keyWrites(), 0);
  // Nothing was changed: the module is not warm started for it.
  EXPECT_EQ(device->restartCount(), 0);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages->texts().first(),
            QStringLiteral("Word 2 of the encryption key is empty: type 1 to 8 hexadecimal digits (0-9, A-F)."));
  EXPECT_EQ(deviceWord(0), 0x00112233u);
  // Digits of other scripts are no hexadecimal digits.
  word(3)->selectAll();
  word(3)->insert(QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"));
  EXPECT_EQ(word(3)->text(), QStringLiteral("CCDDEEFF"));
}

// Users up to level 2 neither see the key's tab nor have the key read.
TEST_F(RadioKey, IsForUsersAboveLevelTwoOnly) {
  app::session().setAccessLevel(2);
  open("237-panel-1.80");
  tree->ShowTheForm(6, 1, -1);
  EXPECT_FALSE(panel->tabShown(13));
  EXPECT_EQ(keyReads(), 0);
  EXPECT_EQ(word(0)->text(), QString());
}

// The key shows on demand, and never reaches the communications monitor in the clear.
TEST_F(RadioKey, ShowsOnDemandAndNeverInTheMonitor) {
  struct Lines : CommMonitor {
    void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override {
      shown << (bytes.empty() ? text : commDebugHexLine(bytes));
      (void)kind;
    }
    QStringList shown;
  };
  open("237-panel-1.80");
  auto monitor = std::make_shared<Lines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);
  tree->ShowTheForm(6, 1, -1);
  showWindow();
  panel->setCurrentTab(13);
  type(0, QStringLiteral("DEADBEEF"));
  pressApply();
  app::linkState().setCommMonitorOpen(false);
  setCommMonitor(nullptr);
  ASSERT_EQ(deviceWord(0), 0xDEADBEEFu);
  ASSERT_FALSE(monitor->shown.isEmpty());
  for (const QString& line : monitor->shown) {
    EXPECT_FALSE(line.contains(QStringLiteral("EF BE AD DE"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("77 66 55 44"))) << line.toStdString();
  }
  panel->chkShowKey()->setChecked(true);
  EXPECT_EQ(word(0)->echoMode(), QLineEdit::Normal);
  panel->chkShowKey()->setChecked(false);
  EXPECT_EQ(word(7)->echoMode(), QLineEdit::Password);
}

// Clear Imports and Exports asks first; No sends nothing, Yes the module's reset.
TEST_F(RadioKey, ClearImportsAndExportsAsksFirst) {
  openKey("237-panel-1.80");
  messages->queueAnswer(ui::Answer::No);
  tree->cmdButton_Click(25);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  messages->queueAnswer(ui::Answer::Yes);
  tree->cmdButton_Click(25);
  EXPECT_EQ(fromLe(store->value(20, 6, 22)), 1u);
}

// A new channel keeps the encryption type that shares its parameter.
TEST_F(RadioKey, ChangingTheChannelKeepsTheEncryptionBits) {
  openKey("237-panel-1.80", k256);
  showWindow();
  panel->setCurrentTab(11);
  QComboBox* channel = panel->Combo1();
  ASSERT_EQ(channel->currentIndex(), 3);
  channel->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(channel, &down);
  ASSERT_EQ(channel->currentIndex(), 4);
  pressApply();
  EXPECT_EQ(fromLe(store->value(20, 6, 11)), (1u << 17) | (4u << 8) | 7u);
  EXPECT_EQ(panel->TextBox(68)->text(), QStringLiteral("256 Bit"));
  EXPECT_EQ(device->restartCount(), 1);
}

// The Encryption tab follows the type the device reports: hidden for None and Not Configured.
TEST_F(RadioKey, TheEncryptionTabFollowsTheTypeShown) {
  openKey("237-panel-1.80", k256);
  showWindow();
  const struct {
    quint32 word;
    const char* type;
    bool tab;
  } cases[] = {{0x0307u, "None", false},
               {(3u << 16) | 0x0307u, "Not Configured", false},
               {k128, "128 Bit", true},
               {0x0307u, "None", false},
               {k256, "256 Bit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(store->setValue(20, 6, 11, le32(c.word)));
    panel->cmdButton(3)->click();
    EXPECT_EQ(panel->TextBox(68)->text(), QString::fromLatin1(c.type));
    EXPECT_EQ(panel->tabShown(13), c.tab);
  }
}

// Clear Imports and Exports is a command to the device: a configuration file refuses it.
TEST_F(RadioKey, ClearImportsAndExportsIsRefusedOnAFile) {
  openKey("237-panel-1.80");
  openSavedFile(QStringLiteral("radio.960"));
  ASSERT_FALSE(HasFatalFailure());
  fileTree->ShowTheForm(6, 1, -1);
  ModulePanel* filePanel = fileTree->modulePane()->modulePanel();
  ASSERT_EQ(fileTree->mModuleInfo.value(0), QStringLiteral("43"));
  EXPECT_FALSE(filePanel->cmdButton(25)->isEnabled());
  messages->clear();
  // The command itself refuses, whatever reaches it.
  fileTree->cmdButton_Click(25);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Clear Imports and Exports is a command to the device")));
  EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::OK);
  EXPECT_TRUE(panel->cmdButton(25)->isEnabled()) << "online it is offered";
}

// The IEC 62591 module's join key: upper-case words without leading zeros,
// masked; an empty word is refused with a clear message before anything is written.
TEST_F(RadioKey, TheJoinKeyShowsItsWordsMaskedAndRefusesAnEmptyWord) {
  open("237-wihart");
  const quint32 words[] = {0xABu, 0xFFFFFFFFu, 0u, 0x00ABCDEFu};
  const int params[] = {12, 13, 14, 22};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(store->setValue(20, 5, params[i], le32(words[i])));
  tree->ShowTheForm(5, 1, -1);
  showWindow();
  panel->setCurrentTab(9);
  const int boxes[] = {48, 47, 44, 45};
  const char* const shownWords[] = {"AB", "FFFFFFFF", "0", "ABCDEF"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(panel->TextBox(boxes[i])->text(), QString::fromLatin1(shownWords[i])) << i;
    EXPECT_EQ(panel->TextBox(boxes[i])->echoMode(), QLineEdit::Password) << i;
  }
  sim->clearRequests();
  messages->clear();
  typeInto(panel->TextBox(47), QString());
  pressApply();
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages->texts().first(),
            QStringLiteral("Word 2 of the join key is empty: type 1 to 8 hexadecimal digits (0-9, A-F)."));
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_EQ(device->restartCount(), 0);
  // Refreshed, the words stay masked.
  panel->cmdButton(3)->click();
  for (int box : boxes) EXPECT_EQ(panel->TextBox(box)->echoMode(), QLineEdit::Password) << box;
}

// The LCD controller's port settings are options on its bits and values; Apply writes the choice.
TEST_F(ModuleView, TheLcdPortSettingsShowAndWriteTheControllersValues) {
  open("237-status");
  ASSERT_EQ(store->setValue(20, 2, 11, le32(0x09)), true);  // Kiv/Modbus slave, low power
  ASSERT_EQ(store->setValue(20, 2, 13, le32(2)), true);
  ASSERT_EQ(store->setValue(20, 2, 14, le32(8)), true);
  ASSERT_EQ(store->setValue(20, 2, 15, QByteArray(1, char(1))), true);
  ASSERT_EQ(store->setValue(20, 2, 20, le32(321).left(2)), true);
  tree->ShowTheForm(2, 1, 6);
  for (int option : {36, 35, 39, 48, 46, 43}) EXPECT_TRUE(panel->OptionButton(option)->isChecked()) << option;
  for (int option : {37, 32, 38, 47, 45, 42, 44}) EXPECT_FALSE(panel->OptionButton(option)->isChecked()) << option;
  EXPECT_EQ(panel->TextBox(41)->text(), QStringLiteral("321"));
  // Odd parity and one stop bit; the other bits of parameter 11 stay.
  panel->TextBox(43)->setText(QStringLiteral("12"));
  // A Kiv/Modbus slave owns the port: its communication options take entries.
  for (int option : {33, 34, 40, 41, 42, 43, 44, 45, 46, 47, 48}) EXPECT_TRUE(panel->OptionButton(option)->isEnabled()) << option;
  for (int option : {44, 47, 37}) panel->OptionButton(option)->click();
  for (int option : {43, 48, 36}) EXPECT_FALSE(panel->OptionButton(option)->isChecked()) << option;
  // The LCD master owns it now: they take none until the slave does again.
  for (int option : {33, 34, 40, 44, 48}) EXPECT_FALSE(panel->OptionButton(option)->isEnabled()) << option;
  panel->OptionButton(36)->click();
  EXPECT_TRUE(panel->OptionButton(44)->isEnabled());
  panel->OptionButton(37)->click();
  tree->cmdButton_Click(2);
  EXPECT_EQ(fromLe(store->value(20, 2, 15)), 2u);
  EXPECT_EQ(fromLe(store->value(20, 2, 13)), 1u);
  EXPECT_EQ(fromLe(store->value(20, 2, 11)), 0x08u);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  // Read back as the LCD master's, the refresh leaves the options without entries.
  EXPECT_TRUE(panel->OptionButton(37)->isChecked());
  EXPECT_FALSE(panel->OptionButton(40)->isEnabled());
}

// Every control the panel shows on each tab of a module lies inside its
// frame and shows its whole text; the tabs are rendered when asked for.
TEST_F(ModuleView, ThePanelsTabsFitTheirControls) {
  struct Case {
    const char* persona;
    int slotIndex;
    const char* name;
  };
  const Case cases[] = {{"237-status", 0, "cpu"},          {"237-module-types", 1, "pim"},
                        {"237-status", 1, "dvs"},          {"237-status", 4, "six_point"},
                        {"237-status", 7, "eight_point"},  {"237-status", 6, "radio"},
                        {"237-module-types", 10, "wellhead"}, {"237-status", 2, "lcd"},
                        {"237-panel-1.80", 6, "radio_key"}, {"237-wihart", 5, "iec62591"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.persona);
    ASSERT_FALSE(HasFatalFailure());
    area->resize(1400, 900);
    area->show();
    tree->Show();
    if (QWidget* w = tree->window()) w->showMaximized();
    tree->ShowTheForm(static_cast<qint16>(c.slotIndex), 1, 0);
    app::doEvents();
    QList<QPixmap> pages;
    for (int t = 0; t < modulepanel::kTabs; ++t) {
      if (!panel->tabShown(t)) continue;
      panel->setCurrentTab(t);
      app::doEvents();
      QWidget* page = panel->tabFrame(t);
      for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        const QString fault = testui::layoutdetail::textFault(w);
        EXPECT_TRUE(fault.isEmpty()) << w->objectName().toStdString() << " " << fault.toStdString() << " on tab " << t;
        QWidget* parent = w->parentWidget();
        EXPECT_TRUE(!parent || parent->rect().contains(w->geometry()))
            << w->objectName().toStdString() << " lies outside its parent on tab " << t;
      }
      pages << panel->grab();
    }
    // The whole window, the panel below its device picture.
    pages << area->grab();
    if (!testui::rendersFolder().isEmpty()) {
      EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("module_panel_%1.png").arg(QLatin1String(c.name)))
                       .isEmpty());
    }
    tree.reset();
    endSession();
  }
}

// The panel is as tall as the tab it shows, also when a refresh changes the
// rows of that tab: from the eight-channel module's I/O Points to the DVS's two.
TEST_F(ModuleView, ThePanelIsAsTallAsTheRowsOfItsTab) {
  open("237-status");
  tree->ShowTheForm(7, 1, 4);
  ASSERT_EQ(panel->currentTab(), 4);
  const int eight = panel->SSTab()->height();
  tree->ShowTheForm(1, 1, -1);
  ASSERT_EQ(panel->currentTab(), 4);
  const int two = panel->SSTab()->height();
  EXPECT_LT(two, eight);
  // Back on the eight rows, the tab takes their height again.
  tree->ShowTheForm(7, 1, -1);
  EXPECT_EQ(panel->SSTab()->height(), eight);
}

TEST_F(ModuleView, TheJoinKeyNeverReachesTheCommunicationsMonitorInTheClear) {
  struct Lines : CommMonitor {
    void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override {
      shown << (bytes.empty() ? text : commDebugHexLine(bytes));
      (void)kind;
    }
    QStringList shown;
  };
  open("237-wihart");
  auto monitor = std::make_shared<Lines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);
  tree->ShowTheForm(5, 1, 9);
  panel->TextBox(47)->setText(QStringLiteral("00000002"));
  tree->cmdButton_Click(2);
  app::linkState().setCommMonitorOpen(false);
  setCommMonitor(nullptr);
  ASSERT_FALSE(monitor->shown.isEmpty());
  EXPECT_EQ(fromLe(store->value(20, 5, 13)), 2u);
  // The key's word 12345678 as the wire carries it, read and written back.
  for (const QString& line : monitor->shown) EXPECT_FALSE(line.contains(QStringLiteral("78 56 34 12"))) << line.toStdString();
}

// Each picture persona saved to a file by the program's save and opened by
// its open shows the picture its live device showed.
TEST_F(ModuleView, ASavedFileShowsThePictureOfItsDevice) {
  for (const auto& [name, persona] : kivsim::modulePersonas()) {
    SCOPED_TRACE(name.toStdString());
    open(name.toUtf8().constData());
    ASSERT_FALSE(HasFatalFailure());
    const devicepicture::DevicePictureState live = pane->state();
    const ModuleSlotTable liveRecords = view->ModuleSlots();
    openSavedFile(name + QStringLiteral(".960"));
    ASSERT_FALSE(HasFatalFailure());
    const devicepicture::DevicePictureState& file = fileTree->modulePane()->state();
    EXPECT_EQ(file.built, live.built);
    EXPECT_EQ(file.mDevicePicture, live.mDevicePicture);
    EXPECT_EQ(file.mRightSidePicture, live.mRightSidePicture);
    EXPECT_EQ(file.mLastSlot, live.mLastSlot);
    EXPECT_EQ(file.mSlotCount, live.mSlotCount);
    EXPECT_EQ(file.moduleTag, live.moduleTag);
    EXPECT_EQ(file.moduleVisible, live.moduleVisible);
    EXPECT_EQ(file.hotSpotVisible, live.hotSpotVisible);
    EXPECT_EQ(file.maskVisible, live.maskVisible);
    ASSERT_EQ(file.mModulePictures.size(), live.mModulePictures.size());
    for (size_t i = 0; i < live.mModulePictures.size(); ++i) {
      EXPECT_EQ(file.mModulePictures[i].Picture, live.mModulePictures[i].Picture) << i;
      EXPECT_NEAR(file.mModulePictures[i].LeftFactor, live.mModulePictures[i].LeftFactor, 1e-9) << i;
      EXPECT_NEAR(file.mModulePictures[i].WidthFactor, live.mModulePictures[i].WidthFactor, 1e-9) << i;
    }
    ASSERT_EQ(file.modules.size(), live.modules.size());
    for (size_t i = 0; i < live.modules.size(); ++i) {
      EXPECT_NEAR(file.modules[i].left, live.modules[i].left, 0.5) << i;
      EXPECT_NEAR(file.modules[i].top, live.modules[i].top, 0.5) << i;
    }
    const ModuleSlotTable& records = fileView->ModuleSlots();
    for (int i = 0; i < kModuleSlotCount; ++i) {
      SCOPED_TRACE(i);
      const auto k = static_cast<size_t>(i);
      EXPECT_EQ(records[k].moduleType, liveRecords[k].moduleType);
      EXPECT_EQ(records[k].ActualModuleType, liveRecords[k].ActualModuleType);
      EXPECT_EQ(records[k].SlotModuleType, liveRecords[k].SlotModuleType);
      EXPECT_EQ(records[k].moduleName, liveRecords[k].moduleName);
      EXPECT_EQ(records[k].channelConfig, liveRecords[k].channelConfig);
    }
    fileTree.reset();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    tree.reset();
    endSession();
  }
}

}  // namespace
}  // namespace treetest
