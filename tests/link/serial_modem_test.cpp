// The serial path over a real pseudo-terminal, and the modem path over a
// pseudo-terminal with an emulated AT modem that echoes its commands.
#include "link_fixture.h"

#include "app/clock.h"
#include "app/settings.h"
#include "app/timer.h"

class SerialLinkTest : public LinkTest {
 protected:
  bool openSerial() {
    const QString path = sim->openPty();
    EXPECT_FALSE(path.isEmpty());
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM7"), path);
    gComm().CommPort(7);
    gComm().BaudRate(19200);
    return commForm().OpenCommPort(3, false);
  }
};

TEST_F(SerialLinkTest, ExchangesOverATty) {
  ASSERT_TRUE(openSerial());
  EXPECT_EQ(commForm().kivId(), 3);
  sim->setReply(180, QByteArray(248, '\x5A'));
  EXPECT_EQ(exchange(180, QByteArray(248, '\x01')), 0);
  EXPECT_EQ(replyLength, 256);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 180, QByteArray(248, '\x5A')));
  ASSERT_EQ(sim->requests().size(), 1);
  EXPECT_EQ(sim->requests()[0], frame::build(240, 240, 3, 1, 180, QByteArray(248, '\x01')));
}

TEST_F(SerialLinkTest, FaultsOverATty) {
  ASSERT_TRUE(openSerial());
  gComm().NumRetries(1);
  sim->injectFault({kivsim::FaultKind::StrayBytes, 0, 0, QByteArray::fromHex("FFFF03")});
  EXPECT_EQ(exchange(6), 0);
  sim->injectFault({kivsim::FaultKind::NoReply}, 2);
  EXPECT_EQ(exchange(6), -2);
  sim->setErrorReply(181, 21);
  EXPECT_EQ(exchange(181), 21);
}

TEST_F(SerialLinkTest, KeyDelaysHoldTheFrameAndRaiseRts) {
  ASSERT_TRUE(openSerial());
  gComm().KeyOnDelay(0.5f);
  gComm().KeyOffDelay(0.2f);
  const qint64 start = app::msecs();
  EXPECT_EQ(exchange(6), 0);
  EXPECT_GE(app::msecs() - start, 700);
  EXPECT_FALSE(commForm().transport()->rts());  // dropped after the frame has left
}

TEST_F(SerialLinkTest, UnsupportedBaudRateIsRefusedWithAClearMessage) {
  const QString path = sim->openPty();
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM7"), path);
  gComm().CommPort(7);
  gComm().BaudRate(14400);
  EXPECT_FALSE(commForm().OpenCommPort(3, false));
  EXPECT_TRUE(refusedOpenSays(QStringLiteral("14400")));
}

TEST_F(SerialLinkTest, AMissingPortIsReported) {
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM9"), QStringLiteral("/dev/no-such-tty"));
  gComm().CommPort(9);
  EXPECT_FALSE(commForm().OpenCommPort(3, false));
  EXPECT_TRUE(refusedOpenSays(QStringLiteral("The serial port /dev/no-such-tty cannot be opened")));
}

TEST_F(SerialLinkTest, AnOpenThatWorksForgetsTheLastRefusal) {
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM9"), QStringLiteral("/dev/no-such-tty"));
  gComm().CommPort(9);
  EXPECT_FALSE(commForm().OpenCommPort(3, false));
  ASSERT_TRUE(openSerial());
  EXPECT_EQ(commForm().openFailure(), nullptr);
  EXPECT_EQ(exchange(6), 0);
  EXPECT_TRUE(linkstate::lastFailure().isEmpty());
}

class ModemLinkTest : public LinkTest {
 protected:
  void setUpModem(const kivsim::ModemBehaviour& behaviour = {}) {
    const QString path = sim->openModemPty(behaviour);
    ASSERT_FALSE(path.isEmpty());
    app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Field Modem"), path + QStringLiteral(",115200"));
    gComm().CommPort(0);
    gComm().ModemName(QStringLiteral("Field Modem"));
    gComm().PhoneNumber(QStringLiteral("5551234"));
    gComm().UseInitString(1);
    gComm().InitString(QStringLiteral("ATZ"));
  }
  QStringList commands() const {
    QStringList out;
    for (const QByteArray& c : sim->modemCommands()) out << QString::fromLatin1(c);
    return out;
  }
};

TEST_F(ModemLinkTest, DialsWithItsOwnCommandsThroughAnEchoingModem) {
  setUpModem();
  dialogs->editorLoaded = true;
  ASSERT_TRUE(commForm().OpenCommPort(5, false));
  EXPECT_EQ(commands(), (QStringList{QStringLiteral("AT"), QStringLiteral("ATZ"), QStringLiteral("ATS7?"),
                                     QStringLiteral("atdt5551234")}));
  EXPECT_EQ(dialogs->statuses, (QStringList{QStringLiteral("Opening TAPI connection..."),
                                            QStringLiteral("Sending Init String..."), QStringLiteral("Dialing..."),
                                            QStringLiteral("CONNECT 9600")}));
  EXPECT_EQ(dialogs->log, (QStringList{QStringLiteral("hideEntryEditor"), QStringLiteral("showCallProgress"),
                                       QStringLiteral("unloadCallProgress"), QStringLiteral("unloadEntryEditor")}));
  EXPECT_TRUE(commForm().IsTapiConnected());
  EXPECT_TRUE(messages->messages.empty());
  // The call now carries device frames.
  sim->setReply(6, QByteArray::fromHex("0102"));
  EXPECT_EQ(exchange(6), 0);
  EXPECT_EQ(replyBytes(), frame::build(3, 1, 240, 240, 6, QByteArray::fromHex("0102")));
}

