// The flags window of the Marlix 237 in the running program: connecting to
// the flags personas builds the device's tree without an error box, and
// KIV > Flags opens the form on them.

#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <cctype>
#include <functional>

#include "app/program_session.h"
#include "app/timer.h"
#include "common/press.h"
#include "forms/settings/frm_kiv_flags_520.h"
#include "forms/settings/settings_forms.h"
#include "tree/frm_config_tree.h"
#include "ui/interaction.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kFlagsScreenFunction = 23;

class FlagsProgram : public PersonaProgramTest {};

// An auxiliary six-point module whose channels have no I/O points yet sits
// in slot 7 of these devices: the tree still gives every channel its own node.
class FlagsProgramTree : public FlagsProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(FlagsProgramTree, ConnectingBuildsTheModuleTreeWithoutAnErrorBox) {
  const std::shared_ptr<clsView> online = connectTo(GetParam());
  ASSERT_TRUE(online) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->TreeView1().Nodes.find(QStringLiteral("M8")));
}

INSTANTIATE_TEST_SUITE_P(Personas, FlagsProgramTree,
                         ::testing::Values("flags-237-1.31", "flags-237-1.32", "flags-237-back-at-9600"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A user whose level is below the write level of the flags opens them
// read only from KIV > Flags: nothing takes an edit, and Apply, even with an
// edit pending, saves nothing.
TEST_F(FlagsProgram, AReadOnlyUserSavesNothingByApply) {
  ASSERT_TRUE(connectTo("flags-237-1.31")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  app::session().setScreenAccess(1, kFlagsScreenFunction, app::kAccessLevelNone);
  messages->clear();
  bool seen = false;
  // The form opens modal: the steps run while it shows.
  std::function<void()> step = [&] {
    auto* f = openFormOf<frmKivFlags_520>(kSlotKivFlags520);
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    EXPECT_TRUE(f->mReadOnly);
    EXPECT_FALSE(f->OptionButton(frmKivFlags_520::kSourceNone).Enabled());
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    for (int i = 0; i < frmKivFlags_520::kActions; ++i) EXPECT_FALSE(f->cmdAction(i).Enabled()) << i;
    // 11: COM3 to COM1, as the device holds it.
    EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("11"));
    // The coded pass-through box takes a value as the form's own code puts
    // it there, which enables Apply.
    f->TextBox(1).setText(QStringLiteral("5"));
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    messages->clear();
    testui::press(*f, kButtonApply);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("This form is read-only: the changes cannot be saved.")});
    // Read again, the device still holds its own value.
    messages->queueAnswer(ui::Answer::No);
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("11"));
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  testui::choose(window->menu(QStringLiteral("mnuKiv")), 10);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
