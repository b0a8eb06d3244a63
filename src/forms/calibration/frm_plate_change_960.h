// frmPlateChange_960: the orifice plate of a flagship meter run changed. The
// person picks the run, says whether the change is made under flowing
// conditions and, if so, freezes the run's input points first (their scan
// status read and kept, the points taken off scan); then enters the new
// orifice diameter, which must stay below the pipe diameter, and writes it
// with Apply or OK. Every way out (Apply, OK, Cancel, another run in the
// list, closing the window) puts the frozen points back from their kept
// status; a restore that fails keeps them, so the next way out tries again.
#pragma once

#include "forms/calibration/plate_change_form.h"
#include "shell/registry.h"

class frmPlateChange_960 : public PlateChangeForm {
 public:
  frmPlateChange_960();

 protected:
  void afterLoad() override;
  void updateDerivedControls() override;
  void queryUnloadStep(bool& cancel, int mode) override;
  bool freezeInputs() override;
  RunChange changeRun() override;

 private:
  void SetStationUnits();
};

// Puts the form into its screen slot (38).
void registerPlateChangeForm(WindowRegistry& registry);
