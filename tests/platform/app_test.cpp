// The program clock, delays, timers and the Qt status bar panels.
#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/timer.h"
#include "ui/status_bar.h"

#include <QLabel>
#include <QStatusBar>

TEST(Clock, DelayWaitsAtLeastItsTime) {
  for (qint64 ms : {0, 1, 250, 3000}) {
    const qint64 start = app::msecs();
    app::delay(ms);
    EXPECT_GE(app::msecs() - start, ms);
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
