// The IEC 62591 module's upgrade from its USB flash drive on both firmware
// update forms, against simulated devices whose tree window was built as a
// connect builds it: the flagship form's "IEC62591 Module" tab and the small
// series form's tab of a Marlix 237's module with its procedure panel; the
// confirmation, the module messages in their order, the waits for Idle, the
// start, the running upgrade, the reboot and the module's ready report on
// the test clock, the warm start and reconnect, the failures the module and
// the link give, Cancel through the form, and the dots of Timer2.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QPushButton>
#include <functional>
#include <tuple>

#include "app/clock.h"
#include "app/timer.h"
#include "common/page_sheet.h"
#include "common/view_tree.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/frm_update_firmware_960.h"
#include "sim_iec_module.h"

namespace {

constexpr int kRead = 95;
constexpr int kWrite = 96;
const QString kReboot = QStringLiteral("Waiting for module to reboot.");

// Program time runs this much per yield while a test waits out minutes of
// the module's upgrade; the previous pace comes back at the end.
class FasterClock {
 public:
  FasterClock() { app::useFastForwardClock(20); }
  ~FasterClock() { app::useFastForwardClock(); }
};

// What the status line showed while the upgrade ran, sampled every half
// second of program time; `act` may click on the form at a sample.
struct Watch {
  struct Sample {
    qint64 at;
    QString caption;
  };
  std::vector<Sample> samples;
  std::function<QString()> caption;
  std::function<void(const QString&)> act;
  app::Timer timer;

  void start() {
    timer.setInterval(500);
    timer.onTimeout = [this] {
      if (!caption) return;
      const QString now = caption();
      samples.push_back({app::msecs(), now});
      if (act) act(now);
    };
    timer.start();
  }
  // The last sample is the line as the run left it.
  void stop() {
    if (timer.isActive() && caption) samples.push_back({app::msecs(), caption()});
    timer.stop();
  }
  // The captions shown, each once, without the dots Timer2 added.
  QStringList phases() const {
    QStringList out;
    for (const Sample& s : samples) {
      QString text = s.caption;
      while (text.endsWith(QStringLiteral(" ."))) text.chop(2);
      if (!text.isEmpty() && (out.isEmpty() || out.last() != text)) out << text;
    }
    return out;
  }
};

template <class FormT>
class IecFixture : public testfw::OnlineFormTest<FormT> {
 protected:
  using Base = testfw::OnlineFormTest<FormT>;
  void connect(const char* persona) {
    Base::startIdentified(QString::fromLatin1(persona));
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(tree.build(this->view, QStringLiteral("On Line - Ethernet")));
    iec = kivsim::iecModulesOf(*this->device);
    ASSERT_TRUE(iec);
    this->sim->clearRequests();
    this->messages->clear();
  }
  void TearDown() override {
    watch.stop();
    if (this->form) this->form->Unload();
    tree.release();
    Base::TearDown();
  }
  void watchStatus() {
    watch.caption = [this] { return this->form ? this->form->lblStatus().Caption() : QString(); };
    watch.start();
  }
  // The module messages (byte 9, byte 10) the device received, in order, each run of one kind once.
  std::vector<std::pair<int, int>> messageRuns() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& [slot, kind, item] : iec->messages)
      if (out.empty() || out.back() != std::make_pair(kind, item)) out.emplace_back(kind, item);
    return out;
  }
  std::set<int> slotsAddressed() const {
    std::set<int> out;
    for (const auto& m : iec->messages) out.insert(std::get<0>(m));
    return out;
  }
  QString lastWarning() const {
    for (auto it = this->messages->messages.rbegin(); it != this->messages->messages.rend(); ++it)
      if (it->icon == ui::Icon::Warning) return it->text;
    return {};
  }

  testtree::ViewTree tree;
  std::shared_ptr<kivsim::IecModules> iec;
  Watch watch;
};

// --- the flagship form ------------------------------------------------------------------------

