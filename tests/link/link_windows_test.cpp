// The link's windows on the offscreen platform: the connect, baud-rate, call
// progress and modem disconnect windows with the service the link reaches
// them by, and the loaded windows registry.
#include "link_fixture.h"

#include "app/clock.h"
#include "app/settings.h"
#include "app/timer.h"
#include "link/link_dialogs.h"
#include "ui/form_registry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Destroys the windows that were closed (they go at the next turn of the event loop).
void flushClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void closeLinkWindows() {
  for (const char* name : {frmDirectConnect::kName, frmBaudRateChange::kName, frmCallProgress::kName,
                           frmWaitForModemDisconnect::kName})
    ui::unloadForm(QString::fromLatin1(name));
  flushClosedWindows();
}

}  // namespace

// --- the link dialogs ----------------------------------------------------------

namespace {

class LinkDialogsTest : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    messages = ui::installScriptedInteraction();
    setLinkDialogs(windowLinkDialogs());
  }
  void TearDown() override {
    closeLinkWindows();
    unloadCommForm();
  }
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

QStringList labelTexts(const auto& labels) {
  QStringList texts;
  for (const QLabel* l : labels) texts << l->text();
  return texts;
}

}  // namespace

TEST_F(LinkDialogsTest, DirectConnectCancelIsReadUntilTheWindowIsUnloaded) {
  EXPECT_FALSE(linkDialogs().connectProgressCancelled());
  frmDirectConnect& f = frmDirectConnect::load();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Direct Connect"));
  EXPECT_EQ(labelTexts(f.Label), (QStringList{QStringLiteral("Trying ..."), QStringLiteral("Comm Port :"),
                                              QStringLiteral("Baud Rate :"), QString(), QString()}));
  EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(ui::isFormLoaded(QStringLiteral("FRMDIRECTCONNECT")));
  EXPECT_FALSE(f.m_Cancel);
  EXPECT_FALSE(linkDialogs().connectProgressCancelled());
  f.show();
  // Wide enough for its title in the bar's bold face beside the bar's icon and buttons.
  QFont bold = f.font();
  bold.setBold(true);
  EXPECT_GE(f.width(), QFontMetrics(bold).horizontalAdvance(f.windowTitle()) + 100);
  f.cmdCancel->click();
  EXPECT_TRUE(f.m_Cancel);
  EXPECT_TRUE(f.isVisible());  // Cancel only raises the flag
  EXPECT_TRUE(linkDialogs().connectProgressCancelled());

  f.Label[3]->setText(QStringLiteral("3"));
  f.close();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDirectConnect")));
  EXPECT_FALSE(linkDialogs().connectProgressCancelled());
  flushClosedWindows();

  // Loaded again after a cancelled connect, it starts afresh.
  frmDirectConnect& again = frmDirectConnect::load();
  EXPECT_FALSE(again.m_Cancel);
  EXPECT_EQ(again.Label[3]->text(), QString());
  EXPECT_FALSE(linkDialogs().connectProgressCancelled());
}

TEST_F(LinkDialogsTest, BaudRateNoticeClosesItselfAfterThreeSeconds) {
  QString shownText, waitText;
  bool modal = false;
  bool loadedBeforeTheEnd = false;
  const qint64 start = app::msecs();
  app::singleShot(100, [&] {
    if (frmBaudRateChange* f = frmBaudRateChange::loaded()) {
      shownText = f->Label[0]->text();
      waitText = f->Label[1]->text();
      modal = f->isVisible() && f->windowModality() == Qt::ApplicationModal;
    }
  });
  app::singleShot(2900, [&] { loadedBeforeTheEnd = frmBaudRateChange::loaded() != nullptr; });

  frmBaudRateChange::load().ShowTheForm(9600, 19200);

  EXPECT_EQ(shownText, QStringLiteral("Changing PC Comm Port baud rate from 9600 to 19200."));
  EXPECT_EQ(waitText, QStringLiteral("Please wait."));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(loadedBeforeTheEnd);
  EXPECT_GE(app::msecs() - start, frmBaudRateChange::kShowMs);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmBaudRateChange")));
}

TEST_F(LinkDialogsTest, CallProgressShowsTheCallAndTheLinkWritesItsStatus) {
  gComm().PhoneNumber(QStringLiteral("5551234"));
  gComm().ModemName(QStringLiteral("Office Modem"));
  gComm().NumRetries(3);
  linkDialogs().showCallProgress();
  frmCallProgress* f = frmCallProgress::loaded();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Call Progress"));
  EXPECT_EQ(labelTexts(f->Label),
            (QStringList{QStringLiteral("Calling :"), QStringLiteral("Using :"), QStringLiteral("Attempt :"),
                         QStringLiteral("5551234"), QStringLiteral("Office Modem"), QStringLiteral("1 of 1"), QString(),
                         QString(), QString()}));

  linkDialogs().setCallProgressStatus(QStringLiteral("Dialing..."));
  linkDialogs().setCallState(QStringLiteral("Connected"));
  EXPECT_EQ(f->Label[6]->text(), QStringLiteral("Dialing..."));
  EXPECT_EQ(f->Label[7]->text(), QStringLiteral("Connected"));

  // Cancel asks the communication form to cancel the call, which says so.
  commForm();
  f->cmdCancel->click();
  EXPECT_EQ(f->Label[7]->text(), QStringLiteral("Cancelling the call.  Please wait..."));

  linkDialogs().unloadCallProgress();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmCallProgress")));
  // Status texts for a window that is gone are dropped; they do not load it.
  linkDialogs().setCallState(QStringLiteral("late"));
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmCallProgress")));
}

