// The simulated device over TCP loopback: replies, error replies, every
// fault, resynchronising on foreign bytes, several clients, and a throttled line.
#include <gtest/gtest.h>

#include <memory>

#include "kiv_sim.h"
#include "link/crc16.h"
#include "link/frame.h"
#include "runtime/error.h"
#include "sim_test_support.h"

using namespace simtest;
using kivsim::Fault;
using kivsim::FaultKind;
using kivsim::Simulator;

namespace {

class SimTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    port = sim.listenTcp();
    ASSERT_NE(port, 0);
    // The client can be built only once the port number is known, hence the pointer filled in here
    // and not a plain member.
    client = std::make_unique<TcpClient>(port);
    ASSERT_TRUE(client->isConnected());
  }

  // Sends `req` and returns what came back: `expected` bytes and whatever follows them.
  QByteArray exchange(const QByteArray& req, qsizetype expected) {
    client->send(req);
    // With nothing expected there is no byte count to wait for, and the settle below alone gives
    // an unwanted reply time to show up. After a wait it does the same for surplus bytes.
    if (expected > 0) client->waitFor(expected);
    settle();
    // Taking the bytes empties the client's buffer, so the next exchange in the same test starts
    // from nothing.
    return client->take();
  }

  Simulator sim;
  quint16 port = 0;
  std::unique_ptr<TcpClient> client;
};

// --- replies --------------------------------------------------------------------

struct ReplyCase {
  const char* name;
  // May be null, in which case the device keeps its defaults for the opcode.
  std::function<void(Simulator&)> setUp;
  std::uint8_t opcode;
  QByteArray requestData;
  std::uint8_t replyOpcode;
  QByteArray replyData;
};

