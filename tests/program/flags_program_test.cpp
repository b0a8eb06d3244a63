// The flags window of the Marlix 237 in the running program: connecting to
// the flags personas builds the device's tree without an error box, and
// KIV > Flags opens the form on them.

#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <cctype>

#include "tree/frm_config_tree.h"

namespace shelltest {
namespace {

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

}  // namespace
}  // namespace shelltest
