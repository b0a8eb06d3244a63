// The discrete output form of the older series (point type 2): the form
// follows the output type read or chosen (the TDO page, the time-on box and
// the momentary choice), shows the alarming choices on the Marlix 237, and
// from its protocol version 1.30 the three-way Scanning Mode mapped onto
// the scanning bit and the mode value, with the manual and physical output.
#pragma once

#include "formkit/point_form.h"

class frmDiscreteOutput : public PointForm {
 public:
  frmDiscreteOutput();

  static constexpr int kTdoTab = 2;
  static constexpr int kAlarmsTab = 3;

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;

 private:
  // Device type 10 from protocol version 1.30: the Scanning Mode layout.
  bool hasScanningMode() const;
};
