// frmComm: the hidden communication form. It owns the comm control (one
// comm::Transport at a time) and is the transport under every exchange: it
// opens the link that gComm() describes, makes raw attempts (write one frame,
// collect the reply among whatever else arrives), dials modems with its own
// AT commands, hangs up and closes, and turns the transport's events into
// state flags and status texts.
#pragma once

#include "app/link_state.h"
#include "app/timer.h"
#include "comm/transport.h"
#include "link/frame.h"
#include "runtime/failure.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Results of one raw attempt of the communication form, read by the exchange.
enum TransportResult : qint16 {
  kTransportOk = 0,
  kTransportTimeout = -1,       // no complete reply in time, or a reply over 256 bytes
  kTransportNotAnswered = -2,   // only replies to another request came in time; the last is in the buffer
  kTransportFailed = -20,       // the comm control failed (why: lastAttemptFailure())
  kTransportUnavailable = -21,  // no comm control
};

class LinkSettings;

class frmComm : public std::enable_shared_from_this<frmComm> {
 public:
  static constexpr int kReceiveBufferSize = 1024;

  // Loading the form: carrier watch stopped, flags cleared, modem list filled.
  frmComm();
  // Unloading the form closes the port.
  ~frmComm();
  frmComm(const frmComm&) = delete;
  frmComm& operator=(const frmComm&) = delete;

  QString caption() const { return QStringLiteral("Comm: Serial Port and Modem HANDLER"); }

  // Opens the link gComm() describes. True when the link is open; else
  // openFailure() says why, for the caller to tell. The form shows nothing.
  bool OpenCommPort(qint32 lKivId, bool bReconnect);
  // Opens the link over a transport the caller made, one with no port of the
  // PC underneath (the simulator's in-memory line). True when it is open; the
  // link settings' time-out and retries apply as on any link.
  bool OpenTransport(std::unique_ptr<comm::Transport> port);
  // Closes the link (hanging up a modem call) and leaves a fresh form. A
  // failure on the way is handed to the link's notice teller.
  void ClosePort();
  // The comm control's baud rate: the open serial line goes to `rate` at
  // once, without closing. False without an open serial line, or for a rate
  // the PC cannot set (the line then keeps its rate).
  bool setBaudRate(qint32 rate);
  // One raw attempt, keyed, timed and checked by `settings` (those of the
  // exchange it serves, which may no longer be the program's); a TransportResult.
  // A lost line is handed to the link's notice teller once, at the end of
  // the attempt that met it.
  qint16 Kiv_SendReceive(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen,
                         frame::Buffer& rxbuf, int& rxLen);
  // An exchange starts: its first attempt is a new request, even when it
  // repeats the last one byte for byte; the attempts after it are its retries.
  void beginExchange();
  // The names of the modems set up on this PC, in the order they are kept.
  QStringList ModemList() const;
  // Always empty: the PC's ports are listed elsewhere.
  QStringList CommPortList() const { return {}; }
  bool IsCallDisconnected() const { return callDisconnected_; }
  bool IsTapiConnected() const { return modemConnected_; }
  // The user cancelled the modem call.
  void CancelTheCall();

  // Why the last OpenCommPort or OpenTransport did not open the link, in
  // words a person can act on (a port that would not open, a modem that is
  // not set up or did not answer, in its own words); null when it opened, or
  // when there is nothing to tell (a cancelled call, no modem chosen, a
  // TCP/IP peer that did not answer in time).
  const rt::Failure* openFailure() const { return openFailure_ ? &*openFailure_ : nullptr; }
  // Why the last raw attempt failed with kTransportFailed; null otherwise.
  const rt::Failure* lastAttemptFailure() const { return attemptFailure_ ? &*attemptFailure_ : nullptr; }

