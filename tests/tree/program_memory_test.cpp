// The user programs a 452-family device keeps in its memory, laid out by the
// simulator as the simulator program serves them: two programs, the first
// over two slots, a slot of another state between them.
#include "tree_fixture.h"

#include <algorithm>

#include "device/user_program_allocation.h"
#include "sim_memory.h"
#include "sim_personas.h"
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

// The flash personas' programs: each header gives the program's segments,
// slot and CRC; the data segments (bit 0x20 in their owner byte) start no
// program, and the tree lists the two programs by their headers.
TEST_F(SimulatedPrograms, HeadersGiveEachProgramsSegments) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("flash-452"));
  ASSERT_TRUE(persona.has_value());
  kivsim::setUserPrograms(image, kivsim::kUserProgramPointerBlock, kivsim::kUserProgramStatusTable,
                          persona->singleBoxPrograms);
  std::vector<userprog::UserProgramEntry> entries;
  ASSERT_TRUE(userprog::readUserPrograms(*view, entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].startSegment, 8);
  EXPECT_EQ(entries[0].codeSegmentList(), (std::vector<int>{8, 9}));
  EXPECT_EQ(entries[0].dataSegmentList(), (std::vector<int>{0}));
  EXPECT_EQ(entries[0].slot, 4);
  EXPECT_EQ(entries[0].crc, 0x4A1F);
  EXPECT_EQ(entries[1].codeSegmentList(), (std::vector<int>{10}));
  EXPECT_EQ(entries[1].dataSegmentList(), (std::vector<int>{1}));
  const auto used = userprog::segmentsInUse(entries);
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 5);
  tree->BuildTree();
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))),
            QStringLiteral("UserC9999=Administrator, UserC1=GAS FLOW CALC, USER1, UserC2=TANK LEVELS, LOI"));
}

// A table whose chain cannot be followed lists no program; only a failed
// first read fails the read.
TEST_F(SimulatedPrograms, AChainThatEndsShortListsNothing) {
  image.setBlockSize(100);  // the pointer at 204 lies beyond every reply
  kivsim::setUserPrograms(image, kivsim::kUserProgramPointerBlock, kivsim::kUserProgramStatusTable,
                          {{8, 0x11, 4, "GASFLOW"}});
  std::vector<userprog::UserProgramEntry> entries;
  EXPECT_TRUE(userprog::readUserPrograms(*view, entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(userprog::readAllocationTable(*view).found);
  EXPECT_TRUE(userprog::readAllocationTable(*view).root);
}

}  // namespace
}  // namespace treetest
