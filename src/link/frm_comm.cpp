// The communication form: opening links, raw attempts, modem dialling,
// hanging up, and the transport's events.
#include "link/frm_comm.h"
#include "link/line_state.h"
#include "link/crc16.h"
#include "app/link_state.h"
#include "app/program_context.h"
#include "link/link_notices.h"
#include "link/link_settings.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "app/clock.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "link/window_ids.h"
#include "link/wire_work.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

using KivReadWriteSupport::ShowOffLine;
using KivReadWriteSupport::UpdateStatusBar;

qint16 gNumModems() { return app::linkState().numModems(); }
const QStringList& gModemNames() { return app::linkState().modemNames(); }

namespace {

std::shared_ptr<frmComm>& instance() {
  // Held by the program context.
  struct Slot {
    using Value = std::shared_ptr<frmComm>;
  };
  return app::slot<Slot>();
}

constexpr auto kNotResponding = "Modem is not responding.";
constexpr auto kNoModemLine = "Unable to open a TAPI connection.";
constexpr auto kLineLostStatus = "The connection to the device was lost.";
constexpr auto kLineLostText =
    "The connection to the device was lost.\n\n"
    "Check the cable, the network or the device, then connect to it again.";

// What a person is told of the line and the modem, in the texts they know.
rt::Failure lineNotice(const QString& text) { return rt::Failure{rt::FailureKind::NoResponse, 0, text, 0, 0}; }

qint32 milliseconds(float seconds) { return rt::cLng(static_cast<double>(seconds) * 1000.0); }

}  // namespace

std::shared_ptr<frmComm> commFormLink() {
  auto& f = instance();
  if (!f) {
    // The form holds a transport and a timer of the event loop: it goes while
    // the application object is still there, not among the program's statics.
    static const bool unloadsWithTheApplication = (qAddPostRoutine(&unloadCommForm), true);
    (void)unloadsWithTheApplication;
    f = std::make_shared<frmComm>();
  }
  return f;
}

frmComm& commForm() { return *commFormLink(); }

bool isCommFormLoaded() { return static_cast<bool>(instance()); }

void unloadCommForm() {
  // Out of the slot first: whatever the closing runs finds no form there.
  const std::shared_ptr<frmComm> form = std::move(instance());
  instance().reset();
  if (form) form->unload();
}

void frmComm::unload() {
  unloaded_ = true;
  ++closings_;
  carrierWatch_.stop();
  retire();
  clearFlags();
  rxCount_ = 0;
}

frmComm::frmComm() {
  carrierWatch_.setInterval(3000);
  carrierWatch_.onTimeout = [this] { watchCarrier(); };
  carrierWatch_.stop();
  clearFlags();
  app::linkState().setModems(ModemList());
}

frmComm::~frmComm() {
  carrierWatch_.stop();
  if (port_) {
    port_->events = {};
    port_->close();
  }
}

void frmComm::clearFlags() {
  dataReceived_ = false;
  tcpConnected_ = false;
  modemConnected_ = false;
  callDisconnected_ = false;
  cancel_ = false;
  callUp_ = false;
  lineLost_ = false;
  lossReported_ = false;
}

QStringList frmComm::ModemList() const { return comm::modemNames(); }

void frmComm::attach(std::unique_ptr<comm::Transport> port) {
  retire();
  port_ = std::move(port);
  comm::Events& e = port_->events;
  e.dataReceived = [this](const QByteArray& bytes) { onData(bytes); };
  e.portOpened = [this] { callDisconnected_ = false; };
  e.portClosed = [this] { onPortClosed(); };
  e.tcpConnected = [this] { tcpConnected_ = true; };
  e.tcpDisconnected = [this] { onTcpDisconnected(); };
}

void frmComm::retire() {
  // The transport may be the one whose event is running on the stack; it is
  // silenced now and destroyed later, at a safe point.
  if (!port_) return;
  port_->events = {};
  port_->close();
  retired_.push_back(std::move(port_));
}

void frmComm::closeControlPort() {
  if (!port_) return;
  // Our own close is no loss of the line.
  const bool outer = closing_;
  closing_ = true;
  port_->close();
  closing_ = outer;
}

void frmComm::onData(const QByteArray& bytes) {
  // The receive buffer never holds more than its size; later bytes are dropped.
  const int room = kReceiveBufferSize - rxCount_;
  const int n = std::min<int>(room, static_cast<int>(bytes.size()));
  if (n > 0) {
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), n, rx_.begin() + rxCount_);
    rxCount_ += n;
  }
  dataReceived_ = true;
}

