// The station list, the tag check and the tree move of the flagship meter run setup forms.
#include "formkit/meter_run_form.h"

#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "views/views.h"

// PointForm is built before mStationChange, so leavePoint must not run until construction is over.
MeterRunForm::MeterRunForm(const QString& name, const QString& caption, qint16 pointType, int gaugeOption)
    : PointForm(name, caption, pointType,
                {.tagBoxIndex = kTagBox, .autoScan = false, .leavePoint = [this] { noteStationChosen(); }}),
      gaugeOption_(gaugeOption) {}

int MeterRunForm::alarmUnitCode(int option) {
  switch (option) {
    case 16: return 924;
    case 17: return 912;
    case 18: return 923;
    default: return 911;
  }
}

// Keeps the limits' label numbers for tagAlarmUnits, so it must run first; until then all three
// entries are 0.
void MeterRunForm::runAlarming(int alarmingFrame, const QString& caption, int alarmingParameter, int limitsFrame,
                               const std::array<MeterAlarmLimit, 3>& highLowDeadband) {
  meterAlarming(alarmingFrame, caption, alarmingParameter, limitsFrame, highLowDeadband);
  for (size_t i = 0; i < highLowDeadband.size(); ++i) alarmUnitLabels_[i] = highLowDeadband[i].unitLabel;
}

void MeterRunForm::tagAlarmUnits(int option) {
  for (int label : alarmUnitLabels_) bindControl(Label(label), Bind(alarmUnitCode(option)));
}

// The new codes must be bound before the captions are set, or the labels would keep the old unit.
void MeterRunForm::retagAlarmUnits(int option) {
  tagAlarmUnits(option);
  setUnitsLabels();
}

void MeterRunForm::followStationList() {
  ComboBox(kStationList).Click = [this] {
    // Selections made while the form fills are no edits and must not mark it changed.
    if (filling()) return;
    SetDataChanged();
    // The captions show the chosen station's units at once.
    setUnitsLabels();
  };
}

// The result is kept for acceptLoad, which lets the form open only after a successful read.
// Without a view the null configuration makes openMeterRuns refuse.
qint16 MeterRunForm::openStations(const QString& runs) {
  qint16 count = 0;
  stationsRead_ = meterruns::openMeterRuns(parentView() ? parentView()->Config() : nullptr, pointType(), runs,
                                           kivType(), mStations, ComboBox(kStationList), count);
  return count;
}

qint16 MeterRunForm::unitsType() const { return mStations.units(ComboBox(kStationList).ListIndex()); }

void MeterRunForm::setUnitsLabels() {
  FormFuncs::SetUnitsLabels(*this, unitsType(), 0, OptionButton(gaugeOption_).Value() ? 0 : 1);
}

void MeterRunForm::noteShown() { mStationChange.noteShown(ComboBox(0), ComboBox(kStationList)); }

bool MeterRunForm::shownStationAllowsMaintenance() const {
  // The shown station counts from 1 and the list from 0; with none shown, -1 is asked for.
  return mStations.allowsMaintenance(mStationChange.shownStation() - 1);
}

// True means the tag box's key was handled here, even when it is let through.
bool MeterRunForm::filterKey(int index, int& keyAscii) {
  if (index != kTagBox) return false;
  if (refusedInMeterTag(keyAscii)) keyAscii = 0;
  return true;
}

// Notes the station before the save, so that afterSaveStep can compare it with the one shown. No
// button is refused.
bool MeterRunForm::acceptButton(int index) {
  (void)index;
  mStationChange.noteChosen(ComboBox(kStationList));
  return true;
}

void MeterRunForm::ownButtonClicked(int index) {
  for (const InputPicker& p : pickers_)
    if (p.button == index) pickPointFor(TextBox(p.box), p.list, true);
}

void MeterRunForm::noteStationChosen() { mStationChange.noteChosen(ComboBox(kStationList)); }

void MeterRunForm::afterSaveStep(int button, bool saved) {
  (void)button;
  // The tree node moves only if the save was done and did not fail, so the tree keeps matching the
  // device.
  if (saved && !lastSaveFailed()) mStationChange.saved(mParentView, pointType());
}
