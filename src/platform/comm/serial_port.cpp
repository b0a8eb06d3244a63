// The serial backend: a serial port, or an AT-command modem on a serial port,
// driven through QSerialPort with no flow control and DTR and RTS raised.
#include <QSerialPort>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "comm/comm_private.h"
#include "comm/transport.h"

namespace comm {
namespace {

using detail::fail;
using detail::raise;

// The line rates of the termios interface (Bnnn). Rates outside it would
// need the driver's custom-divisor path, which many USB adapters and
// on-board UARTs round to a different rate without saying so; a rate is
// therefore refused rather than silently changed. Naming each B constant
// keeps the table honest to the C library's termios.
struct StandardRate {
  qint32 rate;
  speed_t code;
};
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

QSerialPort::Parity qtParity(Parity p) {
  switch (p) {
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::None: break;
  }
  return QSerialPort::NoParity;
}

class SerialTransport final : public Transport {
 public:
  SerialTransport(const SerialSettings& settings, DeviceKind kind)
      : settings_(settings), kind_(kind), context_(std::make_unique<QObject>()), port_(new QSerialPort) {
    QObject::connect(port_, &QSerialPort::readyRead, context_.get(), [this] { onReadyRead(); });
    QObject::connect(port_, &QSerialPort::errorOccurred, context_.get(),
                     [this](QSerialPort::SerialPortError e) { onError(e); });
  }

  // Closes the device at once so that it can be opened again straight away;
  // raises no event (its handlers may belong to an object being destroyed).
  ~SerialTransport() override {
    context_.reset();  // drops our connections and a pending close
    if (port_->isOpen()) port_->close();
    detail::releaseQtObject(port_, depth_.inside());
  }

  DeviceKind kind() const override { return kind_; }

