// The Lattor application forms with the whole program in place, connected
// from the command line to the simulator program: each Meter menu item of
// the regulator and of the low-pressure point opens its form modal on
// point 1, filled from the device, with the write level of its menu item.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QApplication>
#include <QLabel>
#include <functional>

#include "app/program_session.h"
#include "app/timer.h"
#include "common/press.h"
#include "devfiles/lattor_forms.h"
#include "formkit/common_handlers.h"

namespace shelltest {
namespace {

using programtest::settle;

struct MenuCase {
  const char* persona;
  int item;
  const char* caption;
};

class LattorMenu : public PersonaProgramTest, public ::testing::WithParamInterface<MenuCase> {
 protected:
  // Runs `step` on the modal Lattor form as soon as it is up and filled.
  static void whenFormUp(std::function<void(LattorForm&)> step) {
    app::singleShot(20, [step] {
      auto* f = dynamic_cast<LattorForm*>(QApplication::activeModalWidget());
      if (!f || !f->isVisible() || f->busy()) {
        whenFormUp(step);
        return;
      }
      step(*f);
    });
  }
};

TEST_P(LattorMenu, TheItemOpensItsFormModalOnPointOne) {
  const MenuCase& c = GetParam();
  ASSERT_TRUE(connectTo(c.persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::Menu& meter = window->menu(QStringLiteral("mnuMeter"));
  ASSERT_TRUE(meter.findItem(c.item));
  bool seen = false;
  whenFormUp([&](LattorForm& f) {
    seen = true;
    EXPECT_TRUE(f.isModal());
    EXPECT_EQ(f.Caption(), QString::fromLatin1(c.caption));
    EXPECT_FALSE(f.mReadOnly) << "the administrator reaches every write level";
    testui::press(f, kButtonCancel);
  });
  testui::choose(meter, c.item);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Items, LattorMenu,
                         ::testing::Values(MenuCase{"lattor-dr", 9, "Communications with the LPP"},
                                           MenuCase{"lattor-dr", 10, "Regulator Control"},
                                           MenuCase{"lattor-dr", 11, "Holiday Dates"},
                                           MenuCase{"lattor-lpp", 12, "Communications with the DR"},
                                           MenuCase{"lattor-lpp", 13, "Low Pressure Control"}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                           return "item" + std::to_string(info.param.item);
                         });

// A user whose level is below the item's write level gets the form read-only.
TEST_F(LattorMenu, ALevelBelowTheItemsWriteLevelOpensItReadOnly) {
  ASSERT_TRUE(connectTo("lattor-dr")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const qint16 level = app::session().accessLevel();
  app::session().setAccessLevel(0);
  bool seen = false;
  whenFormUp([&](LattorForm& f) {
    seen = true;
    EXPECT_TRUE(f.mReadOnly);
    EXPECT_FALSE(f.OptionButton(3).Enabled());
    // The labels that stand for the point boxes' captions grey as the captions do.
    f.SSTab().setTab(1);
    ASSERT_TRUE(f.TextBox(31).captionLabel());
    EXPECT_FALSE(f.TextBox(31).captionLabel()->isEnabled());
    for (int label : {13, 14, 15, 16}) EXPECT_FALSE(f.Label(label).Enabled()) << label;
    testui::press(f, kButtonOK);
  });
  testui::choose(window->menu(QStringLiteral("mnuMeter")), 10);
  settle(100);
  app::session().setAccessLevel(level);
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace shelltest
