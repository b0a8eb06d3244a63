// The user programs a 452-family device keeps in its memory, laid out by the
// simulator as the simulator program serves them: two programs, the first
// over two slots, a slot of another state between them.
#include "tree_fixture.h"

#include "sim_memory.h"
#include "sim_user_programs.h"

namespace treetest {
namespace {

class SimulatedPrograms : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    connect("452");
    if (HasFatalFailure()) return;
    kivsim::installMemoryHandlers(*device, image);
  }
  kivsim::MemoryImage image;
};

TEST_F(SimulatedPrograms, AreListedOnceEachWithTheirTasks) {
  kivsim::setUserPrograms(image, 0x00200000, 0x00280000,
                          {{0, 17, 4, "GASFLOW"}, {1, 17, 0, {}}, {3, 35, 0, {}}, {4, 18, 2, "TANKS"}});
  tree->BuildTree();
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))),
            QStringLiteral("UserC9999=Administrator, UserC1=GASFLOW, USER1, UserC2=TANKS, LOI"));
  EXPECT_EQ(requestsOf(148).size(), 5);  // the three table blocks and the blocks of slots 0 and 4
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SimulatedPrograms, ADeviceWithoutProgramsListsNone) {
  kivsim::setUserPrograms(image, 0x00200000, 0x00280000, {});
  tree->BuildTree();
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))), QStringLiteral("UserC9999=Administrator"));
  EXPECT_EQ(requestsOf(148).size(), 3);
}

}  // namespace
}  // namespace treetest