// Joins the connected fixture with the parameter interface, so each case of the table gets a fresh
// simulator and client.
class SimReplies : public SimTcp, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SimReplies, FramedWithSwappedAddressesAndValidCrc) {
  const ReplyCase& c = GetParam();
  if (c.setUp) c.setUp(sim);
  const QByteArray req = request(c.opcode, c.requestData);
  const QByteArray reply = exchange(req, c.replyData.size() + frame::kOverhead);
  // Compared as hex text so that a mismatch prints readable bytes.
  EXPECT_EQ(reply.toHex(' '), replyTo(req, c.replyOpcode, c.replyData).toHex(' '));
  EXPECT_EQ(KivReadWriteSupport::crc16(reply), 0);
  ASSERT_EQ(sim.requestCount(), 1);
  EXPECT_EQ(sim.requests().first(), req);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimReplies,
    ::testing::Values(
        ReplyCase{"DefaultIsEmpty", nullptr, 6, {}, 6, {}},
        ReplyCase{"Fixed", [](Simulator& s) { s.setReply(10, QByteArray::fromHex("010203")); }, 10, "xy", 10,
                  QByteArray::fromHex("010203")},
        ReplyCase{"Handler",
                  [](Simulator& s) {
                    // The handler is given the request's data and returns the reply's data; the
                    // framing is added around it. "abc" comes back as "cba".
                    s.setHandler(11, [](const QByteArray& in) {
                      QByteArray out(in);
                      std::reverse(out.begin(), out.end());
                      return out;
                    });
                  },
                  11, "abc", 11, "cba"},
        ReplyCase{"Longest", [](Simulator& s) { s.setReply(12, QByteArray(248, 'x')); }, 12, {}, 12,
                  QByteArray(248, 'x')},
        ReplyCase{"ErrorReply", [](Simulator& s) { s.setErrorReply(13, 63); }, 13, {}, 255, QByteArray(1, 63)},
        ReplyCase{"ClearedTable",
                  [](Simulator& s) {
                    // Opcode 14 had a fixed reply before the clearing, so an empty reply to it
                    // shows that the table entry is gone and the default applies.
                    s.setReply(14, "zz");
                    s.setErrorReply(15, 6);
                    s.clearReplies();
                  },
                  14, {}, 14, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTcp, RefusesAReplyLongerThanAFrameHolds) {
  // 248 bytes are accepted, as the "Longest" case shows; one more is refused when the reply is
  // set, before any request comes.
  EXPECT_THROW(sim.setReply(1, QByteArray(249, 'x')), rt::Error);
}

TEST(SimAddress, AnswersOnlyItsOwnAddressAndGroup) {
  Simulator sim(7, 9);
  EXPECT_EQ(sim.address(), 7);
  EXPECT_EQ(sim.group(), 9);
  TcpClient client(sim.listenTcp());
  // Three near misses for a device at address 7 in group 9: both values wrong, then the group
  // alone, then the address alone. A device that checked just one of them would answer one of
  // these.
  for (const QByteArray& other : {request(6, {}, 3, 1, 240, 240), request(6, {}, 3, 1, 7, 240), request(6, {}, 3, 1, 240, 9)}) {
    client.send(other);
  }
  // Sent last on the same connection, so the device meets the foreign requests first, and any
  // answer to them would stand before this reply.
  const QByteArray mine = request(6, {}, 3, 1, 7, 9);
  client.send(mine);
  ASSERT_TRUE(client.waitFor(8));
  settle();
  EXPECT_EQ(client.received().toHex(' '), replyTo(mine, 6).toHex(' '));
  EXPECT_EQ(sim.requests(), QList<QByteArray>{mine});
}

// --- finding requests in the byte stream ------------------------------------------

TEST_F(SimTcp, SkipsForeignBytesAndBrokenFramesByteByByte) {
  const QByteArray valid = request(6);
  QByteArray badCrc = request(7, "abc");
  // Flipping one bit of the last byte spoils the CRC and leaves the rest of the frame plausible.
  badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x01);
  QByteArray tooLong = request(8);  // a length byte beyond what a frame holds
  // 250 exceeds the 248 data bytes a frame holds. A device that believed it would wait for 258
  // bytes and swallow the valid request behind it.
  tooLong[frame::kPosDataLength] = char(250);
  const QByteArray junk = QByteArray::fromHex("01F002F0F0");
  const QByteArray stream = junk + request(6, {}, 3, 1, 241, 240) + badCrc + tooLong + valid;
  EXPECT_EQ(exchange(stream, 8).toHex(' '), replyTo(valid, 6).toHex(' '));
  EXPECT_EQ(sim.requests(), QList<QByteArray>{valid});
}

TEST_F(SimTcp, WaitsForTheRestOfAnIncompleteRequest) {
  const QByteArray req = request(9, "0123456789");
  // The request is 18 bytes long. The cuts at 1 and 5 fall inside its 6-byte header, 6 falls right
  // after it, and 12 leaves six of the ten data bytes delivered.
  for (int cut : {1, 5, 6, 12}) {
    SCOPED_TRACE(cut);
    client->send(req.left(cut));
    settle();
    EXPECT_TRUE(client->received().isEmpty());
    EXPECT_EQ(sim.requestCount(), 0);
    EXPECT_EQ(exchange(req.mid(cut), 8).toHex(' '), replyTo(req, 9).toHex(' '));
    EXPECT_EQ(sim.requestCount(), 1);
    // Sets the count back to zero, which the check after the next partial send relies on.
    sim.clearRequests();
  }
}

TEST_F(SimTcp, AnswersRequestsThatArriveTogetherInOrder) {
  // Returning the data unchanged ties each reply to its request, so swapped replies would be
  // noticed.
  sim.setHandler(1, [](const QByteArray& in) { return in; });
  const QByteArray a = request(1, "a"), b = request(1, "bb");
  const QByteArray expected = replyTo(a, 1, "a") + replyTo(b, 1, "bb");
  EXPECT_EQ(exchange(a + b, expected.size()).toHex(' '), expected.toHex(' '));
  EXPECT_EQ(sim.requests(), (QList<QByteArray>{a, b}));
}

// --- faults -----------------------------------------------------------------------

constexpr std::uint8_t kFaultOpcode = 20;
// Ten data bytes make the normal reply 18 long, and the byte counts in the fault table follow from
// that.
const QByteArray kFaultData("0123456789");

struct FaultCase {
  const char* name;
  Fault fault;
  // Zero means that silence is expected; the exchange then merely settles.
  qsizetype expectedBytes;  // what arrives for the faulty request
  // Checks what arrived against the reply the device would have sent.
  std::function<void(const QByteArray& got, const QByteArray& normal)> check;
};

class SimFaults : public SimTcp, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SimFaults, SpoilsOneReplyThenAnswersNormally) {
  const FaultCase& c = GetParam();
  sim.setReply(kFaultOpcode, kFaultData);
  sim.injectFault(c.fault);
  const QByteArray req = request(kFaultOpcode, "q");
  const QByteArray normal = replyTo(req, kFaultOpcode, kFaultData);
  const QByteArray got = exchange(req, c.expectedBytes);
  EXPECT_EQ(got.size(), c.expectedBytes) << got.toHex(' ').constData();
  c.check(got, normal);
  // A request met by a fault is still recorded, even when no reply goes out.
  EXPECT_EQ(sim.requestCount(), 1);
  // The fault was for one request only.
  EXPECT_EQ(exchange(req, normal.size()).toHex(' '), normal.toHex(' '));
}

