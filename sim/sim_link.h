// The simulator's lines: one connection of the device (a TCP client, a
// pseudo-terminal, an AT modem on a pseudo-terminal). A line collects the
// bytes it receives, with their arrival times, for the device to parse, and
// sends what the device answers, paced at the line rate when one is set.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "app/timer.h"
#include "kiv_sim.h"

class QSocketNotifier;
class QTcpSocket;

namespace kivsim::detail {

// Sleeps `us` microseconds on the line's own thread, woken as close to the
// end as the kernel can: a paced line sleeps out the last stretch before a
// request is in and before a reply's last byte is due, and the kernel's
// default slack (50 microseconds a sleep) would add to every exchange.
void sleepOnLine(qint64 us);

class Line : public std::enable_shared_from_this<Line> {
 public:
  Line();
  virtual ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Received device bytes not yet taken as a request, and when each arrived
  // (program time in microseconds), so that a throttled request can count as arrived one wire
  // time after its first byte.
  QByteArray rx;
  std::deque<qint64> rxTimes;
  void dropReceived(qsizetype count);
  void clearReceived();

  // Runs the device's parse again when a throttled request is due.
  app::Timer requestTimer;
  // Called when device bytes arrive.
  std::function<void(Line&)> onDeviceBytes;
  // Called when the program connects over the line (a TCP client accepted,
  // the program opening a pseudo-terminal) and when that connection ends.
  std::function<void()> onConnected;
  std::function<void()> onDisconnected;

  // Increases whenever the line drops: a late reply meant for an earlier
  // call or connection is not sent into a new one.
  quint64 session() const { return session_; }

  // Queues bytes to send. With a rate they leave paced at 10 bits a byte;
  // without one they are written at once. `wireStartUs` (program time in
  // microseconds) is when the line could first carry them, such as the end
  // of the request they answer: a reply the simulator's own timers start a
  // little late still takes only its wire time from there.
  void send(const QByteArray& bytes, qint64 wireStartUs = -1);
  void setBaudRate(int baud);
  // Forgets what is queued and not yet written.
  void discardOutput();

  // The line drops as a fault: TCP closes the connection, the modem hangs up
  // with NO CARRIER, a plain serial line just stays silent.
  virtual void drop() {}
  // The baud rate the program has set on the line; -1 for a line without one
  // (TCP), 0 when it cannot be read.
  virtual int lineRate() const { return -1; }
  // Stops every timer and event of the line; it is about to be released.
  virtual void shutDown();

  // See Simulator::linkTiming.
  Simulator::LinkTiming timing;

 protected:
  // Writes bytes to the other end now; returns how many were taken (0: try
  // again later), or -1 when the line is gone and the bytes are lost.
  virtual qint64 writeRaw(const char* data, qint64 size) = 0;
  // Device bytes that arrived.
  void deviceBytes(const char* data, qint64 size);
  void newSession() { ++session_; }
  void connected() {
    if (onConnected) onConnected();
  }
  void disconnected() {
    if (onDisconnected) onDisconnected();
  }

 private:
  void pump();
  // Program time (microseconds) at which the last queued byte's wire time ends.
  qint64 queuedEnd() const;

  QByteArray out_;
  qint64 paceStart_ = 0;   // program time (microseconds) at which the first queued byte may leave
  qint64 paced_ = 0;       // bytes written since paceStart_
  int baud_ = 0;
  qint64 replyWrittenUs_ = -1;  // when the last reply's last byte was written (-1: none since a request)
  app::Timer pumpTimer_;
  quint64 session_ = 0;
};

// A TCP client of the device's listener.
class TcpLine : public Line {
 public:
  // Takes ownership of the socket. `closed` is called once when the
  // connection ends, either side closing it.
  TcpLine(QTcpSocket* socket, std::function<void(TcpLine*)> closed);
  ~TcpLine() override;
  void start();
  void drop() override { close(); }
  void shutDown() override;
  void close();

 protected:
  qint64 writeRaw(const char* data, qint64 size) override;

 private:
  QTcpSocket* socket_;
  std::function<void(TcpLine*)> closed_;
};

// A pseudo-terminal: the program opens the slave path as a serial port and
// may close and reopen it. The master end is ours; while nobody holds the
// slave open the master reports hang-up on every poll, so the line then
// polls on a timer instead of spinning on the notifier.
class PtyLine : public Line {
 public:
  PtyLine();
  ~PtyLine() override;
  // Opens the pair in raw mode; false on failure.
  bool open();
  const QString& slavePath() const { return slavePath_; }
  void shutDown() override;
  // The speed the program set on the terminal (sim_line_rate.cpp).
  int lineRate() const override;

 protected:
  qint64 writeRaw(const char* data, qint64 size) override;
  // Bytes that arrived from the program: device bytes on a plain line.
  virtual void bytesIn(const char* data, qint64 size) { deviceBytes(data, size); }
  // The program closed the slave.
  virtual void hungUp();

 private:
  void readable();
  void pollSlave();

  int master_ = -1;
  bool slaveClosed_ = false;
  QString slavePath_;
  std::unique_ptr<QSocketNotifier> notifier_;
  app::Timer slavePoll_;
};

// An AT modem in front of the device on a pseudo-terminal. In command mode it
// echoes and answers command lines; after CONNECT the bytes are device frames
// until the call drops (NO CARRIER, or the program closes the port).
class ModemLine : public PtyLine {
 public:
  ModemLine(ModemBehaviour& behaviour, QList<QByteArray>& commands);
  bool inDataMode() const { return state_ == State::Data; }
  // Drops a call being dialled or up: NO CARRIER, back to command mode.
  void dropCall();
  void drop() override { dropCall(); }
  void shutDown() override;

 protected:
  void bytesIn(const char* data, qint64 size) override;
  void hungUp() override;

 private:
  enum class State { Command, Dialling, Data };
  void commandLine(const QByteArray& line);
  void dialResult();
  void toCommandMode();

  ModemBehaviour& behaviour_;
  QList<QByteArray>& commands_;
  State state_ = State::Command;
  QByteArray line_;
  app::Timer dialTimer_;
};

}  // namespace kivsim::detail