class FlagshipIecTest : public IecFixture<frmUpdateFirmware_960> {
 protected:
  void openOnTab() {
    showForm(0, false);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->tabPresent(frmUpdateFirmware_960::kIecTab));
    form->SSTab().setTab(frmUpdateFirmware_960::kIecTab);
    messages->clear();
    sim->clearRequests();
  }
  void start(ui::Answer answer = ui::Answer::Yes) {
    messages->answers.clear();
    pressStart(answer);
  }
  QString installed() const { return form->MSHFlexGrid(frmUpdateFirmware_960::kIecTab - 1).TextMatrix(1, 2); }
};

TEST_F(FlagshipIecTest, DecliningTheConfirmationChangesNothingAndSendsNothing) {
  connect("fw-960-iec-1.50");
  openOnTab();
  start(ui::Answer::No);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("Comfirm Update"));
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Do you want to start the Firmware Update process?"));
  EXPECT_EQ(sim->requestCount(), 0);
  EXPECT_FALSE(form->timer2Running());
  EXPECT_TRUE(form->SSTab().Enabled());
  EXPECT_TRUE(form->cmdStart().Enabled());
  EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(form->lblStatus().Caption().isEmpty());
}

TEST_F(FlagshipIecTest, AReadOnlyUserIsRefusedBeforeTheQuestion) {
  connect("fw-960-iec-1.50");
  showForm(0, true);
  ASSERT_TRUE(form);
  form->SSTab().setTab(frmUpdateFirmware_960::kIecTab);
  messages->clear();
  sim->clearRequests();
  start();
  EXPECT_EQ(texts(), QStringLiteral("You do not have the access needed to update the firmware of this device."));
  EXPECT_TRUE(requestsOf(190).isEmpty());
  EXPECT_TRUE(iec->messages.empty());
}

TEST_F(FlagshipIecTest, ACompletedUpgradeRestartsReconnectsAndReadsTheTabAgain) {
  connect("fw-960-iec-1.50");
  openOnTab();
  EXPECT_EQ(installed(), QStringLiteral("IEC  1.10"));
  const int restarts = device->restartCount();
  bool updatingSeen = false;
  watchStatus();
  watch.act = [this, &updatingSeen](const QString&) {
    // While it runs: tabs and Start off, Cancel asks, no progress bar, Timer2 on.
    if (form->mUpdating && !updatingSeen)
      updatingSeen = !form->SSTab().Enabled() && !form->cmdStart().Enabled() && form->cmdCancel().Enabled() &&
                     form->cmdCancel().Caption() == QStringLiteral("&Cancel") && !form->ProgressBar().Visible() &&
                     form->timer2Running();
  };
  const qint64 began = app::msecs();
  start();
  watch.stop();
  EXPECT_TRUE(updatingSeen);
  EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Firmware update COMPLETED."));
  const std::vector<std::pair<int, int>> order{{kWrite, 4}, {kRead, 1}, {kWrite, 1}, {kRead, 1}};
  EXPECT_EQ(messageRuns(), order);
  EXPECT_EQ(slotsAddressed().size(), 1u);
  const QStringList phases = watch.phases();
  EXPECT_EQ(phases.mid(0, 4),
            (QStringList{"Waiting for Idle status.", "Waiting for upgrade to start.", "Upgrade In Progress", kReboot}));
  // Then the warm start and the reconnect (each shown as long as it takes), and the outcome.
  const QStringList closing{"Waiting for Warm Start to complete.", "Waiting for Reconnect to complete.",
                            "Firmware update COMPLETED."};
  for (const QString& later : phases.mid(4)) EXPECT_TRUE(closing.contains(later)) << later.toStdString();
  EXPECT_EQ(form->statusText(), QStringLiteral("Firmware update COMPLETED."));
  // The reboot is waited out whole, and the module reported ready after it.
  EXPECT_GE(app::msecs() - began, 120000 + iec->upgradeMs);
  EXPECT_EQ(device->restartCount(), restarts + 1);
  EXPECT_EQ(installed(), QStringLiteral("IEC  2.00"));
  EXPECT_FALSE(form->mUpdating);
  EXPECT_FALSE(form->timer2Running());
  EXPECT_TRUE(form->ProgressBar().Visible());
  EXPECT_TRUE(form->SSTab().Enabled());
  EXPECT_TRUE(form->cmdStart().Enabled());
  EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
}

