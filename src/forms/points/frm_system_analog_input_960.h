// The system analog input form of the 960 series (point type 109): the
// device's own supply and board inputs, without Copy and Paste, whose EU
// units frame offers temperature units on the fifth point (the board
// temperature) and volts on the others.
#pragma once

#include "formkit/point_form.h"

class frmSystemAnalogInput_960 : public PointForm {
 public:
  frmSystemAnalogInput_960();

  static constexpr int kUnitsFrame = 3;
  // The list position (from 0) of the point whose units are temperatures.
  static constexpr int kTemperaturePoint = 4;

  // The EU units frame is shown (by device type and protocol version text).
  static bool showsUnits(qint16 kivType, const QString& version);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
};
