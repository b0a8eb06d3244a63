// The orifice meter run setup of the flagship series (point type 113, with
// the pressure loss and Joule-Thomson values of point type 114): the run's
// station, diameters, inputs and their pickers, taps and materials, the
// entered or calculated coefficients, the maintenance mode and alarming.
#pragma once

#include "forms/points/flagship_meter_setup.h"

#include <vector>

class frmMeterSetupOrifice_960 : public FlagshipMeterSetup {
 public:
  frmMeterSetupOrifice_960();

  // The gates by device type, protocol version text and device series.
  // The new layout binds temperature tap, pressure loss and Joule-Thomson to
  // the parameters the later firmware moved them to.
  static bool newLayout(qint16 kivType, const QString& version, qint16 series);
  static bool showsMeterType(qint16 kivType, const QString& version);
  static bool showsMoreAlarming(qint16 kivType, const QString& version);
  static bool showsAgaAlarms(qint16 kivType, const QString& version);
  static bool showsMoreMaterials(qint16 kivType, const QString& version);

  // Runs before the engine saves: the pressure loss mode switched to "Enter"
  // goes out first, so the device takes the entered value that follows.
  void PreSaveFormData() override;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildInputsPage();
  void buildAdvancedPage();
  void buildAlarmsPage();
  void buildCalibrationFactorsPage();
  void applyOpeningRules();

  int mPressureLossEntered = 0;
  float mPressureLossValue = 0.0F;
};
