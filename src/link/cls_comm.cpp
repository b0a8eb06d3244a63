// Link settings and the request/reply exchange with retries and reply checks.
#include "link/cls_comm.h"
#include "app/program_context.h"
#include "app/service_slot.h"
#include "link/crc16.h"
#include "link/frm_comm.h"
#include "link/line_state.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <memory>

using KivReadWriteSupport::ShowOffLine;
using KivReadWriteSupport::ShowOnLine;
using KivReadWriteSupport::UpdateStatusBar;

namespace {

std::shared_ptr<clsComm>& instance() {
  // Held by the program context.
  struct Slot {
    using Value = std::shared_ptr<clsComm>;
  };
  return app::slot<Slot>();
}

// Error codes that a login request gets back as its own result.
bool isLoginFailureCode(int code) {
  return code == 5 || code == 6 || code == 8 || code == 9 || code == 63 || code == 82;
}

}  // namespace

clsComm& gComm() {
  auto& c = instance();
  if (!c) c = std::make_shared<clsComm>();
  return *c;
}

void releaseLinkSettings() { instance().reset(); }

qint16 clsComm::ClosePort() {
  commForm().ClosePort();
  return 0;
}

void clsComm::UpdateCommDebug(int kind, std::span<const std::uint8_t> bytes, int count, const QString& text) {
  updateCommDebug(kind, bytes, count, text);
}

LinkSettings& linkSettings() { return gComm(); }

namespace {

// Why the last exchange failed, held by the program context.
struct ExchangeFailure {
  QString text;
};

QString& lastFailureText() {
  struct Slot {
    using Value = std::unique_ptr<ExchangeFailure>;
  };
  std::unique_ptr<ExchangeFailure>& failure = app::slot<Slot>();
  if (!failure) failure = std::make_unique<ExchangeFailure>();
  return failure->text;
}

void recordFailure(qint16 result, qint16 opcodeError) {
  QString& text = lastFailureText();
  if (result == kExchangeOk || result == kExchangeBusy) {
    text.clear();
  } else if (linkstate::lineLost()) {
    text = QStringLiteral("The connection to the device was lost.");
  } else if (result == kExchangeNoResponse) {
    text = QStringLiteral("The device did not answer.");
  } else if (result == kExchangeInvalid) {
    text = QStringLiteral("The device's reply failed its check.");
  } else {
    text = QStringLiteral("The device refused the request (error code %1).").arg(opcodeError != 0 ? opcodeError : result);
  }
}

}  // namespace

bool linkstate::lineLost() { return isCommFormLoaded() && commForm().lineLost(); }

QString linkstate::lastFailure() { return lastFailureText(); }

namespace {
std::shared_ptr<linkstate::LineLossWatch>& lossWatch() {
  return app::service<linkstate::LineLossWatch, "LineLossWatch">();
}
}  // namespace

void linkstate::setLineLossWatch(std::shared_ptr<LineLossWatch> watch) { lossWatch() = std::move(watch); }

linkstate::LineLossWatch* linkstate::lineLossWatch() { return lossWatch().get(); }

qint16 clsComm::Kiv_SendReceive(std::span<const std::uint8_t> xmtBuf, int numBytesToSend, frame::Buffer& rcvBuf,
                                int& numBytesReceived) {
  numBytesReceived = 0;
  // The exchange holds the settings and the communication form it runs on
  // until it ends: either may be closed or replaced while it waits.
  const std::shared_ptr<clsComm> self = weak_from_this().lock();
  const std::shared_ptr<frmComm> link = commFormLink();
  // The link carries one exchange at a time: an exchange started from an
  // event handler while another waits for its reply is refused, without
  // disturbing the one under way or the status line, and with a result of
  // its own: the device has not failed to answer. A wait on a form that has
  // since been unloaded or replaced no longer holds the link.
  if (busy_) {
    const std::shared_ptr<frmComm> waiting = busyLink_.lock();
    if (waiting && waiting->loaded() && waiting == link) return kExchangeBusy;
  }
  const bool outerBusy = busy_;
  const std::weak_ptr<frmComm> outerLink = busyLink_;
  busy_ = true;
  busyLink_ = link;
  qint16 result = kExchangeNoResponse;
  QString fault;
  try {
    exchange(*link, xmtBuf, numBytesToSend, rcvBuf, numBytesReceived, result);
  } catch (const rt::Error& e) {
    // A programming fault (a frame the caller built wrong): the exchange
    // fails with the handler's text, told by the request that asked.
    fault = rt::errorReportText(QStringLiteral("clsComm:Kiv_SendReceive Error "), e);
    // A failure never reads as success, whatever the exchange had reached.
    if (result == kExchangeOk) result = kExchangeNoResponse;
  }
  busy_ = outerBusy;
  busyLink_ = outerLink;
  recordFailure(result, lastOpcodeError_);
  if (!fault.isEmpty()) {
    lastFailureText() = fault;
  } else if (result == kExchangeNoResponse && !linkstate::lineLost()) {
    // A line the transport could not write to, or a link that never opened,
    // says why in the transport's words rather than as a silent device.
    if (const rt::Failure* failed = link->lastAttemptFailure())
      lastFailureText() = failed->sentence;
    else if (const rt::Failure* unopened = link->openFailure(); unopened && !(link->transport() && link->transport()->isOpen()))
      lastFailureText() = unopened->sentence;
  }
  return result;
}

