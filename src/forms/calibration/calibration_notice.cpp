// The calibration notice before a sensor calibration.
#include "forms/calibration/calibration_notice.h"

#include "forms/calibration/frm_calibration_information.h"
#include "shell/registry.h"

namespace calibrationnotice {

bool showBeforeSensorCalibration(QWidget* parent) {
  (void)parent;
  // The notice decides itself, by the stored choice, whether it comes up.
  if (frmCalibrationInformation* notice = calibrationInformationOf(programRegistry())) notice->ShowTheForm();
  return true;
}

}  // namespace calibrationnotice
