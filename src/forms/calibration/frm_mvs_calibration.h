// The calibration values of a multivariable sensor of the older series
// (point type 40), with the reset of the sensor to its factory defaults.
#pragma once

#include "forms/calibration/mvs_calibration_values.h"

class frmMVSCalibration : public MvsCalibrationValuesForm {
 public:
  frmMVSCalibration();

  // What the device type and protocol version show, and so bind.
  static bool showsRtdBias(qint16 kivType, const QString& version);
  static bool showsPressureOffset(qint16 kivType, const QString& version);

 protected:
  ResetSetup resetSetup(qint16 point) override;
};
