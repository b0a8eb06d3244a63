// DeviceLogs: the device's own alarm, event and audit logs: reading them
// page by page, clearing the audit log and writing entries into the event
// log. A configuration file has no logs of its own.
#pragma once

#include "link/frame.h"

#include <QString>
#include <cstdint>

// A calibration entry of the event log (opcode 18, first data byte 79): the
// action (0 to 4 for the steps Set Zero to Set Mid 3, 5 a logged
// verification, 10 an offset, 29 a cancel), the input's I/O point number,
// the operator (its first three characters), the values found and left, the
// input's point type and its calibration point.
struct CalibrationEventEntry {
  std::uint8_t action = 0;
  std::uint8_t ioPoint = 0;
  QString user;
  float valueFound = 0;
  float valueLeft = 0;
  std::uint8_t pointType = 0;
  std::uint8_t calibrationPoint = 0;
};

// A calibration entry of the flagship family's event log (opcode 20): the
// kind (1 a value set, 3 a logged verification), the input's point type and
// I/O point number, the parameter the entry concerns (0: none) and two
// values: the value left and the value found of a value set, the reference
// and the live value of a verification.
struct CalibrationEvent960 {
  std::uint8_t kind = 0;
  std::uint8_t pointType = 0;
  std::uint8_t ioPoint = 0;
  std::uint8_t parameter = 0;
  float first = 0;
  float second = 0;
};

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
  // Sends a calibration entry; the exchange's result (0 when sent).
  virtual qint16 LogCalibrationEvent(const CalibrationEventEntry& entry) = 0;
  virtual qint16 LogCalibrationEvent_960(const CalibrationEvent960& entry) = 0;
};
