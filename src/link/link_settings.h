// LinkSettings: the settings of the current link.
//
// The port or modem or TCP/IP address, the line parameters, retries, the
// time-out, the radio key delays, the modem's dialling data and the reply CRC
// check. The communication form reads them when it opens the line and times
// an attempt; the exchange (clsComm, which holds them) reads them too.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

class LinkSettings {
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

 private:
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
};

// The settings of the program's one link (those of gComm()).
LinkSettings& linkSettings();

// Passes a line to the communications monitor while it is open.
void updateCommDebug(int kind, std::span<const std::uint8_t> bytes, int count, const QString& text);