qint16 clsComm::exchange(frmComm& link, std::span<const std::uint8_t> xmtBuf, int numBytesToSend, frame::Buffer& rcvBuf,
                         int& numBytesReceived, qint16& result) {
  if (numBytesToSend < frame::kOverhead || numBytesToSend > frame::kFrameSize ||
      static_cast<std::size_t>(numBytesToSend) > xmtBuf.size())
    throw rt::Error(rt::kSubscriptOutOfRange);
  const int requestOpcode = xmtBuf[frame::kPosOpcode];

  int attemptsLeft = NumRetries() + 1;
  int retryCount = 0;
  link.beginExchange();
  while (attemptsLeft > 0) {
    lastOpcodeError_ = 0;
    int received = 0;
    const qint16 transport = link.Kiv_SendReceive(*this, xmtBuf, numBytesToSend, rcvBuf, received);
    // The form was unloaded or replaced meanwhile: the exchange fails, and
    // the status line is left to the link that replaced it.
    if (!link.loaded()) return result = kExchangeNoResponse;
    if (transport == kTransportUnavailable) break;
    // Only a reply to another request came: on the last attempt it is handed
    // over, whole as it came, for the caller to say how it differs; the
    // status line shows the device answered.
    if (transport == kTransportNotAnswered && attemptsLeft == 1) {
      numBytesReceived = received;
      UpdateStatusBar(QString());
      ShowOnLine();
      return result = kExchangeOk;
    }

    if (transport == kTransportOk) {
      const int replyLength = rcvBuf[frame::kPosDataLength] + frame::kOverhead;
      if (rcvBuf[frame::kPosOpcode] == requestOpcode) {
        if (CrcCheck()) {
          numBytesReceived = replyLength;
          if (KivReadWriteSupport::CalcCRC16(rcvBuf, replyLength, 0) != 0) {
            // Said on the status line, as the link says every failed exchange.
            UpdateStatusBar(QStringLiteral("Comm - Checksum Error."));
            return result = kExchangeInvalid;
          }
        }
        numBytesReceived = received;
        UpdateStatusBar(QString());
        ShowOnLine();
        return result = kExchangeOk;
      }
      // An error reply: never retried.
      const int code = rcvBuf[frame::kPosData];
      lastOpcodeError_ = static_cast<qint16>(code);
      if ((requestOpcode == frame::kLoginOpcode && isLoginFailureCode(code)) || code == 20 || code == 21)
        return result = static_cast<qint16>(code);
      if (gAuditLogDownload()) return result = kExchangeOk;
      UpdateStatusBar(QStringLiteral("Opcode ") + QString::number(requestOpcode) + QStringLiteral(", Error ") +
                      QString::number(code));
      return result = kExchangeErrorReply;
    }

    // A failed attempt (time-out, reply too long, only a reply to another
    // request, comm-control failure).
    --attemptsLeft;
    if (linkDialogs().connectProgressCancelled()) return result = kExchangeInvalid;
    if (attemptsLeft > 0) {
      ++retryCount;
      UpdateStatusBar(QStringLiteral("Retry ") + QString::number(retryCount));
    }
  }
  // A lost line keeps saying so: the status line already names the loss.
  if (!link.lineLost()) UpdateStatusBar(QStringLiteral("No Response From Device"));
  ShowOffLine();
  return result = kExchangeNoResponse;
}