void frmComm::onPortClosed() {
  carrierWatch_.stop();
  if (!closing_ && port_) {
    // The port closed by itself. A modem whose line went is a dropped call;
    // a serial line that hung up is a lost link.
    if (port_->kind() == comm::DeviceKind::Modem) {
      if (modemConnected_) callDisconnected_ = true;
    } else {
      onLineLost();
    }
  }
  if (callDisconnected_) {
    callDisconnected_ = false;
    ShowOffLine();
    UpdateStatusBar(QStringLiteral("Call has been disconnected."));
    tellLinkNotice(lineNotice(QStringLiteral("Call has been disconnected.")));
  }
  modemConnected_ = false;
  callUp_ = false;
}

void frmComm::onTcpDisconnected() {
  // Raised only when the peer closed the connection or it broke.
  const bool wasConnected = tcpConnected_;
  closeControlPort();
  tcpConnected_ = false;
  if (wasConnected) onLineLost();
}

namespace {
int gLinesLost = 0;
}  // namespace

int linkstate::linesLost() { return gLinesLost; }

void frmComm::onLineLost() {
  if (lineLost_) return;
  lineLost_ = true;
  ++gLinesLost;
  // The indicator and the status line say so at once. The message comes
  // once, outside the transport's own event: at the end of the attempt that
  // was waiting (before its caller reports what failed), or from the event
  // loop when the line went while idle. Every later exchange on this link
  // fails quietly (the port is closed).
  ShowOffLine();
  UpdateStatusBar(QString::fromLatin1(kLineLostStatus));
  // The views on the line say so as soon as the event loop runs again.
  const std::weak_ptr<frmComm> weak = weak_from_this();
  app::singleShot(0, [weak] {
    const std::shared_ptr<frmComm> form = weak.lock();
    if (!form || !form->loaded() || !form->lineLost()) return;
    if (linkstate::LineLossWatch* watch = linkstate::lineLossWatch()) watch->lineLost();
  });
  if (inAttempt_) return;
  app::singleShot(0, [weak] {
    const std::shared_ptr<frmComm> form = weak.lock();
    if (form && form->loaded()) form->reportLineLost();
  });
}

void frmComm::reportLineLost() {
  // A new connection since the loss has nothing to report.
  if (!lineLost_ || lossReported_) return;
  lossReported_ = true;
  tellLinkNotice(lineNotice(QString::fromLatin1(kLineLostText)));
}

void frmComm::watchCarrier() {
  if (port_ && port_->kind() == comm::DeviceKind::Modem && modemConnected_ && callUp_ && !port_->carrierDetect()) {
    callDisconnected_ = true;
    carrierWatch_.stop();
    closeControlPort();
  }
}

bool frmComm::OpenCommPort(qint32 lKivId, bool bReconnect) {
  // The open yields: the form stays alive for it even when it is unloaded meanwhile.
  const std::shared_ptr<frmComm> self = weak_from_this().lock();
  if (unloaded_) return false;
  openFailure_.reset();
  kivId_ = lKivId;
  reconnect_ = bReconnect;
  try {
    app::doEvents();
    closeControlPort();
    app::doEvents();
    retired_.clear();
    clearFlags();
    const qint16 commPort = linkSettings().CommPort();
    UpdateStatusBar(QString());

    if (commPort >= 1) {
      comm::SerialSettings s;
      s.devicePath = comm::serialDevicePath(commPort);
      s.baudRate = linkSettings().BaudRate();
      const QString parity = linkSettings().Parity();
      s.parity = parity == QLatin1String("Odd") ? comm::Parity::Odd
                 : parity == QLatin1String("Even") ? comm::Parity::Even
                                                   : comm::Parity::None;
      s.dataBits = linkSettings().DataBits();
      // Whole stop bits, halves to even: 1.5 gives 2.
      s.stopBits = rt::cInt(static_cast<double>(linkSettings().StopBits()));
      attach(comm::createSerial(s));
      app::delay(250);
      if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
      port_->open();
      app::doEvents();
      return true;
    }

    if (commPort < 0) {
      const qint32 tcpPort = linkSettings().TcpIpPort();
      if (tcpPort < 1 || tcpPort > 65535)
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("The TCP/IP port ") + QString::number(tcpPort) +
                                                  QStringLiteral(" is not a valid port number."));
      attach(comm::createTcpClient(linkSettings().TcpIpAddress(), static_cast<quint16>(tcpPort)));
      port_->open();
      app::waitUntil([this] { return tcpConnected_; }, 3000);
      if (!tcpConnected_) closeControlPort();
      return tcpConnected_;
    }

    return openModem();
  } catch (const rt::Error& e) {
    // A form unloaded during the open just fails: the link is gone.
    if (!unloaded_) openFailed(e);
    return false;
  }
}

