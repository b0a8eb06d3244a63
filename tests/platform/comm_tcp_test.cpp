// The TCP/IP backend against a server on the loopback address: connecting,
// bytes both ways, the peer's close, our own close, and failed connects.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

#include "common/refused_port.h"
#include "comm/transport.h"
#include "comm_test_support.h"
#include "runtime/error.h"

using commtest::Recorder;
using commtest::yieldFor;
using commtest::yieldUntil;

namespace {

// Runs a transport from comm::createTcpClient against a QTcpServer in the same process, so
// progress depends on yielding to the event loop. The fixture starts listening, builds the client
// and attaches the recorder before anything opens; connectBoth then opens the client and takes the
// accepted socket as the peer. Tests act on one end and check the other through the peer socket,
// the client's state or the recorder's log. The CommTcpConnect tests work without the fixture,
// because they need a refused port, bad arguments or a client destroyed by its own handler.
class CommTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port. The number is known only once listen() has
    // succeeded, so the client is built afterwards.
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    client_ = comm::createTcpClient(QStringLiteral("127.0.0.1"), server_.serverPort());
    rec_.attach(*client_);
  }

  // Opens the client and takes the server's end of the connection.
  void connectBoth() {
    ASSERT_NO_THROW(client_->open());
    EXPECT_TRUE(client_->isOpen());
    // The two ends learn of the connection separately, so waiting for "connected" alone could
    // leave nextPendingConnection() with nothing to return.
    ASSERT_TRUE(yieldUntil([&] { return rec_.count(QStringLiteral("connected")) > 0 && server_.hasPendingConnections(); }));
    peer_.reset(server_.nextPendingConnection());
    ASSERT_TRUE(peer_);
  }

  QTcpServer server_;
  // Declared after server_ and so destroyed before it; the server is the Qt parent of the sockets
  // it hands out and would otherwise delete this one too.
  std::unique_ptr<QTcpSocket> peer_;
  std::unique_ptr<comm::Transport> client_;
  Recorder rec_;
};

TEST_F(CommTcp, BytesTravelUnchangedBothWays) {
  connectBoth();
  EXPECT_EQ(client_->kind(), comm::DeviceKind::TcpIp);
  const QByteArray all = commtest::everyByteValue();

  client_->write(all);
  QByteArray atPeer;
  // TCP keeps no message boundaries, so the pieces are added up until the length is reached.
  ASSERT_TRUE(yieldUntil([&] {
    atPeer += peer_->readAll();
    return atPeer.size() >= all.size();
  }));
  EXPECT_EQ(atPeer, all);
  EXPECT_EQ(client_->bytesToWrite(), 0);

  QByteArray sent;
  for (int i = 0; i < 4; ++i) {
    QByteArray chunk = all;
    // Chunks 1 and 3 run from 255 down to 0, so chunks delivered out of order would show in the
    // comparison.
    if (i % 2) std::reverse(chunk.begin(), chunk.end());
    peer_->write(chunk);
    peer_->flush();
    sent += chunk;
  }
  ASSERT_TRUE(yieldUntil([&] { return rec_.data.size() >= sent.size(); }));
  EXPECT_EQ(rec_.data, sent);
}

TEST_F(CommTcp, PeerCloseReportsDisconnectedAfterTheLastBytes) {
  connectBoth();
  peer_->write("last words");
  peer_->flush();
  peer_->disconnectFromHost();
  ASSERT_TRUE(yieldUntil([&] { return rec_.count(QStringLiteral("disconnected")) > 0; }));
  EXPECT_EQ(rec_.data, QByteArray("last words"));
  EXPECT_EQ(rec_.log.last(), QStringLiteral("disconnected"));
  EXPECT_EQ(rec_.count(QStringLiteral("disconnected")), 1);
  EXPECT_FALSE(client_->isOpen());
  EXPECT_THROW(client_->write("x"), rt::Error);
}

