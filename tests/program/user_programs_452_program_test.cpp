// The single-box user program administrator with the whole program in
// place, connected from the command line to the simulator program playing
// a Marlix 452 and a Kiv610 with their programs: Utilities > User Program
// Administrator and the screen function the tree's administrator node asks
// for both open it on the device's view, filled from the device's memory.
#include "program_test_support.h"
#include "connected_window_fixture.h"

#include <functional>
#include <memory>

#include "app/timer.h"
#include "firmware/frm_user_programs_452.h"
#include "shell/command_line.h"
#include "ui/form_registry.h"
#include "common/press.h"

namespace shelltest {
namespace {

using programtest::settle;

class UserPrograms452Program : public ConnectedWindowFixture {
 protected:
  // Runs `open` and notes what the administrator shows once it is up and free.
  QStringList openedWith(const std::function<void()>& open) {
    // Shared with the timer's callbacks, which may outlive a wait that gave up.
    struct Look {
      QStringList shown;
      bool done = false;
    };
    auto state = std::make_shared<Look>();
    auto look = std::make_shared<std::function<void()>>();
    *look = [state, weak = std::weak_ptr<std::function<void()>>(look)] {
      if (state->done) return;
      auto* f = ui::loadedFormAs<frmUserPrograms_452>(QStringLiteral("frmUserPrograms_452"));
      if (!f || !f->isVisible() || f->busy()) {
        if (auto again = weak.lock()) app::singleShot(50, *again);
        return;
      }
      state->done = true;
      for (int i = 0; i < f->ListBox().ListCount(); ++i)
        state->shown << f->ListBox().List(i).section(QLatin1Char(','), 0, 0).simplified();
      testui::press(*f, frmUserPrograms_452::kButtonClose);
    };
    app::singleShot(50, *look);
    open();
    for (int i = 0; i < 100 && !state->done; ++i) settle(50);
    state->done = true;
    return state->shown;
  }
  void menuAndScreenOpenIt(const char* persona) {
    ASSERT_TRUE(connectFromCommandLine(persona));
    const QStringList programs = {QStringLiteral("User Program #1: GAS FLOW CALC"),
                                  QStringLiteral("User Program #2: TANK LEVELS")};
    EXPECT_EQ(openedWith([this] {
                window->RunCommandLineDirectives(
                    CommandLine::directives(QStringList{QStringLiteral("/MENU:Utilities:User Program Administrator")}));
              }),
              programs);
    EXPECT_EQ(openedWith([this] { window->registry().showScreen(53, 1, 0, false); }), programs);
    EXPECT_EQ(messages->texts().filter(QStringLiteral("FAILED")), QStringList());
  }
};

TEST_F(UserPrograms452Program, OpensOnAMarlix452) { menuAndScreenOpenIt("flash-452"); }
TEST_F(UserPrograms452Program, OpensOnAKiv610) { menuAndScreenOpenIt("flash-610"); }

}  // namespace
}  // namespace shelltest