TEST_F(LinkDialogsTest, ModemDisconnectNoticeCarriesTheProgramTitle) {
  linkDialogs().showModemDisconnectNotice();
  frmWaitForModemDisconnect* f = frmWaitForModemDisconnect::loaded();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), ui::appTitle());
  EXPECT_EQ(f->Label1->text(), QStringLiteral("Wait for Modem to disconnect."));
  linkDialogs().unloadModemDisconnectNotice();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmWaitForModemDisconnect")));
}

// --- the loaded windows registry ----------------------------------------------

TEST(FormRegistry, NamesAreComparedInUpperCaseAndAClosedWindowCannotUnmarkItsSuccessor) {
  auto* first = new QWidget;
  ui::markFormLoaded(QStringLiteral("frmSample"), first);
  EXPECT_TRUE(ui::isFormLoaded(QStringLiteral("FRMSAMPLE")));
  EXPECT_EQ(ui::loadedForm(QStringLiteral("frmsample")), first);

  auto* second = new QWidget;
  ui::markFormLoaded(QStringLiteral("frmSample"), second);
  ui::markFormUnloaded(QStringLiteral("frmSample"), first);
  EXPECT_EQ(ui::loadedForm(QStringLiteral("frmSample")), second);
  delete first;

  // A window destroyed without unmarking itself is not loaded.
  delete second;
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmSample")));
  EXPECT_EQ(ui::loadedFormAs<QWidget>(QStringLiteral("frmSample")), nullptr);
}


// --- with the device link ------------------------------------------------------

namespace {

class LinkWindowTest : public LinkTest {
 protected:
  void TearDown() override {
    closeLinkWindows();
    LinkTest::TearDown();
  }
};

}  // namespace

TEST_F(LinkWindowTest, CancelInTheConnectWindowStopsTheExchange) {
  setLinkDialogs(windowLinkDialogs());
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(5);
  frmDirectConnect& f = frmDirectConnect::load();
  f.show();
  f.cmdCancel->click();
  sim->injectFault(kivsim::Fault{}, 6);  // no reply
  EXPECT_EQ(exchange(6), 999);
  EXPECT_EQ(sim->requestCount(), 1);
}

namespace {

class ModemWindowsTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    setLinkDialogs(windowLinkDialogs());
  }
  void setUpModem(const kivsim::ModemBehaviour& behaviour = {}) {
    const QString path = sim->openModemPty(behaviour);
    ASSERT_FALSE(path.isEmpty());
    app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Field Modem"), path + QStringLiteral(",115200"));
    gComm().CommPort(0);
    gComm().ModemName(QStringLiteral("Field Modem"));
    gComm().PhoneNumber(QStringLiteral("5551234"));
  }
};

}  // namespace

TEST_F(ModemWindowsTest, CancelInTheCallProgressWindowStopsTheDial) {
  kivsim::ModemBehaviour b;
  b.dialDelayMs = 20000;
  setUpModem(b);
  QString progressWhileDialling, stateAfterCancel;
  app::singleShot(4000, [&] {
    frmCallProgress* f = frmCallProgress::loaded();
    if (!f) return;
    progressWhileDialling = f->Label[6]->text();
    QPointer<frmCallProgress> window(f);
    f->cmdCancel->click();
    if (window) stateAfterCancel = window->Label[7]->text();
  });
  EXPECT_FALSE(commForm().OpenCommPort(5, false));
  EXPECT_EQ(progressWhileDialling, QStringLiteral("Dialing..."));
  EXPECT_EQ(stateAfterCancel, QStringLiteral("Cancelling the call.  Please wait..."));
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmCallProgress")));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ModemWindowsTest, HangingUpShowsTheDisconnectNoticeUntilTheLineIsClosed) {
  setUpModem();
  ASSERT_TRUE(commForm().OpenCommPort(5, false));
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmCallProgress")));
  bool noticeShown = false;
  app::singleShot(10, [&] {
    const frmWaitForModemDisconnect* f = frmWaitForModemDisconnect::loaded();
    noticeShown = f && f->isVisible();
  });
  gComm().ClosePort();
  EXPECT_TRUE(noticeShown);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmWaitForModemDisconnect")));
}
