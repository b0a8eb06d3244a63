// The Meter and Utilities menus of the menu-state pass, with the meter
// buttons of the toolbar. The Meter menu takes one of three forms by the
// view: none on a PV4400, the device's own form on a device or configuration
// file (the Lattor menu, the flagship series' submenus per meter kind, or the
// single items of the other series), and all of it disabled otherwise. The
// Utilities menu follows the device family: firmware update, user programs,
// the editors and the calibration values. The items the feature folders
// declare (the Lattor forms, Upgrade Hardware, the pulse input module,
// Convert EFM File, the accounts editor) follow their own rules.
#include "shell/mdi_vantrel.h"
#include "dictionary/device_families.h"
#include "shell/menu_state_rules.h"
#include "shell/menu_support.h"
#include "dictionary/config_data_store.h"
#include "shell/window_ids.h"
#include "views/views.h"

namespace menustate {
namespace {

template <int PointType>
bool hasPoints(const ViewFacts&) {
  return has(PointType);
}

// A data object without the flag (an older binary file's) is not Measurement Canada firmware.
bool notMeasurementCanada(const ViewFacts& f) {
  ConfigDataStore* d = f.data();
  return !(d && d->hasMeasurementCanadaFlag() && d->IsMeasurementCanada);
}

// The view's meter runs: the count of point type 7 in the configuration
// reply, the byte in which the mid and small series count their runs (which
// they hold as point type 46) too.
bool hasMeterRuns(const ViewFacts&) { return has(7); }

bool formLoaded(const ui::WindowId& form) {
  mdiVantrel* w = mainWindow();
  return w && w->IsFormLoaded(form.toString());
}
bool keypadEditorOpen(const ViewFacts&) { return formLoaded(win::frmKeypadDisplayEditor); }
bool fstEditorOpen(const ViewFacts&) { return formLoaded(win::frmFstEditor); }

constexpr const char* kMeterTop = "mnuMeter_";
constexpr const char* kMeter = "mnuMeter";
constexpr const char* kSetup = "mnuMeterSetup960";
constexpr const char* kCalibration = "mnuMeterCalibration960";
constexpr const char* kValues = "mnuMeterValues960";
constexpr const char* kUtilities = "mnuUtilities";

constexpr Target top{kMeterTop, 0};
constexpr Target meter(int i) { return {kMeter, i}; }
constexpr Target setup(int i) { return {kSetup, i}; }
constexpr Target calibration(int i) { return {kCalibration, i}; }
constexpr Target values(int i) { return {kValues, i}; }
constexpr Target util(int i) { return {kUtilities, i}; }

// A PV4400 has no Meter menu; its items are left as they are.
const std::vector<Row>& meterWithoutMenu() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {hide(top), hide(button(27)), hide(button(28)), hide(button(29))}},
  };
  return rows;
}

// The Lattor regulator and low-pressure point: their own screens instead of the meter's.
const std::vector<Row>& meterOfLattor() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {show(top), caption(top, "&Meter")}},
      {{}, nullptr, nullptr, {caption(top, "&Lattor"), hide(meter(0)), hide(meter(1)), hide(meter(3)),
                              hide(meter(4)), hide(meter(5)), hide(meter(6)), hide(meter(7)), hide(meter(8)),
                              disable(button(27)), disable(button(28)), disable(button(29))}},
      {{}, nullptr, nullptr, {hide(meter(2))}},
  };
  return rows;
}

// The Kiv960 and Kiv960L: a submenu per meter kind, by the stations and runs the view has.
const std::vector<Row>& meterOfStations() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {show(top), caption(top, "&Meter")}},
      {{}, nullptr, nullptr, {show(meter(0)), enable(meter(0)), show(meter(3)), enable(meter(3)), show(meter(5)),
                              enable(meter(5)), hide(meter(1)), disable(meter(1)), hide(meter(4)),
                              disable(meter(4)), hide(meter(6)), disable(meter(6)), show(meter(7)), hide(meter(8)),
                              disable(meter(8))}},
      {{}, nullptr, nullptr, {show(button(27)), show(button(28)), show(button(29))}},
      {{}, nullptr, hasPoints<112>, {enabledBy(setup(0))}},
      {{}, nullptr, hasPoints<113>, {enabledBy(setup(1)), enabledBy(meter(7)), enabledBy(calibration(1)),
                                     enabledBy(values(1)), enabledBy(button(29)), enabledBy(button(28))}},
      {{}, nullptr, hasPoints<115>, {enabledBy(setup(2)), enabledBy(calibration(2)), enabledBy(values(2)),
                                     enabledBy(button(27))}},
      // Calibration and plate change work on the device itself.
      {{Views::NotOnline}, nullptr, nullptr, {disable(calibration(1)), disable(calibration(2)), disable(meter(7)),
                                              disable(button(29))}},
  };
  return rows;
}

