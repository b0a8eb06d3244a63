// The long-operation helper on the test clock: a Cancel or the owner's close
// that arrives during a yield ends the loop at its next check, the busy flag
// refuses a second run, and the progress moves one step per unit of work.
#include <gtest/gtest.h>

#include <vector>

#include "app/clock.h"
#include "app/long_operation.h"
#include "app/timer.h"

namespace {

// A loop of `units` units of work, one yield each; how many were done.
int runUnits(app::LongOperation& op, int units) {
  int done = 0;
  for (int i = 0; i < units; ++i) {
    if (!op.yield()) break;
    op.step();
    ++done;
  }
  return done;
}

TEST(LongOperation, AnEventDuringAYieldEndsTheLoop) {
  struct Case {
    const char* what;
    bool cancel;  // else the owner closes
  };
  for (const Case c : {Case{"cancel", true}, Case{"owner closed", false}}) {
    SCOPED_TRACE(c.what);
    app::LongOperation op;
    bool ownerOpen = true;
    op.setOwnerCheck([&ownerOpen] { return ownerOpen; });
    ASSERT_TRUE(op.begin());
    op.setTotal(1000);
    // The event arrives a while into the run, as a click or a close would.
    app::singleShot(200, [&] {
      if (c.cancel) op.cancel();
      else ownerOpen = false;
    });
    const int done = runUnits(op, 1000);
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 1000);
    EXPECT_EQ(op.done(), done);
    EXPECT_EQ(op.cancelled(), c.cancel);
    EXPECT_EQ(op.ownerOpen(), c.cancel);
    EXPECT_FALSE(op.goOn());
    EXPECT_TRUE(op.busy());  // until the run ends
    op.end();
    EXPECT_FALSE(op.busy());
  }
}

TEST(LongOperation, AStopAskedElsewhereIsNoCancel) {
  app::LongOperation op;
  bool collectionCancelled = false;
  op.setStopCheck([&] { return collectionCancelled; });
  ASSERT_TRUE(op.begin());
  app::singleShot(100, [&] { collectionCancelled = true; });
  EXPECT_LT(runUnits(op, 1000), 1000);
  EXPECT_TRUE(op.stopped());
  EXPECT_FALSE(op.cancelled());
  EXPECT_TRUE(op.ownerOpen());
}

TEST(LongOperation, BusyRefusesASecondRunAndANewRunStartsClean) {
  app::LongOperation op;
  {
    app::LongOperationRun first(op);
    ASSERT_TRUE(first.started());
    op.cancel();
    op.setTotal(4);
    op.step();
    app::LongOperationRun second(op);
    EXPECT_FALSE(second.started());
    EXPECT_TRUE(op.busy());  // the refused run leaves the first one's flag
  }
  EXPECT_FALSE(op.busy());
  app::LongOperationRun again(op);
  ASSERT_TRUE(again.started());
  EXPECT_FALSE(op.cancelled());
  EXPECT_EQ(op.done(), 0);
  EXPECT_EQ(op.total(), 0);
}

TEST(LongOperation, ProgressIsOneStepPerUnitAndStopsAtItsTotal) {
  app::LongOperation op;
  std::vector<std::pair<int, int>> heard;
  op.onProgress = [&](int done, int total) { heard.emplace_back(done, total); };
  op.setTotal(3);
  for (int i = 0; i < 5; ++i) op.step();
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(op.done(), 3);
  op.setTotal(-2);  // a bad count gives an empty bar, never a negative one
  EXPECT_EQ(op.total(), 0);
  op.step();
  EXPECT_EQ(op.done(), 0);
}

}  // namespace
