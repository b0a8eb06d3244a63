// The linear (pulse or accumulator) meter run setup of the flagship series:
// point type 115 with the measured and calculated speed of sound of its
// values point type 116, over six pages; the run's station from the
// station list, the layout by meter type and signal, the K factor locks,
// the alarm units, the pressure effect and tag checks, the input pickers and
// the tree move after a change of station.
#pragma once

#include "forms/points/flagship_meter_setup.h"

class frmMeterSetupTurbine_960 : public FlagshipMeterSetup {
 public:
  frmMeterSetupTurbine_960();

  static constexpr int kPressureEffectBox = 44;

  // The gates by device type and protocol version text.
  static bool showsSpeedOfSound(qint16 kivType, const QString& version);
  static bool showsVariableKFactors(qint16 kivType, const QString& version);
  static bool showsMeterType(qint16 kivType, const QString& version);
  static bool showsMoreAlarming(qint16 kivType, const QString& version);
  static bool showsMaintenance(qint16 kivType);
  static bool showsMeterSignal(qint16 kivType, const QString& version);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool validateTextBox(ui::TextBox& box) override;
  bool acceptButton(int index) override;

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildInputsPage();
  void buildAdvancedPage();
  void buildSpeedOfSoundFrame();
  void buildKFactorFrame();
  void buildAlarmsPage();
  void buildCalibrationFactorsPage();
  void buildPressureEffectPage();
  void applyOpeningRules();
  void layoutFor(int option);
  void relayout();
  void lockKFactors(bool variable);
  void lockPressureEffect(bool enabled);
  void refreshMaintenance();
  bool pressureEffectRefused();
  bool tagRefused();

  bool mVariableKFactors = false;
};
