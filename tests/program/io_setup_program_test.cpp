// Configure > I/O > Setup opens the I/O setup of the Marlix 233 and of the
// Marlix 237 in the running program against the simulated device.

#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QProcess>
#include <functional>

#include "app/timer.h"
#include "common/press.h"
#include "forms/points/point_forms.h"
#include "forms/settings/settings_forms.h"
#include "tree/frm_config_tree.h"

namespace shelltest {
namespace {

using programtest::settle;

class IoSetupProgram : public PersonaProgramTest {
 protected:
  void opensSetup(const char* persona, int slot);
};

// Chooses Configure > I/O > Setup on the device of `persona` and waits for the
// form of screen slot `slot` to show.
void IoSetupProgram::opensSetup(const char* persona, int slot) {
  ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
  ui::MenuItem* setup = io.findItem(13);
  ASSERT_TRUE(setup);
  EXPECT_TRUE(setup->Visible());
  EXPECT_TRUE(setup->Enabled());
  bool seen = false;
  std::function<void()> step = [&] {
    auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(slot));
    auto* f = screen ? screen->openForm() : nullptr;
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  testui::choose(io, 13);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(IoSetupProgram, ConfigureIoSetupOpensTheMarlix233Form) { opensSetup("io-233-6pt", kSlotIoSetup233); }

TEST_F(IoSetupProgram, ConfigureIoSetupOpensTheMarlix237Form) { opensSetup("flags-237-1.32", kSlotIoSetup230); }

}  // namespace
}  // namespace shelltest
