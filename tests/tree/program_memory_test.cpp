// The user programs a 452-family device keeps in its memory, laid out by the
// simulator as the simulator program serves them: two programs, the first
// over two slots, a slot of another state between them.
#include "tree_fixture.h"

#include <algorithm>

#include "device/device_opcodes.h"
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

// A header read that fails leaves its program out of the tree; a header of
// too few bytes is said once with its reason, a refusal only on the status
// line.
TEST_F(SimulatedPrograms, AHeaderThatCannotBeReadLeavesItsProgramOut) {
  const auto read = device->handler(opcode::kReadMemory);
  int headerBytes = 0;  // what the device answers at segment 0's base (0: the whole block)
  device->setHandler(opcode::kReadMemory, [read, &headerBytes](const QByteArray& data) {
    const QByteArray block = read(data);
    return headerBytes > 0 && data == QByteArray::fromHex("00000060") ? block.left(headerBytes) : block;
  });
  const struct {
    const char* what;
    std::optional<kivsim::FaultKind> fault;
    int headerBytes;
    QStringList told;
  } cases[] = {
      {"of 20 bytes", {}, 20,
       {QStringLiteral("Read User Program information from device FAILED: the tree lists only the programs whose "
                       "header was read.\r\n"
                       "The device answered the read of its memory at 60000000 (hex) with 20 bytes, fewer than the 64 "
                       "a user program's header needs.")}},
      {"refused", kivsim::FaultKind::ErrorReply, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kivsim::setUserPrograms(image, 0x00200000, 0x00280000,
                            {{0, 17, 4, "GASFLOW"}, {1, 17, 0, {}}, {3, 35, 0, {}}, {4, 18, 2, "TANKS"}});
    messages->clear();
    headerBytes = c.headerBytes;
    // The memory reads: the three table blocks, then the headers of slots 0 and 4.
    sim->setFaultChooser([&c, seen = std::make_shared<int>(0)](std::uint8_t opcode,
                                                               const QByteArray&) -> std::optional<kivsim::Fault> {
      if (!c.fault || opcode != opcode::kReadMemory || (*seen)++ != 3) return std::nullopt;
      return kivsim::Fault{*c.fault, 3};
    });
    tree->BuildTree();
    sim->setFaultChooser(nullptr);
    EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))), QStringLiteral("UserC9999=Administrator, UserC1=TANKS, LOI"));
    EXPECT_EQ(messages->texts(), c.told) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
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
  ASSERT_TRUE(userprog::readUserPrograms(*view, entries).ok());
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

// A table whose chain ends short (a block of too few bytes) lists no
// program, and the read succeeds.
TEST_F(SimulatedPrograms, AChainThatEndsShortListsNothing) {
  image.setBlockSize(100);  // the pointer at 204 lies beyond every reply
  kivsim::setUserPrograms(image, kivsim::kUserProgramPointerBlock, kivsim::kUserProgramStatusTable,
                          {{8, 0x11, 4, "GASFLOW"}});
  std::vector<userprog::UserProgramEntry> entries;
  EXPECT_TRUE(userprog::readUserPrograms(*view, entries).ok());
  EXPECT_TRUE(entries.empty());
  const rt::Result<userprog::AllocationTable> table = userprog::readAllocationTable(*view);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->found);
}

}  // namespace
}  // namespace treetest
