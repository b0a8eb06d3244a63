// The analog output forms: frmAnalogOutput for the older series (point type
// 4), with the three-way Scanning Mode of device type 10 from protocol
// version 1.30 mapped onto the scanning bit and the mode value, and
// frmAnalogOutput_960 for the 960 series (point type 104), whose every
// setting is a parameter of its own.
#pragma once

#include "formkit/point_form.h"

class frmAnalogOutput : public PointForm {
 public:
  frmAnalogOutput();

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;

 private:
  // Device type 10 from protocol version 1.30: the Scanning Mode layout.
  bool hasScanningMode() const;
};

class frmAnalogOutput_960 : public PointForm {
 public:
  frmAnalogOutput_960();
};