void frmComm::openFailed(const rt::Error& e) {
  // A port, modem or address the settings name that cannot be used is said
  // in the transport's own words, with what a person can do about it; any
  // other failure is a programming fault, in the handler's words.
  if (e.number() == rt::kInvalidArgument) {
    openFailure_ = rt::Failure{rt::FailureKind::NoResponse, e.number(),
                               e.description() + QStringLiteral(" Check the port and its settings in the device's "
                                                                "directory entry, and that no other program uses the "
                                                                "port, then connect again."),
                               0, 0};
  } else {
    openFailure_ = rt::Failure{rt::FailureKind::Program, e.number(),
                               rt::errorReportText(win::frmComm.toString() + QStringLiteral(":OpenCommPort Error "), e),
                               0, 0};
  }
}

bool frmComm::OpenTransport(std::unique_ptr<comm::Transport> port) {
  const std::shared_ptr<frmComm> self = weak_from_this().lock();
  if (unloaded_ || !port) return false;
  openFailure_.reset();
  try {
    closeControlPort();
    retired_.clear();
    clearFlags();
    UpdateStatusBar(QString());
    const bool tcp = port->kind() == comm::DeviceKind::TcpIp;
    attach(std::move(port));
    port_->open();
    if (tcp) {
      app::waitUntil([this] { return tcpConnected_ || !port_ || !port_->isOpen(); }, 3000);
      if (!tcpConnected_) closeControlPort();
      return tcpConnected_;
    }
    return port_->isOpen();
  } catch (const rt::Error& e) {
    if (!unloaded_) openFailed(e);
    return false;
  }
}

bool frmComm::openModem() {
  const QString name = linkSettings().ModemName();
  // No modem chosen: nothing is dialled and the link is not open.
  if (name.isEmpty()) return false;
  const comm::SerialSettings s = comm::modemSettings(name);
  if (s.devicePath.isEmpty())
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The modem \"") + name + QStringLiteral("\" is not set up on this PC."));
  attach(comm::createSerial(s, comm::DeviceKind::Modem));
  app::doEvents();
  LinkDialogs& d = linkDialogs();
  if (d.entryEditorLoaded()) d.hideEntryEditor();
  d.showCallProgress();
  return dialModem();
}

bool frmComm::giveUp(const QString& text) {
  openFailure_ = lineNotice(text);
  return giveUp();
}

bool frmComm::giveUp() {
  closeControlPort();
  LinkDialogs& d = linkDialogs();
  d.unloadCallProgress();
  if (d.entryEditorLoaded()) d.showEntryEditorOnTop();
  return false;
}

bool frmComm::dialModem() {
  LinkDialogs& d = linkDialogs();
  d.setCallProgressStatus(QStringLiteral("Opening TAPI connection..."));
  try {
    if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
    port_->open();
    modemConnected_ = true;
  } catch (const rt::Error&) {
    modemConnected_ = false;
  }
  app::doEvents();
  if (cancel_) return giveUp();
  if (!modemConnected_) return giveUp(QString::fromLatin1(kNoModemLine));

  // The modem must answer "OK" (after the echo of the command).
  auto expectOk = [&](const QString& command) {
    const QString reply = modemCommand(command, 1.0);
    if (cancel_) return false;
    if (reply != QLatin1String("OK")) {
      d.setCallProgressStatus(QString::fromLatin1(kNotResponding));
      openFailure_ = lineNotice(QString::fromLatin1(kNotResponding));
      return false;
    }
    return true;
  };
  if (!expectOk(QStringLiteral("AT"))) return giveUp();
  if (linkSettings().UseInitString() == 1) {
    d.setCallProgressStatus(QStringLiteral("Sending Init String..."));
    if (!expectOk(linkSettings().InitString())) return giveUp();
  }

  const QString s7Reply = modemCommand(QStringLiteral("ATS7?"), 1.0);
  if (s7Reply.toUpper().indexOf(QLatin1String("OK"), 1) < 0) {
    return cancel_ ? giveUp() : giveUp(QString::fromLatin1(kNotResponding));
  }
  const double s7 = rt::val(s7Reply);

  if (cancel_) return giveUp();
  d.setCallProgressStatus(QStringLiteral("Dialing..."));
  const QString reply = modemCommand(QStringLiteral("atdt") + linkSettings().PhoneNumber(), s7 + 30.0);
  if (cancel_) return giveUp();

  if (reply.toUpper().contains(QLatin1String("CONNECT"))) {
    d.setCallProgressStatus(reply);
    app::delay(500);
    d.unloadCallProgress();
    d.unloadEntryEditor();
    callUp_ = true;
    if (port_ && port_->carrierDetect()) carrierWatch_.start();
    return true;
  }
  const QString text = reply.isEmpty() ? QString::fromLatin1(kNotResponding) : reply;
  d.setCallProgressStatus(text);
  giveUp(text);
  modemConnected_ = false;
  return false;
}

