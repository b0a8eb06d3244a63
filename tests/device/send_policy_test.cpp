// Request sending and the reply policy against the simulated device: the
// completed frame, the dropped login (one login again, one resend), the full
// audit log question and the locked-configuration notice, and failures that
// must never read as success.
#include <gtest/gtest.h>

#include "device_fixture.h"

using namespace devicetest;

namespace {

// Compared character by character, including the run of blanks before the line break. The login
// test expects this text with a question appended, the other test the text alone.
const QString kAuditFull = QStringLiteral(
    "The Audit Log is full and must be downloaded to disk      \n"
    "before device configuration changes can be made.");

class SendPolicy : public DeviceTest {
 protected:
  // Fills in just the opcode, the data length and the data, which starts at index 6. The address
  // bytes stay zero, because SendMessage is expected to put them in along with the CRC. Clearing
  // the reply buffer first keeps bytes of an earlier exchange from passing as a new reply.
  qint16 sendOpcode(std::uint8_t opcode, const QByteArray& data = {}) {
    frame::Buffer tx{};
    tx[frame::kPosOpcode] = opcode;
    tx[frame::kPosDataLength] = static_cast<std::uint8_t>(data.size());
    for (int i = 0; i < data.size(); ++i) tx[6 + i] = static_cast<std::uint8_t>(data[i]);
    rx.fill(0);
    return kiv->SendMessage(tx, 6 + static_cast<int>(data.size()), rx, rxLen);
  }
};

}  // namespace

TEST_F(SendPolicy, TheFrameGetsTheCachesAddressesAndItsCrc) {
  ASSERT_EQ(sendOpcode(6), 0);
  ASSERT_EQ(requests().size(), 1);
  EXPECT_EQ(requests()[0], requestFrame(6, {}));
  // The reply is addressed back to the program, so the program's address pair comes before the
  // device's. Its length byte is taken from the reply itself and therefore not checked here.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()), 6),
            bytes({kProgram, kProgramGroup, kDevice, kDeviceGroup, 6, rx[5]}));
}

TEST_F(SendPolicy, AnAddressBeyondAByteOrABadLengthSendsNothingAndFails) {
  // 256 is the first value that no longer fits the one-byte address field, so the frame can't be
  // built and the failure is shown as an overflow.
  data->as<RequestAddresses>()->AppAddress(256);
  EXPECT_EQ(sendOpcode(6), kExchangeNoResponse);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("SendMessage Error 6\nOverflow")});
  // The valid address is put back so that the two refusals below can come from the length alone.
  data->as<RequestAddresses>()->AppAddress(kProgram);
  messages->clear();

  frame::Buffer tx{};
  tx[frame::kPosOpcode] = 6;
  EXPECT_EQ(kiv->SendMessage(tx, 255, rx, rxLen), kExchangeNoResponse);
  // 5 is one short of the six bytes that precede the data. This call and the one with 255 each
  // show a message, hence the count of two, and the empty request list covers all three attempts.
  EXPECT_EQ(kiv->SendMessage(tx, 5, rx, rxLen), kExchangeNoResponse);
  EXPECT_EQ(messages->messages.size(), 2u);
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SendPolicy, ALostLoginLogsInOnceAndResendsTheRequest) {
  device->dropLogin();
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, false), 0);
  // Three frames for one ReadConfig call: the request that found the login gone, the new login,
  // and the first request again byte for byte. The caller sees just the 0 of the last one.
  const QList<QByteArray> r = requests();
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0], requestFrame(6, {}));
  EXPECT_EQ(r[1], requestFrame(17, bytes({'L', 'O', 'I', 0xE8, 0x03})));  // 1000, low byte first
  EXPECT_EQ(r[2], requestFrame(6, {}));
  EXPECT_TRUE(device->loggedIn());
  EXPECT_TRUE(messages->messages.empty());
}

