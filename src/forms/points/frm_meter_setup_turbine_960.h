// The linear (pulse or accumulator) meter run setup of the flagship series:
// point type 115 with the measured and calculated speed of sound of its
// values point type 116, over six pages; the run's station from the
// station list, the layout by meter type and signal, the K factor locks,
// the alarm units, the pressure effect and tag checks, the input pickers and
// the tree move after a change of station.
#pragma once

#include "forms/points/meter_stations.h"
#include "forms/points/point_form.h"

class frmMeterSetupTurbine_960 : public PointForm {
 public:
  frmMeterSetupTurbine_960();

  static constexpr int kStationList = 1;
  static constexpr int kTagBox = 0;
  static constexpr int kPressureEffectBox = 44;

  // The gates by device type and protocol version text.
  static bool showsSpeedOfSound(qint16 kivType, const QString& version);
  static bool showsVariableKFactors(qint16 kivType, const QString& version);
  static bool showsMeterType(qint16 kivType, const QString& version);
  static bool showsMoreAlarming(qint16 kivType, const QString& version);
  static bool showsMaintenance(qint16 kivType);
  static bool showsMeterSignal(qint16 kivType, const QString& version);
  // The unit code of the alarm limits for an alarming option (0, 1, 16, 17, 18).
  static int alarmUnitCode(int option);

  // The station list as read at the opening (tags in list order).
  const meterruns::MeterStations& stations() const { return mStations; }

 protected:
  void beforeLoad() override;
  bool acceptLoad() override { return stationsRead_; }
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  void ownButtonClicked(int index) override;
  bool acceptButton(int index) override;
  bool acceptSave() override;
  void leavePoint() override;
  void afterSaveStep(int button, bool saved) override;

 private:
  void applyOpeningRules();
  qint16 unitsType() const;
  qint16 pressureType() const;
  void setUnitsLabels();
  void layoutFor(int option);
  void relayout();
  void lockKFactors(bool variable);
  void lockPressureEffect(bool enabled);
  void retagAlarmUnits(int unitCode);
  void refreshMaintenance();
  void pickInput(int button);
  bool pressureEffectRefused();
  bool tagRefused();

  meterruns::MeterStations mStations{{.tags = true, .maintenance = false}};
  bool mVariableKFactors = false;
  meterruns::StationChange mStationChange;
  bool stationsRead_ = false;
};