QString frmComm::modemReply(const QString& command) const {
  QString text;
  for (int i = 0; i < rxCount_; ++i)
    if (rx_[i] >= 32 && rx_[i] <= 126) text.append(QLatin1Char(char(rx_[i])));
  // Modems echo commands by default: the echo is not part of the answer.
  if (!command.isEmpty() && text.startsWith(command, Qt::CaseInsensitive)) text.remove(0, command.size());
  return text;
}

QString frmComm::modemCommand(const QString& command, double waitSeconds) {
  rxCount_ = 0;
  dataReceived_ = false;
  if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
  port_->writeLine(rt::toAnsi(command));
  const qint64 waitMs = static_cast<qint64>(waitSeconds * 1000.0);
  app::waitUntil([&] { return cancel_ || (dataReceived_ && !modemReply(command).isEmpty()); }, waitMs);
  if (cancel_) return {};
  // The rest of the answer follows within a second; Cancel cuts that short too.
  app::waitUntil([this] { return cancel_; }, 1000);
  return dataReceived_ ? modemReply(command) : QString();
}

void frmComm::logReceived() {
  if (rxCount_ > 0) {
    updateCommDebug(kDebugReceived, rx_, rxCount_, {});
    rxCount_ = 0;
  }
}

// Writes one request: stale bytes shown and dropped, the line keyed for the
// request's time on a serial port, the frame logged and written; then the
// work the program left for this wait runs beside the wire time.
void frmComm::writeRequest(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen) {
  const bool serial = settings.CommPort() >= 1;
  const qint32 keyOnMs = serial ? milliseconds(settings.KeyOnDelay()) : 0;
  const qint32 keyOffMs = serial ? milliseconds(settings.KeyOffDelay()) : 0;

  app::doEvents();
  if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
  const QByteArray bytes(reinterpret_cast<const char*>(txBuf.data()), txLen);

  // Stale bytes (a late reply to an earlier request) are shown and dropped.
  dataReceived_ = false;
  countFlushedReplies(txBuf);
  noteRequest(settings, txBuf, txLen);
  if (rxCount_ > 0) updateCommDebug(kDebugFlushed, rx_, rxCount_, {});
  port_->flushReceive();
  rxCount_ = 0;

  if (keyOnMs > 0) {
    port_->setRts(true);
    app::delay(keyOnMs);
    if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
  }
  updateCommDebug(kDebugSent, txBuf, txLen, {});
  port_->flushTransmit();
  port_->write(bytes);

  // Wait for the frame to leave, without yielding, at most 50 ms of real
  // time (the port's own, whatever clock the program runs on).
  QElapsedTimer sent;
  sent.start();
  while (port_->bytesToWrite() > 0 && !sent.hasExpired(50)) QThread::usleep(100);

  if (keyOffMs > 0) {
    app::delay(keyOffMs);
    if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
  }
  if (port_->rts()) port_->setRts(false);

  // The request is on its way: what the program left for this wait runs
  // now, beside the wire time of the request and its reply.
  wirework::run();
  if (!port_) throw rt::Error(rt::kObjectDoesNotSupport);
}

