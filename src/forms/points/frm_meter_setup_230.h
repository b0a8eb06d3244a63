// The meter run setup of the Marlix 237 (point type 46, with the run's
// calibration and sampler settings of point type 45 and its calculation
// selectors and names of point type 47): the calculation standard that
// chooses the hidden orifice/turbine, AGA/ISO and expansion factor bits and
// shows the standard's frames, the primary element and the taps, the
// Calculate/Enter locks, the variable K-factor table, DPy from protocol
// "1.40", the heating value table from "1.50", the cover panels of a User C
// calculation and the gas composition's total.
#pragma once

#include "forms/points/small_meter_setup.h"

#include <vector>

class frmMeterSetup_230 : public SmallMeterSetup {
 public:
  frmMeterSetup_230();

  static constexpr int kTotalBox = 77;
  static constexpr int kFirstComponent = 15;
  static constexpr int kLastComponent = 35;

  // The 2013 options (AGA3-2013, DPy and the 300-series materials): protocol "1.40" or later.
  bool has2013Options() const { return has2013_; }
  // 0 volume basis, 1 mass basis of the heating value.
  int heatingValueMass() const { return heatingValueMass_; }

  // The cover panel of a page a User C program calculates (picInputs,
  // picAdvanced, picFluidProperties, picCalibrationFactors by page 1, 2, 3, 5).
  ui::Frame& coverPanel(int page) const;
  // The frames of such a page, hidden while the panel covers it.
  static const std::vector<int>& pageFrames(int page);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void checkBoxClicked(int index) override;
  bool turbineLists() const override { return OptionButton(54).Value(); }
  void inputChanged(int button) override;
  void tabClicked() override;

 private:
  void buildGeneralPage();
  void buildInputsPage();
  void buildAdvancedPage();
  void buildFluidPropertiesPage();
  void buildSamplerPage();
  void buildCalibrationPage();
  void buildAlarmsPage();
  void buildCover(int page, const char* panel, const char* label, const QString& text);

  // The frames and hidden bits of a calculation standard (55, 95, 54, 56, 74).
  void showStandard(int option);
  void showIsoPrimaryElement();
  void showTemperatureTap();
  void setDpy(bool checked);
  void showHeatingValueTable();
  void showTurbineInputFields();
  void showUserCOverlay();
  void updateUnitsLabels();
  // The unit codes of the labels whose unit follows the options, given to
  // their Tags in one place.
  void retagUnitLabels();
  int pressureType() const { return OptionButton(32).Value() ? 0 : 1; }

  bool has2013_ = false;
  int heatingValueMass_ = 0;
  int flowUnit_ = 901;   // Label 17: differential pressure or uncorrected volume
  int alarmUnit_ = 911;  // Labels 82, 84 and 96: daily or hourly flow rate
};
