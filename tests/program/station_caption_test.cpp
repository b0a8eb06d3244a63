// The station name a person saves on the device information window shows at
// once in the caption of the device's tree window: the whole program in
// place, connected to the simulator program as a person connects.
#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QProcess>

#include "app/timer.h"
#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "formkit/common_handlers.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "shell/tree_window.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

using programtest::settle;

class StationCaption : public ShellFixture {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    if (simulator.state() != QProcess::NotRunning) {
      simulator.terminate();
      if (!simulator.waitForFinished(10000)) simulator.kill();
    }
  }
  QProcess simulator;
  quint16 port = 0;
};

TEST_F(StationCaption, TheSavedStationNameShowsInTheTreeWindowsCaption) {
  programtest::startSimulatorProgram(simulator, "960-settings", port);
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->show();
  settle(300);
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(view);
  ShellTreeWindow* tree = treeWindowOf(*view);
  ASSERT_TRUE(tree);
  ASSERT_FALSE(tree->Caption().contains(QStringLiteral("South Yard")));

  // The window opens as a dialog: the person's edit and Apply run once it shows.
  bool applied = false;
  std::function<void()> whenShown;
  whenShown = [&] {
    frmKIVInformation_960* f = ui::loadedFormAs<frmKIVInformation_960>(QStringLiteral("frmKIVInformation_960"));
    if (!f || !f->isVisible()) {
      app::singleShot(50, whenShown);
      return;
    }
    f->TextBox(0).setText(QStringLiteral("South Yard"));
    f->cmdButton_Click(kButtonApply);
    applied = true;
    f->cmdButton_Click(kButtonCancel);
  };
  app::singleShot(50, whenShown);
  // The screen function the tree's Device Information entry asks for.
  qint16 information = -1;
  for (qint16 fn = 0; fn <= 99 && information < 0; ++fn)
    if (window->registry().windowOfSlot(window->registry().slot(6, fn)) ==
        window->registry().window(win::frmKIVInformation_960))
      information = fn;
  ASSERT_GE(information, 0);
  window->registry().showScreen(information, 1, 0, false);
  settle(300);
  ASSERT_TRUE(applied) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  ASSERT_EQ(treeWindowOf(*view), tree);
  EXPECT_EQ(view->ConfigData()->StationName(), QStringLiteral("South Yard"));
  EXPECT_EQ(tree->Caption(), viewCaption({tree->Tag(), QStringLiteral("Kiv960"), QStringLiteral("South Yard")}))
      << tree->Caption().toStdString();
}

}  // namespace
}  // namespace shelltest
