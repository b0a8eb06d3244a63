// One request/reply exchange against the simulated device over TCP loopback:
// reply recognition, CRC check, error-reply classes, retries, status texts,
// the connection indicator and what reaches the communications monitor.
#include "link_fixture.h"

#include "app/clock.h"
#include "link/wire_work.h"

namespace {
const QByteArray kStray = QByteArray::fromHex("0011223344");
}

TEST_F(LinkTest, ValidReplyIsDeliveredFromItsFirstByte) {
  ASSERT_TRUE(openTcp());
  sim->setReply(180, QByteArray::fromHex("0102030405"));
  EXPECT_EQ(exchange(180, QByteArray::fromHex("AA")), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 180, QByteArray::fromHex("0102030405")));
  EXPECT_EQ(gComm().LastOpcodeError(), 0);
  EXPECT_EQ(status->panelText(2), QString());
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOnLine);
  EXPECT_TRUE(messages->messages.empty());
  // The monitor saw the request as written and the reply as received.
  ASSERT_EQ(linesOfKind(kDebugSent).size(), 1u);
  EXPECT_EQ(linesOfKind(kDebugSent)[0].bytes, frame::build(240, 240, 3, 1, 180, QByteArray::fromHex("AA")));
  ASSERT_EQ(linesOfKind(kDebugReceived).size(), 1u);
  EXPECT_EQ(linesOfKind(kDebugReceived)[0].bytes, replyBytes());
}

TEST_F(LinkTest, StrayBytesBeforeTheReplyAreSkippedButShownInTheMonitor) {
  ASSERT_TRUE(openTcp());
  sim->setReply(6, QByteArray::fromHex("0A0B"));
  sim->injectFault({kivsim::FaultKind::StrayBytes, 0, 0, kStray});
  EXPECT_EQ(exchange(6), 0);
  const QByteArray expected = frame::build(3, 1, 240, 240, 6, QByteArray::fromHex("0A0B"));
  EXPECT_EQ(replyBytes(), expected);
  ASSERT_EQ(linesOfKind(kDebugReceived).size(), 1u);
  EXPECT_EQ(linesOfKind(kDebugReceived)[0].bytes, kStray + expected);
}

TEST_F(LinkTest, AnAddressMatchWithAForeignOpcodeIsSkipped) {
  ASSERT_TRUE(openTcp());
  // Bytes that look like a reply's addresses but carry opcode 7 come first.
  const QByteArray decoy = frame::build(3, 1, 240, 240, 7, QByteArray::fromHex("01"));
  sim->setReply(6, QByteArray::fromHex("55"));
  sim->injectFault({kivsim::FaultKind::StrayBytes, 0, 0, decoy});
  EXPECT_EQ(exchange(6), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 6, QByteArray::fromHex("55")));
}

struct ErrorReplyCase {
  int opcode;
  int code;
  bool auditLogDownload;
  int result;
  const char* statusText;  // nullptr: the status line is left untouched
};

class ErrorReplyTest : public LinkTest, public ::testing::WithParamInterface<ErrorReplyCase> {};

