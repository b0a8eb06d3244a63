// DeviceLogs: the device's own alarm, event and audit logs: reading them
// page by page, clearing the audit log and writing entries into the event
// log. A configuration file has no logs of its own.
#pragma once

#include "link/frame.h"

#include <QString>

class DeviceLogs {
 public:
  virtual ~DeviceLogs() = default;
  virtual qint16 ReadEvents(qint16 NumEvents, qint16 StartingEvent, frame::Buffer& rxbuf, int& rxLen,
                            bool bWeightsAndMeasures, bool bMeasurementCanada) = 0;
  virtual qint16 ReadAlarms(qint16 NumAlarms, qint16 StartingAlarm, frame::Buffer& rxbuf, int& rxLen) = 0;
  virtual qint16 ClearAuditLog() = 0;
  virtual bool LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                           const QString& sText) = 0;
  virtual bool LogKivEvent_960(qint16 iEventType, const QString& sText) = 0;
};
