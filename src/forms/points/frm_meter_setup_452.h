// The meter run setup of the single-box flow computer and of the older
// controllers that share its meter point type (point type 7, with the run
// calculation settings of point type 41 at the same point): the orifice and
// turbine layouts, the 1992 and 1985 frames, the gas composition and its
// total, the entered or calculated values, the units captions and the input
// definition pickers.
#pragma once

#include "forms/points/meter_setup_form.h"

class frmMeterSetup_452 : public MeterSetupForm {
 public:
  frmMeterSetup_452();

  static constexpr int kTotalBox = 35;
  static constexpr int kFirstComponent = 15;
  static constexpr int kLastComponent = 34;

  // The energy units frame: the single-box series from protocol "1.10".
  static bool showsEnergyUnits(qint16 kivType, const QString& version);
  // The meter factor of the turbine layout: the single-box series and its
  // Measurement Canada variant from protocol "1.10".
  static bool showsMeterFactor(qint16 kivType, const QString& version);

  // Runs before the engine saves: parameter 21 goes out from the box the
  // layout shows only.
  void PreSaveFormData() override;

  // The units system the captions follow: 0 US, 1 metric.
  int unitsSystem() const { return unitsSystem_; }

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool turbineLists() const override { return !orificeSelected(); }

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildInputsPage();
  void buildGasQualityPage();
  void buildAdvancedPage();
  void buildCalculationMethodRow();
  void buildReferenceConditionRows();
  void buildMaterialsRow();
  void buildAlarmsPage();

  bool is610Family() const;
  bool orificeSelected() const;
  void showOrificeLayout();
  void showTurbineLayout();
  void setMeterFactorShown(bool shown);
  void setVolumeUnitsLabel();
  void updateUnitsLabels();
  void lockEntered(int box, bool locked);
  void setStackedDp(bool enabled);

  int unitsSystem_ = 0;
  // The layout shown (none before a meter type was read) and whether it
  // shows the meter factor.
  enum class Layout { None, Orifice, Turbine };
  Layout layout_ = Layout::None;
  bool meterFactorShown_ = true;
};
