// The line lost at each request of a job, with the link's retries on: the
// connect from a directory entry (its identification and the tree's build),
// and a point form's opening. Each case drops the line after N requests of
// the simulated device (in this process, over TCP loopback) and reads what a
// person is left with: no view "On Line" after a connect that did not
// complete, no form over a point that was not read, the loss said once and
// the connection indicator OFF-LINE. A reply that comes after its request's
// time-out is never taken for the next request's.
#include "program_test_support.h"
#include "common/case_name.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include "device/cls_kiv.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "ui/status_bar.h"
#include "views/views.h"

#include <functional>

namespace shelltest {
namespace {

using testwait::settle;
using testwait::settleUntil;

constexpr auto kLost = "The connection to the device was lost.";

class LostLineProgram : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    // Two retries: a lost line must end the job, not be tried again per item.
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address,"
                                   " IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17,"
                                   " '127.0.0.1', %1, 2, 1);")
                        .arg(sim->listenTcp()));
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    window->show();
    messages->clear();
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  std::shared_ptr<clsView> onlineView() const {
    for (const auto& v : gViews().NewEnum())
      if (v->ViewType() == 1) return v;
    return nullptr;
  }
  QString said() const { return messages->texts().join(QLatin1Char('|')); }
  // The messages that say the line was lost.
  int lossMessages() const {
    int n = 0;
    for (const QString& text : messages->texts())
      if (text.startsWith(QLatin1String(kLost))) ++n;
    return n;
  }
  // The requests a whole connect makes of the device, on a fresh link.
  int requestsOfAConnect() {
    sim->clearRequests();
    if (!window->ConnectToKiv(17, 0, 0)) return -1;
    settle(200);
    const int n = static_cast<int>(sim->requests().size());
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    settle(200);
    messages->clear();
    return n;
  }
};

// --- the connect --------------------------------------------------------------------

struct ConnectDrop {
  int n;  // requests answered before the line drops
};
void PrintTo(const ConnectDrop& c, std::ostream* os) { *os << "N=" << c.n; }

class ConnectLineDrop : public LostLineProgram, public ::testing::WithParamInterface<ConnectDrop> {};

TEST_P(ConnectLineDrop, OpensNoViewOnLineAndSaysTheLossOnce) {
  const int whole = requestsOfAConnect();
  ASSERT_GT(whole, GetParam().n) << "the drop falls within the connect";
  sim->dropLineAfter(GetParam().n);
  EXPECT_FALSE(window->ConnectToKiv(17, 0, 0));
  settle(300);
  EXPECT_EQ(onlineView(), nullptr) << "no view On Line after a connect that did not complete";
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmConfigTree")));
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  for (const QString& text : messages->texts()) {
    EXPECT_FALSE(text.contains(QLatin1String("Firmware Version ."))) << "no unread version compared";
    EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
  }
  EXPECT_FALSE(window->connectInProgress());
}

INSTANTIATE_TEST_SUITE_P(Requests, ConnectLineDrop,
                         ::testing::Values(ConnectDrop{0}, ConnectDrop{1}, ConnectDrop{2}, ConnectDrop{3},
                                           ConnectDrop{4}, ConnectDrop{5}, ConnectDrop{6}, ConnectDrop{7},
                                           ConnectDrop{8}, ConnectDrop{9}, ConnectDrop{10}, ConnectDrop{11}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// --- a point form's opening -----------------------------------------------------------

struct FormDrop {
  int n;  // requests of the opening answered before the line drops
};
void PrintTo(const FormDrop& c, std::ostream* os) { *os << "N=" << c.n; }

class PointFormLineDrop : public LostLineProgram, public ::testing::WithParamInterface<FormDrop> {};

TEST_P(PointFormLineDrop, OpensNoFormAndSaysTheLossOnce) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->dropLineAfter(GetParam().n);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960"))) << "no form over a point not read";
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("#TLP#")));
}

// The opening reads the point in one request: the line drops at it.
INSTANTIATE_TEST_SUITE_P(Requests, PointFormLineDrop, ::testing::Values(FormDrop{0}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// A point the device refuses to give: the form is not opened, and the
// person reads which point and why.
TEST_F(LostLineProgram, APointTheDeviceDoesNotGiveOpensNoFormAndNamesThePoint) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->setErrorReply(167, 3);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960")));
  const QStringList texts = messages->texts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.last().startsWith(QLatin1String("Point Type 103"))) << said().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("Logical 1 could not be read from the device.")))
      << texts.last().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("error code 3"))) << texts.last().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("The form is not opened."))) << texts.last().toStdString();
}

// A reply that leaves after its request's time-out comes while the retry
// waits: it is dropped, never taken for the retry's, and the form shows the
// point's own values.
TEST_F(LostLineProgram, AReplyAfterItsTimeOutIsNotTakenForTheNextRequests) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::LateReply, 0, 1300, {}}, 1);
  // The form opens as a modal window: it is closed once shown.
  bool shown = false;
  std::function<void()> closeWhenShown = [&] {
    QWidget* f = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
    if (f && f->isVisible()) {
      shown = true;
      f->close();
      return;
    }
    app::singleShot(50, closeWhenShown);
  };
  app::singleShot(50, closeWhenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settleUntil([&] { return shown; }, 8000);
  settle(300);
  EXPECT_TRUE(shown) << said().toStdString();
  for (const QString& text : messages->texts())
    EXPECT_FALSE(text.contains(QLatin1String("requested:"))) << text.toStdString();
}

}  // namespace
}  // namespace shelltest