TEST_P(ErrorReplyTest, IsClassifiedAndNeverRetried) {
  const ErrorReplyCase c = GetParam();
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(3);
  app::linkState().setAuditLogDownload(c.auditLogDownload);
  sim->setErrorReply(static_cast<std::uint8_t>(c.opcode), c.code);
  const QStringList before = statusTexts();
  EXPECT_EQ(exchange(static_cast<std::uint8_t>(c.opcode)), c.result);
  EXPECT_EQ(gComm().LastOpcodeError(), c.code);
  EXPECT_EQ(sim->requestCount(), 1);
  const QStringList after = statusTexts().mid(before.size());
  if (c.statusText) {
    EXPECT_EQ(after, QStringList{QString::fromLatin1(c.statusText)});
    // The error text reaches the monitor as a text line.
    ASSERT_EQ(linesOfKind(kDebugText).size(), 1u);
    EXPECT_EQ(linesOfKind(kDebugText)[0].text, QString::fromLatin1(c.statusText));
  } else {
    EXPECT_TRUE(after.isEmpty());
    EXPECT_TRUE(linesOfKind(kDebugText).empty());
  }
  app::linkState().setAuditLogDownload(false);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReplyTest,
    ::testing::Values(ErrorReplyCase{180, 21, false, 21, nullptr}, ErrorReplyCase{180, 20, false, 20, nullptr},
                      ErrorReplyCase{17, 20, false, 20, nullptr}, ErrorReplyCase{180, 6, false, 255, "Opcode 180, Error 6"},
                      ErrorReplyCase{181, 63, false, 255, "Opcode 181, Error 63"},
                      ErrorReplyCase{6, 1, false, 255, "Opcode 6, Error 1"},
                      ErrorReplyCase{17, 6, false, 6, nullptr}, ErrorReplyCase{17, 5, false, 5, nullptr},
                      ErrorReplyCase{17, 8, false, 8, nullptr}, ErrorReplyCase{17, 9, false, 9, nullptr},
                      ErrorReplyCase{17, 63, false, 63, nullptr}, ErrorReplyCase{17, 82, false, 82, nullptr},
                      ErrorReplyCase{17, 7, false, 255, "Opcode 17, Error 7"},
                      ErrorReplyCase{180, 7, true, 0, nullptr}, ErrorReplyCase{17, 63, true, 63, nullptr}));

TEST_F(LinkTest, RetriesShowTheirCountThenNoResponse) {
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(2);
  gComm().TotalTimeoutConstant(0.5f);
  sim->injectFault({kivsim::FaultKind::NoReply}, 3);
  EXPECT_EQ(exchange(6), -2);
  EXPECT_EQ(sim->requestCount(), 3);
  EXPECT_EQ(statusTexts().mid(1), (QStringList{QStringLiteral("Retry 1"), QStringLiteral("Retry 2"),
                                               QStringLiteral("No Response From Device")}));
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
  // Neither retry texts nor "No Response" reach the monitor.
  EXPECT_TRUE(linesOfKind(kDebugText).empty());
}

TEST_F(LinkTest, NoRetriesMeansOneAttempt) {
  ASSERT_TRUE(openTcp());
  sim->injectFault({kivsim::FaultKind::NoReply});
  EXPECT_EQ(exchange(6), -2);
  EXPECT_EQ(sim->requestCount(), 1);
  EXPECT_FALSE(statusTexts().join(QLatin1Char('|')).contains(QLatin1String("Retry")));
  EXPECT_EQ(status->panelText(2), QStringLiteral("No Response From Device"));
}

TEST_F(LinkTest, ARetryAfterATimeoutSucceeds) {
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(1);
  sim->injectFault({kivsim::FaultKind::NoReply});
  EXPECT_EQ(exchange(6), 0);
  EXPECT_EQ(sim->requestCount(), 2);
  EXPECT_EQ(status->panelText(2), QString());
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOnLine);
}

TEST_F(LinkTest, NoAttemptLeftMeansNoTransmission) {
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(-1);
  EXPECT_EQ(exchange(6), -2);
  EXPECT_EQ(sim->requestCount(), 0);
  EXPECT_TRUE(linesOfKind(kDebugSent).empty());
  EXPECT_EQ(status->panelText(2), QStringLiteral("No Response From Device"));
}

TEST_F(LinkTest, WithoutACommControlThereIsNoSecondAttempt) {
  // The form is loaded but no link was ever opened.
  gComm().NumRetries(3);
  EXPECT_EQ(exchange(6), -2);
  EXPECT_EQ(status->panelText(2), QStringLiteral("No Response From Device"));
  EXPECT_FALSE(statusTexts().join(QLatin1Char('|')).contains(QLatin1String("Retry")));
}

TEST_F(LinkTest, BadCrcIsAChecksumErrorWithoutRetry) {
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(2);
  sim->injectFault({kivsim::FaultKind::BadCrc});
  const QStringList before = statusTexts();
  EXPECT_EQ(exchange(6), 999);
  EXPECT_EQ(sim->requestCount(), 1);
  // Said on the status line, as the link says every failed exchange; no box.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(statusTexts().mid(before.size()), QStringList{QStringLiteral("Comm - Checksum Error.")});
}

