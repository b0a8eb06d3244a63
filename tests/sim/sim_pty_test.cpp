// The simulated device on pseudo-terminals: a serial line that the program
// may close and reopen, and the AT modem with its command dialogue, dialling,
// data mode and hang-ups.
#include <gtest/gtest.h>

#include <QSerialPort>

#include "kiv_sim.h"
#include "link/crc16.h"
#include "sim_test_support.h"

using namespace simtest;
using kivsim::DialOutcome;
using kivsim::Fault;
using kivsim::FaultKind;
using kivsim::ModemBehaviour;
using kivsim::Simulator;

namespace {

// --- serial line --------------------------------------------------------------------

class SimSerial : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests below can rely on a port
  // that is already open. An empty path means that no terminal could be had.
  void SetUp() override {
    path = sim.openPty();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(port.open(path));
  }
  // Members are destroyed in reverse order, so `port` is gone before the simulator whose terminal
  // it has open.
  Simulator sim;
  QString path;
  PtyClient port;
};

TEST_F(SimSerial, AnswersOverTheTerminal) {
  sim.setReply(6, "config");
  const QByteArray req = request(6);
  port.send(req);
  // 14 bytes are the 8 that frame any reply plus the 6 of "config". An empty reply is therefore 8
  // bytes long, the count used in the tests below.
  const QByteArray reply = port.takeAfter(14);
  EXPECT_EQ(reply, replyTo(req, 6, "config"));
  // The CRC taken over a whole frame, its own CRC bytes included, comes to zero when the frame is
  // intact.
  EXPECT_EQ(KivReadWriteSupport::crc16(reply), 0);
}

TEST_F(SimSerial, StrayBytesBeforeARequestAreSkipped) {
  const QByteArray req = request(6);
  port.send(QByteArray::fromHex("FFF0F000") + req);
  EXPECT_EQ(port.takeAfter(8), replyTo(req, 6));
  EXPECT_EQ(sim.requests(), QList<QByteArray>{req});
}

TEST_F(SimSerial, ServesThePortAgainAfterTheProgramReopensIt) {
  const QByteArray req = request(6);
  // SetUp made the first opening and each round ends with another, so in the last round (2) the
  // accepted count is 3.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    port.send(req);
    EXPECT_EQ(port.takeAfter(8), replyTo(req, 6));
    // Each opening of the port is a connection the device counts, each close its end.
    EXPECT_EQ(sim.connectionsAccepted(), round + 1);
    port.close();
    // Gives the simulator time to notice the close before its count of ended connections is read.
    settle();
    EXPECT_EQ(sim.connectionsEnded(), round + 1);
    ASSERT_TRUE(port.open(path));
  }
  EXPECT_EQ(sim.requestCount(), 3);
}

TEST_F(SimSerial, WhatTheDeviceSendsWhileThePortIsClosedIsLost) {
  Fault late;
  late.kind = FaultKind::LateReply;
  late.delayMs = 1000;
  sim.injectFault(late);
  const QByteArray req = request(6);
  port.send(req);
  // The device must have taken the request, and the fault with it, before the port closes.
  // Otherwise the fault could still be pending and delay the reply to the second request.
  ASSERT_TRUE(waitUntil([&] { return sim.requestCount() == 1; }));
  port.close();
  settle(1500);  // the late reply goes out to nobody
  ASSERT_TRUE(port.open(path));
  settle();
  port.pump();
  // Nothing is expected, so a late reply kept for the reopened port would show up here as surplus
  // bytes.
  EXPECT_EQ(port.takeAfter(0), QByteArray());
  port.send(req);
  EXPECT_EQ(port.takeAfter(8), replyTo(req, 6));
}

