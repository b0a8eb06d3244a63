// MeterRunForm: what the flagship meter run setup forms (orifice and linear)
// share over PointForm: the run's station chosen from the station list,
// whose units caption the form; the stations read at the opening, which
// refuses a device without runs; the run's tag box that takes no file-name
// character; and the move of the run's tree node after a saved change of
// station.
#pragma once

#include "formkit/meter_stations.h"
#include "formkit/point_form.h"

#include <array>
#include <vector>

class MeterRunForm : public PointForm {
 public:
  static constexpr int kStationList = 1;
  static constexpr int kTagBox = 0;

  // The station list as read at the opening (tags in list order).
  const meterruns::MeterStations& stations() const { return mStations; }
  // The unit code of the alarm limits for an alarming option (0, 1, 16, 17, 18).
  static int alarmUnitCode(int option);

 protected:
  // `gaugeOption`: the option button that, selected, says the static
  // pressure is gauge pressure (it captions the pressure units).
  MeterRunForm(const QString& name, const QString& caption, qint16 pointType, int gaugeOption);

  // After finish(): a station chosen in the list marks an edit and shows its
  // units in the captions at once.
  void followStationList();
  // The opening's read of the runs (`runs` names them in the notice that
  // there are none) and of the stations into the station list; the form
  // opens only when it worked. Gives the number of stations counted.
  qint16 openStations(const QString& runs);

  // The units of the station chosen in the list (0 US, 1 metric with kPa, 2 metric with bar).
  qint16 unitsType() const;
  void setUnitsLabels();
  // After a read: the run and the station it shows.
  void noteShown();
  // The station shown after the last read allows maintenance mode on its runs.
  bool shownStationAllowsMaintenance() const;
  // The input pickers: a click of `button` ("...") opens the TLP selector on
  // `list` for TextBox(box), the undefined point taken as "Manual".
  struct InputPicker {
    int button, box, list;
  };
  void inputPickers(std::vector<InputPicker> pickers) { pickers_ = std::move(pickers); }
  // The run's alarming and its limits (as meterAlarming builds them), whose
  // units captions follow the alarming option chosen.
  void runAlarming(int alarmingFrame, const QString& caption, int alarmingParameter, int limitsFrame,
                   const std::array<MeterAlarmLimit, 3>& highLowDeadband);
  // Tags the limits' units captions with the unit of alarming `option`;
  // retagAlarmUnits captions the form's units with them at once.
  void tagAlarmUnits(int option);
  void retagAlarmUnits(int option);

  bool acceptLoad() override { return stationsRead_; }
  bool filterKey(int index, int& keyAscii) override;
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;
  void ownButtonClicked(int index) override;

 private:
  // Before each point change: the station chosen, for the save's tree move.
  void noteStationChosen();

  int gaugeOption_;
  std::vector<InputPicker> pickers_;
  std::array<int, 3> alarmUnitLabels_{};
  meterruns::MeterStations mStations;
  meterruns::StationChange mStationChange;
  bool stationsRead_ = false;
};
