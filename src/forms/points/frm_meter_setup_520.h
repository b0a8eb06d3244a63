// The meter setup of the mid series: the Marlix 523 (device type 4), the
// Marlix 524 (5) and the Marlix 233 and 234 (8), on point type 46 with the
// run's calibration, sampler and sensor alarm settings of point type 45:
// the orifice and turbine layouts, the frames gated by device type and
// protocol version ("1.20", "2.00", "2.40", "2.41", "2.48"), the
// Calculate/Enter locks, five K-factor rows, the manometer calibration, the
// API 5-5 levels, the sensor alarms and the gas composition's total.
#pragma once

#include "forms/points/small_meter_setup.h"

class frmMeterSetup_520 : public SmallMeterSetup {
 public:
  frmMeterSetup_520();

  static constexpr int kTotalBox = 35;
  static constexpr int kFirstComponent = 15;
  static constexpr int kLastComponent = 34;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool turbineLists() const override { return !OptionButton(55).Value(); }

 private:
  void buildGeneralPage();
  void buildInputsPage();
  void buildGasQualityPage();
  void buildAdvancedPage();
  void buildSamplerPage();
  void buildCalibrationPage();
  void buildAlarmsPage();

  // The calculation standard is neither read nor written on a 233 or 234:
  // its options lose their Tags (the one run-time re-binding of the form).
  void unbindStandardOn233();
  void showOrificeLayout();
  void showTurbineLayout();
  void updateUnitsLabels();
  void retagUnitLabels();
  int pressureType() const { return OptionButton(32).Value() ? 0 : 1; }

  int flowUnit_ = 901;  // Label 17: differential pressure or uncorrected volume
};