TEST_F(ModemLinkTest, WithoutTheInitStringItIsNotSent) {
  setUpModem();
  gComm().UseInitString(0);
  ASSERT_TRUE(commForm().OpenCommPort(5, false));
  EXPECT_EQ(commands(), (QStringList{QStringLiteral("AT"), QStringLiteral("ATS7?"), QStringLiteral("atdt5551234")}));
}

TEST_F(ModemLinkTest, ALongDialWaitsForTheCarrierTime) {
  kivsim::ModemBehaviour b;
  b.s7 = 45;
  b.dialDelayMs = 60000;  // the answer comes after a minute, within S7 + 30 seconds
  setUpModem(b);
  EXPECT_TRUE(commForm().OpenCommPort(5, false));
}

struct DialFailure {
  kivsim::DialOutcome outcome;
  bool respond;
  const char* text;
};

class ModemFailureTest : public ModemLinkTest, public ::testing::WithParamInterface<DialFailure> {};

TEST_P(ModemFailureTest, GivesUpWithTheModemsAnswer) {
  kivsim::ModemBehaviour b;
  b.dial = GetParam().outcome;
  b.respond = GetParam().respond;
  setUpModem(b);
  dialogs->editorLoaded = true;
  EXPECT_FALSE(commForm().OpenCommPort(5, false));
  const QString text = QString::fromLatin1(GetParam().text);
  // The modem's words, exactly, for the caller to show as a warning.
  ASSERT_NE(commForm().openFailure(), nullptr);
  EXPECT_EQ(commForm().openFailure()->sentence, text);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(" | ").toStdString();
  EXPECT_EQ(dialogs->statuses.last(), text);
  EXPECT_FALSE(dialogs->callProgressShown);
  EXPECT_EQ(dialogs->log.last(), QStringLiteral("showEntryEditor"));
  EXPECT_FALSE(commForm().IsTapiConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ModemFailureTest,
    ::testing::Values(DialFailure{kivsim::DialOutcome::NoCarrier, true, "NO CARRIER"},
                      DialFailure{kivsim::DialOutcome::Busy, true, "BUSY"},
                      DialFailure{kivsim::DialOutcome::NoAnswer, true, "NO ANSWER"},
                      DialFailure{kivsim::DialOutcome::Connect, false, "Modem is not responding."}));

TEST_F(ModemLinkTest, CancelDuringTheDialWaitShowsNoComplaint) {
  kivsim::ModemBehaviour b;
  b.dialDelayMs = 20000;
  setUpModem(b);
  app::singleShot(5000, [] { commForm().CancelTheCall(); });
  EXPECT_FALSE(commForm().OpenCommPort(5, false));
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(commForm().openFailure(), nullptr) << "a cancelled call has nothing to tell";
  EXPECT_EQ(dialogs->callStates, QStringList{QStringLiteral("Cancelling the call.  Please wait...")});
  EXPECT_FALSE(dialogs->callProgressShown);
}

TEST_F(ModemLinkTest, AnUnknownModemIsReported) {
  gComm().CommPort(0);
  gComm().ModemName(QStringLiteral("Nowhere"));
  EXPECT_FALSE(commForm().OpenCommPort(5, false));
  EXPECT_TRUE(refusedOpenSays(QStringLiteral("The modem \"Nowhere\" is not set up on this PC.")));
}

TEST_F(ModemLinkTest, NoModemNameOpensNothing) {
  gComm().CommPort(0);
  EXPECT_FALSE(commForm().OpenCommPort(5, false));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ModemLinkTest, ClosingAnUpCallWaitsForTheHangUp) {
  setUpModem();
  ASSERT_TRUE(commForm().OpenCommPort(5, false));
  dialogs->log.clear();
  gComm().ClosePort();
  EXPECT_EQ(dialogs->log, (QStringList{QStringLiteral("showModemDisconnectNotice"),
                                       QStringLiteral("unloadModemDisconnectNotice"), QStringLiteral("enable"),
                                       QStringLiteral("unloadCallProgress"), QStringLiteral("enable")}));
  EXPECT_FALSE(commForm().IsTapiConnected());
  EXPECT_EQ(commForm().transport(), nullptr);
  app::delay(500);
  EXPECT_FALSE(sim->modemInDataMode());  // the modem saw the line close
}

TEST(ModemList, ComesFromTheSettings) {
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Bench Modem"), QStringLiteral("/dev/ttyUSB3"));
  unloadCommForm();
  commForm();
  EXPECT_TRUE(gModemNames().contains(QStringLiteral("Bench Modem")));
  EXPECT_EQ(gNumModems(), gModemNames().size());
  app::deleteSetting(QStringLiteral("Modems"), QStringLiteral("Bench Modem"));
  unloadCommForm();
}