TEST_F(FlagshipIecTest, AnIdleModuleIsStillGivenItsSecondBeforeTheStart) {
  connect("fw-960-iec-1.50");
  openOnTab();
  start();
  // The preparation, the first status read (Idle at once), then the start a poll later.
  ASSERT_GE(iec->messages.size(), 3u);
  EXPECT_EQ(std::get<1>(iec->messages[1]), kRead);
  EXPECT_EQ(std::get<1>(iec->messages[2]), kWrite);
  EXPECT_GE(iec->messageTimes[2] - iec->messageTimes[1], 1000);
}

TEST_F(FlagshipIecTest, AFailedWarmStartOrReconnectStillEndsWithTheCompletedUpgrade) {
  struct Case {
    const char* what;
    std::uint8_t opcode;  // refused once the module is back (181: the warm start's write)
    const char* failure;
  };
  for (const Case& c : {Case{"warm start", 181, "Warm Start FAILED."}, Case{"reconnect", 6, "Reconnect FAILED."}}) {
    connect("fw-960-iec-1.50");
    openOnTab();
    const int restarts = device->restartCount();
    sim->setFaultChooser([this, c, restarts](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
      const bool moduleBack = iec->count(kWrite, 1) > 0 && !iec->modules.empty() && iec->modules.begin()->second.upgraded;
      const bool warmStart = op == 181 && data.contains(QByteArray("\x5b\x00\x1a", 3));
      if (moduleBack && op == c.opcode && (c.opcode != 181 || warmStart) && (c.opcode != 6 || device->restartCount() > restarts))
        return kivsim::Fault{kivsim::FaultKind::ErrorReply, 4};
      return std::nullopt;
    });
    start();
    sim->setFaultChooser({});
    QStringList boxes = messages->texts();
    ASSERT_GE(boxes.size(), 2) << c.what;
    EXPECT_TRUE(boxes.contains(QString::fromLatin1(c.failure))) << c.what << ": " << texts().toStdString();
    EXPECT_EQ(boxes.last(), QStringLiteral("Firmware update COMPLETED.")) << c.what;
    form->Unload();
    tree.release();
    detachOnlineView();
  }
}