TEST_F(SimSerial, ThrottledReplyArrivesWhole) {
  sim.setBaudRate(19200);
  // 248 data bytes are the most a reply may carry; with the 8 framing bytes the reply is 256 long.
  const QByteArray data(248, 's');
  sim.setReply(50, data);
  const QByteArray req = request(50, QByteArray(40, 'q'));
  port.send(req);
  EXPECT_EQ(port.takeAfter(256), replyTo(req, 50, data));
}

// --- AT modem -------------------------------------------------------------------------

class SimModem : public ::testing::Test {
 protected:
  void open(const ModemBehaviour& behaviour = {}) {
    path = sim.openModemPty(behaviour);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(port.open(path));
  }
  // Sends a command line and returns everything the modem sent back.
  QByteArray command(const QByteArray& line, qsizetype expected) {
    // `expected` counts the echo as well. For "AT\r" with echo on it is 9: 3 echoed bytes and the
    // 6 of "\r\nOK\r\n".
    port.send(line);
    return port.takeAfter(expected);
  }
  // Dials and waits for the call to be up.
  void connectCall() {
    // Relies on the default behaviour with echo on: 12 echoed bytes plus 16 for "\r\nCONNECT
    // 9600\r\n" make 28.
    const QByteArray answer = command("ATDT5551234\r", 28);
    ASSERT_EQ(answer, "ATDT5551234\r\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(sim.modemInDataMode());
  }
  Simulator sim;
  QString path;
  PtyClient port;
};

TEST_F(SimModem, EchoesCommandsAndAnswersThem) {
  open();
  struct Step {
    QByteArray line;
    QByteArray answer;  // every byte the modem sends back
  };
  // The steps form one dialogue and depend on their order. ATE0 is itself still echoed and
  // silences the echo from the next line on; ATE1 is not echoed but brings it back. The 60 stored
  // in S7 is what the later query reads, in place of the 045 it started with.
  const Step steps[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},
      {"ATS7?\r", "ATS7?\r\r\n045\r\n\r\nOK\r\n"},
      {"AT&F E1 V1 S0=0\r", "AT&F E1 V1 S0=0\r\r\nOK\r\n"},
      {"hello\r", "hello\r"},  // not a command: echoed, not answered
      {"ATE0\r", "ATE0\r\r\nOK\r\n"},
      {"AT\r", "\r\nOK\r\n"},
      {"ATS7=60\r", "\r\nOK\r\n"},
      {"ats7?\r", "\r\n060\r\n\r\nOK\r\n"},
      {"ATE1\r", "\r\nOK\r\n"},
      {"AT\r", "AT\r\r\nOK\r\n"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line.constData());
    EXPECT_EQ(command(s.line, s.answer.size()), s.answer);
  }
  // Lines are recorded without their closing carriage return and in the case they were sent,
  // including the one that got no answer and those sent with echo off.
  EXPECT_EQ(sim.modemCommands(), (QList<QByteArray>{"AT", "ATS7?", "AT&F E1 V1 S0=0", "hello", "ATE0", "AT",
                                                     "ATS7=60", "ats7?", "ATE1", "AT"}));
  EXPECT_FALSE(sim.modemInDataMode());
}

TEST_F(SimModem, CommandsSplitOverSeveralWritesAndSeveralInOneWrite) {
  open();
  port.send("A");
  port.send("T");
  EXPECT_EQ(command("\r", 9), "AT\r\r\nOK\r\n");
  // Both commands come in one write, yet ATE0 takes effect before the bytes after it are echoed.
  // The answer is thus 5 echoed bytes and two OKs of 6 each, 17 in all, with no echo of "AT".
  EXPECT_EQ(command("ATE0\rAT\r", 17), "ATE0\r\r\nOK\r\n\r\nOK\r\n");
}