  // What OpenCommPort was last given; recorded only.
  qint32 kivId() const { return kivId_; }
  bool reconnect() const { return reconnect_; }
  // The transport in use (none before the first open), for the tests and the monitor.
  comm::Transport* transport() const { return port_.get(); }
  bool tcpConnected() const { return tcpConnected_; }
  bool carrierWatchRunning() const { return carrierWatch_.isActive(); }
  // The link closed by itself (the peer went away, the line hung up) since it
  // was last opened; the user has been told once.
  bool lineLost() const { return lineLost_; }
  // False once the form has been unloaded or replaced: an exchange that
  // still holds it ends with a failure.
  bool loaded() const { return !unloaded_; }
  // Counts the closings of the link (ClosePort, unloading): a turn that
  // waited across one finds the link it waited for gone.
  quint64 closings() const { return closings_; }
  // Unloading: the port closes and every later attempt on this form fails.
  // The form itself lives on while an exchange holds it.
  void unload();

 private:
  void clearFlags();
  void closeControlPort();
  void attach(std::unique_ptr<comm::Transport> port);
  bool openModem();
  bool dialModem();
  bool giveUp();
  bool giveUp(const QString& text);
  void openFailed(const rt::Error& e);
  QString modemCommand(const QString& command, double waitSeconds);
  void onData(const QByteArray& bytes);
  void onPortClosed();
  void onTcpDisconnected();
  void onLineLost();
  void reportLineLost();
  void watchCarrier();
  void logReceived();
  void writeRequest(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen);
  qint16 awaitReply(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, frame::Buffer& rxbuf,
                    int& rxLen);
  bool answersRequest(const LinkSettings& settings, int start, int length) const;
  void noteRequest(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen);
  bool owedToEarlier(int start);
  int owedOtherReplyAt(std::span<const std::uint8_t> txBuf, int j);
  void countFlushedReplies(std::span<const std::uint8_t> txBuf);
  void reset();
  void retire();
  QString modemReply(const QString& command) const;

  std::unique_ptr<comm::Transport> port_;
  std::vector<std::unique_ptr<comm::Transport>> retired_;  // closed, destroyed at the next open
  std::array<std::uint8_t, kReceiveBufferSize> rx_{};
  int rxCount_ = 0;
  bool dataReceived_ = false;
  bool tcpConnected_ = false;
  bool modemConnected_ = false;   // the modem's line is open (readable as IsTapiConnected)
  bool callDisconnected_ = false;
  bool cancel_ = false;
  bool callUp_ = false;           // the modem answered CONNECT
  bool inAttempt_ = false;
  bool closing_ = false;          // the form itself is closing the port
  bool lineLost_ = false;
  bool lossReported_ = false;
  qint32 kivId_ = 0;
  bool reconnect_ = false;
  bool unloaded_ = false;
  quint64 closings_ = 0;
  std::optional<rt::Failure> openFailure_;
  std::optional<rt::Failure> attemptFailure_;
  app::Timer carrierWatch_;
  // The replies still owed to the attempts of one opcode that timed out. The
  // protocol carries no sequence number: a device that answers after the
  // time-out answers every attempt, and while the replies owed to an earlier
  // request can still come, the first replies of its opcode are theirs,
  // never the next request's (which may ask for a reply of the same shape).
  struct OwedReplies {
    QByteArray request;      // the last request written
    int opcode = -1;         // its opcode
    int byEarlier = 0;       // owed to the requests before it
    int byCurrent = 0;       // owed to its own attempts
    qint64 earlierUntil = 0; // the earlier ones no longer come after this
    // Owed to an earlier request of another opcode: its replies are never
    // taken for this one, but its error replies (which name no request) would be.
    int otherOpcode = -1;
    int byOther = 0;
    qint64 otherUntil = 0;
    qint64 lastSent = 0;
    bool lastAnswered = false;  // the last attempt got its reply
  } owed_;
};

// The modems set up on this PC, filled when the form loads.
qint16 gNumModems();
const QStringList& gModemNames();

// The program's one communication form, loaded on first use. It is held by
// shared ownership: every exchange holds the form it runs on, so unloading or
// replacing the form during an exchange's wait ends that exchange with a
// failure instead of leaving it on a form that is gone.
frmComm& commForm();
std::shared_ptr<frmComm> commFormLink();
bool isCommFormLoaded();
// Unloads the form (closing its port); the next use loads a fresh one.
void unloadCommForm();
