// The program clock, delays, timers and the Qt status bar panels.
#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/timer.h"
#include "ui/status_bar.h"

#include <QLabel>
#include <QStatusBar>

// These tests run against the program clock: app::delay moves it forward and app::msecs measures
// how far it went. Polls and timer callbacks count their calls in captured locals, which are
// compared after each wait. The status bar test needs no clock and reads its panels back through
// both the wrapper and the Qt labels.
TEST(Clock, DelayWaitsAtLeastItsTime) {
  for (qint64 ms : {0, 1, 250, 3000}) {
    const qint64 start = app::msecs();
    app::delay(ms);
    EXPECT_GE(app::msecs() - start, ms);
  }
}

TEST(Clock, PollEverySecondAsksUntilDoneGiveUpOrItsTime) {
  struct Case {
    const char* name;
    qint64 timeoutMs;
    bool pauseFirst;
    int doneAt;    // the poll that answers Done (0: none)
    int giveUpAt;  // the poll that gives up (0: none)
    bool result;
    int polls;
    qint64 firstAtLeastMs;  // program time before the first poll
  };
  // With a first pause the poll at zero is missing: 8000 ms gives polls at seconds 1 to 8, so 8,
  // while 20000 ms without a pause gives seconds 0 to 20, so 21.
  const std::vector<Case> cases = {
      {"done at the third poll", 20000, false, 3, 0, true, 3, 0},
      {"a first pause", 8000, true, 1, 0, true, 1, 1000},
      {"given up at once", 20000, false, 0, 2, false, 2, 0},
      {"time runs out: a poll at the start and each second to the end", 20000, false, 0, 0, false, 21, 0},
      {"time runs out after a first pause", 8000, true, 0, 0, false, 8, 1000},
  };
  for (const Case& c : cases) {
    int polls = 0;
    const qint64 start = app::msecs();
    qint64 first = -1;
    const bool result = app::pollEverySecond(
        [&] {
          // Kept from the first poll only; -1 marks that none has happened, since 0 is a valid
          // time.
          if (first < 0) first = app::msecs() - start;
          ++polls;
          // The count is already at least 1 here, so a 0 in the table never matches.
          if (polls == c.doneAt) return app::Poll::Done;
          if (polls == c.giveUpAt) return app::Poll::GiveUp;
          return app::Poll::Again;
        },
        c.timeoutMs, c.pauseFirst);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(polls, c.polls) << c.name;
    EXPECT_GE(first, c.firstAtLeastMs) << c.name;
    EXPECT_LT(app::msecs() - start, c.timeoutMs + 1500) << c.name;
  }
}

TEST(Timer, SingleShotAndRepeatingFollowProgramTime) {
  int single = 0;
  int repeating = 0;
  app::Timer once;
  once.setSingleShot(true);
  once.onTimeout = [&] { ++single; };
  once.start(1000);
  app::Timer every;
  every.onTimeout = [&] { ++repeating; };
  every.start(3000);
  app::delay(900);
  EXPECT_EQ(single, 0);
  app::delay(10000);
  // By now 10900 ms have passed: the single shot fired at 1000 and stays at one, while the 3000 ms
  // timer was due at 3000, 6000 and 9000.
  EXPECT_EQ(single, 1);
  EXPECT_FALSE(once.isActive());
  EXPECT_GE(repeating, 3);
  every.stop();
  const int stopped = repeating;
  app::delay(7000);
  EXPECT_EQ(repeating, stopped);
}

TEST(Timer, AHandlerMayDeleteItsOwnTimer) {
  bool fired = false;
  app::singleShot(100, [&] { fired = true; });
  app::delay(500);
  EXPECT_TRUE(fired);
}

TEST(QtStatusBar, PanelsHoldTextsAndBadges) {
  QStatusBar bar;
  ui::QtStatusBar panels(&bar, 3);
  panels.setPanelText(2, QStringLiteral("Retry 1"));
  // Panels are numbered from 1, so 3 is the last of the three.
  panels.setPanelPicture(3, ui::kPictureOnLine);
  EXPECT_EQ(panels.panelText(2), QStringLiteral("Retry 1"));
  EXPECT_EQ(panels.panelPicture(3), ui::kPictureOnLine);
  const QList<QLabel*> labels = bar.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 3);
  bool badgeShown = false;
  for (QLabel* l : labels)
    if (!l->pixmap().isNull()) badgeShown = l->pixmap().size() == QSize(80, 20);
  EXPECT_TRUE(badgeShown);
}
