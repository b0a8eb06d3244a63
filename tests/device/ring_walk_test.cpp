// The newest-first walk over a circular log: the spans of a chosen stretch of
// entries (round past the first slot, from an offset base, up to the last
// slot), the whole log, and the logs that give nothing to read.
#include "common/ring_spans.h"
#include "device/ring_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using ringwalk::RingWalk;
using ringwalk::Span;
using testring::spansOf;

TEST(RingWalk, AStretchIsWalkedNewestFirstAndRoundPastTheFirstSlot) {
  struct Case {
    const char* name;
    ringwalk::RingLog log;
    qint32 first, last;
    std::vector<Span> spans;
  };
  const std::vector<Case> cases = {
      {"700 round to 20 of 840, next slot 130", {840, 130, 0}, 700, 20, {{0, 21}, {780, 60}, {720, 60}, {700, 20}}},
      {"daily log from slot 840", {35, 10, 840}, 12, 30, {{852, 19}}},
      {"up to the log's last slot", {840, 130, 0}, 800, 839, {{800, 40}}},
      {"one entry", {840, 130, 0}, 5, 5, {{5, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spansOf(RingWalk::between(c.log, 60, c.first, c.last)), c.spans) << c.name;
}

TEST(RingWalk, TheWholeLogIsEveryEntryOnceAndNeverBelowTheNextSlotAfterTheWrap) {
  const ringwalk::RingLog log{840, 130, 0};
  const std::vector<Span> whole = spansOf(RingWalk(log, 60));
  // From the newest entry down to the next slot is the same as the whole log.
  EXPECT_EQ(spansOf(RingWalk::between(log, 60, 130, 129)), whole);
  ASSERT_EQ(whole.size(), 15u);
  EXPECT_EQ(whole.front(), (Span{70, 60}));
  EXPECT_EQ(whole[3], (Span{780, 60}));
  EXPECT_EQ(whole.back(), (Span{130, 50}));
  std::vector<int> read(840, 0);
  for (const Span& s : whole)
    for (int i = 0; i < s.count; ++i) ++read[static_cast<std::size_t>(s.start + i)];
  EXPECT_EQ(std::count(read.begin(), read.end(), 1), 840);
}

TEST(RingWalk, NoLogOrANextSlotOutsideItGivesNothing) {
  for (const ringwalk::RingLog& log : std::vector<ringwalk::RingLog>{{0, 0, 0}, {5, 5, 0}, {5, -1, 0}, {-3, 0, 0}})
    EXPECT_TRUE(spansOf(RingWalk(log, 60)).empty()) << log.size << " " << log.newest;
  EXPECT_TRUE(spansOf(RingWalk({5, 3, 0}, 0)).empty());
}

}  // namespace
