// clsComm: the link settings object and the request/reply exchange.
//
// There is one, gComm(), created on first use. It holds the settings of the
// current link (port or modem or TCP/IP address, line parameters, retries,
// time-out, radio key delays, modem dialling data, the reply CRC check) and
// carries out one exchange: it sends a complete request frame through the
// communication form, validates the reply, retries, and answers one result.
#pragma once

#include "link/frame.h"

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

// Results of one raw attempt of the communication form, seen by clsComm only.
enum TransportResult : qint16 {
  kTransportOk = 0,
  kTransportTimeout = -1,       // no complete reply in time, or a reply over 256 bytes
  kTransportFailed = -20,       // the comm control failed (its message has been shown)
  kTransportUnavailable = -21,  // no comm control
};

class clsComm : public std::enable_shared_from_this<clsComm> {
 public:
  // Serial rates by stored index.
  static constexpr qint32 kBaudTable[14] = {300,   600,   1200,  2400,  4800,   9600,   14400,
                                            19200, 28800, 38400, 57600, 115200, 128000, 256000};

  // Seconds one attempt waits for a complete reply (kept in whole milliseconds).
  float TotalTimeoutConstant() const { return static_cast<float>(timeoutMs_) / 1000.0f; }
  void TotalTimeoutConstant(float seconds);
  qint16 DataBits() const { return dataBits_; }
  void DataBits(qint16 bits) { dataBits_ = bits; }
  // 1, 1.5 or 2; any other value is kept as 1.
  float StopBits() const;
  void StopBits(float bits);
  // "Odd", "Even" or "None", from the first letter of the text given.
  QString Parity() const;
  void Parity(const QString& parity);
  // A rate of the baud table; any other rate is kept as 9600.
  qint32 BaudRate() const { return kBaudTable[baudIndex_]; }
  void BaudRate(qint32 rate);
  // 1 or more: the PC's COM port; 0: a modem; below 0: TCP/IP.
  qint16 CommPort() const { return commPort_; }
  void CommPort(qint16 port) { commPort_ = port; }
  QString PhoneNumber() const { return phoneNumber_; }
  void PhoneNumber(const QString& number) { phoneNumber_ = number; }
  // Retries after the first attempt.
  qint16 NumRetries() const { return numRetries_; }
  void NumRetries(qint16 n) { numRetries_ = n; }
  // Radio key-on and key-off delays in seconds (serial links only).
  float KeyOnDelay() const { return static_cast<float>(keyOnMs_) / 1000.0f; }
  void KeyOnDelay(float seconds);
  float KeyOffDelay() const { return static_cast<float>(keyOffMs_) / 1000.0f; }
  void KeyOffDelay(float seconds);
  QString ModemName() const { return modemName_; }
  void ModemName(const QString& name) { modemName_ = name; }
  bool CrcCheck() const { return crcCheck_; }
  void CrcCheck(bool on) { crcCheck_ = on; }
  QString TcpIpAddress() const { return tcpIpAddress_; }
  void TcpIpAddress(const QString& address) { tcpIpAddress_ = address; }
  qint32 TcpIpPort() const { return tcpIpPort_; }
  void TcpIpPort(qint32 port) { tcpIpPort_ = port; }
  QString InitString() const { return initString_; }
  void InitString(const QString& s) { initString_ = s; }
  qint16 UseInitString() const { return useInitString_; }
  void UseInitString(qint16 v) { useInitString_ = v; }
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

  qint32 timeoutMs_ = 2000;
  qint16 dataBits_ = 8;
  qint16 stopBitsCode_ = 0;
  qint16 parityCode_ = 0;
  int baudIndex_ = 5;
  qint16 commPort_ = 1;
  QString phoneNumber_;
  qint16 numRetries_ = 0;
  qint32 keyOnMs_ = 0;
  qint32 keyOffMs_ = 0;
  QString modemName_;
  bool crcCheck_ = true;
  QString tcpIpAddress_;
  qint32 tcpIpPort_ = 0;
  QString initString_;
  qint16 useInitString_ = 0;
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
