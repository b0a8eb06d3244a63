// The link's turn against the simulator: an action asked for while an
// exchange waits for a late reply runs once that exchange has ended, never
// inside it; a link that closes during the wait ends the action with its
// failure instead; a free link runs the action at once.
#include "link_fixture.h"

#include "app/clock.h"
#include "app/timer.h"
#include "link/link_turn.h"

#include <functional>

namespace {

class LinkTurnTest : public LinkTest {
 protected:
  // Starts an exchange whose reply comes 1500 ms late; 300 ms into its wait,
  // `meanwhile` runs (as an event handler would).
  qint16 exchangeWithLateReply(const std::function<void()>& meanwhile) {
    gComm().TotalTimeoutConstant(3.0f);
    sim->setReply(6, QByteArray::fromHex("01"));
    sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500});
    app::singleShot(300, meanwhile);
    return exchange(6);
  }

  LinkTurn turn;
  int ran = 0;
  int failed = 0;
  bool ranWhileBusy = false;
};

TEST_F(LinkTurnTest, AFreeLinkRunsTheActionAtOnce) {
  ASSERT_TRUE(openTcp());
  turn.whenFree([this] { ++ran; }, [this] { ++failed; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(turn.waiting());
  EXPECT_FALSE(LinkTurn::busy());
}

TEST_F(LinkTurnTest, AnActionAskedForDuringALateReplyRunsAfterTheExchange) {
  ASSERT_TRUE(openTcp());
  bool waitingDuringExchange = false, busyDuringExchange = false;
  EXPECT_EQ(exchangeWithLateReply([&] {
              turn.whenFree(
                  [this] {
                    ++ran;
                    ranWhileBusy = LinkTurn::busy();
                  },
                  [this] { ++failed; });
              waitingDuringExchange = turn.waiting();
              busyDuringExchange = LinkTurn::busy();
            }),
            kExchangeOk);
  EXPECT_TRUE(waitingDuringExchange);
  EXPECT_TRUE(busyDuringExchange);
  EXPECT_EQ(ran, 0);  // not inside the exchange's wait
  EXPECT_TRUE(app::waitUntil([this] { return ran > 0; }, 1000));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(ranWhileBusy);
  EXPECT_FALSE(turn.waiting());
}

TEST_F(LinkTurnTest, ALinkThatClosesDuringTheWaitFailsTheAction) {
  struct Closing {
    const char* how;
    std::function<void()> close;
  };
  const Closing closings[] = {
      {"the port closes", [] { commForm().ClosePort(); }},
      {"the communication form is unloaded", [] { unloadCommForm(); }},
  };
  for (const Closing& c : closings) {
    SCOPED_TRACE(c.how);
    ran = failed = 0;
    ASSERT_TRUE(openTcp());
    exchangeWithLateReply([&] {
      turn.whenFree([this] { ++ran; }, [this] { ++failed; });
      app::singleShot(100, c.close);
    });
    EXPECT_TRUE(app::waitUntil([this] { return failed > 0; }, 1000));
    app::delay(200);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(turn.waiting());
  }
}

TEST_F(LinkTurnTest, ACancelledTurnRunsNeither) {
  ASSERT_TRUE(openTcp());
  exchangeWithLateReply([&] {
    turn.whenFree([this] { ++ran; }, [this] { ++failed; });
    turn.cancel();
  });
  app::delay(200);
  EXPECT_EQ(ran + failed, 0);
}

}  // namespace