// Builds a fault for the table. With `bytes` left empty, StrayBytes and TrailingBytes send their
// default five bytes; `code` matters to ErrorReply.
Fault fault(FaultKind kind, QByteArray bytes = {}, int code = 0) {
  Fault f;
  f.kind = kind;
  f.bytes = std::move(bytes);
  f.errorCode = code;
  return f;
}

// The expected counts start from the normal 18 bytes: five or three extra bytes give 23 or 21. A
// short reply is the 6 header bytes and five of data, 11; an oversize one is 255 data bytes and 8
// of framing, 263; an error reply has one data byte, 9.
INSTANTIATE_TEST_SUITE_P(
    Table, SimFaults,
    ::testing::Values(
        FaultCase{"NoReply", fault(FaultKind::NoReply), 0, [](const QByteArray& got, const QByteArray&) {
                    EXPECT_TRUE(got.isEmpty());
                  }},
        FaultCase{"BadCrc", fault(FaultKind::BadCrc), 18,
                  [](const QByteArray& got, const QByteArray& normal) {
                    // Header and data, the first 16 bytes, stay intact; the damage is in the two
                    // CRC bytes.
                    EXPECT_EQ(got.left(16), normal.left(16));
                    EXPECT_NE(KivReadWriteSupport::crc16(got), 0);
                  }},
        FaultCase{"StrayBytesDefault", fault(FaultKind::StrayBytes), 23,
                  [](const QByteArray& got, const QByteArray& normal) {
                    EXPECT_EQ(got.left(5).toHex(' '), "00 11 22 33 44");
                    EXPECT_EQ(got.mid(5), normal);
                  }},
        FaultCase{"StrayBytesGiven", fault(FaultKind::StrayBytes, QByteArray::fromHex("0301F0")), 21,
                  [](const QByteArray& got, const QByteArray& normal) {
                    EXPECT_EQ(got, QByteArray::fromHex("0301F0") + normal);
                  }},
        FaultCase{"ShortReply", fault(FaultKind::ShortReply), 11,
                  [](const QByteArray& got, const QByteArray& normal) {
                    // The header promises all ten data bytes; five come and no CRC.
                    EXPECT_EQ(got, normal.left(11));
                    EXPECT_EQ(got[frame::kPosDataLength], 10);
                  }},
        FaultCase{"OversizeReply", fault(FaultKind::OversizeReply), 263,
                  [](const QByteArray& got, const QByteArray& normal) {
                    EXPECT_EQ(got.left(5), normal.left(5));
                    // The cast matters where char is signed: the byte would otherwise read as -1
                    // and not 255.
                    EXPECT_EQ(std::uint8_t(got[frame::kPosDataLength]), 255);
                    EXPECT_EQ(got.mid(frame::kPosData, 10), kFaultData);
                    // The CRC fits the enlarged frame, so a receiver has to reject it by its
                    // length and cannot count on the CRC to do so.
                    EXPECT_EQ(KivReadWriteSupport::crc16(got), 0);
                  }},
        FaultCase{"ErrorReply", fault(FaultKind::ErrorReply, {}, 20), 9,
                  [](const QByteArray& got, const QByteArray& normal) {
                    EXPECT_EQ(got.left(4), normal.left(4));
                    EXPECT_EQ(std::uint8_t(got[frame::kPosOpcode]), frame::kErrorOpcode);
                    // A data length of 1, then the error code: 20 is 14 in hex.
                    EXPECT_EQ(got.mid(frame::kPosDataLength, 2).toHex(' '), "01 14");
                    EXPECT_EQ(KivReadWriteSupport::crc16(got), 0);
                  }},
        FaultCase{"TrailingBytesDefault", fault(FaultKind::TrailingBytes), 23,
                  [](const QByteArray& got, const QByteArray& normal) {
                    EXPECT_EQ(got.left(18), normal);
                    EXPECT_EQ(got.mid(18).toHex(' '), "00 11 22 33 44");
                  }},
        FaultCase{"TrailingBytesGiven", fault(FaultKind::TrailingBytes, "xyz"), 21,
                  [](const QByteArray& got, const QByteArray& normal) { EXPECT_EQ(got, normal + "xyz"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The default stray bytes never pass for the start of the reply, whatever the
// program's own address is.
TEST_F(SimTcp, DefaultStrayBytesNeverLookLikeTheReplyStart) {
  // Apart from 0x03, each address equals one of the stray bytes, so a search that matched the
  // address alone would stop too early. With 0x00, the next stray byte even equals the 0x11 passed
  // along with it.
  for (std::uint8_t programAddress : {0x00, 0x03, 0x11, 0x22, 0x33, 0x44}) {
    SCOPED_TRACE(int(programAddress));
    sim.injectFault(fault(FaultKind::StrayBytes));
    const QByteArray req = request(6, {}, programAddress, 0x11);
    const QByteArray got = exchange(req, 13);
    // Fatal on purpose: the loop below reads through raw pointers and needs all 13 bytes to be
    // there.
    ASSERT_EQ(got.size(), 13);
    const auto* rq = reinterpret_cast<const std::uint8_t*>(req.constData());
    const auto* rx = reinterpret_cast<const std::uint8_t*>(got.constData());
    int start = -1;
    // Stops at the first match and keeps five bytes in hand after `j`, so for 13 bytes `j` runs
    // from 0 to 7. If nothing matches, `start` stays -1.
    for (int j = 0; j + 5 < got.size() && start < 0; ++j) {
      if (frame::isReplyStart(rq, rx, j)) start = j;
    }
    EXPECT_EQ(start, 5);
    EXPECT_EQ(got.mid(5), replyTo(req, 6));
  }
}

TEST_F(SimTcp, FaultsApplyToTheNextRequestsInOrder) {
  // The second argument is how many requests the fault covers. The queue is then silence, silence,
  // error 21, and the fourth request finds it empty.
  sim.injectFault(fault(FaultKind::NoReply), 2);
  sim.injectFault(fault(FaultKind::ErrorReply, {}, 21));
  const QByteArray req = request(6);
  EXPECT_TRUE(exchange(req, 0).isEmpty());
  EXPECT_TRUE(exchange(req, 0).isEmpty());
  EXPECT_EQ(exchange(req, 9), replyTo(req, 255, QByteArray(1, 21)));
  EXPECT_EQ(exchange(req, 8), replyTo(req, 6));
  EXPECT_EQ(sim.requestCount(), 4);

  sim.injectFault(fault(FaultKind::NoReply), 3);
  // Drops all three pending faults at once, so the very next request is answered normally.
  sim.clearFaults();
  EXPECT_EQ(exchange(req, 8), replyTo(req, 6));
}

TEST_F(SimTcp, LateReplyComesAfterItsDelayOfProgramTime) {
  Fault late = fault(FaultKind::LateReply);
  late.delayMs = 4000;
  sim.injectFault(late);
  const QByteArray req = request(6);
  // Taken before the send, so the time measured below includes the way to the device and can only
  // be longer than the delay itself.
  const qint64 sent = app::msecs();
  client->send(req);
  ASSERT_TRUE(waitUntil([&] { return sim.requestCount() == 1; }));
  // Program time only: each yield skips ahead, so a settle held to a minimum
  // of real time could run past the whole delay on a fast machine.
  settle(100, 0);
  EXPECT_TRUE(client->received().isEmpty());
  ASSERT_TRUE(client->waitFor(8));
  EXPECT_GE(app::msecs() - sent, 4000);
  EXPECT_EQ(client->take(), replyTo(req, 6));
}

TEST_F(SimTcp, LineDropClosesTheConnectionAndANewClientIsServed) {
  sim.injectFault(fault(FaultKind::LineDrop));
  const QByteArray req = request(6);
  client->send(req);
  ASSERT_TRUE(client->waitClosed());
  EXPECT_TRUE(client->received().isEmpty());

  // The drop ended one connection and not the listening, so the same port accepts a new client.
  TcpClient again(port);
  ASSERT_TRUE(again.isConnected());
  again.send(req);
  ASSERT_TRUE(again.waitFor(8));
  EXPECT_EQ(again.received(), replyTo(req, 6));
  // The device counts both clients it accepted and the one its drop ended.
  EXPECT_EQ(sim.connectionsAccepted(), 2);
  EXPECT_EQ(sim.connectionsEnded(), 1);
}

// A device that goes away halfway: the requests before the drop are answered,
// the one after meets the drop, and so does every request of a new client.
TEST_F(SimTcp, LineDropAfterSomeRequestsLeavesTheDeviceSilentFromThenOn) {
  // Unlike an injected LineDrop, which is used up by one request, this setting stays in force
  // until it is changed.
  sim.dropLineAfter(2);
  const QByteArray req = request(6);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(exchange(req, 8), replyTo(req, 6));
  }
  client->send(req);
  ASSERT_TRUE(client->waitClosed());
  EXPECT_TRUE(client->take().isEmpty());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TcpClient again(port);
    ASSERT_TRUE(again.isConnected());
    again.send(req);
    ASSERT_TRUE(again.waitClosed());
    EXPECT_TRUE(again.received().isEmpty());
  }
  // Undone, the device answers again.
  sim.dropLineAfter(-1);
  // The earlier connections were closed by the drops, so the recovery has to be tried on a new
  // one.
  TcpClient back(port);
  ASSERT_TRUE(back.isConnected());
  back.send(req);
  ASSERT_TRUE(back.waitFor(8));
  EXPECT_EQ(back.received(), replyTo(req, 6));
}

TEST_F(SimTcp, DisconnectDropsEveryClient) {
  TcpClient second(port);
  ASSERT_TRUE(second.isConnected());
  sim.disconnectTcpClients();
  EXPECT_TRUE(client->waitClosed());
  EXPECT_TRUE(second.waitClosed());
}

TEST_F(SimTcp, EachClientHasItsOwnBufferAndGetsItsOwnReply) {
  TcpClient second(port);
  ASSERT_TRUE(second.isConnected());
  const QByteArray a = request(30, "first", 3, 1);
  const QByteArray b = request(31, "second", 4, 1);
  // The two requests are cut at different places, after 4 and 7 bytes, and interleaved. If the
  // clients shared a buffer, the pieces would run together and neither frame would be found whole.
  client->send(a.left(4));
  second.send(b.left(7));
  // Lets the device take in both first pieces before the remainders follow.
  settle();
  client->send(a.mid(4));
  second.send(b.mid(7));
  ASSERT_TRUE(client->waitFor(8));
  ASSERT_TRUE(second.waitFor(8));
  settle();
  EXPECT_EQ(client->received(), replyTo(a, 30));
  EXPECT_EQ(second.received(), replyTo(b, 31));
}

// --- throttled line ---------------------------------------------------------------

TEST_F(SimTcp, ThrottledReplyArrivesWhole) {
  sim.setBaudRate(9600);
  const QByteArray data(248, 'd');
  sim.setReply(40, data);
  const QByteArray req = request(40, QByteArray(100, 'r'));
  EXPECT_EQ(exchange(req, 256), replyTo(req, 40, data));
  // A faulty reply is paced too and arrives as the fault shapes it.
  sim.injectFault(fault(FaultKind::StrayBytes));
  // Five default stray bytes in front of the 256-byte reply make 261.
  EXPECT_EQ(exchange(req, 261), QByteArray::fromHex("0011223344") + replyTo(req, 40, data));
}

}  // namespace
