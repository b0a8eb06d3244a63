// The notice shown before a sensor's input is calibrated: what the person
// is about to do to a live measurement. Until the notice window itself is
// built, this honours the person's choice to no longer see it.
#pragma once

class QWidget;

namespace calibrationnotice {

// Shows the notice unless the person chose not to see it again; true: the
// calibration goes on.
bool showBeforeSensorCalibration(QWidget* parent);

}  // namespace calibrationnotice
