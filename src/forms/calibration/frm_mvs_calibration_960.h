// The calibration values of a multivariable sensor of the flagship series
// (point type 108), with the reset of the sensor to its factory defaults.
#pragma once

#include "forms/calibration/mvs_calibration_values.h"

class frmMVSCalibration_960 : public MvsCalibrationValuesForm {
 public:
  frmMVSCalibration_960();

  // What the device type and protocol version show, and so bind.
  static bool showsRtdBias(qint16 kivType, const QString& version);
  static bool showsPressureOffset(qint16 kivType, const QString& version);
};
