// The device simulator: a device that answers the framed request/reply
// protocol on TCP loopback, on a pseudo-terminal (a real tty for the serial
// path) and behind an emulated AT modem on a pseudo-terminal.
//
// It runs on the program's event loop: in-process in tests, or as the kivsim
// program. Replies are framed with the CRC and the request's address pairs
// swapped. Faults can be injected on demand for the next requests.
#pragma once

#include "comm/transport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kivsim {

enum class FaultKind {
  NoReply,        // the request is read and not answered
  BadCrc,         // the reply's CRC is wrong
  StrayBytes,     // `bytes` (or a few foreign bytes) go out before the reply
  ShortReply,     // the reply is cut: its length byte promises more than is sent
  OversizeReply,  // a reply whose length byte makes it longer than 256 bytes (255 data bytes)
  LateReply,      // the reply goes out `delayMs` after the request
  ErrorReply,     // opcode 255 with `errorCode`
  TrailingBytes,  // `bytes` go out after the reply
  LineDrop,       // modem: the call drops (NO CARRIER) instead of a reply; TCP: the client is
                  // dropped; a plain serial line just stays silent
};

struct Fault {
  FaultKind kind = FaultKind::NoReply;
  int errorCode = 0;        // ErrorReply
  int delayMs = 0;          // LateReply
  QByteArray bytes;         // StrayBytes, TrailingBytes (default: 5 foreign bytes)
};

// Thrown by a reply handler: the request is answered with the error reply
// (opcode 255) carrying `code`, as a device refuses a request by its content.
struct ErrorAnswer {
  int code = 0;
};

// What the emulated modem answers to the dial command.
enum class DialOutcome { Connect, NoCarrier, Busy, NoAnswer };

struct ModemBehaviour {
  bool echo = true;                 // echo command characters, as modems do by default
  int s7 = 45;                      // carrier wait time, answered to ATS7?
  DialOutcome dial = DialOutcome::Connect;
  int dialDelayMs = 200;            // program time before the dial result
  QByteArray connectText = "CONNECT 9600";
  bool respond = true;              // false: a dead modem that answers nothing
};

class Simulator {
 public:
  explicit Simulator(std::uint8_t address = 240, std::uint8_t group = 240);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  std::uint8_t address() const;
  std::uint8_t group() const;

  // --- what the device answers -------------------------------------------
  // A fixed reply data block for an opcode.
  void setReply(std::uint8_t opcode, const QByteArray& data);
  // A reply computed from the request's data. Return the reply data, or throw
  // ErrorAnswer for an error reply.
  void setHandler(std::uint8_t opcode, std::function<QByteArray(const QByteArray& requestData)> handler);
  // Every request of this opcode is answered with the error reply and code.
  void setErrorReply(std::uint8_t opcode, int code);
  // Opcodes without a reply, handler or error answer with their own opcode and no data.
  void clearReplies();

  // --- faults ---------------------------------------------------------------
  // Applies `fault` to each of the next `count` requests.
  void injectFault(const Fault& fault, int count = 1);
  void clearFaults();
  // Chooses a fault for a request by its opcode and data when no injected
  // fault is waiting; nothing chosen: the request is answered as usual.
  using FaultChooser = std::function<std::optional<Fault>(std::uint8_t opcode, const QByteArray& requestData)>;
  void setFaultChooser(FaultChooser chooser);
  // The chooser set last (a behaviour that adds its own faults keeps it for the rest).
  FaultChooser faultChooser() const;
  // The device goes away halfway: the next `requests` requests are answered
  // as usual, and from then on every request meets a line drop (LineDrop).
  // Below 0: the line never drops (the start value).
  void dropLineAfter(int requests);
  // Every reply that no fault changes leaves `ms` of program time after its
  // request arrived, as a slow device answers (0: at once, the start value).
  void setReplyDelay(int ms);

  // --- devices reached through this one ---------------------------------------
  // Requests addressed to another device that this one passes on, as an
  // access point does for the devices behind it. `passes` says whether a
  // request to that address and group (-1: not yet received) is passed on;
  // `answer` gives its reply data as that device answers it (or throws
  // ErrorAnswer for an error reply), none when that device is silent. The
  // reply comes from that device's address; this device's faults do not
  // apply to it.
  struct PassThrough {
    std::function<bool(std::uint8_t address, int group)> passes;
    std::function<std::optional<QByteArray>(std::uint8_t address, std::uint8_t group, std::uint8_t opcode,
                                            const QByteArray& requestData)>
        answer;
  };
  void setPassThrough(PassThrough passThrough);

  // --- speed ----------------------------------------------------------------
  // Throttles to a line rate of 10 bits a byte: a request counts as arrived one
  // wire time after its first byte, and replies leave at the rate. 0: no throttle.
  void setBaudRate(int baud);

  // A device that only understands one baud rate: on a pseudo-terminal whose
  // speed, as the program set it, is another rate, requests go unanswered
  // (and are not recorded), as a device hears only noise at a wrong rate.
  // 0: every rate is answered. Lines without a rate (TCP) are always answered.
  void answerOnlyAtLineRate(int baud);

  // --- listeners ------------------------------------------------------------
  // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
  quint16 listenTcp(quint16 port = 0);
  // Drops every TCP client (a line drop on TCP).
  void disconnectTcpClients();
  // A new line to the device held in memory: the returned transport is the
  // program's end, opened by the communication form like any other link;
  // bytes cross through the event loop, with no socket or terminal between.
  std::unique_ptr<comm::Transport> connectInMemory();
  // Opens a pseudo-terminal whose slave path the program opens as a serial port.
  // Returns the slave path, empty on failure.
  QString openPty();
  // Opens a pseudo-terminal with an AT modem in front of the device.
  QString openModemPty(const ModemBehaviour& behaviour = {});
  ModemBehaviour& modem();
  // The modem drops the call now (NO CARRIER, back to command mode).
  void dropModemCall();
  bool modemInDataMode() const;
  // Every command line the modem received, in order, without the line end.
  QList<QByteArray> modemCommands() const;

  // --- connections ----------------------------------------------------------
  // How many times the program has connected to the device: each TCP client
  // accepted, and each time the program opened a pseudo-terminal's line (a
  // plain or a modem line; a port closed and opened again counts again).
  // Lines held in memory are not counted.
  int connectionsAccepted() const;
  // How many of those connections have ended: the program closed the port,
  // or the line dropped.
  int connectionsEnded() const;

  // --- what the device saw --------------------------------------------------
  // Every complete request frame received (header to CRC), in order.
  QList<QByteArray> requests() const;
  int requestCount() const;
  // Bytes of the replies sent (frames whole, without injected faults) since
  // the requests were last cleared.
  qint64 replyBytes() const;
  void clearRequests();

  // How the exchanges since the requests were last cleared were timed on
  // the lines: for each reply followed by a request, the time from the
  // reply's last byte written to the request's first byte read (the
  // program's turn and the line's two crossings), and how late, in all, the
  // replies' last bytes left after their wire time ended (the simulator's
  // waking). Microseconds.
  struct LinkTiming {
    std::vector<qint64> turnUs;
    qint64 replies = 0;
    qint64 replyLateUs = 0;
  };
  LinkTiming linkTiming() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace kivsim