TEST_F(FlagshipIecTest, FailuresShowTheirTextAndLeaveTheTabAsItWas) {
  FasterClock faster;
  struct Case {
    const char* what;
    std::function<void(kivsim::IecModules&, kivsim::Simulator&)> script;
    const char* text;
    const char* lastPhase;
  };
  const auto errorFor = [](int kind, int item) {
    return [kind, item](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (op == 190 && data.size() == 5 && static_cast<std::uint8_t>(data[3]) == kind &&
          static_cast<std::uint8_t>(data[4]) == item)
        return kivsim::Fault{kivsim::FaultKind::ErrorReply, 4};
      return std::nullopt;
    };
  };
  const Case cases[] = {
      {"the USB drive is missing", [](auto& m, auto&) { m.failure = 129; }, "USB Drive Not Installed",
       "Upgrade In Progress"},
      {"a general error", [](auto& m, auto&) { m.failure = 128; }, "General Error", "Upgrade In Progress"},
      {"128 while waiting for Idle only keeps it waiting",
       [](auto& m, auto&) {
         m.statusBeforeIdle = 128;
         m.idleAfterMs = 3600000;
       },
       "Timeout - status did not go to Idle as expected.", "Waiting for Idle status."},
      {"the upgrade never starts", [](auto& m, auto&) { m.startAfterMs = 3600000; },
       "Timeout - module did not start upgrade as expected.", "Waiting for upgrade to start."},
      {"the module never comes back", [](auto& m, auto&) { m.rebootMs = 3600000; },
       "Timeout - module did not reboot as expected.", "Waiting for module to reboot."},
      {"the preparation refused", [](auto& m, auto&) { m.refused.insert({kWrite, 4}); },
       "Failed to get response from module.", ""},
      {"the start refused", [](auto& m, auto&) { m.refused.insert({kWrite, 1}); }, "Failed to get response from module.",
       "Waiting for Idle status."},
      {"the start not answered", [errorFor](auto&, auto& s) { s.setFaultChooser(errorFor(kWrite, 1)); },
       "Start Upgrade request FAILED.", "Waiting for Idle status."},
      {"the status read not answered", [errorFor](auto&, auto& s) { s.setFaultChooser(errorFor(kRead, 1)); },
       "Read Upgrade Status FAILED.", ""},
      {"the status read not answered once the upgrade runs",
       [errorFor](auto& m, auto& s) {
         m.upgradeMs = 60000;
         s.setFaultChooser([errorFor, &m](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
           // Some polls into the running upgrade.
           if (m.count(kWrite, 1) == 0 || m.count(kRead, 1) < 6) return std::nullopt;
           return errorFor(kRead, 1)(op, data);
         });
       },
       "Read Upgrade Status FAILED.", "Upgrade In Progress"},
  };
  // A person reads each box while it is up: the status line's dots stop first.
  auto person = std::make_shared<testui::PersonAtTheDisplay>();
  messages = person;
  ui::setInteraction(person);
  std::vector<std::pair<bool, QString>> whileWarned;
  person->whileShown = [&](const ui::Message& m) {
    if (m.icon == ui::Icon::Warning && form) whileWarned.emplace_back(form->timer2Running(), form->lblStatus().Caption());
  };
  for (const Case& c : cases) {
    connect("fw-960-iec-1.50");
    openOnTab();
    c.script(*iec, *sim);
    whileWarned.clear();
    const int restarts = device->restartCount();
    watch.samples.clear();
    watchStatus();
    const qint64 began = app::msecs();
    start();
    watch.stop();
    sim->setFaultChooser({});
    EXPECT_EQ(lastWarning().toStdString(), c.text) << c.what;
    EXPECT_EQ(form->lblStatus().Caption().toStdString(), c.text) << c.what;
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED"))) << c.what;
    EXPECT_EQ(device->restartCount(), restarts) << c.what;
    EXPECT_EQ(installed(), QStringLiteral("IEC  1.10")) << c.what;
    if (*c.lastPhase) {
      EXPECT_EQ(watch.phases().value(watch.phases().size() - 2).toStdString(), c.lastPhase) << c.what;
    }
    const QString text = QString::fromLatin1(c.text);
    if (text.startsWith(QStringLiteral("Timeout - module did not reboot"))) {
      EXPECT_GE(app::msecs() - began, 120000 + 300000) << c.what;
    } else if (text.startsWith(QStringLiteral("Timeout"))) {
      EXPECT_GE(app::msecs() - began, 30000) << c.what;
    }
    EXPECT_FALSE(form->timer2Running()) << c.what;
    ASSERT_EQ(whileWarned.size(), 1u) << c.what;
    EXPECT_FALSE(whileWarned[0].first) << c.what << ": no dots are added while the box is up";
    EXPECT_EQ(whileWarned[0].second.toStdString(), c.text) << c.what;
    EXPECT_TRUE(form->cmdStart().Enabled()) << c.what;
    form->Unload();
    tree.release();
    detachOnlineView();
  }
}