// A request about to be written: a new one (not the retry of the last) takes
// over the replies its predecessor still owes when it has the same opcode;
// replies of another opcode are never taken for it anyway. They are owed for
// twice the time-out after the predecessor's last attempt, the longest a
// device answering late is waited for.
void frmComm::beginExchange() { owed_.request.clear(); }

void frmComm::noteRequest(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen) {
  const QByteArray request(reinterpret_cast<const char*>(txBuf.data()), txLen);
  const int opcode = txBuf[frame::kPosOpcode];
  const qint64 now = app::msecs();
  if (owed_.byEarlier > 0 && now >= owed_.earlierUntil) owed_.byEarlier = 0;
  if (owed_.byOther > 0 && now >= owed_.otherUntil) owed_.byOther = 0;
  if (request != owed_.request) {
    // Only a request answered after a retry owes replies: one that got none
    // at all more likely never reached the device.
    const bool owes = owed_.byCurrent > 0 && owed_.lastAnswered;
    const qint64 until = owed_.lastSent + 2 * static_cast<qint64>(milliseconds(settings.TotalTimeoutConstant()));
    if (opcode == owed_.opcode) {
      if (owes) {
        owed_.byEarlier += owed_.byCurrent;
        owed_.earlierUntil = until;
      }
    } else {
      // What the last opcode still owes (a refusal of a repeated close, say)
      // could come as an error reply while this request waits.
      const int left = owed_.byEarlier + (owes ? owed_.byCurrent : 0);
      const qint64 leftUntil = owes ? until : owed_.earlierUntil;
      owed_.byEarlier = 0;
      // Back to the opcode of the replies owed before: they are this one's earlier.
      if (owed_.byOther > 0 && opcode == owed_.otherOpcode) {
        owed_.byEarlier = owed_.byOther;
        owed_.earlierUntil = owed_.otherUntil;
        owed_.byOther = 0;
      }
      if (left > 0) {
        owed_.otherOpcode = owed_.opcode;
        owed_.byOther = left;
        owed_.otherUntil = leftUntil;
      }
    }
    owed_.byCurrent = 0;
    owed_.request = request;
    owed_.opcode = opcode;
  }
  ++owed_.byCurrent;
  owed_.lastSent = now;
  owed_.lastAnswered = false;
}

// Whether the whole frame at `start` is a reply still owed to an earlier
// request (counted off as it comes). An error reply names no request: while
// replies are owed it is one of them (the refusal of a repeated close, say);
// the current request's own refusal then comes again at its retry.
bool frmComm::owedToEarlier(int start) {
  const int opcode = rx_[static_cast<std::size_t>(start) + frame::kPosOpcode];
  const qint64 now = app::msecs();
  if (owed_.byOther > 0 && now >= owed_.otherUntil) owed_.byOther = 0;
  if (owed_.byEarlier > 0 && now >= owed_.earlierUntil) owed_.byEarlier = 0;
  // An error reply while only a request of another opcode owes replies.
  if (owed_.byEarlier <= 0) {
    if (opcode != frame::kErrorOpcode || owed_.byOther <= 0) return false;
    --owed_.byOther;
    return true;
  }
  // A check that tells replies apart judges the replies of its opcode itself
  // (and counts off the ones it turns down).
  if (opcode != frame::kErrorOpcode && (opcode != owed_.opcode || replyCheckTellsApart())) return false;
  --owed_.byEarlier;
  return true;
}

// The whole replies of the last request's opcode among the bytes about to be
// flushed are counted off what is owed, the earlier requests' first.
void frmComm::countFlushedReplies(std::span<const std::uint8_t> txBuf) {
  int j = 0;
  while (owed_.byEarlier + owed_.byCurrent + owed_.byOther > 0 && rxCount_ - j > frame::kPosDataLength) {
    const int length = rx_[static_cast<std::size_t>(j) + frame::kPosDataLength] + frame::kOverhead;
    if (const int other = owedOtherReplyAt(txBuf, j); other > 0) {
      j += other;
      continue;
    }
    if (!frame::isReplyStart(txBuf.data(), rx_.data(), j)) {
      ++j;
      continue;
    }
    if (rxCount_ - j < length) break;
    if (owed_.byEarlier > 0) --owed_.byEarlier;
    else --owed_.byCurrent;
    j += length;
  }
}

