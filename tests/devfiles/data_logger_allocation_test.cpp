// The data logger's allocation rule: segment 1 takes what the others leave of
// the module's maximum, and a new allocation is written shrinking segments first.
#include "devfiles/data_logger_allocation.h"

#include <gtest/gtest.h>

namespace {

struct AllocationCase {
  const char* name;
  int maximum;
  QStringList others;
  int remainder;
  bool fits;
};

class Allocate : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(Allocate, Segment1TakesTheRemainder) {
  const AllocationCase& c = GetParam();
  const datalogger::Allocation a = datalogger::allocate(c.maximum, c.others);
  EXPECT_EQ(a.remainder, c.remainder);
  EXPECT_EQ(a.fits, c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Allocate,
    ::testing::Values(AllocationCase{"ThreeOfNinety", 90, {"20", "20"}, 50, true},
                      AllocationCase{"WithinOneHundredTwenty", 120, {"20", "30", "10"}, 60, true},
                      AllocationCase{"PastTheMaximum", 120, {"60", "30", "40"}, -10, false},
                      AllocationCase{"TextCountsAsZero", 90, {"abc", "30"}, 60, true},
                      AllocationCase{"HalvesRoundToEven", 90, {"2.5", "0"}, 88, true},
                      AllocationCase{"ExactlyTheMaximum", 90, {"45", "45"}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

using Writes = std::vector<datalogger::AllocationWrite>;

void expectWrites(const Writes& got, const std::vector<std::pair<int, int>>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].segment, expected[i].first) << "write " << i;
    EXPECT_EQ(got[i].points, expected[i].second) << "write " << i;
  }
}

TEST(AllocationWrites, ShrinkingSegmentsGoFirstAndSegment1LastOfEach) {
  // 30, 30, 30 of 90 to 50, 20, 20: segments 2 and 3 shrink, then segment 1 grows.
  expectWrites(datalogger::allocationWrites({30, 30, 30}, {50, 20, 20}), {{1, 20}, {2, 20}, {0, 50}});
  // Segment 1 shrinks: it goes after the other shrinking ones, before any that grow.
  expectWrites(datalogger::allocationWrites({50, 20, 20, 0}, {10, 30, 10, 40}), {{2, 10}, {0, 10}, {1, 30}, {3, 40}});
  // Nothing changed: nothing is written.
  EXPECT_TRUE(datalogger::allocationWrites({30, 30, 30}, {30, 30, 30}).empty());
}

}  // namespace