// The device object logs in again with the session it was connected in:
// another login of the program, or link settings replaced since, do not
// change whom it logs in as or which link it talks through.
TEST_F(SendPolicy, ALostLoginIsRenewedWithTheSessionTheDeviceWasConnectedIn) {
  // This exchange is the first of the four frames expected below, which puts the renewed login at
  // index 2, after the ReadConfig request that was turned down.
  ASSERT_EQ(sendOpcode(6), 0);
  app::session().setUserName(QStringLiteral("XYZ"));
  app::session().setPassword(QStringLiteral("2000"));
  // Released before the timeout is changed, so that the zero timeout lands in the program's new
  // settings and not in those the device object was connected with.
  releaseLinkSettings();
  gComm().TotalTimeoutConstant(0.0f);  // the program's new settings would time every reply out
  device->dropLogin();
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, false), 0);
  const QList<QByteArray> r = requests();
  ASSERT_EQ(r.size(), 4);
  EXPECT_EQ(r[2], requestFrame(17, bytes({'L', 'O', 'I', 0xE8, 0x03})));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(SendPolicy, ALostLoginThatCannotBeRenewedAnswers20WithoutAResend) {
  device->dropLogin();
  // The login is refused with 21, yet ReadConfig answers 20. The refusal reaches the user through
  // the message, and the missing second 6 in the opcode list shows that nothing was resent.
  device->refuseLogins(21);
  EXPECT_EQ(kiv->ReadConfig(rx, rxLen, false), 20);
  EXPECT_EQ(requestOpcodes(), (QList<int>{6, 17}));
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("Login failed:  Operator ID and/or Password is incorrect. ")});
}

TEST_F(SendPolicy, AFullAuditLogAtALoginAsksWhetherToDownload) {
  struct Case {
    ui::Answer answer;
    qint16 result;
    bool download;
  };
  for (const Case c : {Case{ui::Answer::Yes, 0, true}, Case{ui::Answer::No, kExchangeErrorReply, false}}) {
    // Both answers run against the same device, and the Yes round leaves the download flag set, so
    // the state is put back at the start of each round.
    device->setAuditLogFull(true);
    app::linkState().setAuditLogDownload(false);  // while it is true the link takes the error reply as success
    messages->clear();
    messages->queueAnswer(c.answer);
    // The device refuses the login in both rounds. Yes turns that refusal into 0 and sets the
    // download flag, while No hands the error reply on and leaves the flag false.
    EXPECT_EQ(sendOpcode(17, bytes({'L', 'O', 'I', 0xE8, 0x03})), c.result);
    EXPECT_EQ(gAuditLogDownload(), c.download);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, kAuditFull + QStringLiteral("\n\nDo you want to download now?"));
    EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Question);
  }
}

TEST_F(SendPolicy, AFullAuditLogOnAnotherRequestIsOnlyANotice) {
  sim->injectFault({kivsim::FaultKind::ErrorReply, 251});
  EXPECT_EQ(sendOpcode(6), kExchangeErrorReply);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, kAuditFull);
  EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::OK);
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Information);
  EXPECT_FALSE(gAuditLogDownload());
}

TEST_F(SendPolicy, ALockedConfigurationRefusesWritesWithANoticeOnlyOnTheKiv960L) {
  struct Case {
    std::uint8_t kivType;
    bool notice;
  };
  for (const Case c : {Case{15, true}, Case{6, false}}) {
    setUpDevice(c.kivType);
    // The lock is tested by the access kind given to each handler: 181 counts as a write and is
    // refused, 180 as a read and still answers 0.
    device->setHandler(181, [](const QByteArray&) { return QByteArray(); }, kivsim::Access::Write);
    device->setHandler(180, [](const QByteArray&) { return QByteArray(1, '\0'); }, kivsim::Access::Read);
    device->setConfigurationLocked(true);
    EXPECT_EQ(sendOpcode(180, bytes({0})), 0) << "reads go on";
    EXPECT_EQ(sendOpcode(181, bytes({0})), kExchangeErrorReply);
    // The error code is 19 for both device types, so the refusal itself is the same and the type
    // decides just whether a notice appears.
    EXPECT_EQ(gComm().LastOpcodeError(), 19);
    const QStringList expected = c.notice ? QStringList{QStringLiteral(
                                                "You cannot change Read/Write_Conditional parameters\n"
                                                "when the device configuration is locked.")}
                                          : QStringList{};
    EXPECT_EQ(messages->texts(), expected) << int(c.kivType);
  }
}

TEST_F(SendPolicy, NoReplyIsPassedOnUnchanged) {
  // Without retries, one unanswered request ends the exchange. With a retry the simulated device
  // could answer the repeat and the result would no longer be a missing reply.
  gComm().NumRetries(0);
  sim->injectFault({kivsim::FaultKind::NoReply});
  EXPECT_EQ(sendOpcode(6), kExchangeNoResponse);
  EXPECT_TRUE(messages->messages.empty());
}