// Every other series: single items, by the meter runs the view has.
const std::vector<Row>& meterOfRuns() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {show(top), caption(top, "&Meter")}},
      {{}, nullptr, nullptr, {show(meter(1)), hide(meter(0)), disable(meter(0)), show(meter(4)), hide(meter(3)),
                              disable(meter(3)), show(meter(6)), hide(meter(5)), show(meter(7)), hide(meter(8)),
                              disable(meter(8))}},
      {{}, nullptr, nullptr, {hide(button(27)), show(button(28)), show(button(29))}},
      {{Views::Any, devfamily::isSingleBoxOrKiv610}, nullptr, hasPoints<41>, {show(meter(8)), enabledBy(meter(8))}},
      {{}, nullptr, hasMeterRuns, {enabledBy(meter(1)), enabledBy(meter(4)), enabledBy(meter(7)),
                                   enabledBy(meter(6)), enabledBy(button(28)), enabledBy(button(29))}},
      {{Views::NotOnline}, nullptr, nullptr, {disable(meter(4)), disable(meter(7)), disable(button(29))}},
  };
  return rows;
}

// No device or file in front: the single items stand, disabled; the menu
// keeps its caption and whether it is shown.
const std::vector<Row>& meterOfNoView() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {show(meter(1)), disable(meter(1)), hide(meter(0)), disable(meter(0)), hide(meter(3)),
                              disable(meter(3)), show(meter(4)), disable(meter(4)), disable(meter(5)),
                              disable(meter(6)), disable(meter(7)), disable(meter(8)), disable(button(27)),
                              disable(button(28)), disable(button(29))}},
  };
  return rows;
}

