// Utilities > W&M Lock/Unlock on the simulated Kiv960L of "960l-lock-1.30":
// the lock display over the states, rollbacks and CRCs the device reports,
// Lock and Unlock by the guarded request only once the device clock's
// seconds are below 56, and the configuration commands with their status
// polled until the device ends them (or does not).
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/shown_monitor_lines.h"
#include "common/sim_session.h"

#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "app/clock.h"
#include "app/link_state.h"
#include "app/program_session.h"
#include "forms/settings/frm_utility_960l.h"
#include "shell/tree_window.h"
#include "sim_configuration_lock.h"
#include "sim_discrete.h"
#include "sim_refusals.h"
#include "sim_program_site.h"
#include "sim_user_data.h"
#include "ui/form_registry.h"
#include "ui/menu.h"

namespace shelltest {
namespace {

using testwait::settle;

constexpr int kLockItem = 16;  // Utilities > W&M Lock/Unlock

class Utility960L : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    while (auto* f = ui::loadedFormAs<ui::Form>(QStringLiteral("frmUtility960L"))) {
      f->Hide();
      if (!f->Unload()) break;
    }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    site.reset();
    ShellFixture::TearDown();
    endSession();
  }

  void connect() {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960l-lock-1.30"));
    ASSERT_TRUE(p);
    startDevice(p->reportedType);
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    ASSERT_TRUE(kivsim::prepareProgramDevice(*device, *store, *userData, p, path(QStringLiteral("kiv.mdb")), 0));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, QStringLiteral("960l-lock-1.30"));
    ASSERT_TRUE(site->configurationLock);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    messages->clear();
  }

  // Opens the form from its menu item and runs `steps` while it shows (it is modal).
  void whileOpen(const std::function<void(frmUtility960L&)>& steps) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* f = ui::loadedFormAs<frmUtility960L>(QStringLiteral("frmUtility960L"));
      if (!f || !f->isVisible() || f->busy()) return;
      poll.stop();
      seen = true;
      steps(*f);
      testui::press(*f, kButtonCancel);
    });
    poll.start();
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), kLockItem);
    settle(100);
    ASSERT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }

  void setDevice(int parameter, double value) { kivsim::setNumber(*store, 91, 0, parameter, value); }
  int lockState() const { return kivsim::numberAt(*store, 91, 0, 51); }
  void setClockSecond(int second) {
    const QDateTime now = site->clock->now();
    site->clock->set(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), second)));
  }

  std::unique_ptr<kivsim::PointStore> store;
  std::unique_ptr<kivsim::UserData> userData;
  std::unique_ptr<kivsim::ProgramSite> site;
};

