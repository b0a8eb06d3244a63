// The communication form closed or replaced, or the link settings released,
// while an exchange waits for its reply: the waiting exchange ends with a failure and
// leaves the status line to the link that replaced it, a new exchange on the
// new form is not refused, and the objects the wait holds live until it ends.
#include "link_fixture.h"

#include "app/clock.h"
#include "app/timer.h"

#include <functional>

namespace {

struct DuringWait {
  const char* name;
  // What happens 300 ms into a wait for a reply that comes after 1500 ms.
  std::function<void(LinkTest&)> meanwhile;
  qint16 result;           // of the waiting exchange
  bool noResponseShown;    // "No Response From Device" reached the status line
};

class DuringAWait : public LinkTest, public ::testing::WithParamInterface<DuringWait> {
 public:
  using LinkTest::exchange;
  using LinkTest::openTcp;
};

const DuringWait kDuringWait[] = {
    {"TheFormIsUnloaded", [](LinkTest&) { unloadCommForm(); }, kExchangeNoResponse, false},
    {"TheFormIsReplacedByANewLink",
     [](LinkTest& t) {
       unloadCommForm();
       EXPECT_TRUE(static_cast<DuringAWait&>(t).openTcp());
     },
     kExchangeNoResponse, false},
    {"TheFormClosesItsPort", [](LinkTest&) { commForm().ClosePort(); }, kExchangeNoResponse, true},
    // The settings object the exchange runs on stays alive for it.
    {"TheSettingsAreReleased", [](LinkTest&) { releaseLinkSettings(); }, kExchangeOk, false},
};

TEST_P(DuringAWait, EndsTheExchangeWithoutTouchingWhatIsGone) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(3.0f);
  sim->setReply(6, QByteArray::fromHex("01"));
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500});
  const std::weak_ptr<frmComm> waitingOn = commFormLink();
  bool heldDuringWait = false;
  app::singleShot(300, [&] {
    GetParam().meanwhile(*this);
    heldDuringWait = !waitingOn.expired();
  });
  EXPECT_EQ(exchange(6), GetParam().result);
  EXPECT_TRUE(heldDuringWait);
  EXPECT_EQ(statusTexts().contains(QStringLiteral("No Response From Device")), GetParam().noResponseShown)
      << statusTexts().join(QLatin1Char('|')).toStdString();
  if (GetParam().result != kExchangeOk) { EXPECT_EQ(replyLength, 0); }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  // A form that was unloaded goes once the wait has let it go.
  if (!isCommFormLoaded() || commFormLink() != waitingOn.lock()) { EXPECT_TRUE(waitingOn.expired()); }
}

INSTANTIATE_TEST_SUITE_P(Link, DuringAWait, ::testing::ValuesIn(kDuringWait),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, AnExchangeOnTheLinkThatReplacedAWaitingOneIsNotRefused) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(3.0f);
  sim->setReply(6, QByteArray::fromHex("01"));
  sim->setReply(7, QByteArray::fromHex("02"));
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500});
  qint16 nested = 1;
  QByteArray nestedReply;
  bool busyDuringNested = false, busyAfterNested = false;
  app::singleShot(300, [&] {
    unloadCommForm();
    ASSERT_TRUE(openTcp());
    frame::Buffer r{};
    int n = 0, len = 0;
    const frame::Buffer req = request(7, {}, len);
    app::singleShot(10, [&] { busyDuringNested = gComm().IsBusy(); });
    nested = gComm().Kiv_SendReceive(req, len, r, n);
    nestedReply = QByteArray(reinterpret_cast<const char*>(r.data()), n);
    // The outer exchange has not ended yet.
    busyAfterNested = gComm().IsBusy();
  });
  EXPECT_EQ(exchange(6), kExchangeNoResponse);
  EXPECT_EQ(nested, kExchangeOk);
  EXPECT_EQ(nestedReply, frame::build(3, 1, 240, 240, 7, QByteArray::fromHex("02")));
  EXPECT_TRUE(busyDuringNested);
  EXPECT_TRUE(busyAfterNested);
  EXPECT_FALSE(gComm().IsBusy());
  // The new link carries on.
  EXPECT_EQ(exchange(7), kExchangeOk);
}

TEST_F(LinkTest, AnOpenOnAFormUnloadedMeanwhileFailsQuietly) {
  const quint16 port = sim->listenTcp();
  gComm().CommPort(-1);
  gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
  gComm().TcpIpPort(port);
  const std::shared_ptr<frmComm> form = commFormLink();
  unloadCommForm();
  EXPECT_FALSE(form->loaded());
  EXPECT_FALSE(form->OpenCommPort(1, false));
  EXPECT_EQ(form->transport(), nullptr);
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