// Cancel pressed at each step. Before the module was told to start, the
// upgrade stops quietly; after it, the module goes on by itself: the line and
// a box say so and what to do, and no cancel is reported. Nothing is warm
// started and the tab is not read again in any of them.
TEST_F(FlagshipIecTest, CancelAtEachStepSaysWhatItLeft) {
  enum Left { kNothing, kUpgrading, kRebooting };
  struct Case {
    const char* what;
    QString phase;
    qint64 intoPhaseMs;  // how long the phase has shown when Cancel is pressed
    std::function<void(kivsim::IecModules&)> script;
    Left left;
  };
  const Case cases[] = {
      {"waiting for Idle", QStringLiteral("Waiting for Idle status."), 0, [](auto& m) { m.idleAfterMs = 3600000; },
       kNothing},
      {"waiting for the start", QStringLiteral("Waiting for upgrade to start."), 0,
       [](auto& m) { m.startAfterMs = 3600000; }, kUpgrading},
      {"the upgrade running", QStringLiteral("Upgrade In Progress"), 0, [](auto& m) { m.upgradeMs = 60000; }, kUpgrading},
      {"the reboot", kReboot, 0, [](auto& m) { m.upgradeMs = 1000; }, kRebooting},
      {"the wait for the module's ready report", kReboot, 124000,
       [](auto& m) {
         m.upgradeMs = 1000;
         m.rebootMs = 150000;
       },
       kRebooting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect("fw-960-iec-1.50");
    openOnTab();
    c.script(*iec);
    const int restarts = device->restartCount();
    watch.samples.clear();
    watchStatus();
    qint64 phaseSince = -1;
    watch.act = [this, &c, &phaseSince](const QString& caption) {
      if (!caption.startsWith(c.phase) || form->mCancelRequested) return;
      if (phaseSince < 0) phaseSince = app::msecs();
      if (app::msecs() - phaseSince < c.intoPhaseMs) return;
      ASSERT_TRUE(form->cmdCancel().Enabled());
      form->cmdCancel().pushButton()->click();
      EXPECT_EQ(form->lblStatus().Caption(), QStringLiteral("Canceling Firmware Update, Please Wait..."));
      EXPECT_TRUE(form->AskedToCancel());
    };
    start();
    watch.stop();
    watch.act = nullptr;
    ASSERT_TRUE(form->mCancelRequested) << "Cancel was pressed";
    const QString question = QStringLiteral("Do you want to start the Firmware Update process?");
    if (c.left == kNothing) {
      EXPECT_EQ(texts(), question);
      EXPECT_EQ(form->statusText(), QStringLiteral("Firmware Update Cancelled."));
      EXPECT_EQ(iec->count(kWrite, 1), 0) << "the module was never told to start";
    } else {
      const WinUtils::LeftRunningTexts left = WinUtils::leftRunningTexts(
          c.left == kUpgrading ? firmware::IecUpgradeEnd::LeftUpgrading : firmware::IecUpgradeEnd::LeftRebooting);
      EXPECT_EQ(texts(), question + QLatin1Char('|') + left.message);
      EXPECT_EQ(lastWarning(), left.message);
      EXPECT_EQ(form->statusText(), left.status);
      // The line says what the module does: no cancel is claimed, in any form.
      EXPECT_FALSE(form->statusText().contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) << form->statusText().toStdString();
      EXPECT_TRUE(form->statusText().startsWith(QStringLiteral("The IEC62591 module ")));
      // The warm start the person is sent to is under the menu that holds it.
      if (c.left == kRebooting) {
        EXPECT_TRUE(left.message.contains(QStringLiteral("(KIV > Flags)"))) << left.message.toStdString();
        EXPECT_FALSE(left.message.contains(QStringLiteral("Device >")));
      }
      EXPECT_EQ(iec->count(kWrite, 1), 1);
    }
    EXPECT_EQ(form->statusColour(), QColor(255, 255, 0));
    EXPECT_EQ(device->restartCount(), restarts);
    EXPECT_EQ(installed(), QStringLiteral("IEC  1.10"));
    EXPECT_FALSE(form->timer2Running());
    EXPECT_TRUE(form->SSTab().Enabled());
    EXPECT_TRUE(form->cmdStart().Enabled());
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
    form->Unload();
    tree.release();
    detachOnlineView();
  }
}

TEST_F(FlagshipIecTest, Timer2AddsADotEverySevenSecondsToTheLineAsItStands) {
  connect("fw-960-iec-1.50");
  openOnTab();
  watchStatus();
  start();
  watch.stop();
  // The samples of the reboot's two minutes, with no new text meanwhile.
  std::vector<std::pair<qint64, int>> reboot;
  for (const Watch::Sample& s : watch.samples)
    if (s.caption.startsWith(kReboot)) reboot.emplace_back(s.at, static_cast<int>(s.caption.mid(kReboot.size()).count(QStringLiteral(" ."))));
  ASSERT_GT(reboot.size(), 200u);
  for (size_t i = 1; i < reboot.size(); ++i) {
    const qint64 span = reboot[i].first - reboot.front().first;
    const int added = reboot[i].second - reboot.front().second;
    EXPECT_TRUE(added == span / 7000 || added == span / 7000 + 1) << span << " ms: " << added;
  }
  // 120 s hold 17 ticks of 7 s, or 18 when one falls at each end.
  EXPECT_GE(reboot.back().second, 17);
  EXPECT_LE(reboot.back().second, 18);
}

// The tab lists what Start can update: a device whose smart-module codes
// name IEC62591 modules (slots 2 and 14) but whose tree holds none offers no
// IEC62591 tab, and no IEC62591 module message is sent.
TEST_F(FlagshipIecTest, TheTabListsAModuleOnlyWhereTheUpgradeFindsOne) {
  connect("fw-960-1.50");
  showForm(0, false);
  ASSERT_TRUE(form);
  EXPECT_EQ(WinUtils::FindIEC62591Slot_960(*view), 0);
  EXPECT_FALSE(form->tabPresent(frmUpdateFirmware_960::kIecTab));
  EXPECT_TRUE(iec->messages.empty());
  form->Unload();
  tree.release();
  detachOnlineView();
  // Where the tree holds one, the tab lists it, and Start addresses its slot.
  connect("fw-960-iec-1.50");
  openOnTab();
  const qint16 slot = WinUtils::FindIEC62591Slot_960(*view);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(form->MSHFlexGrid(frmUpdateFirmware_960::kIecTab - 1).TextMatrix(1, 1), QStringLiteral("IEC62591 Module"));
  EXPECT_EQ(installed(), QStringLiteral("IEC  1.10"));
  start(ui::Answer::Yes);
  EXPECT_EQ(slotsAddressed(), std::set<int>{slot});
}

// --- the small-series form ---------------------------------------------------------------------

class SmallIecTest : public IecFixture<frmUpdateFirmware_233> {
 protected:
  void openForm(bool readOnly = false) {
    showForm(0, readOnly);
    ASSERT_TRUE(form);
    for (size_t t = 1; t < form->mModuleTabs.size(); ++t)
      if (form->mModuleTabs[t].ModuleType == 36) tab = static_cast<int>(t);
    ASSERT_GT(tab, 0);
    form->SSTab().setTab(tab);
    messages->clear();
    sim->clearRequests();
  }
  void start(ui::Answer answer = ui::Answer::Yes) {
    messages->answers.clear();
    pressStart(answer);
  }
  QString word() const { return form->lbUpdateStatus((tab - 1) * frmUpdateFirmware_233::kRowsPerTab).Caption(); }
  int tab = 0;
};

TEST_F(SmallIecTest, TheProcedurePanelCoversTheImageFrameOfTheModulesTab) {
  connect("fw-237-iec-1.80");
  openForm();
  const qint16 k = frmUpdateFirmware_233::ImageFrameIndex(tab);
  ui::Frame& panel = form->frWiHartProcedure();
  EXPECT_TRUE(panel.Visible());
  EXPECT_FALSE(form->Frame(k).Visible());
  // In the covered frame's place in the tab's frame.
  QWidget* area = form->Frame(k).widget()->parentWidget();
  EXPECT_EQ(panel.widget()->parentWidget(), area);
  auto* grid = qobject_cast<QGridLayout*>(area->layout());
  ASSERT_TRUE(grid);
  int r1, c1, rs1, cs1, r2, c2, rs2, cs2;
  grid->getItemPosition(grid->indexOf(panel.widget()), &r1, &c1, &rs1, &cs1);
  grid->getItemPosition(grid->indexOf(form->Frame(k).widget()), &r2, &c2, &rs2, &cs2);
  EXPECT_EQ(std::tie(r1, c1, rs1, cs1), std::tie(r2, c2, rs2, cs2));
  EXPECT_EQ(panel.Caption(), QStringLiteral("Procedure"));
  EXPECT_EQ(form->control<ui::Label>(QStringLiteral("lblWiHartProcedure"), 4).Caption(),
            QStringLiteral("DO NOT REMOVE the USB flash drive until the firmware update process completes."));
  // The other tabs keep their image frames; a tab number outside the table has none.
  for (int t = 1; t <= frmUpdateFirmware_233::kModuleTabs; ++t)
    if (t != tab) {
      EXPECT_TRUE(form->Frame(frmUpdateFirmware_233::ImageFrameIndex(t)).Visible()) << t;
    }
  const std::pair<int, int> frames[] = {{0, 2}, {1, 1}, {2, 3}, {5, 11}, {9, 19}, {10, 20}, {11, 22}, {12, -1}, {-1, -1}};
  for (const auto& [t, frame] : frames) EXPECT_EQ(frmUpdateFirmware_233::ImageFrameIndex(t), frame) << t;
  form->ShowWiHartProcedure(12);
  EXPECT_FALSE(form->Frame(k).Visible());
}

TEST_F(SmallIecTest, ACompletedUpgradeWarmStartsReconnectsAndRebuildsTheTabs) {
  connect("fw-237-iec-1.80");
  openForm();
  const int restarts = device->restartCount();
  watchStatus();
  start();
  watch.stop();
  EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Firmware update COMPLETED."));
  EXPECT_EQ(slotsAddressed(), std::set<int>{5});
  EXPECT_EQ(iec->count(kWrite, 4), 1);
  EXPECT_EQ(iec->count(kWrite, 1), 1);
  EXPECT_EQ(watch.phases().value(3), kReboot);
  EXPECT_EQ(device->restartCount(), restarts + 1);
  EXPECT_EQ(word(), QStringLiteral("UPDATED"));
  EXPECT_TRUE(form->txtCurrent(tab).Text().contains(QStringLiteral("IEC  2.00"))) << form->txtCurrent(tab).Text().toStdString();
  EXPECT_TRUE(form->lblStatus().Caption().isEmpty());
  EXPECT_TRUE(form->ProgressBar().Visible());
  EXPECT_FALSE(form->timer2Running());
  // The tabs built again keep the panel over the module's image frame.
  EXPECT_TRUE(form->frWiHartProcedure().Visible());
  EXPECT_FALSE(form->Frame(frmUpdateFirmware_233::ImageFrameIndex(tab)).Visible());
}

TEST_F(SmallIecTest, TheModuleIsReadyOnlyOnceBit31OfItsIntegrityClears) {
  connect("fw-237-iec-1.80");
  openForm();
  // The module reports itself not ready 20 s past the program's two minutes.
  iec->rebootMs = 140000;
  start();
  EXPECT_EQ(word(), QStringLiteral("UPDATED"));
  // Polled once a second while bit 31 stood.
  int reads = 0;
  for (const QByteArray& r : requestsOf(180))
    if (r.contains(QByteArray("\x14\x05\x0a", 3))) ++reads;
  EXPECT_GE(reads, 10);
}

TEST_F(SmallIecTest, DeclineCancelFailureAndReadOnly) {
  struct Case {
    const char* what;
    bool readOnly;
    ui::Answer answer;
    int failure;
    const char* cancelAt;  // the line at which Cancel is pressed; none: not pressed
    const char* word;
    const char* lastMessage;
  };
  const Case cases[] = {
      {"declined", false, ui::Answer::No, 0, nullptr, "", "Do you want to start the Firmware Update process?"},
      {"read-only", true, ui::Answer::Yes, 0, nullptr, "",
       "You do not have the access needed to update the firmware of this device."},
      {"USB read error", false, ui::Answer::Yes, 131, nullptr, "FAILED", "USB Read Error"},
      {"cancelled while upgrading", false, ui::Answer::Yes, 0, "Upgrade In Progress", "IN PROGRESS", nullptr},
      {"cancelled while rebooting", false, ui::Answer::Yes, 0, "Waiting for module to reboot", "REBOOTING", nullptr},
  };
  for (const Case& c : cases) {
    connect("fw-237-iec-1.80");
    openForm(c.readOnly);
    iec->failure = c.failure;
    if (c.cancelAt && QByteArray(c.word) == "REBOOTING") iec->upgradeMs = 1000;
    watch.samples.clear();
    watchStatus();
    watch.act = [this, &c](const QString& caption) {
      if (c.cancelAt && caption.startsWith(QString::fromLatin1(c.cancelAt)) && !form->mCancelRequested)
        form->cmdCancel().pushButton()->click();
    };
    start(c.answer);
    watch.stop();
    watch.act = nullptr;
    EXPECT_EQ(word().toStdString(), c.word) << c.what;
    // A Cancel the module could not obey says what it left, never that the update was cancelled.
    const bool rebooting = QByteArray(c.word) == "REBOOTING";
    const WinUtils::LeftRunningTexts left = WinUtils::leftRunningTexts(
        rebooting ? firmware::IecUpgradeEnd::LeftRebooting : firmware::IecUpgradeEnd::LeftUpgrading);
    const QString last = c.lastMessage ? QString::fromLatin1(c.lastMessage) : left.message;
    EXPECT_EQ(messages->messages.back().text, last) << c.what;
    if (c.cancelAt) {
      EXPECT_FALSE(texts().contains(QStringLiteral("CANCELLED"))) << c.what;
      // The row beside the line says what the line says of the module.
      EXPECT_EQ(form->lblStatus().Caption(), left.status) << c.what;
    }
    if (c.readOnly || c.answer == ui::Answer::No) {
      EXPECT_TRUE(requestsOf(190).isEmpty()) << c.what;
    }
    EXPECT_FALSE(form->timer2Running()) << c.what;
    EXPECT_TRUE(form->cmdStart().Enabled()) << c.what;
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close")) << c.what;
    form->Unload();
    tree.release();
    detachOnlineView();
  }
}

// The two forms' IEC62591 tabs, for review.
class IecRenders : public SmallIecTest {};

TEST_F(IecRenders, TheProcedurePanelsForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connect("fw-237-iec-1.80");
  openForm();
  QList<QPixmap> pages{form->grab()};
  form->Unload();
  tree.release();
  detachOnlineView();
  connect("fw-960-iec-1.50");
  auto* flagship = new frmUpdateFirmware_960();
  flagship->mParentView = view;
  ui::FormRef<frmUpdateFirmware_960> held(flagship);
  flagship->ShowTheForm(0, 0);
  flagship->SSTab().setTab(frmUpdateFirmware_960::kIecTab);
  pages << flagship->grab();
  flagship->Unload();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_iec62591.png")).isEmpty());
}

}  // namespace