TEST_F(LinkTest, BadCrcIsAcceptedWhenTheCheckIsOff) {
  ASSERT_TRUE(openTcp());
  gComm().CrcCheck(false);
  sim->injectFault({kivsim::FaultKind::BadCrc});
  EXPECT_EQ(exchange(6), 0);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(LinkTest, ShortAndOversizeRepliesAreNeverComplete) {
  ASSERT_TRUE(openTcp());
  for (kivsim::FaultKind kind : {kivsim::FaultKind::ShortReply, kivsim::FaultKind::OversizeReply}) {
    sim->clearRequests();
    sim->injectFault({kind});
    EXPECT_EQ(exchange(6), -2) << int(kind);
    EXPECT_EQ(replyLength, 0);
    EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
  }
}

TEST_F(LinkTest, ALateReplyIsFlushedBeforeTheNextRequest) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(0.5f);
  sim->setReply(6, QByteArray::fromHex("01"));
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500});
  EXPECT_EQ(exchange(6), -2);
  app::delay(2000);  // the late reply arrives between the exchanges
  sim->setReply(7, QByteArray::fromHex("02"));
  EXPECT_EQ(exchange(7), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 7, QByteArray::fromHex("02")));
  const auto flushed = linesOfKind(kDebugFlushed);
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_EQ(flushed[0].bytes, frame::build(3, 1, 240, 240, 6, QByteArray::fromHex("01")));
}

// A device that answers every request after the time-out answers each
// attempt: the replies still owed to the attempts that timed out come while
// the next request of the same opcode waits, looking just like its own.
// Each request gets the reply to itself.
TEST_F(LinkTest, ALateDevicesRepliesToEveryAttemptAreNeverTakenForTheNextRequest) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(0.5f);
  gComm().NumRetries(2);
  sim->setHandler(6, [](const QByteArray& data) { return data; });
  sim->setReplyDelay(600);
  for (const char* data : {"01", "02", "03", "04", "05"}) {
    SCOPED_TRACE(data);
    EXPECT_EQ(exchange(6, QByteArray::fromHex(data)), 0);
    EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 6, QByteArray::fromHex(data)));
  }
  sim->setReplyDelay(0);
}

// A request answered on its retry still owes the reply to its first attempt,
// and that reply may be a refusal (a file closed twice is refused the second
// time). A refusal names no request: it comes while the next request, of
// another opcode, waits, and is not taken for that request's answer.
TEST_F(LinkTest, ALateRefusalOwedToAnEarlierRequestOfAnotherOpcodeIsNotTakenForTheNext) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(0.5f);
  gComm().NumRetries(2);
  auto closes = std::make_shared<int>(0);
  sim->setHandler(203, [closes](const QByteArray&) -> QByteArray {
    if (++*closes > 1) throw kivsim::ErrorAnswer{3};
    return QByteArray::fromHex("04");
  });
  sim->setHandler(6, [](const QByteArray& data) { return data; });
  // The close's first attempt is answered after its time-out, its retry's
  // refusal comes while the next request waits, before that one's own reply.
  auto attempts = std::make_shared<int>(0);
  sim->setFaultChooser([attempts](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 203) return kivsim::Fault{kivsim::FaultKind::LateReply, 0, ++*attempts == 1 ? 600 : 300};
    return kivsim::Fault{kivsim::FaultKind::LateReply, 0, 300};
  });
  EXPECT_EQ(exchange(203, QByteArray::fromHex("04")), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 203, QByteArray::fromHex("04")));
  EXPECT_EQ(exchange(6, QByteArray::fromHex("01")), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 6, QByteArray::fromHex("01")));
  EXPECT_EQ(gComm().LastOpcodeError(), 0);
  sim->setFaultChooser({});
}

TEST_F(LinkTest, CancelInTheConnectProgressWindowEndsTheExchange) {
  ASSERT_TRUE(openTcp());
  gComm().NumRetries(5);
  dialogs->cancelConnect = true;
  sim->injectFault({kivsim::FaultKind::NoReply}, 6);
  EXPECT_EQ(exchange(6), 999);
  EXPECT_EQ(sim->requestCount(), 1);
}

TEST_F(LinkTest, NothingReachesAClosedMonitor) {
  app::linkState().setCommMonitorOpen(false);
  ASSERT_TRUE(openTcp());
  sim->setErrorReply(180, 6);
  EXPECT_EQ(exchange(180), 255);
  EXPECT_TRUE(monitor->lines.empty());
}

