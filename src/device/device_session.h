// DeviceSession: the connection to a device behind an online view: opening
// it and identifying the device, the raw configuration and I/O position
// reads, whole-point writes, and the device's login and logout.
#pragma once

#include "dictionary/config_source.h"
#include "link/frame.h"

#include <QByteArray>
#include <QString>

// The device's answer to the session-key request: the 16-byte key, or why
// there is none. A caller must test it: without a key nothing may be
// enciphered or written.
struct [[nodiscard]] SessionKey {
  // 0 with a key; else the exchange's non-zero result, or the invalid-reply
  // result for a reply that is no key (refused, too short, or one that does
  // not unwrap).
  qint16 result = 0;
  // 16 bytes with result 0, else empty.
  QByteArray key;
  // Why a reply that came was no key, for the person; empty with a key and
  // when no reply came (the link has said so).
  QString problem;
  bool ok() const { return result == 0; }
};

class DeviceSession {
 public:
  virtual ~DeviceSession() = default;
  virtual bool Connect(qint32 lKivId) = 0;
  virtual bool ReadInitialKivInfo(bool bReconnect) = 0;
  virtual qint16 ReadConfig(frame::Buffer& rxbuf, int& rxLen, bool bStoreData) = 0;
  virtual qint16 ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen) = 0;
  // Writes a whole point; shows nothing: a failure comes back as a value (a
  // point or parameter the dictionary lacks, one no request can carry, the
  // device's refusal as its result code). Reads as 0 on success.
  virtual rt::Outcome SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) = 0;
  virtual qint16 KivLogin(const QString& OperatorId, const QString& Password) = 0;
  virtual qint16 KivLoginShort(const QString& OperatorId, qint16 Password) = 0;
  virtual qint16 KivLoginLong(const QString& OperatorId, const QString& Password) = 0;
  // 0 when the device took the logout, else the failure's result.
  virtual qint16 KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                           const QString& LogoutString) = 0;
  virtual SessionKey RequestSessionKey() = 0;
  virtual bool IsMeasurementCanada() const = 0;
};

// The configuration read with its reply not kept: 0 when the device answers.
inline qint16 readConfigAnswer(DeviceSession& session, bool bStoreData) {
  frame::Buffer rxbuf{};
  int rxLen = 0;
  return session.ReadConfig(rxbuf, rxLen, bStoreData);
}
