// The device information window with the whole program in place, connected
// to the simulator program over TCP loopback as a person connects: the
// station name saved on it shows at once in the caption of the device's tree
// window; its TCP/IP reset drops the program's own link, which the program
// tells once.
#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QProcess>

#include "app/clock.h"
#include "app/timer.h"
#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "formkit/common_handlers.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "shell/tree_window.h"
#include "forms/window_ids.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

using programtest::settle;

class DeviceInformation : public ShellFixture {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    programtest::stopSimulatorProgram(simulator);
  }
  // Connects to the simulator program's settings device as the command line does.
  void connect() {
    programtest::startSimulatorProgram(simulator, "960-settings", port);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(300);
  }
  // Opens the device information window as the tree's entry does; `act` runs
  // on it once it shows (it opens as a dialog).
  void openInformation(const std::function<void(frmKIVInformation_960&)>& act) {
    bool acted = false;
    std::function<void()> whenShown;
    whenShown = [&] {
      frmKIVInformation_960* f = ui::loadedFormAs<frmKIVInformation_960>(QStringLiteral("frmKIVInformation_960"));
      if (!f || !f->isVisible()) {
        app::singleShot(50, whenShown);
        return;
      }
      acted = true;
      act(*f);
    };
    app::singleShot(50, whenShown);
    qint16 information = -1;
    for (qint16 fn = 0; fn <= 99 && information < 0; ++fn)
      if (window->registry().windowOfSlot(window->registry().slot(6, fn)) ==
          window->registry().window(win::frmKIVInformation_960))
        information = fn;
    ASSERT_GE(information, 0);
    window->registry().showScreen(information, 1, 0, false);
    settle(300);
    ASSERT_TRUE(acted) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }
  QProcess simulator;
  quint16 port = 0;
};

TEST_F(DeviceInformation, TheSavedStationNameShowsInTheTreeWindowsCaption) {
  connect();
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(view);
  ShellTreeWindow* tree = treeWindowOf(*view);
  ASSERT_TRUE(tree);
  ASSERT_FALSE(tree->Caption().contains(QStringLiteral("South Yard")));
  openInformation([](frmKIVInformation_960& f) {
    f.TextBox(0).setText(QStringLiteral("South Yard"));
    f.cmdButton_Click(kButtonApply);
    f.cmdButton_Click(kButtonCancel);
  });
  ASSERT_EQ(treeWindowOf(*view), tree);
  EXPECT_EQ(view->ConfigData()->StationName(), QStringLiteral("South Yard"));
  EXPECT_EQ(tree->Caption(), viewCaption({tree->Tag(), QStringLiteral("Kiv960"), QStringLiteral("South Yard")}))
      << tree->Caption().toStdString();
}

// Reset All Connections closes the device's TCP/IP connections, the
// program's own among them: the program says once that the link was lost.
TEST_F(DeviceInformation, TheTcpIpResetDropsTheLinkAndTheProgramSaysSoOnce) {
  connect();
  messages->clear();
  messages->queueAnswer(ui::Answer::OK);  // to "All KIV protocol TCP/IP connections will be closed."
  openInformation([this](frmKIVInformation_960& f) {
    ui::FormRef<frmKIVInformation_960> form(&f);
    f.cmdButton_Click(101);
    app::waitUntil([&] { return messages->texts().join(QString()).contains(QStringLiteral("was lost")); }, 5000);
    app::delay(300);
    if (form && !form->busy()) form->cmdButton_Click(kButtonCancel);
  });
  const QStringList texts = messages->texts();
  EXPECT_EQ(texts.first(), QStringLiteral("All KIV protocol TCP/IP connections will be closed."));
  int lost = 0;
  for (const QString& t : texts) lost += t.startsWith(QStringLiteral("The connection to the device was lost."));
  EXPECT_EQ(lost, 1) << texts.join(QStringLiteral(" | ")).toStdString();
  // What the program asks of the device afterwards fails without another box.
  messages->clear();
  frame::Buffer rx{};
  int rxLen = 0;
  EXPECT_NE(gKiv().ReadConfig(rx, rxLen, false), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