TEST_F(LinkTest, ATcpLinkDroppedByTheDeviceGivesNoResponse) {
  ASSERT_TRUE(openTcp());
  EXPECT_EQ(exchange(6), 0);
  sim->disconnectTcpClients();
  app::delay(200);
  EXPECT_FALSE(commForm().tcpConnected());
  EXPECT_EQ(exchange(6), -2);
}

TEST_F(LinkTest, TcpConnectToAPortWithoutListenerFailsQuietly) {
  gComm().CommPort(-1);
  gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
  // A port that was free a moment ago and has no listener now.
  quint16 port = sim->listenTcp();
  sim.reset();
  gComm().TcpIpPort(port);
  EXPECT_FALSE(commForm().OpenCommPort(1, false));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(LinkTest, AnInvalidTcpPortIsReported) {
  gComm().CommPort(-1);
  gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
  gComm().TcpIpPort(0);
  EXPECT_FALSE(commForm().OpenCommPort(1, false));
  EXPECT_TRUE(refusedOpenSays(QStringLiteral("The TCP/IP port 0 is not a valid port number.")));
}

TEST_F(LinkTest, AnExchangeStartedDuringAnotherIsRefused) {
  ASSERT_TRUE(openTcp());
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
  qint16 nested = 1;
  app::singleShot(50, [&] {
    frame::Buffer r{};
    int n = 0, len = 0;
    const frame::Buffer req = request(7, {}, len);
    nested = gComm().Kiv_SendReceive(req, len, r, n);
  });
  EXPECT_EQ(exchange(6), 0);
  EXPECT_EQ(nested, kExchangeBusy);
  EXPECT_EQ(sim->requestCount(), 1);
}

TEST_F(LinkTest, PasswordsOfLoginAndLogoutRequestsAreMaskedInTheMonitor) {
  ASSERT_TRUE(openTcp());
  struct Case {
    QByteArray data;
    int secretFrom;  // first password byte in the frame
    int secretTo;    // one past it
  };
  const QByteArray id("ABC");
  const QByteArray logoutWord("LOGOUT");
  const Case cases[] = {
      {id + QByteArray::fromHex("D204"), 9, 11},                          // short login
      {id + QByteArray::fromHex("D204") + char(3), 9, 11},                // short login with access level
      {id + QByteArray::fromHex("D204") + logoutWord, 9, 11},             // short logout
      {QByteArray(30, 'A') + QByteArray(40, '\x5A'), 36, 76},              // long login
      {QByteArray(30, 'A') + QByteArray(40, '\x5A') + logoutWord, 36, 76}, // long logout
  };
  for (const Case& c : cases) {
    monitor->lines.clear();
    exchange(17, c.data);
    const auto sent = linesOfKind(kDebugSent);
    ASSERT_EQ(sent.size(), 1u);
    const QByteArray frame = frame::build(240, 240, 3, 1, 17, c.data);
    const QStringList groups = sent[0].text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(groups.size(), frame.size());
    for (int i = 0; i < frame.size(); ++i) {
      const bool secret = (i >= c.secretFrom && i < c.secretTo) || i >= frame.size() - 2;
      EXPECT_EQ(groups[i], secret ? QStringLiteral("**")
                                  : QString::fromLatin1(frame.mid(i, 1).toHex().toUpper())) << i;
    }
  }
  // Requests without a password stay byte-exact: the operator ID alone, the session-key request.
  for (const QByteArray& data : {id, QByteArray("SVEKBQTWLBTCX")}) {
    monitor->lines.clear();
    exchange(17, data);
    ASSERT_EQ(linesOfKind(kDebugSent).size(), 1u);
    EXPECT_EQ(linesOfKind(kDebugSent)[0].bytes, frame::build(240, 240, 3, 1, 17, data));
  }
}

namespace {
// A monitor line rendered as text: "** " for each byte from `from` on, hex before it.
QString maskedFrom(const QByteArray& bytes, int from) {
  QString line;
  for (int i = 0; i < bytes.size(); ++i)
    line += i >= from ? QStringLiteral("** ") : QString::fromLatin1(bytes.mid(i, 1).toHex().toUpper()) + u' ';
  return line;
}
// A key word written to a module point, and the device's echo of it.
const QByteArray kKeyWrite = QByteArray::fromHex("0114010C1A2B3C4D");
}  // namespace

TEST_F(LinkTest, KeysOfASecretExchangeNeverReachTheMonitorInTheClear) {
  ASSERT_TRUE(openTcp());
  sim->setReply(181, kKeyWrite);
  {
    const SecretExchange secret;
    EXPECT_EQ(exchange(181, kKeyWrite), 0);
  }
  // The device object still gets the reply whole; the monitor only its frame's head.
  const QByteArray replyFrame = frame::build(3, 1, 240, 240, 181, kKeyWrite);
  EXPECT_EQ(replyBytes(), replyFrame);
  const auto sent = linesOfKind(kDebugSent);
  const auto received = linesOfKind(kDebugReceived);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(sent[0].bytes.isEmpty());
  EXPECT_EQ(sent[0].text, maskedFrom(frame::build(240, 240, 3, 1, 181, kKeyWrite), frame::kPosData));
  // Received bytes are masked whole: foreign bytes before a reply would shift its head.
  EXPECT_TRUE(received[0].bytes.isEmpty());
  EXPECT_EQ(received[0].text, maskedFrom(replyFrame, 0));

  // The next exchange without a secret is shown byte for byte.
  monitor->lines.clear();
  sim->setReply(7, QByteArray::fromHex("02"));
  EXPECT_EQ(exchange(7), 0);
  ASSERT_EQ(linesOfKind(kDebugSent).size(), 1u);
  EXPECT_EQ(linesOfKind(kDebugSent)[0].bytes, frame::build(240, 240, 3, 1, 7, {}));
  ASSERT_EQ(linesOfKind(kDebugReceived).size(), 1u);
  EXPECT_EQ(linesOfKind(kDebugReceived)[0].bytes, frame::build(3, 1, 240, 240, 7, QByteArray::fromHex("02")));
}

TEST_F(LinkTest, ALateReplyToASecretExchangeIsFlushedMasked) {
  ASSERT_TRUE(openTcp());
  gComm().TotalTimeoutConstant(0.5f);
  sim->setReply(181, kKeyWrite);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500});
  {
    const SecretExchange secret;
    EXPECT_EQ(exchange(181, kKeyWrite), -2);
  }
  app::delay(2000);  // the late reply arrives after the secret exchange ended
  sim->setReply(7, QByteArray::fromHex("02"));
  EXPECT_EQ(exchange(7), 0);
  const auto flushed = linesOfKind(kDebugFlushed);
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_TRUE(flushed[0].bytes.isEmpty());
  EXPECT_EQ(flushed[0].text, maskedFrom(frame::build(3, 1, 240, 240, 181, kKeyWrite), 0));
  const auto sent = linesOfKind(kDebugSent);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().bytes, frame::build(240, 240, 3, 1, 7, {}));
}

TEST_F(LinkTest, WorkLeftForTheWireRunsOnceTheNextRequestIsWritten) {
  ASSERT_TRUE(openTcp());
  sim->setReply(180, QByteArray::fromHex("01"));
  QStringList ran;
  std::size_t sentBefore = 0, receivedBefore = 0;
  wirework::queue([&] {
    ran << QStringLiteral("first");
    sentBefore = linesOfKind(kDebugSent).size();
    receivedBefore = linesOfKind(kDebugReceived).size();
  });
  wirework::queue([&] { ran << QStringLiteral("second"); });
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(exchange(180), 0);
  // In order, after the request was written and before its reply was read.
  EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
  EXPECT_EQ(sentBefore, 1u);
  EXPECT_EQ(receivedBefore, 0u);
  EXPECT_EQ(exchange(180), 0);
  EXPECT_EQ(ran.size(), 2);

  // What its scope left queued never runs; what its owner runs runs at once.
  {
    const wirework::Scope scope;
    wirework::queue([&] { ran << QStringLiteral("dropped"); });
  }
  wirework::queue([&] { ran << QStringLiteral("run by its owner"); });
  wirework::run();
  EXPECT_EQ(exchange(180), 0);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("run by its owner")}));
}
