// What the simulator tests share: waits that yield to the event loop, a TCP
// client and a serial-port stand-in on a pseudo-terminal slave, and frame
// helpers.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <functional>

#include "app/clock.h"
#include "link/frame.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

constexpr std::uint8_t kDevice = 240;
constexpr std::uint8_t kProgramAddress = 3;
constexpr std::uint8_t kProgramGroup = 1;

// Yields until `done` holds; false when it still does not after `realMs`
// milliseconds of real time (a bound against hanging, not a measurement).
inline bool waitUntil(const std::function<bool()>& done, int realMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > realMs) return false;
    app::doEvents();
  }
  return true;
}

// Yields for a while, so that bytes under way arrive before a test looks
// for bytes that must not come.
inline void settle(qint64 programMs = 300, int realMs = 50) {
  QElapsedTimer t;
  t.start();
  const qint64 end = app::msecs() + programMs;
  while (app::msecs() < end || t.elapsed() < realMs) app::doEvents();
}

// A request from the program (3/1 unless said otherwise) to the device.
inline QByteArray request(std::uint8_t opcode, const QByteArray& data = {}, std::uint8_t src = kProgramAddress,
                          std::uint8_t srcGroup = kProgramGroup, std::uint8_t dest = kDevice,
                          std::uint8_t destGroup = kDevice) {
  return frame::build(dest, destGroup, src, srcGroup, opcode, data);
}

// The reply the device should send to `req`: address pairs swapped.
inline QByteArray replyTo(const QByteArray& req, std::uint8_t opcode, const QByteArray& data = {}) {
  return frame::build(std::uint8_t(req[frame::kPosSrcAddress]), std::uint8_t(req[frame::kPosSrcGroup]),
                      std::uint8_t(req[frame::kPosDestAddress]), std::uint8_t(req[frame::kPosDestGroup]), opcode,
                      data);
}

// The program's side of a TCP link.
class TcpClient {
 public:
  explicit TcpClient(quint16 port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { in_ += socket_.readAll(); });
    socket_.connectToHost(QHostAddress::LocalHost, port);
    waitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }
  bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  void send(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
  }
  bool waitFor(qsizetype count) { return waitUntil([&] { return in_.size() >= count; }); }
  bool waitClosed() { return waitUntil([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }); }
  const QByteArray& received() const { return in_; }
  QByteArray take() { return std::exchange(in_, {}); }

 private:
  QTcpSocket socket_;
  QByteArray in_;
};

// The program's side of a pseudo-terminal, opened as a raw serial port would be.
class PtyClient {
 public:
  PtyClient() = default;
  ~PtyClient() { close(); }
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

  bool open(const QString& path) {
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    cfmakeraw(&t);
    return tcsetattr(fd_, TCSANOW, &t) == 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
  }
  void send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (n > 0) done += n;
      else if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      else app::doEvents();
    }
  }
  void pump() {
    char buf[1024];
    ssize_t n;
    while (fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0) in_.append(buf, n);
  }
  bool waitFor(qsizetype count) {
    return waitUntil([&] {
      pump();
      return in_.size() >= count;
    });
  }
  // Waits for `count` bytes, lets anything more arrive, and takes all.
  QByteArray takeAfter(qsizetype count) {
    waitFor(count);
    settle();
    pump();
    return std::exchange(in_, {});
  }

 private:
  int fd_ = -1;
  QByteArray in_;
};

}  // namespace simtest
