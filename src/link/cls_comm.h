// clsComm: the link settings object and the request/reply exchange.
//
// There is one, gComm(), created on first use. It holds the settings of the
// current link (port or modem or TCP/IP address, line parameters, retries,
// time-out, radio key delays, modem dialling data, the reply CRC check) and
// carries out one exchange: it sends a complete request frame through the
// communication form, validates the reply, retries, and answers one result.
#pragma once

#include "link/frame.h"
#include "link/link_settings.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

class frmComm;

// Results of one exchange as the device object sees them.
enum ExchangeResult : qint16 {
  kExchangeOk = 0,            // a valid reply is in the reply buffer
  kExchangeInvalid = 999,     // the reply's CRC failed, or Cancel in the connect progress window
  kExchangeErrorReply = 255,  // an error reply of the "other" class; the code is in LastOpcodeError
  kExchangeNoResponse = -2,   // no valid reply after the last attempt, or no comm control
  kExchangeBusy = -3,         // refused: another exchange is waiting for its reply; nothing was sent
};

class clsComm : public LinkSettings, public std::enable_shared_from_this<clsComm> {
 public:
  // The error code of the error reply that ended the last exchange, else 0.
  qint16 LastOpcodeError() const { return lastOpcodeError_; }
  // An exchange is under way: a timer-driven read lets this tick pass.
  bool IsBusy() const { return busy_; }

  // Asks the communication form to close the link. Always 0.
  qint16 ClosePort();

  // Passes a line to the communications monitor while it is open.
  void UpdateCommDebug(int kind, std::span<const std::uint8_t> bytes, int count, const QString& text);

  // One exchange: sends the numBytesToSend bytes of xmtBuf (a complete frame
  // with its CRC), fills rcvBuf from position 0 and numBytesReceived. While
  // one waits for its reply, another (started from an event handler) is
  // refused with kExchangeBusy.
  qint16 Kiv_SendReceive(std::span<const std::uint8_t> xmtBuf, int numBytesToSend, frame::Buffer& rcvBuf,
                         int& numBytesReceived);

 private:
  qint16 exchange(frmComm& link, std::span<const std::uint8_t> xmtBuf, int numBytesToSend, frame::Buffer& rcvBuf,
                  int& numBytesReceived, qint16& result);

  qint16 lastOpcodeError_ = 0;
  bool busy_ = false;
  // The communication form the waiting exchange runs on. Once that form has
  // been unloaded or replaced the exchange can only fail, and a new exchange
  // on the new form is not refused.
  std::weak_ptr<frmComm> busyLink_;
};

// The program's one link settings object, held by shared ownership: an
// exchange holds it while it runs, so a replacement meanwhile leaves the
// exchange a live object.
clsComm& gComm();
// The program's end lets the link settings go (a later use makes fresh ones);
// an exchange still under way keeps the settings it runs on until it ends.
void releaseLinkSettings();
