// The windows of the bound forms that only the forms name: the calibration
// dialogs a form opens and the report questions of a meter calibration.
#pragma once

#include "ui/window_id.h"

#define VANTREL_FORMS_WINDOWS(X) \
  X(frmCalibrate_230) \
  X(frmCalibrate_452) \
  X(frmCalibrationReportFormat) \
  X(frmBLMPrompts) \
  X(frmCalibrationInformation) \
  X(frmMvsAlarmLimits)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_FORMS_WINDOWS, kFormsWindows)

}  // namespace win
