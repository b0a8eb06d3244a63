// What the flagship orifice and linear meter setups build alike over
// MeterRunForm: the run's values point type shown beside the run, the
// "Meter Run :" selector, the last steps of the constructor, and the
// calibration factors' gravitational correction and user correction rows.
#pragma once

#include "formkit/meter_run_form.h"

class FlagshipMeterSetup : public MeterRunForm {
 protected:
  FlagshipMeterSetup(const QString& name, const QString& caption, qint16 pointType, int gaugeOption,
                     qint16 valuesPointType);

  // After the pages: the button row, the station list followed and the input pickers.
  void finishRun(std::vector<InputPicker> pickers);
  // In the open deadweight frame: the calibrated gravitational acceleration
  // (TextBox gravityBox of gravityParameter, unit caption gravityUnit); the
  // frame ends and the "User " frame userFrame follows with the user
  // correction factor (TextBox userBox of userParameter).
  void correctionRows(int gravityBox, int gravityParameter, int gravityUnit, int userFrame, int userBox,
                      int userParameter);
};
