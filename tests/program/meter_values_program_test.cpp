// The meter values forms and the linear meter setup with the whole program in
// place, connected from the command line to the simulator program: Meter >
// Values opens each values form filled from the device, and the tree's linear
// meter run node opens the setup, whose saved change of station moves the
// run's node under the station it now belongs to.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QProcess>
#include <functional>

#include "app/timer.h"
#include "composition/composition.h"
#include "forms/points/frm_meter_setup_turbine_960.h"
#include "forms/points/frm_meter_values_960.h"
#include "forms/points/point_forms.h"
#include "tree/frm_config_tree.h"
#include "common/press.h"

namespace shelltest {
namespace {

using programtest::settle;

class MeterValuesProgram : public PersonaProgramTest {};

QString stationOf(frmConfigTree& tree, const QString& meterKey) {
  const ui::Node node = tree.TreeView1().Nodes.find(meterKey);
  return node && node.Parent() ? node.Parent().Key() : QString();
}

TEST_F(MeterValuesProgram, MeterValuesOpensEachValuesFormFilledFromTheDevice) {
  ASSERT_TRUE(connectTo("meters-960l-1.50")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  struct Case {
    qint16 screenFunction;
    int slot;
    int tagBox;
    const char* tag;
  };
  for (const Case& c : {Case{43, kSlotMeterValuesOrifice960, 44, "Orifice 1"}, Case{44, kSlotMeterValuesTurbine960, 41, "Linear 1"}}) {
    SCOPED_TRACE(c.screenFunction);
    bool seen = false;
    // Once the form shows, filled and free: what it shows, then Cancel.
    std::function<void()> step = [&] {
      auto* f = openFormOf<MeterValuesForm>(c.slot);
      if (!f || !f->isVisible() || f->busy()) {
        app::singleShot(50, step);
        return;
      }
      seen = true;
      EXPECT_EQ(f->TextBox(c.tagBox).Text().trimmed(), QString::fromLatin1(c.tag));
      EXPECT_EQ(f->PeriodGrid().Rows(), 7);
      // Corrected volume today, read from the device's moving values.
      EXPECT_GT(f->TextBox(9).Text().toDouble(), 100.0);
      f->cmdButtonClick(kButtonCancel);
    };
    app::singleShot(0, step);
    // Meter > Values opens the form modal, as the menu does.
    window->ShowTheForm(c.screenFunction, 1);
    settle(100);
    EXPECT_TRUE(seen);
  }
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

TEST_F(MeterValuesProgram, ASavedChangeOfStationMovesTheLinearRunsNode) {
  const std::shared_ptr<clsView> online = connectTo("meters-960-3.62-s1");
  ASSERT_TRUE(online) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  // Run 2 lies on station 3.
  ASSERT_EQ(stationOf(*tree, QStringLiteral("TM2")), QStringLiteral("STN3"));

  bool seen = false;
  std::function<void()> step = [&] {
    auto* f = openFormOf<frmMeterSetupTurbine_960>(kSlotMeterSetupTurbine960);
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Linear 2"));
    f->ComboBox(frmMeterSetupTurbine_960::kStationList).setListIndex(0);
    testui::press(*f, kButtonApply);
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  // The run's node of the tree, as a double click on it opens it.
  window->ShowTheForm(30, 2);
  settle(100);
  EXPECT_TRUE(seen);
  EXPECT_EQ(stationOf(*tree, QStringLiteral("TM2")), QStringLiteral("STN1"));
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

}  // namespace
}  // namespace shelltest
