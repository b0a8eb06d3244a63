// Waiting for a reply blocks in the event loop: a late reply on a real
// pseudo-terminal and on TCP loopback costs the program next to no processor
// time, Cancel ends the wait at its own event, and under the fast-forward
// clock a wait still returns at once.
#include "link_fixture.h"

#include "app/clock.h"
#include "app/settings.h"

#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

namespace {

double threadCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

enum class Line { Pty, Tcp };

std::ostream& operator<<(std::ostream& os, Line l) { return os << (l == Line::Pty ? "Pty" : "Tcp"); }

class RealClockWait : public LinkTest, public ::testing::WithParamInterface<Line> {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    app::useRealClock();
  }
  void TearDown() override {
    LinkTest::TearDown();
    app::useFastForwardClock();
  }

  bool open() {
    if (GetParam() == Line::Tcp) return openTcp();
    const QString path = sim->openPty();
    EXPECT_FALSE(path.isEmpty());
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM5"), path);
    gComm().CommPort(5);
    return commForm().OpenCommPort(1, false);
  }
};

TEST_P(RealClockWait, ALateReplyCostsNextToNoProcessorTime) {
  ASSERT_TRUE(open());
  gComm().TotalTimeoutConstant(3.0f);
  ASSERT_EQ(exchange(6), 0);  // the line is up and settled

  sim->injectFault({kivsim::FaultKind::LateReply, 0, 200});
  QElapsedTimer wall;
  const double cpu0 = threadCpuMs();
  wall.start();
  EXPECT_EQ(exchange(6), 0);
  const double cpuMs = threadCpuMs() - cpu0;
  EXPECT_GE(wall.elapsed(), 190);
  // A generous bound: a spinning wait burns the whole 200 ms.
  EXPECT_LT(cpuMs, 20.0) << "processor time of a 200 ms wait";
}

TEST_P(RealClockWait, CancelEndsTheWaitAtItsOwnEvent) {
  ASSERT_TRUE(open());
  gComm().TotalTimeoutConstant(5.0f);
  ASSERT_EQ(exchange(6), 0);

  sim->injectFault({kivsim::FaultKind::NoReply});
  QTimer cancel;
  cancel.setSingleShot(true);
  QObject::connect(&cancel, &QTimer::timeout, [this] { dialogs->cancelConnect = true; });
  cancel.start(100);
  // An event after the Cancel: the wait must have ended before it comes.
  QTimer later;
  later.setSingleShot(true);
  later.start(1500);
  EXPECT_EQ(exchange(6), kExchangeInvalid);
  EXPECT_TRUE(dialogs->cancelConnect);
  EXPECT_TRUE(later.isActive());
  EXPECT_EQ(sim->requestCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, RealClockWait, ::testing::Values(Line::Pty, Line::Tcp),
                         [](const auto& info) { return info.param == Line::Pty ? "Pty" : "Tcp"; });

TEST(FastForwardWait, WaitsAdvanceProgramTimeAndReturnAtOnce) {
  ASSERT_TRUE(app::isFastForward());
  QElapsedTimer wall;
  wall.start();
  qint64 t0 = app::msecs();
  app::waitForEvents(60000);
  EXPECT_GT(app::msecs(), t0) << "one wait moves program time on";
  EXPECT_LT(app::msecs() - t0, 60000);

  t0 = app::msecs();
  EXPECT_FALSE(app::waitUntil([] { return false; }, 3000));
  EXPECT_GE(app::msecs() - t0, 3000);
  t0 = app::msecs();
  app::delay(3000);
  EXPECT_GE(app::msecs() - t0, 3000);
  // Six seconds of program time in far less real time (generous bound).
  EXPECT_LT(wall.elapsed(), 3000);
}

TEST(FastForwardWait, AWaitEndsAsSoonAsItsConditionHolds) {
  bool done = false;
  app::singleShot(40, [&done] { done = true; });
  const qint64 t0 = app::msecs();
  EXPECT_TRUE(app::waitUntil([&done] { return done; }, 10000));
  EXPECT_LT(app::msecs() - t0, 1000);
}

}  // namespace