TEST_F(CommTcp, OwnCloseReportsPortClosedOnly) {
  connectBoth();
  client_->close();
  EXPECT_FALSE(client_->isOpen());
  EXPECT_TRUE(yieldUntil([&] { return peer_->state() == QAbstractSocket::UnconnectedState; }));
  client_->close();
  // Comparing the whole log also proves that the second close() added no entry and that no
  // "disconnected" came.
  EXPECT_EQ(rec_.log, (QStringList{QStringLiteral("connected"), QStringLiteral("closed")}));
  // And the same transport connects again.
  rec_.log.clear();
  // Needs the emptied log: connectBoth waits for a count above zero, which the earlier "connected"
  // would meet at once.
  connectBoth();
}

TEST_F(CommTcp, FlushReceiveAndTransmitKeepTheConnection) {
  connectBoth();
  client_->flushReceive();
  client_->flushTransmit();
  EXPECT_TRUE(client_->isOpen());
  EXPECT_FALSE(client_->rts());
  EXPECT_FALSE(client_->carrierDetect());
  peer_->write("after");
  peer_->flush();
  ASSERT_TRUE(yieldUntil([&] { return rec_.data.size() >= 5; }));
  EXPECT_EQ(rec_.data, QByteArray("after"));
}

TEST(CommTcpConnect, ClosedLocalPortNeverReportsConnected) {
  const testnet::RefusedPort refused;  // a port nothing listens on
  const quint16 port = refused.port();
  ASSERT_NE(port, 0);
  auto client = comm::createTcpClient(QStringLiteral("127.0.0.1"), port);
  Recorder rec;
  rec.attach(*client);
  // A refused connection is no exception here: it shows later, when isOpen() turns false.
  ASSERT_NO_THROW(client->open());
  EXPECT_TRUE(yieldUntil([&] { return !client->isOpen(); }));
  yieldFor(20);
  EXPECT_EQ(rec.count(QStringLiteral("connected")), 0);
  EXPECT_EQ(rec.count(QStringLiteral("disconnected")), 0);
  EXPECT_EQ(rec.data, QByteArray());
}

TEST(CommTcpConnect, BadAddressOrPortThrows) {
  struct Case {
    const char* address;
    quint16 port;
    const char* message;
  };
  const Case cases[] = {
      {"", 4000, "The TCP/IP address \"\" is not valid."},
      {"not an address", 4000, "The TCP/IP address \"not an address\" is not valid."},
      {"10.0.0.256", 4000, "The TCP/IP address \"10.0.0.256\" is not valid."},
      {"127.0.0.1", 0, "The TCP/IP port 0 is not valid."},
  };
  for (const Case& c : cases) {
    // Stands outside the try block because building the client must accept bad values; open() is
    // what reports them.
    auto client = comm::createTcpClient(QString::fromLatin1(c.address), c.port);
    try {
      client->open();
      ADD_FAILURE() << c.address;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kInvalidArgument);
      EXPECT_EQ(e.description(), QString::fromLatin1(c.message));
    }
    EXPECT_FALSE(client->isOpen());
  }
}

TEST(CommTcpConnect, DestroyedFromItsDisconnectHandler) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  std::unique_ptr<comm::Transport> client = comm::createTcpClient(QStringLiteral("127.0.0.1"), server.serverPort());
  bool connected = false, disconnected = false;
  client->events.tcpConnected = [&] { connected = true; };
  client->events.tcpDisconnected = [&] {
    // Set before the reset, which destroys the transport whose events hold this very handler.
    disconnected = true;
    client.reset();
  };
  client->open();
  ASSERT_TRUE(yieldUntil([&] { return connected && server.hasPendingConnections(); }));
  std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
  peer->disconnectFromHost();
  ASSERT_TRUE(yieldUntil([&] { return disconnected; }));
  // Gives work still queued for the destroyed client a chance to run while the test is watching.
  yieldFor(20);
  EXPECT_EQ(client, nullptr);
}

}  // namespace