const std::vector<Row>& utilitiesRows() {
  static const std::vector<Row> rows = {
      // What every view starts from.
      {{}, nullptr, nullptr, {caption(util(6), "&User Program Administrator"), enable(util(17)), disable(util(0)),
                              disable(util(6)), disable(util(8)), disable(util(10)), show(util(13)),
                              disable(util(13)), show(util(14)),
                              disable(util(14)), hide(util(9)), disable(util(9)), hide(util(12)), disable(util(12)),
                              hide(util(15)), disable(util(15)), hide(util(16)), disable(util(16))}},
      // User programs; on the Lattor regulator its time-of-day profiles.
      {{}, nullptr, nullptr, {show(util(6))}},
      {{Views::Any, midSeriesOrLowPressure}, nullptr, nullptr, {hide(util(6))}},
      {{Views::Any, devfamily::isLattorRegulator}, nullptr, nullptr, {caption(util(6), "&Download TOD Profiles")}},
      {{Views::Online, devfamily::isLattorRegulator}, nullptr, nullptr, {enable(util(6))}},
      {{}, nullptr, nullptr, {hide(util(10))}},
      {{Views::Any, singleBoxKiv610FlagshipOrMarlix237}, nullptr, nullptr, {show(util(10))}},
      // The Marlix 237.
      {{Views::OnlineOrUpdating, devfamily::isMarlix237}, nullptr, nullptr, {{util(0), Prop::Enabled, Set::Firmware}}},
      {{Views::Online, devfamily::isMarlix237}, nullptr, nullptr, {enable(util(6))}},
      {{Views::Any, devfamily::isMarlix237, "1.20"}, nullptr, nullptr, {show(util(15))}},
      {{Views::Online, devfamily::isMarlix237, "1.20"}, nullptr, nullptr, {enable(util(15))}},
      // The Marlix 233 and 234.
      {{Views::Online, devfamily::isMarlix233}, nullptr, nullptr, {{util(0), Prop::Enabled, Set::Firmware}}},
      {{Views::Online, devfamily::isMarlix233, "1.10"}, nullptr, nullptr, {enable(util(6))}},
      // The Marlix 452 and the Kiv610: no firmware update of Measurement Canada firmware.
      {{Views::Online, devfamily::isSingleBoxOrKiv610}, nullptr, notMeasurementCanada,
       {{util(0), Prop::Enabled, Set::FirmwareWhenTest}}},
      {{Views::Online, devfamily::isSingleBoxOrKiv610}, nullptr, nullptr, {enable(util(6))}},
      // The Marlix 523 and 524.
      {{Views::Online, devfamily::isMidSeries}, nullptr, nullptr, {{util(0), Prop::Enabled, Set::Firmware}}},
      // The flagship series.
      {{Views::Online, devfamily::isKiv960, "1.20"}, nullptr, nullptr, {enable(util(6))}},
      {{Views::Online, devfamily::hasWmEventLog}, nullptr, nullptr, {enable(util(6))}},
      {{Views::OnlineOrUpdating, devfamily::isFlagship}, nullptr, nullptr, {{util(0), Prop::Enabled, Set::Firmware}}},
      {{Views::Online, devfamily::isKiv960, "2.02"}, nullptr, nullptr, {show(util(15)), enable(util(15))}},
      {{Views::Online, devfamily::hasWmEventLog}, nullptr, nullptr, {show(util(15)), enable(util(15))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, nullptr, {show(util(12))}},
      {{Views::Config, devfamily::isKiv960, "1.50"}, nullptr, keypadEditorOpen,
       {{util(12), Prop::Caption, Set::IfTest, "&Keypad Display Editor (Running)", "&Keypad Display Editor"},
        {util(12), Prop::Enabled, Set::UnlessTest}}},
      {{Views::Config, devfamily::isKiv960L}, nullptr, keypadEditorOpen,
       {{util(12), Prop::Caption, Set::IfTest, "&Keypad Display Editor (Running)", "&Keypad Display Editor"},
        {util(12), Prop::Enabled, Set::UnlessTest}}},
      // Weights and measures lock of the Kiv960L.
      {{Views::Online, devfamily::isKiv960L}, nullptr, nullptr, {show(util(16)), enable(util(16))}},
      // The editors and the calibration values. An open FST editor keeps its
      // item's state; without FST points the item keeps its state too.
      {{Views::Config}, hasPoints<16>, fstEditorOpen,
       {{util(11), Prop::Caption, Set::IfTest, "FST &Editor (Running)", "FST &Editor"},
        {util(11), Prop::Enabled, Set::WhenNotTest},
        {button(32), Prop::Enabled, Set::WhenNotTest}}},
      {{Views::Config}, nullptr, hasPoints<3>, {enabledIf(util(8))}},
      {{Views::Config}, nullptr, hasPoints<40>, {enabledIf(util(10))}},
      {{Views::Config}, nullptr, hasPoints<106>, {shownIf(util(9)), enabledIf(util(9))}},
      {{Views::Config}, nullptr, nullptr, {enable(util(14)), show(util(14))}},
      {{Views::Config, devfamily::isPv4400}, nullptr, nullptr, {disable(util(14)), hide(util(14))}},
      {{Views::Config}, nullptr, nullptr, {enable(util(13))}},
      {{Views::Other}, nullptr, nullptr, {disable(util(11)), disable(button(32)), disable(util(8)),
                                          disable(util(10)), disable(util(9)), disable(util(13)),
                                          disable(util(14))}},
      // The buttons every view has.
      {{}, nullptr, nullptr, {enable(button(1)), enable(button(2)), enable(button(34)), enable(button(35)),
                              enable(button(11)), disable(button(9)), disable(button(5)), disable(button(6)),
                              disable(button(7))}},
  };
  return rows;
}

}  // namespace

void meterMenus(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  if (devfamily::isPv4400(f.kivType)) {
    applyRows(w, f, steps, meterWithoutMenu());
  } else if (f.configView()) {
    if (devfamily::isDistrictRegulator(f.kivType))
      applyRows(w, f, steps, meterOfLattor());
    else if (devfamily::isKiv960Line(f.kivType))
      applyRows(w, f, steps, meterOfStations());
    else
      applyRows(w, f, steps, meterOfRuns());
  } else {
    applyRows(w, f, steps, meterOfNoView());
  }
  // The Kiv960L names its menu for the gas meters, by its view's own kind
  // (a device waiting for its firmware counts as online); not on a report.
  if (devfamily::isKiv960L(f.kivType))
    steps.step([&] {
      const std::shared_ptr<clsView> active = gViews().ActiveView();
      if (active && active->ViewType() == 9) return;
      const QString text = QStringLiteral("Gas &Meters");
      MenuSupport::setTopMenu(w, QString::fromLatin1(kMeterTop), &text,
                              MenuSupport::topMenuVisible(w, QString::fromLatin1(kMeterTop)));
    });
}

void utilitiesMenu(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  applyRows(w, f, steps, utilitiesRows());
}

}  // namespace menustate
