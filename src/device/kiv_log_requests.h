// KivLogRequests: the device object's requests of its own logs: the event
// logs (normal, weights-and-measures and Measurement Canada), the alarm log,
// clearing the audit log, each with the opcode of the device family, and the
// entries the program writes into the event log. A request module over the
// device's request interface, held by the device object as its DeviceLogs.
#pragma once

#include "device/device_logs.h"
#include "device/device_request_module.h"

class KivLogRequests : public DeviceLogs, private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  qint16 ReadEvents(qint16 NumEvents, qint16 StartingEvent, frame::Buffer& rxbuf, int& rxLen,
                    bool bWeightsAndMeasures, bool bMeasurementCanada) override;
  qint16 ReadAlarms(qint16 NumAlarms, qint16 StartingAlarm, frame::Buffer& rxbuf, int& rxLen) override;
  qint16 ClearAuditLog() override;
  // An entry in the device's event log naming a point type (49, 50, 150 or
  // 248), a parameter, a point number, the operator and a text of up to 10
  // characters (opcode 18); and the 960-family entry of event type 2 with a
  // text of up to 16 characters (opcode 20). True when the device answered.
  bool LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                   const QString& sText) override;
  bool LogKivEvent_960(qint16 iEventType, const QString& sText) override;
  qint16 LogCalibrationEvent(const CalibrationEventEntry& entry) override;
  qint16 LogCalibrationEvent_960(const CalibrationEvent960& entry) override;
};
