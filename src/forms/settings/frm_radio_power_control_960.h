// The radio power control points of the flagship series (point type 100):
// the switch, three time zones, the hold time, the low-battery shutoff and
// its deadband, the discrete output the control switches (a TLP), and the
// status, active zone, power timer and counters the device keeps.
#pragma once

#include "formkit/point_form.h"

class frmRadioPowerControl_960 : public PointForm {
 public:
  frmRadioPowerControl_960();

  // The text of a power status holder.
  static QString powerStatusText(const QString& holder);
  // The on and off times of the three zones and the hold time, which take a
  // floating-point number whatever their data type.
  static constexpr int kTimeBoxes[] = {4, 5, 7, 8, 10, 11, 12};

  void cmdButtonClick(int index) override;

 protected:
  void updateDerivedControls() override;
};