TEST_F(SimModem, DialsConnectsAndCarriesFramesUntilTheCallDrops) {
  open();
  EXPECT_EQ(command("AT\r", 9), "AT\r\r\nOK\r\n");
  EXPECT_EQ(command("atdt5551234\r", 28), "atdt5551234\r\r\nCONNECT 9600\r\n");
  ASSERT_TRUE(sim.modemInDataMode());

  // In data mode nothing is echoed: bytes are device frames.
  sim.setReply(6, "cfg");
  const QByteArray req = request(6);
  port.send(req);
  EXPECT_EQ(port.takeAfter(11), replyTo(req, 6, "cfg"));

  sim.dropModemCall();
  EXPECT_EQ(port.takeAfter(14), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(sim.modemInDataMode());
  EXPECT_EQ(command("AT\r", 9), "AT\r\r\nOK\r\n");
  // The request sent in data mode is not among the commands, and the commands are not among the
  // requests: the mode decides which of the two records the bytes go to.
  EXPECT_EQ(sim.modemCommands(), (QList<QByteArray>{"AT", "atdt5551234", "AT"}));
  EXPECT_EQ(sim.requests(), QList<QByteArray>{req});
}

TEST_F(SimModem, DialFailuresLeaveTheModemInCommandMode) {
  struct Case {
    DialOutcome outcome;
    QByteArray text;
  };
  // The dial outcome is handed over when the terminal is opened, so each case builds its own
  // simulator and client and leaves the fixture's unused.
  for (const Case& c : {Case{DialOutcome::NoCarrier, "\r\nNO CARRIER\r\n"}, Case{DialOutcome::Busy, "\r\nBUSY\r\n"},
                        Case{DialOutcome::NoAnswer, "\r\nNO ANSWER\r\n"}}) {
    SCOPED_TRACE(c.text.trimmed().constData());
    Simulator modemSim;
    ModemBehaviour b;
    b.dial = c.outcome;
    const QString p = modemSim.openModemPty(b);
    PtyClient line;
    ASSERT_TRUE(line.open(p));
    line.send("ATDT1\r");
    // 6 is the length of the echoed "ATDT1\r"; the result text follows it directly.
    EXPECT_EQ(line.takeAfter(6 + c.text.size()), "ATDT1\r" + c.text);
    EXPECT_FALSE(modemSim.modemInDataMode());
    line.send("AT\r");
    EXPECT_EQ(line.takeAfter(9), "AT\r\r\nOK\r\n");
  }
}

TEST_F(SimModem, AnswersWithTheConfiguredConnectTextAndRegister) {
  ModemBehaviour b;
  b.echo = false;
  b.s7 = 7;
  b.connectText = "CONNECT 115200";
  b.dialDelayMs = 3000;
  open(b);
  // The register is printed with three digits, so 7 reads as 007. With echo off the answer starts
  // straight away with the line break.
  const QByteArray s7 = "\r\n007\r\n\r\nOK\r\n";
  EXPECT_EQ(command("ATS7?\r", s7.size()), s7);
  const QByteArray connect = "\r\nCONNECT 115200\r\n";
  EXPECT_EQ(command("ATD123\r", connect.size()), connect);
  EXPECT_TRUE(sim.modemInDataMode());
}

TEST_F(SimModem, DeadModemAnswersNothing) {
  ModemBehaviour b;
  b.respond = false;
  open(b);
  EXPECT_EQ(command("AT\r", 0), QByteArray());
  EXPECT_EQ(command("ATDT1\r", 0), QByteArray());
  EXPECT_FALSE(sim.modemInDataMode());
  // The modem still takes in and records the commands; it is just the echo and the answers that
  // are missing.
  EXPECT_EQ(sim.modemCommands(), (QList<QByteArray>{"AT", "ATDT1"}));
}

TEST_F(SimModem, ClosingThePortHangsUp) {
  open();
  connectCall();
  port.close();
  // The hang-up has to be seen before the port is reopened. If the call were still up, "AT" would
  // be taken as frame bytes and not as a command.
  ASSERT_TRUE(waitUntil([&] { return !sim.modemInDataMode(); }));
  ASSERT_TRUE(port.open(path));
  EXPECT_EQ(command("AT\r", 9), "AT\r\r\nOK\r\n");
}

TEST_F(SimModem, ClosingThePortWhileDiallingCancelsTheCall) {
  open();
  port.send("ATDT1\r");
  // Waiting for the 6 echoed bytes makes sure the modem has received the dial command before the
  // port closes.
  port.takeAfter(6);
  port.close();
  settle(500);  // past the dial delay
  EXPECT_FALSE(sim.modemInDataMode());
  ASSERT_TRUE(port.open(path));
  EXPECT_EQ(command("AT\r", 9), "AT\r\r\nOK\r\n");
}

TEST_F(SimModem, LineDropFaultHangsUpInsteadOfReplying) {
  open();
  connectCall();
  Fault drop;
  drop.kind = FaultKind::LineDrop;
  sim.injectFault(drop);
  port.send(request(6));
  EXPECT_EQ(port.takeAfter(14), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(sim.modemInDataMode());
  // The request counts as received although the fault replaced its reply with the hang-up.
  EXPECT_EQ(sim.requestCount(), 1);
}

TEST_F(SimModem, ALateReplyDoesNotReachTheNextCall) {
  open();
  connectCall();
  Fault late;
  late.kind = FaultKind::LateReply;
  late.delayMs = 2000;
  sim.injectFault(late);
  const QByteArray req = request(6);
  port.send(req);
  ASSERT_TRUE(waitUntil([&] { return sim.requestCount() == 1; }));
  sim.dropModemCall();
  EXPECT_EQ(port.takeAfter(14), "\r\nNO CARRIER\r\n");
  connectCall();
  // 2500 ms runs past the 2000 ms delay while the second call is up, so a reply left over from the
  // first call would arrive now.
  settle(2500);
  port.pump();
  EXPECT_EQ(port.takeAfter(0), QByteArray());
  port.send(req);
  EXPECT_EQ(port.takeAfter(8), replyTo(req, 6));
}

TEST_F(SimModem, ThrottledDialogueAndReplyArriveWhole) {
  open();
  sim.setBaudRate(2400);
  EXPECT_EQ(command("AT\r", 9), "AT\r\r\nOK\r\n");
  connectCall();
  const QByteArray data(200, 'm');
  sim.setReply(60, data);
  const QByteArray req = request(60);
  port.send(req);
  // 200 data bytes and 8 of framing.
  EXPECT_EQ(port.takeAfter(208), replyTo(req, 60, data));
}

// --- the serial port class the program uses ----------------------------------------------

// Reads from `port` until `count` bytes have come, then lets anything more arrive.
QByteArray readSerial(QSerialPort& port, qsizetype count) {
  QByteArray in;
  // The result of the wait is not checked: if too few bytes come, what did arrive is returned and
  // the caller's comparison fails showing it.
  waitUntil([&] {
    in += port.readAll();
    return in.size() >= count;
  });
  settle();
  return in + port.readAll();
}

TEST(SimSerialPort, ModemDialogueAndHangUpThroughQSerialPort) {
  Simulator sim;
  const QString path = sim.openModemPty();
  ASSERT_FALSE(path.isEmpty());
  QSerialPort port(path);
  port.setBaudRate(9600);
  ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
  port.write("AT\r");
  EXPECT_EQ(readSerial(port, 9), "AT\r\r\nOK\r\n");
  port.write("ATDT1\r");
  // 6 echoed bytes and the 16 of the connect line.
  EXPECT_EQ(readSerial(port, 22), "ATDT1\r\r\nCONNECT 9600\r\n");
  const QByteArray req = request(6);
  port.write(req);
  EXPECT_EQ(readSerial(port, 8), replyTo(req, 6));

  port.close();
  ASSERT_TRUE(waitUntil([&] { return !sim.modemInDataMode(); }));
  ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
  port.write("AT\r");
  EXPECT_EQ(readSerial(port, 9), "AT\r\r\nOK\r\n");
}

}  // namespace