// The length of the whole reply at `j` of the earlier request of another
// opcode that still owes replies (counted off), -1 while only its start has
// come, or 0 for any other bytes. It is never taken for
// the request in flight; counting it keeps an error reply that follows from
// being taken for one of its replies.
int frmComm::owedOtherReplyAt(std::span<const std::uint8_t> txBuf, int j) {
  if (owed_.byOther <= 0 || rxCount_ - j <= frame::kPosDataLength) return 0;
  const auto at = [this, j](int k) { return rx_[static_cast<std::size_t>(j + k)]; };
  if (at(0) != txBuf[frame::kPosSrcAddress] || at(1) != txBuf[frame::kPosSrcGroup] ||
      at(2) != txBuf[frame::kPosDestAddress] || at(3) != txBuf[frame::kPosDestGroup] ||
      at(frame::kPosOpcode) != owed_.otherOpcode)
    return 0;
  const int length = at(frame::kPosDataLength) + frame::kOverhead;
  if (rxCount_ - j < length) return -1;
  --owed_.byOther;
  return length;
}

// Whether the whole frame at `start` answers the request in flight. Error
// replies, frames too long to be replies and frames whose CRC fails are left
// to the exchange, which knows what to make of them.
bool frmComm::answersRequest(const LinkSettings& settings, int start, int length) const {
  if (rx_[static_cast<std::size_t>(start) + frame::kPosOpcode] == frame::kErrorOpcode) return true;
  if (length > frame::kFrameSize) return true;
  const std::span<const std::uint8_t> reply(rx_.data() + start, static_cast<std::size_t>(length));
  if (settings.CrcCheck() && KivReadWriteSupport::CalcCRC16(reply, length, 0) != 0) return true;
  return replyAnswersRequest(reply);
}

// Waits for the reply to `txBuf`: its start is looked for among whatever has
// arrived, then the wait lasts until its last byte is in, the time-out
// passes, the link goes, or the user cancels the connect. A whole reply that
// answers another request (a late reply to an earlier one) is dropped, and
// the wait goes on behind it. The reply, when whole, is copied into `rxbuf`.
qint16 frmComm::awaitReply(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, frame::Buffer& rxbuf,
                           int& rxLen) {
  int j = 0;
  int start = -1;
  int dataLength = 0;
  bool complete = false;
  bool gone = false;
  int dropped = -1;  // where the last reply that answered another request starts
  const bool cancelledBefore = linkDialogs().connectProgressCancelled();
  auto replyIn = [&] {
    if (!port_ || !port_->isOpen()) return gone = true;
    for (;;) {
      while (start < 0 && rxCount_ > j + 5) {
        if (frame::isReplyStart(txBuf.data(), rx_.data(), j)) {
          start = j;
          dataLength = rx_[j + frame::kPosDataLength];
        } else if (const int other = owedOtherReplyAt(txBuf, j); other > 0) {
          j += other;
        } else if (other < 0) {
          break;  // the rest of that reply is still to come
        } else {
          ++j;
        }
      }
      complete = start >= 0 && rxCount_ - start >= dataLength + frame::kOverhead;
      if (complete && owedToEarlier(start)) {
        // A late reply to an earlier request: shown with what came, skipped.
        j = start + dataLength + frame::kOverhead;
        start = -1;
        complete = false;
        continue;
      }
      if (!complete || answersRequest(settings, start, dataLength + frame::kOverhead)) break;
      // Another request's reply, told apart by the request's own check.
      if (owed_.byEarlier > 0 && rx_[static_cast<std::size_t>(start) + frame::kPosOpcode] == owed_.opcode)
        --owed_.byEarlier;
      dropped = start;
      j = start + dataLength + frame::kOverhead;
      start = -1;
      complete = false;
    }
    return complete || (!cancelledBefore && linkDialogs().connectProgressCancelled());
  };
  app::doEvents();
  app::waitUntil(replyIn, milliseconds(settings.TotalTimeoutConstant()));
  if (gone) throw rt::Error(rt::kObjectDoesNotSupport);

  qint16 result = kTransportTimeout;
  if (complete && dataLength + frame::kOverhead <= frame::kFrameSize) {
    if (owed_.byCurrent > 0) --owed_.byCurrent;
    owed_.lastAnswered = true;
    const int n = std::min(rxCount_ - start, frame::kFrameSize);
    std::copy_n(rx_.begin() + start, n, rxbuf.begin());
    rxLen = n;
    result = kTransportOk;
  } else if (!complete && dropped >= 0) {
    const int n = rx_[static_cast<std::size_t>(dropped) + frame::kPosDataLength] + frame::kOverhead;
    std::copy_n(rx_.begin() + dropped, n, rxbuf.begin());
    rxLen = n;
    result = kTransportNotAnswered;
  }
  // What came in is shown; the line itself is flushed before the next
  // request is written, which drops whatever arrives after this reply.
  logReceived();
  return result;
}