// Update shows what the device holds: the state's button and picture, the
// rollbacks the state allows, the CRC as unsigned hexadecimal.
TEST_F(Utility960L, TheDisplayFollowsTheLockStateRollbacksAndCrc) {
  ASSERT_NO_FATAL_FAILURE(connect());
  struct Case {
    int state, rollbacks;
    double crc;
    bool lockShown, lockedPicture, current, previous, constantLog;
    const char* crcText;
  };
  const Case cases[] = {
      {0, 1, 0, true, false, true, false, false, "0"},
      {0, 2, 255, true, false, false, true, false, "FF"},
      {0, 3, 2319384801.0, true, false, true, true, false, "8A3F00E1"},
      {0, 0, 1, true, false, false, false, false, "1"},
      {1, 3, 4294967295.0, false, true, false, false, true, "FFFFFFFF"},
      // Another state leaves the buttons and pictures as they were, unlocked.
      {2, 3, 16, false, true, true, true, false, "10"},
  };
  whileOpen([&](frmUtility960L& f) {
    for (const Case& c : cases) {
      setDevice(51, c.state);
      setDevice(60, c.rollbacks);
      setDevice(57, c.crc);
      testui::press(f, kButtonUpdate);
      SCOPED_TRACE(c.crcText);
      EXPECT_EQ(f.cmdButton(frmUtility960L::kButtonLock).Visible(), c.lockShown);
      EXPECT_EQ(f.cmdButton(frmUtility960L::kButtonUnlock).Visible(), !c.lockShown);
      EXPECT_EQ(f.showsLocked(), c.lockedPicture);
      EXPECT_EQ(f.cmdButton(frmUtility960L::kButtonRollbackCurrent).Enabled(), c.current);
      EXPECT_EQ(f.cmdButton(frmUtility960L::kButtonRollbackPrevious).Enabled(), c.previous);
      EXPECT_EQ(f.cmdButton(frmUtility960L::kButtonConstantLog).Enabled(), c.constantLog);
      EXPECT_EQ(f.TextBox(frmUtility960L::kCrcBox).Text(), QString::fromLatin1(c.crcText));
    }
    EXPECT_EQ(f.TextBox(frmUtility960L::kVersionBox).Text().trimmed(), QStringLiteral("1.30.00"));
    EXPECT_FALSE(f.cmdButton(kButtonOK).Visible());
    EXPECT_FALSE(f.cmdButton(kButtonApply).Visible());
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// The request leaves only while the clock's seconds are below 56: at 55 at
// once, at 56 to 59 once the next minute has begun; the device takes the
// guard code and locks, then unlocks the same way.
TEST_F(Utility960L, LockAndUnlockWaitForTheMinutesEndAndTheDeviceTakesTheirGuard) {
  ASSERT_NO_FATAL_FAILURE(connect());
  whileOpen([&](frmUtility960L& f) {
    int taken = 0;
    for (int second : {55, 56, 57, 58, 59}) {
      SCOPED_TRACE(second);
      const bool locking = lockState() == 0;
      setClockSecond(second);
      const qint64 start = app::msecs();
      testui::press(f, locking ? frmUtility960L::kButtonLock : frmUtility960L::kButtonUnlock);
      EXPECT_EQ(site->configurationLock->requestsTaken(), ++taken);
      EXPECT_EQ(site->configurationLock->requestsRefused(), 0);
      EXPECT_LT(site->configurationLock->lastRequestSecond(), 56);
      if (second == 55) EXPECT_LT(app::msecs() - start, 3500);
      else EXPECT_GE(app::msecs() - start, (60 - second) * 1000 - 1000);
      EXPECT_EQ(lockState(), locking ? 1 : 0);
      EXPECT_EQ(f.showsLocked(), locking);
    }
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// The communications monitor shows the lock request's head and none of its
// data: the guard code and the bytes that would help to work it out.
TEST_F(Utility960L, TheMonitorShowsNoByteOfTheGuard) {
  ASSERT_NO_FATAL_FAILURE(connect());
  auto monitor = std::make_shared<testmonitor::ShownLines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);
  whileOpen([&](frmUtility960L& f) {
    setClockSecond(20);
    monitor->lines.clear();
    testui::press(f, frmUtility960L::kButtonLock);
  });
  app::linkState().setCommMonitorOpen(false);
  setCommMonitor(nullptr);
  ASSERT_EQ(site->configurationLock->requestsTaken(), 1);
  int requests = 0;
  for (const QString& line : monitor->lines) {
    const QStringList bytes = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (bytes.size() < 6 || bytes[4] != QStringLiteral("09") || bytes[5] != QStringLiteral("09")) continue;
    ++requests;
    EXPECT_EQ(bytes.mid(6), QStringList(11, QStringLiteral("**"))) << line.toStdString();
  }
  EXPECT_EQ(requests, 1) << monitor->lines.join(QStringLiteral(" | ")).toStdString();
}

// Each command's status shows at every poll, half a second apart, until the
// device ends it: done, an error, or no end within the bound.
TEST_F(Utility960L, CommandsPollTheirStatusUntilTheDeviceEndsThem) {
  ASSERT_NO_FATAL_FAILURE(connect());
  struct Case {
    int button;
    std::vector<int> statuses;
    const char* message;
    int reads;
  };
  const Case cases[] = {
      {frmUtility960L::kButtonRollbackCurrent, {1, 1, 2, 0}, "Rollback to Current - COMPLETED.", 4},
      {frmUtility960L::kButtonRollbackPrevious, {3, 7}, "Error rolling back.", 2},
      {frmUtility960L::kButtonRollbackCurrent,
       {1},
       "Rollback to Current - the device still reports \"Calculating CRC...\" after 120 seconds.",
       frmUtility960L::kStatusPollLimit},
  };
  whileOpen([&](frmUtility960L& f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      site->configurationLock->setStatusSequence(c.button == frmUtility960L::kButtonRollbackCurrent ? 1 : 2,
                                                 c.statuses);
      QStringList shown;
      const QMetaObject::Connection watch = QObject::connect(
          f.TextBox(frmUtility960L::kStatusBox).lineEdit(), &QLineEdit::textChanged, [&](const QString& t) { shown << t; });
      messages->clear();
      const qint64 start = app::msecs();
      testui::press(f, c.button);
      QObject::disconnect(watch);
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
      EXPECT_EQ(site->configurationLock->statusReads(), c.reads);
      EXPECT_GE(app::msecs() - start, (c.reads - 1) * 500);
      if (c.reads == 4) {
        // Each new status as it came, then the re-read's empty status.
        const QStringList polls{QStringLiteral("Calculating CRC..."), QStringLiteral("Saving configuration..."),
                                QStringLiteral("Rollback to Current - COMPLETED."), QString()};
        EXPECT_EQ(shown, polls);
      }
    }
  });
}

// A request the device cannot be asked for fails as such, and nothing is
// sent past what failed: a clock that cannot be read sends no lock request,
// a refused command write polls no status, a refused status read says so.
TEST_F(Utility960L, FailedReadsAndWritesSayWhatFailedAndSendNothingMore) {
  ASSERT_NO_FATAL_FAILURE(connect());
  struct Case {
    kivsim::Simulator::FaultChooser fault;
    int button;
    const char* message;
  };
  const Case cases[] = {
      {kivsim::refuseParameterReads(136, 0), frmUtility960L::kButtonLock, "Lock/Unlock FAILED."},
      {[](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
         if (opcode != 9) return std::nullopt;
         kivsim::Fault f;
         f.kind = kivsim::FaultKind::ErrorReply;
         f.errorCode = 21;
         return f;
       },
       frmUtility960L::kButtonLock, "Lock/Unlock FAILED."},
      {kivsim::refuseParameterWrites(91, 61), frmUtility960L::kButtonRollbackCurrent,
       "Rollback to Current - Request FAILED."},
      {kivsim::refuseParameterReads(91, 62), frmUtility960L::kButtonRollbackPrevious,
       "Rollback to Previous - Status Request FAILED."},
  };
  whileOpen([&](frmUtility960L& f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      sim->setFaultChooser(c.fault);
      messages->clear();
      const std::size_t commands = site->configurationLock->commands().size();
      testui::press(f, c.button);
      sim->setFaultChooser({});
      EXPECT_EQ(messages->texts().value(0), QString::fromLatin1(c.message));
      EXPECT_EQ(site->configurationLock->requestsTaken() + site->configurationLock->requestsRefused(), 0);
      if (c.button == frmUtility960L::kButtonRollbackCurrent) {
        EXPECT_EQ(site->configurationLock->commands().size(), commands);
      }
      EXPECT_EQ(lockState(), 0);
    }
  });
}

// A user without write access to the lock's screen sees the state but can
// press none of the actions.
TEST_F(Utility960L, AReadOnlyUserCanPressNoAction) {
  ASSERT_NO_FATAL_FAILURE(connect());
  app::session().setScreenAccess(1, 75, app::kAccessLevelNone);
  whileOpen([&](frmUtility960L& f) {
    EXPECT_TRUE(f.mReadOnly);
    for (int b : {frmUtility960L::kButtonLock, frmUtility960L::kButtonRollbackCurrent,
                  frmUtility960L::kButtonRollbackPrevious, frmUtility960L::kButtonConstantLog})
      EXPECT_FALSE(f.cmdButton(b).Enabled()) << b;
    EXPECT_EQ(f.TextBox(frmUtility960L::kCrcBox).Text(), QStringLiteral("8A3F00E1"));
  });
  EXPECT_EQ(site->configurationLock->requestsTaken(), 0);
}

// For review: the form unlocked (both rollbacks open) and locked.
TEST_F(Utility960L, RendersUnlockedAndLocked) {
  ASSERT_NO_FATAL_FAILURE(connect());
  whileOpen([&](frmUtility960L& f) {
    QList<QPixmap> pages{testui::checkedGrab(f)};
    setDevice(51, 1);
    testui::press(f, kButtonUpdate);
    pages << testui::checkedGrab(f);
    testui::savePagesSideBySide(pages, QStringLiteral("frmUtility960L.png"));
    EXPECT_TRUE(f.showsLocked());
  });
}

}  // namespace
}  // namespace shelltest
