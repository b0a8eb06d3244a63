// KivPointRequests: the device's reads (opcode 167) and writes (opcode 166) of
// every parameter of one point as a keyed list of value texts, each split
// into as many requests as the point's parameters need. A request module
// over the device's request interface; the device object's GetPointData and
// SetPointData make one.
#pragma once

#include "device/device_request_module.h"

class KivPointRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // As ConfigSource::GetPointData and DeviceSession::SetPointData: a failure
  // is returned, never shown.
  rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig);
  // The point's parameters as the reply holds them, typed, in order.
  rt::Result<ParameterList> ReadPoint(qint16 iPointType, qint16 iPointNumber);
  rt::Outcome SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters);
};
