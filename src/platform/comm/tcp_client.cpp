// The TCP/IP backend: a client connection to a device's address and port
// through QTcpSocket. Frames are small requests and replies, so Nagle's
// delay is turned off and every write is handed to the network at once.
#include <QHostAddress>
#include <QTcpSocket>

#include "comm/comm_private.h"
#include "comm/transport.h"

namespace comm {
namespace {

using detail::fail;
using detail::raise;

class TcpTransport final : public Transport {
 public:
  TcpTransport(QString address, quint16 port)
      : address_(std::move(address)), port_(port), context_(std::make_unique<QObject>()), socket_(new QTcpSocket) {
    QObject::connect(socket_, &QTcpSocket::connected, context_.get(), [this] { onConnected(); });
    QObject::connect(socket_, &QTcpSocket::disconnected, context_.get(), [this] { onDisconnected(); });
    QObject::connect(socket_, &QTcpSocket::readyRead, context_.get(), [this] { onReadyRead(); });
  }

  // Drops the connection at once; raises no event.
  ~TcpTransport() override {
    context_.reset();
    socket_->abort();
    detail::releaseQtObject(socket_, depth_.inside());
  }

  DeviceKind kind() const override { return DeviceKind::TcpIp; }

  // Starts connecting; tcpConnected follows when the device answers. A
  // connection that fails raises nothing and leaves the transport closed.
  // Only an IP address is taken, not a host name to look up.
  void open() override {
    if (socket_->state() != QAbstractSocket::UnconnectedState) close();
    QHostAddress host;
    if (!host.setAddress(address_.trimmed()))
      fail(QStringLiteral("The TCP/IP address \"%1\" is not valid.").arg(address_));
    if (port_ == 0) fail(QStringLiteral("The TCP/IP port 0 is not valid."));
    socket_->connectToHost(host, port_);
  }

  void close() override {
    const bool wasOpen = isOpen();
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
      if (socket_->state() == QAbstractSocket::ConnectedState) socket_->flush();
      closing_ = true;  // our own close is no disconnection by the peer
      socket_->abort();
      closing_ = false;
    }
    if (wasOpen) raise(events.portClosed);
  }

  // Open while connecting and while connected.
  bool isOpen() const override {
    switch (socket_->state()) {
      case QAbstractSocket::HostLookupState:
      case QAbstractSocket::ConnectingState:
      case QAbstractSocket::ConnectedState: return true;
      default: return false;
    }
  }

  // Bytes written while the connection is still being made are sent once it is up.
  void write(const QByteArray& bytes) override {
    if (!isOpen()) fail(detail::notOpenText());
    if (bytes.isEmpty()) return;
    if (socket_->write(bytes) != bytes.size())
      fail(QStringLiteral("Writing to %1 port %2 failed: %3.").arg(address_).arg(port_).arg(socket_->errorString()));
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->flush();
  }

  qint64 bytesToWrite() const override { return socket_->bytesToWrite(); }

  // Discards what the socket holds; bytes still on their way arrive later
  // through dataReceived, as they would on any network link.
  void flushReceive() override {
    if (socket_->bytesAvailable() > 0) socket_->readAll();
  }

  // Nothing to do: every write is handed to the network at once, and bytes
  // that the network has taken cannot be called back.
  void flushTransmit() override {}

 private:
  void onConnected() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    raise(events.tcpConnected);
  }

  // The peer closed the connection (or it broke): hand on whatever arrived
  // before the close, then report it.
  void onDisconnected() {
    if (closing_) return;
    const detail::SignalDepth::Scope scope(depth_);
    const QByteArray rest = socket_->readAll();
    if (!rest.isEmpty()) {
      const std::weak_ptr<bool> alive = alive_;
      raise(events.dataReceived, rest);
      if (alive.expired()) return;  // the handler destroyed this transport
    }
    raise(events.tcpDisconnected);
  }

  void onReadyRead() {
    const detail::SignalDepth::Scope scope(depth_);
    const QByteArray bytes = socket_->readAll();
    if (!bytes.isEmpty()) raise(events.dataReceived, bytes);
  }

  QString address_;
  quint16 port_;
  detail::SignalDepth depth_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<QObject> context_;  // receiver of our connections; gone first on destruction
  QTcpSocket* socket_;                // released by releaseQtObject
  bool closing_ = false;
};

}  // namespace

std::unique_ptr<Transport> createTcpClient(const QString& address, quint16 port) {
  return std::make_unique<TcpTransport>(address, port);
}

}  // namespace comm