  void open() override {
    if (port_->isOpen()) close();
    closePending_ = false;
    const QString& path = settings_.devicePath;
    if (path.isEmpty()) fail(QStringLiteral("No serial device is set for this port."));
    if (!isSupportedBaudRate(settings_.baudRate))
      fail(QStringLiteral("The PC's serial ports cannot run at %1 baud.").arg(settings_.baudRate));
    if (settings_.dataBits < 5 || settings_.dataBits > 8)
      fail(QStringLiteral("The PC's serial ports cannot use %1 data bits.").arg(settings_.dataBits));
    if (settings_.stopBits != 1 && settings_.stopBits != 2)
      fail(QStringLiteral("The PC's serial ports cannot use %1 stop bits.").arg(settings_.stopBits));

    port_->setPortName(path);
    port_->setBaudRate(settings_.baudRate);
    port_->setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits));
    port_->setParity(qtParity(settings_.parity));
    port_->setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
      const QString reason = port_->errorString();
      port_->clearError();
      fail(QStringLiteral("The serial port %1 cannot be opened: %2.").arg(path, reason));
    }
    // A pseudo-terminal has no modem lines: its ioctls fail, which is no fault.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    port_->clearError();
    rts_ = true;
    raise(events.portOpened);
  }

  void close() override {
    closePending_ = false;
    if (!port_->isOpen()) return;
    port_->close();
    port_->clearError();
    rts_ = false;
    raise(events.portClosed);
  }

  bool isOpen() const override { return port_->isOpen(); }

  bool setBaudRate(qint32 rate) override {
    if (!isSupportedBaudRate(rate)) return false;
    if (port_->isOpen() && !port_->setBaudRate(rate)) {
      port_->clearError();
      return false;
    }
    settings_.baudRate = rate;  // a reopen keeps the new rate
    return true;
  }

  void write(const QByteArray& bytes) override {
    if (!port_->isOpen()) fail(detail::notOpenText());
    if (bytes.isEmpty()) return;
    qint64 written = 0;
    if (port_->bytesToWrite() == 0) {
      // Nothing of Qt's is queued: the bytes go to the driver at once, without
      // enabling the write notifier for a turn of the event loop; what the
      // driver does not take now is queued as before.
      const ssize_t n =
          ::write(static_cast<int>(port_->handle()), bytes.constData(), static_cast<size_t>(bytes.size()));
      if (n > 0) written = n;
      if (written == bytes.size()) return;
    }
    const QByteArray rest = written > 0 ? bytes.mid(written) : bytes;
    if (port_->write(rest) != rest.size()) {
      const QString reason = port_->errorString();
      port_->clearError();
      fail(QStringLiteral("Writing to the serial port %1 failed: %2.").arg(settings_.devicePath, reason));
    }
    // Hand the bytes to the driver now, not at the next turn of the event
    // loop: the caller polls bytesToWrite() without yielding.
    for (qint64 left = port_->bytesToWrite(); left > 0 && port_->isOpen();) {
      if (!port_->flush()) break;
      const qint64 now = port_->bytesToWrite();
      if (now >= left) break;  // the driver takes no more for now; the write notifier sends the rest
      left = now;
    }
  }

  // What Qt holds plus what the driver has not yet put on the wire.
  qint64 bytesToWrite() const override {
    if (!port_->isOpen()) return 0;
    qint64 pending = port_->bytesToWrite();
    int queued = 0;
    if (::ioctl(port_->handle(), TIOCOUTQ, &queued) == 0 && queued > 0) pending += queued;
    return pending;
  }

  void flushReceive() override {
    if (!port_->isOpen()) return;
    port_->clear(QSerialPort::Input);
    port_->clearError();
  }

  void flushTransmit() override {
    if (!port_->isOpen()) return;
    port_->clear(QSerialPort::Output);
    port_->clearError();
  }

  // The state last set while the port is open. A pseudo-terminal cannot set
  // its RTS line, so the requested state is what reads back.
  bool rts() const override { return port_->isOpen() && rts_; }

  void setRts(bool on) override {
    if (!port_->isOpen()) return;
    rts_ = on;
    port_->setRequestToSend(on);
    port_->clearError();
  }

  bool carrierDetect() const override {
    if (!port_->isOpen()) return false;
    const QSerialPort::PinoutSignals lines = port_->pinoutSignals();
    port_->clearError();
    return lines.testFlag(QSerialPort::DataCarrierDetectSignal);
  }

 private:
  void onReadyRead() {
    const detail::SignalDepth::Scope scope(depth_);
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty()) raise(events.dataReceived, bytes);
  }

  // A device that went away (unplugged, or a pseudo-terminal whose other end
  // closed) is closed and reported once; the close runs from the event loop,
  // outside QSerialPort's own notification. Qt also reports a full output
  // queue as a resource error, and a hung-up line as a read error, so the
  // line itself is asked whether it has hung up.
  void onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
      return;
    if (closePending_ || !port_->isOpen() || !lineHungUp()) return;
    closePending_ = true;
    QMetaObject::invokeMethod(
        context_.get(), [this] { if (closePending_) close(); }, Qt::QueuedConnection);
  }

  bool lineHungUp() const {
    pollfd p{static_cast<int>(port_->handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  SerialSettings settings_;
  DeviceKind kind_;
  detail::SignalDepth depth_;
  std::unique_ptr<QObject> context_;  // receiver of our connections; gone first on destruction
  QSerialPort* port_;                 // released by releaseQtObject
  bool rts_ = false;
  bool closePending_ = false;
};

}  // namespace

bool isSupportedBaudRate(qint32 rate) {
  return std::any_of(std::begin(kStandardRates), std::end(kStandardRates),
                     [rate](const StandardRate& r) { return r.rate == rate; });
}

std::unique_ptr<Transport> createSerial(const SerialSettings& settings, DeviceKind kind) {
  if (kind == DeviceKind::TcpIp) fail(QStringLiteral("A serial port cannot be opened as a TCP/IP link."));
  return std::make_unique<SerialTransport>(settings, kind);
}

}  // namespace comm