qint16 frmComm::Kiv_SendReceive(const LinkSettings& settings, std::span<const std::uint8_t> txBuf, int txLen,
                                frame::Buffer& rxbuf, int& rxLen) {
  rxLen = 0;
  attemptFailure_.reset();
  // The attempt waits in the event loop: the form stays alive for it even
  // when it is unloaded meanwhile, and then the attempt fails.
  const std::shared_ptr<frmComm> self = weak_from_this().lock();
  // A port that is closed (never opened, or the line was lost) has no
  // control to write to: the exchange ends at once, without a message of its
  // own (the loss has been reported where it happened).
  if (unloaded_ || !port_ || !port_->isOpen() || inAttempt_) return kTransportUnavailable;
  inAttempt_ = true;
  qint16 result = kTransportTimeout;
  try {
    if (txLen < frame::kOverhead || static_cast<std::size_t>(txLen) > txBuf.size())
      throw rt::Error(rt::kSubscriptOutOfRange);
    writeRequest(settings, txBuf, txLen);
    result = awaitReply(settings, txBuf, rxbuf, rxLen);
  } catch (const rt::Error& e) {
    rxLen = 0;
    if (e.number() == rt::kObjectDoesNotSupport) {
      result = kTransportUnavailable;
    } else {
      // A line the transport could not write to is said in its own words;
      // anything else is a programming fault, in the handler's. The exchange
      // gives it as the reason it failed.
      attemptFailure_ =
          e.number() == rt::kInvalidArgument
              ? rt::Failure{rt::FailureKind::NoResponse, e.number(),
                            e.description() + QStringLiteral(" Check the cable or the network, then try again."), 0, 0}
              : rt::Failure{rt::FailureKind::Program, e.number(),
                            rt::errorReportText(win::frmComm.toString() + QStringLiteral(":Kiv_SendReceive Error "), e),
                            0, 0};
      result = kTransportFailed;
    }
  }
  inAttempt_ = false;
  if (lineLost_ && !unloaded_) reportLineLost();
  return result;
}

bool frmComm::setBaudRate(qint32 rate) {
  if (!port_ || !port_->isOpen() || port_->kind() == comm::DeviceKind::TcpIp) return false;
  return port_->setBaudRate(rate);
}

void frmComm::ClosePort() {
  const std::shared_ptr<frmComm> self = weak_from_this().lock();
  ++closings_;
  LinkDialogs& d = linkDialogs();
  try {
    if (!modemConnected_ || callDisconnected_) {
      closeControlPort();
    } else {
      // A modem call is up: hang up and wait for the line to close.
      d.showModemDisconnectNotice();
      app::doEvents();
      closeControlPort();
      if (linkSettings().UseInitString() == 1) app::delay(3000);
      app::doEvents();
      app::waitUntil([this] { return !modemConnected_; }, 30000);
      d.unloadModemDisconnectNotice();
      d.setMainWindowEnabled(true);
    }
    d.unloadCallProgress();
    d.setMainWindowEnabled(true);
  } catch (const rt::Error& e) {
    // No caller waits for the close's outcome: the program's teller says it.
    tellLinkNotice(rt::Failure{rt::FailureKind::Program, e.number(),
                               rt::errorReportText(win::frmComm.toString() + QStringLiteral(":ClosePort Error "), e), 0,
                               0});
  }
  // Every connection starts from a fresh form.
  reset();
  app::doEvents();
  app::doEvents();
}

void frmComm::reset() {
  carrierWatch_.stop();
  openFailure_.reset();
  attemptFailure_.reset();
  retire();
  clearFlags();
  rxCount_ = 0;
  inAttempt_ = false;
  owed_ = OwedReplies{};
  app::linkState().setModems(ModemList());
}

void frmComm::CancelTheCall() {
  cancel_ = true;
  linkDialogs().setCallState(QStringLiteral("Cancelling the call.  Please wait..."));
  // The dialling sequence notices the flag and gives up.
  closeControlPort();
}
