// DeviceSession: the connection to a device behind an online view: opening
// it and identifying the device, the raw configuration and I/O position
// reads, whole-point writes, and the device's login and logout.
#pragma once

#include "dictionary/config_source.h"
#include "link/frame.h"

#include <QByteArray>
#include <QString>

class DeviceSession {
 public:
  virtual ~DeviceSession() = default;
  virtual bool Connect(qint32 lKivId) = 0;
  virtual bool ReadInitialKivInfo(bool bReconnect) = 0;
  virtual qint16 ReadConfig(frame::Buffer& rxbuf, int& rxLen, bool bStoreData) = 0;
  virtual qint16 ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen) = 0;
  virtual qint16 SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) = 0;
  virtual qint16 KivLogin(const QString& OperatorId, const QString& Password) = 0;
  virtual qint16 KivLoginShort(const QString& OperatorId, qint16 Password) = 0;
  virtual qint16 KivLoginLong(const QString& OperatorId, const QString& Password) = 0;
  virtual void KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                         const QString& LogoutString) = 0;
  virtual QByteArray RequestSessionKey() = 0;
  virtual bool IsMeasurementCanada() const = 0;
};
