// The notice shown before a sensor's input is calibrated (the calibration
// information box, frmCalibrationInformation), unless the person chose not
// to see it again.
#pragma once

class QWidget;

namespace calibrationnotice {

// Shows the notice modally unless the person chose not to see it again; true:
// the calibration goes on (however the notice was closed).
bool showBeforeSensorCalibration(QWidget* parent);

}  // namespace calibrationnotice
