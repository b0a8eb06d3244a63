// comm::Transport: the one interface the communication form drives, whatever
// the link is: a serial port, a modem on a serial port, or a TCP client.
// Backends differ only behind it (open, write, flush, line state, events).
//
// Events are delivered through the event loop, that is during doEvents() or a wait:
// received bytes in arrival order through one event, and the open, close and
// TCP connect and disconnect notifications.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace comm {

// What the link is, as the communication form's "device kind".
enum class DeviceKind { Serial = 0, Modem = 1, TcpIp = 2 };

enum class Parity { None = 0, Odd = 1, Even = 2 };

struct SerialSettings {
  QString devicePath;   // e.g. /dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal
  qint32 baudRate = 9600;
  Parity parity = Parity::None;
  int dataBits = 8;
  int stopBits = 1;     // 1 or 2
};

struct Events {
  std::function<void(const QByteArray&)> dataReceived;
  std::function<void()> portOpened;
  std::function<void()> portClosed;
  std::function<void()> tcpConnected;
  std::function<void()> tcpDisconnected;
};

class Transport {
 public:
  virtual ~Transport() = default;

  virtual DeviceKind kind() const = 0;

  // Opens the port, or starts connecting for TCP (tcpConnected follows).
  // Throws rt::Error with a clear description when the port cannot be opened.
  virtual void open() = 0;
  // Closes the port (hangs up a modem call). Raises portClosed when it was open.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Writes the bytes unchanged. Throws rt::Error when the port is not open.
  virtual void write(const QByteArray& bytes) = 0;
  // Writes a modem command line: the command followed by a carriage return.
  void writeLine(const QByteArray& command) { write(command + '\r'); }

  // Bytes written but not yet sent on the wire.
  virtual qint64 bytesToWrite() const = 0;
  virtual void flushReceive() = 0;
  virtual void flushTransmit() = 0;

  // Changes the line rate at once, keeping the port open (the next bytes go
  // at the new rate). False for a link without a line rate or a rate this
  // PC's serial drivers cannot set; the rate is then unchanged.
  virtual bool setBaudRate(qint32 /*rate*/) { return false; }

  virtual bool rts() const { return false; }
  virtual void setRts(bool /*on*/) {}
  virtual bool carrierDetect() const { return false; }

  Events events;
};

// Serial line rates that this PC's serial drivers can set.
bool isSupportedBaudRate(qint32 rate);

// A serial port (kind Serial) or a modem on a serial port (kind Modem).
// The device opens with no flow control and DTR and RTS raised.
std::unique_ptr<Transport> createSerial(const SerialSettings& settings, DeviceKind kind = DeviceKind::Serial);

// A TCP client connection to address:port.
std::unique_ptr<Transport> createTcpClient(const QString& address, quint16 port);

// The device path of the PC's COM port number n (1 or more): the setting
// "CommPorts" / "COM<n>" when there is one, else /dev/ttyS<n-1>.
QString serialDevicePath(int portNumber);

// Modems are AT-command modems on serial ports, named in the settings store:
// section "Modems", key = the modem's name, value = "<device path>[,<baud rate>]".
QStringList modemNames();
// The serial settings of a named modem; an empty device path when there is no such modem.
SerialSettings modemSettings(const QString& name);

}  // namespace comm
