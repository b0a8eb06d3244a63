// The calibration entries the calibration dialogs write into the device's
// event log: the 237's entry built from a step's values, and the sending of
// either family's entry through the view's device logs.
#pragma once

#include <QtGlobal>
#include <optional>

#include "device/device_logs.h"

class ViewAccess;

// The 237's calibration entry of one action on one input (the operator is the
// program's user); none when the input's I/O point number does not fit the
// entry's byte.
std::optional<CalibrationEventEntry> calibrationEntry237(int action, qint16 ioPoint, qint16 pointType,
                                                         int calibrationPoint, float found, float left);

// Sends an entry through the view's device logs: the exchange's result (0
// when sent), -1 when the view has no logs or the exchange failed.
qint16 logCalibrationEvent(ViewAccess* view, const CalibrationEventEntry& entry);
qint16 logCalibrationEvent(ViewAccess* view, const CalibrationEvent960& entry);
