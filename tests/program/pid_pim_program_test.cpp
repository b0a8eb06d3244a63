// The Marlix 237's PID loop form and the Marlix 234's pulse interface module
// diagnostic with the whole program in place, connected from the command
// line to the simulator program: the PID node's screen function opens the
// loop form on the loop, and Utilities > Pulse Input Module Diagnostic,
// offered on a 234 from firmware 2.00, opens the module's window modal,
// filled from the module.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QProcess>
#include <functional>

#include "app/timer.h"
#include "common/dialog_shown_wait.h"
#include "common/press.h"
#include "composition/composition.h"
#include "forms/modules/frm_pim_data_234.h"
#include "forms/points/frm_pid_loop_230.h"
#include "forms/points/point_forms.h"
#include "tree/frm_config_tree.h"

namespace shelltest {
namespace {

using programtest::settle;

class PidPimProgram : public PersonaProgramTest {
 protected:
  // Connects to the persona, opens its second loop (Override Control) as a
  // double click on its PID node does, and checks what the firmware gates.
  void pidNodeOpensTheLoop(const char* persona, bool euRange) {
    ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    bool seen = false;
    std::function<void()> step = [&] {
      auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(kSlotPidLoop230));
      auto* f = screen ? dynamic_cast<frmPIDLoop_230*>(screen->openForm()) : nullptr;
      if (!f || !f->isVisible() || f->busy()) {
        app::singleShot(50, step);
        return;
      }
      seen = true;
      EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Press Ctrl"));
      EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("Override"));
      EXPECT_EQ(f->euRangeShown(), euRange);
      if (euRange) {
        EXPECT_EQ(f->TextBox(35).Text(), QStringLiteral("1000.0")) << "the primary High EU, read";
      }
      testui::press(*f, kButtonCancel);
    };
    app::singleShot(0, step);
    window->ShowTheForm(17, 2);
    settle(100);
    ASSERT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
  }
};

TEST_F(PidPimProgram, ThePidNodeOpensTheLoopFormOnTheLoopBelowTheEuRange) {
  pidNodeOpensTheLoop("pid-237-1.09", false);
}

TEST_F(PidPimProgram, ThePidNodeOpensTheLoopFormOnTheLoopWithItsEuRange) {
  pidNodeOpensTheLoop("pid-237-1.20", true);
}

TEST_F(PidPimProgram, ConfigureControlPidLoopOpensTheLoopFormOnTheMarlix237) {
  ASSERT_TRUE(connectTo("237")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::Menu& control = window->menu(QStringLiteral("mnuConfigureControl"));
  ASSERT_TRUE(control.findItem(2));
  EXPECT_TRUE(control.findItem(2)->Enabled()) << "the 237's loops are points of type 48";
  bool seen = false;
  std::function<void()> step = [&] {
    auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(kSlotPidLoop230));
    auto* f = screen ? dynamic_cast<frmPIDLoop_230*>(screen->openForm()) : nullptr;
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  testui::choose(control, 2);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(PidPimProgram, TheUtilitiesMenuOpensTheModuleDiagnosticFromFirmware200) {
  ASSERT_TRUE(connectTo("pim-234-2.00")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::Menu& utilities = window->menu(QStringLiteral("mnuUtilities"));
  ASSERT_TRUE(utilities.findItem(2) && utilities.findItem(2)->Visible());
  bool seen = false;
  testui::whenShown<frmPIMdata_234>([&seen](frmPIMdata_234& f) {
    seen = true;
    EXPECT_TRUE(f.isModal());
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("2.05"));
    EXPECT_EQ(f.TextBox(5).Text(), QStringLiteral("Clockwise"));
    testui::press(f, frmPIMdata_234::kButtonCancel);
  });
  testui::choose(utilities, 2);
  settle(100);
  EXPECT_TRUE(seen);
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

TEST_F(PidPimProgram, TheDiagnosticIsNotOfferedBelowFirmware200) {
  ASSERT_TRUE(connectTo("523-as-234")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::MenuItem* item = window->menu(QStringLiteral("mnuUtilities")).findItem(2);
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->Visible());
}

}  // namespace
}  // namespace shelltest
