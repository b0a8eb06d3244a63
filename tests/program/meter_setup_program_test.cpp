// The orifice meter setup with the whole program in place, connected from the
// command line to the simulator program: the tree's meter run node opens the
// form, and a saved change of the run's station moves the node under the
// station it now belongs to.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QProcess>
#include <functional>

#include "app/timer.h"
#include "composition/composition.h"
#include "forms/points/frm_meter_setup_orifice_960.h"
#include "forms/points/point_forms.h"
#include "tree/frm_config_tree.h"
#include "common/press.h"

namespace shelltest {
namespace {

using programtest::settle;

class MeterSetupProgram : public PersonaProgramTest {};

// The station node a meter run's node is under ("" when the node is missing).
QString stationOf(frmConfigTree& tree, const QString& meterKey) {
  const ui::Node node = tree.TreeView1().Nodes.find(meterKey);
  return node && node.Parent() ? node.Parent().Key() : QString();
}

TEST_F(MeterSetupProgram, ASavedChangeOfStationMovesTheRunsNode) {
  programtest::startSimulatorProgram(simulator, "960-meter-3.60", port);
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->show();
  settle(300);
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_TRUE(online && online->ViewType() == 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  const QString before = stationOf(*tree, QStringLiteral("OM2"));
  ASSERT_FALSE(before.isEmpty());
  const QString after = before == QLatin1String("STN3") ? QStringLiteral("STN1") : QStringLiteral("STN3");

  bool seen = false;
  // Once the form shows, filled and free: the station changed and applied.
  std::function<void()> step = [&] {
    auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(kSlotMeterSetupOrifice960));
    auto* f = screen ? dynamic_cast<frmMeterSetupOrifice_960*>(screen->openForm()) : nullptr;
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Orifice 2"));
    f->ComboBox(frmMeterSetupOrifice_960::kStationList).setListIndex(after.right(1).toInt() - 1);
    testui::press(*f, kButtonApply);
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  // The run's node of the tree, as a double click on it opens it.
  window->ShowTheForm(29, 2);
  settle(100);
  EXPECT_TRUE(seen);
  EXPECT_EQ(stationOf(*tree, QStringLiteral("OM2")), after);
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

}  // namespace
}  // namespace shelltest
