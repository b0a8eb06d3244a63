// The flagship orifice meter setup form: binding table, the opening rules that
// show, hide and rebind by device type, version and series, the station list
// whose units caption the form, the input pickers, the locks that follow
// options, the early pressure loss mode write and the tree move after a
// change of station.
#include "forms/points/frm_meter_setup_orifice_960.h"
#include "formkit/control_arrays.h"

#include <algorithm>
#include <optional>

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

// The run's settings are at point type 113. This second type holds the pressure loss and the
// Joule-Thomson coefficient shown in boxes 25 and 26.
constexpr qint16 kValuesPointType = 114;

// The later firmware's features, from the protocol version of each type.
constexpr devfamily::FlagshipFeature kMeterType{"1.22", devfamily::kFromFirst, devfamily::kFromFirst};
// The three entries are for the Kiv960, the PV4400 and the Kiv960L, in that order. Here a Kiv960
// needs "1.52", while the other two have the feature from their first version.
constexpr devfamily::FlagshipFeature kMoreAlarming{"1.52", devfamily::kFromFirst, devfamily::kFromFirst};
// A PV4400 never shows the AGA alarm frames, so applyOpeningRules leaves their controls without a
// binding there.
constexpr devfamily::FlagshipFeature kAgaAlarms{"3.10", devfamily::kNever, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kMoreMaterials{"3.60", devfamily::kNever, "1.30"};
// The new layout: a Kiv960 of series 1 from "3.10", a PV4400 from "2.10".
constexpr devfamily::FlagshipFeature kNewLayout{"3.10", "2.10", devfamily::kNever};

ControlBinding tagText(qint16 pointType, int parameter) { return ControlBinding::parameter(pointType, parameter); }
// Mask 255 makes an option stand for the whole byte, so two options on one parameter exclude each
// other by value, such as 0 and 1.
ControlBinding optionTag(int parameter, int value) { return ControlBinding::bits(113, parameter, 255, value); }

}  // namespace

// The series counts for a Kiv960 only. At "3.10" a Kiv960 of series 1 has the new layout and one
// of another series does not, while a PV4400 from "2.10" has it whatever its series.
bool frmMeterSetupOrifice_960::newLayout(qint16 kivType, const QString& version, qint16 series) {
  return devfamily::hasFeature(kNewLayout, kivType, version) && (!devfamily::isKiv960(kivType) || series == 1);
}
bool frmMeterSetupOrifice_960::showsMeterType(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kMeterType, kivType, version);
}
bool frmMeterSetupOrifice_960::showsMoreAlarming(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kMoreAlarming, kivType, version);
}
bool frmMeterSetupOrifice_960::showsAgaAlarms(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kAgaAlarms, kivType, version);
}
bool frmMeterSetupOrifice_960::showsMoreMaterials(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kMoreMaterials, kivType, version);
}

// finishRun comes after the pages because its rows name controls they create: buttons 101 to 104
// go with boxes 5, 6, 7 and 11.
frmMeterSetupOrifice_960::frmMeterSetupOrifice_960()
    : FlagshipMeterSetup(win::frmMeterSetupOrifice_960.toString(), QStringLiteral("Orifice Meter Setup"), 113, 10, kValuesPointType) {
  buildGeneralPage();
  buildInputsPage();
  buildAdvancedPage();
  buildAlarmsPage();
  buildCalibrationFactorsPage();
  finishRun({{101, 5, 7}, {102, 6, 8}, {103, 7, 9}, {104, 11, 7}});
}

// --- the pages -------------------------------------------------------------------------

void frmMeterSetupOrifice_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(1, 1, "Meter Descr&iption :");
  addComboBox(controlarray::kComboBox, kStationList, bindingOf(Bits{11, 255, 2}), QStringLiteral("Station :"));
  box(2, 12, "Pipe Diame&ter :");
  unitCaption(4, 918);
  box(3, 15, "&Orifice Diameter :");
  unitCaption(6, 918);
  box(4, 20, "Low &Flow CutOff :");
  unitCaption(8, 901);
  options(0, QStringLiteral("Meter Type"),
          {{15, "Flange Tapped Orifice", {35, 255, 0}}, {14, "User Defined Device", {35, 255, 1}}});
  beginFrame(controlarray::kFrame, 14, QStringLiteral("Process Alarms"));
  // Boxes 23 and 20 show the same parameter 7, the first as the plain value and the second as an
  // active alarms binding. The AGA pair below, boxes 28 and 27, is arranged the same way.
  box(23, 7, "Acti&ve Alarms :", kDisplay);
  sameRow();
  box(20, Bind::activeAlarms(7), QString(), kDisplay);
  end();
  // Its bindings are made at opening, by device type.
  beginFrame(controlarray::kFrame, 15, QStringLiteral("AGA3 / ISO5167 Alarms"));
  // The empty Bind only creates the box. Its parameter differs between the Kiv960L and the other
  // types, so applyOpeningRules supplies it before the values are read.
  box(28, Bind(), QString(), kDisplay);
  TextBox(28).setTabStop(true);
  sameRow();
  box(27, Bind(), QString(), kDisplay);
  TextBox(27).setTabStop(true);
  end();
  endPage();
}

void frmMeterSetupOrifice_960::buildInputsPage() {
  beginPage(QStringLiteral("Inputs"));
  inputDefinitionRows({
      {5, 25, 101, 8, 26, 14, 901, "&Differential Pressure :"},
      {6, 27, 102, 9, 28, 15, 902, "Static P&ressure :"},
      {7, 29, 103, 10, 30, 16, 903, "Tem&perature :"},
  });
  // Option 3 opens the two set points and the picker button below, and option 2 locks them. The
  // rule is applied after a read and again at each click.
  options(1, QStringLiteral("S&tacked DP"), {{2, "Disabled", {21, 255, 0}}, {3, "Enabled", {21, 255, 1}}});
  box(11, 24, "Low DP &Input :", kDisplay).setWidth(kDefinitionBoxWidth);
  sameRow();
  addCommandButton(controlarray::kCommandButton, 104, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  box(12, 23, "Low DP &SetPoint :").setWidth(kValueBoxWidth);
  unitCaption(19, 901);
  box(13, 22, "&High DP SetPoint :").setWidth(kValueBoxWidth);
  unitCaption(21, 901);
  endPage();
}

void frmMeterSetupOrifice_960::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  // Taps and the maintenance mode; the two materials; the entered or
  // calculated values with viscosity and specific heat ratio.
  beginRow();
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Pre&ssure Tap"));
  // Each pair is a choice of its own.
  borderless(beginFrame(controlarray::kFrame, 20));
  addOptions({{10, "Gauge", {2, 255, 0}}, {11, "Absolute", {2, 255, 1}}});
  end();
  borderless(beginFrame(controlarray::kFrame, 21));
  addOptions({{12, "Upstream", {3, 255, 1}}, {13, "Downstream", {3, 255, 0}}});
  end();
  end();
  beginFrame(controlarray::kFrame, 10, QStringLiteral("&Temperature Tap"));
  addOptions({{19, "Upstream", {37, 255, 1}}, {20, "Downstream", {37, 255, 0}}});
  // The check box has a meaning only with the downstream tap, so it is hidden while Upstream is
  // selected. Its parameter 38 is the starting one; applyOpeningRules may move it to 37.
  addCheckBox(controlarray::kCheckBox, 4, bindingOf(Bind(38)), QStringLiteral("Calculate Upstream Temperature"));
  end();
  optionColumn(13, QStringLiteral("Maintenance Mode"), {{26, "Disabled", {36, 255, 0}}, {25, "Enabled", {36, 255, 1}}});
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 3, QStringLiteral("&Orifice Material"));
  addOptions({{4, "Stainless Steel", {17, 255, 0}}, {5, "Monel", {17, 255, 1}}, {6, "Carbon", {17, 255, 2}}});
  // These options are further values of the same parameter 17, so all six form one choice. The
  // numbers run against each other: option 31 stores 3, 30 stores 4 and 29 stores 5. They are
  // hidden where showsMoreMaterials is false.
  addOptions({{31, "304 Stainless Steel", {17, 255, 3}}, {30, "316 Stainless Steel", {17, 255, 4}},
              {29, "Monel 400", {17, 255, 5}}});
  box(14, 16, "Ref Temp :").setWidth(kValueBoxWidth);
  unitCaption(29, 903);
  end();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("P&ipe Material"));
  addOptions({{7, "Stainless Steel", {14, 255, 0}}, {8, "Monel", {14, 255, 1}}, {9, "Carbon", {14, 255, 2}}});
  addOptions({{34, "304 Stainless Steel", {14, 255, 3}}, {33, "316 Stainless Steel", {14, 255, 4}},
              {32, "Monel 400", {14, 255, 5}}});
  box(15, 13, "Ref Temp :").setWidth(kValueBoxWidth);
  unitCaption(31, 903);
  end();
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Pressure &Loss"));
  addOptions({{22, "Calculate", {40, 255, 0}}, {21, "Enter", {40, 255, 1}}});
  box(25, Bind(), QString()).setWidth(kValueBoxWidth);
  // The value is kept at point type 114, not at the run's own 113, so the box is created empty and
  // bound with the point type spelled out.
  bindControl(TextBox(25), tagText(kValuesPointType, 52));
  sameRow();
  addLabel(controlarray::kLabel, 41, QStringLiteral("%"));
  end();
  beginFrame(controlarray::kFrame, 12, QStringLiteral("&Joule-Thomson Coefficient"));
  addOptions({{23, "Calculate", {39, 255, 0}}, {24, "Enter", {39, 255, 1}}});
  box(26, Bind(), QString()).setWidth(kValueBoxWidth);
  // Parameter 51 is the starting place of the coefficient; on the new layout applyOpeningRules
  // binds the box to 47 instead.
  bindControl(TextBox(26), tagText(kValuesPointType, 51));
  unitCaption(40, 943);
  end();
  borderless(beginFrame(controlarray::kFrame, 18));
  box(16, 18, "Viscosit&y :").setWidth(kValueBoxWidth);
  unitCaption(26, 910);
  box(17, 19, "Sp &Heat Ratio :").setWidth(kValueBoxWidth);
  end();
  end();
  endPage();
}

void frmMeterSetupOrifice_960::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  runAlarming(5, QStringLiteral("Process Alar&ming"), 4, 19, {{{19, 9, 35}, {18, 8, 33}, {24, 10, 39}}});
  // Its bindings are made at opening, by device type.
  beginFrame(controlarray::kFrame, 16, QStringLiteral("AGA3 / ISO5167 Ala&rming"));
  // Both options start with empty bindings: their parameter is 41 on a Kiv960L and 40 on the other
  // types that have the frame.
  addOptions({{27, "Enabled", {}}, {28, "Disabled", {}}});
  end();
  checks(9, QStringLiteral("RB&X"), {{0, "On Alarm Set", 6}, {1, "On Alarm Clear", 5}});
  endPage();
}

void frmMeterSetupOrifice_960::buildCalibrationFactorsPage() {
  beginPage(QStringLiteral("&Calibration Factors"));
  beginFrame(controlarray::kFrame, 7, QStringLiteral("Deadweight Gravitational Correction"));
  addCheckBox(controlarray::kCheckBox, 2, bindingOf(Bind(31)), QStringLiteral("Static Pressure"));
  sameRow();
  addCheckBox(controlarray::kCheckBox, 3, bindingOf(Bind(32)), QStringLiteral("Differential Pressure"));
  correctionRows(21, 33, 23, 8, 22, 34);
  endPage();
}

// --- opening ---------------------------------------------------------------------------

void frmMeterSetupOrifice_960::applyOpeningRules() {
  // These rules run before the values are read, so that each value arrives through the right
  // binding. They set both outcomes of every test, shown or hidden, old place or new, so nothing
  // depends on how the form was left earlier.
  const qint16 t = kivType();
  const QString v = protocolVersion();
  const bool kiv960L = devfamily::isKiv960L(t);

  const bool meterType = showsMeterType(t, v);
  Frame(0).setVisible(meterType);
  Frame(0).setEnabled(meterType);

  const bool more = showsMoreAlarming(t, v);
  for (int i : {16, 17, 18}) OptionButton(i).setVisible(more);
  // Without the further alarm options this one is simply the counterpart of disabled, so its
  // caption falls back to "Enabled".
  OptionButton(1).setCaption(more ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));

  // The design bindings, then the later firmware's places of the same settings.
  const bool moved = newLayout(t, v, kivSeries());
  // On the new layout the run's settings sit one parameter lower and the two values of point type
  // 114 four lower. The temperature tap goes from 37 to 36, the pressure loss mode from 40 to 39
  // and its value from 52 to 48. All of them have to move together, or a control would show a
  // neighbour's setting.
  bindControl(OptionButton(19), optionTag(moved ? 36 : 37, 1));
  bindControl(OptionButton(20), optionTag(moved ? 36 : 37, 0));
  bindControl(CheckBox(4), tagText(113, moved ? 37 : 38));
  bindControl(OptionButton(22), optionTag(moved ? 39 : 40, 0));
  bindControl(OptionButton(21), optionTag(moved ? 39 : 40, 1));
  bindControl(TextBox(25), tagText(kValuesPointType, moved ? 48 : 52));
  bindControl(OptionButton(23), optionTag(moved ? 38 : 39, 0));
  bindControl(OptionButton(24), optionTag(moved ? 38 : 39, 1));
  bindControl(TextBox(26), tagText(kValuesPointType, moved ? 47 : 51));
  // The three frames are shown on the new layout and on the Kiv960L, which keeps the old places.
  // tapFramesShown below repeats this condition and must stay equal to it.
  for (int frame : {10, 11, 12}) Frame(frame).setVisible(moved || kiv960L);
  Frame(13).setVisible(kiv960L);
  // Maintenance mode uses parameter 36, which is the temperature tap on the new layout. The
  // bindings are made for every type here, and the clash is settled at the end of this method.
  bindControl(OptionButton(26), optionTag(36, 0));
  bindControl(OptionButton(25), optionTag(36, 1));

  const bool aga = showsAgaAlarms(t, v);
  Frame(15).setVisible(aga);
  Frame(16).setVisible(aga);
  // On a Kiv960L parameter 40 is the mode of the pressure loss, so both alarm parameters sit one
  // higher there: 42 instead of 41 and 41 instead of 40.
  const int alarms = kiv960L ? 42 : 41;
  const int alarming = kiv960L ? 41 : 40;
  bindControl(TextBox(27), aga ? ControlBinding::activeAlarms(113, alarms) : ControlBinding::none());
  bindControl(TextBox(28), aga ? tagText(113, alarms) : ControlBinding::none());
  bindControl(OptionButton(27), aga ? optionTag(alarming, 1) : ControlBinding::none());
  bindControl(OptionButton(28), aga ? optionTag(alarming, 0) : ControlBinding::none());

  const bool materials = showsMoreMaterials(t, v);
  for (int i = 29; i <= 34; ++i) OptionButton(i).setVisible(materials);

  // A hidden frame's control that names a parameter a shown control binds
  // stays unbound: its stale value would overwrite the edit of the shown one.
  struct Framed {
    bool shown;
    std::vector<ui::Control*> controls;
  };
  // On a new layout the shown tap options hold parameter 36 of point type 113, so the hidden
  // maintenance options 25 and 26 lose their binding to it. On a Kiv960 at "3.10" of another
  // series, the shown alarming options hold 40, so the hidden pressure loss options 21 and 22 lose
  // theirs.
  const bool tapFramesShown = moved || kiv960L;
  const Framed framed[] = {
      {tapFramesShown, {&OptionButton(19), &OptionButton(20), &CheckBox(4)}},
      {tapFramesShown, {&OptionButton(21), &OptionButton(22), &TextBox(25)}},
      {tapFramesShown, {&OptionButton(23), &OptionButton(24), &TextBox(26)}},
      {kiv960L, {&OptionButton(25), &OptionButton(26)}},
      {aga, {&OptionButton(27), &OptionButton(28)}},
  };
  // A control's point type and parameter; none when it is not bound.
  const auto parameterOf = [this](const ui::Control& c) -> std::optional<std::pair<qint16, qint16>> {
    // An unbound control yields no parameter, so it neither claims one as shown nor needs
    // unbinding as hidden.
    const ControlBinding* bound = binding(c);
    if (!bound) return std::nullopt;
    return std::pair(bound->Tag.PointType, bound->Tag.Parameter);
  };
  // The shown parameters are collected in a pass of their own before anything is unbound. A hidden
  // group may stand earlier in the list than the shown one it clashes with, as the pressure loss
  // does before the AGA alarming.
  std::vector<std::pair<qint16, qint16>> shownParameters;
  for (const Framed& f : framed)
    if (f.shown)
      for (ui::Control* c : f.controls)
        if (const auto p = parameterOf(*c)) shownParameters.push_back(*p);
  for (const Framed& f : framed) {
    if (f.shown) continue;
    for (ui::Control* c : f.controls) {
      const auto p = parameterOf(*c);
      // Only a clash costs a hidden control its binding. One whose parameter no shown control of
      // the list uses keeps it, and the point type is compared too, so 40 at 113 and 40 at 114
      // would be different places.
      if (p && std::find(shownParameters.begin(), shownParameters.end(), *p) != shownParameters.end())
        unbindControl(*c);
    }
  }
}

void frmMeterSetupOrifice_960::beforeLoad() {
  // The bindings must be settled before the stations are opened, so that nothing is filled through
  // a place belonging to another device type.
  applyOpeningRules();
  // A device or file without orifice runs (the PV4400 counts none) has nothing to show.
  openStations(QStringLiteral("orifice meter runs"));
}

// --- after every read ---------------------------------------------------------------------

void frmMeterSetupOrifice_960::updateDerivedControls() {
  setUnitsLabels();
  noteShown();
  if (devfamily::isKiv960L(kivType())) {
    // Maintenance may be enabled only on a meter of an unlocked station.
    const bool unlocked = shownStationAllowsMaintenance();
    // Disabled stays open even when the station is locked, so that maintenance mode can still be
    // switched off. Only Enabled depends on the station.
    OptionButton(26).setEnabled(!mReadOnly);
    OptionButton(25).setEnabled(unlocked && !mReadOnly);
  }
  CheckBox(4).setVisible(!OptionButton(19).Value());
  const bool lossCalculated = OptionButton(22).Value();
  lockKeepingTabStop(TextBox(25), lossCalculated);
  // The mode and the value are remembered as they stand after the read, 0 for calculated and 1 for
  // entered. PreSaveFormData compares against both, so this has to run after every read and not on
  // a click.
  mPressureLossEntered = lossCalculated ? 0 : 1;
  mPressureLossValue = static_cast<float>(FormFuncs::StringToDouble(TextBox(25).Text()));
  lockKeepingTabStop(TextBox(26), OptionButton(23).Value());
  const bool stacked = OptionButton(3).Value();
  // The low DP set points are used with stacked DP only and are locked otherwise. The picker
  // button also depends on read-only mode.
  lockKeepingTabStop(TextBox(12), !stacked);
  lockKeepingTabStop(TextBox(13), !stacked);
  cmdButton(104).setEnabled(stacked && !mReadOnly);
}

// --- the user's actions ------------------------------------------------------------------

void frmMeterSetupOrifice_960::optionClicked(int index) {
  // These cases repeat for a single click what updateDerivedControls does after a read. A rule
  // changed in one place has to be changed in the other, or the form would look different after
  // the next read.
  switch (index) {
    case 0:
    case 1:
    case 16:
    case 17:
    case 18: retagAlarmUnits(index); break;
    case 2:
    case 3: {
      const bool stacked = index == 3;
      lockKeepingTabStop(TextBox(12), !stacked);
      lockKeepingTabStop(TextBox(13), !stacked);
      cmdButton(104).setEnabled(stacked && !mReadOnly);
      break;
    }
    case 10:
    // Gauge or absolute pressure alters the units captions, so they are all set again.
    case 11: setUnitsLabels(); break;
    case 19: CheckBox(4).setVisible(false); break;
    case 20: CheckBox(4).setVisible(true); break;
    // The second argument is whether the box is locked: Enter opens box 25 and Calculate locks it.
    // The same holds for box 26 below, with options 24 and 23.
    case 21: lockKeepingTabStop(TextBox(25), false); break;
    case 22: lockKeepingTabStop(TextBox(25), true); break;
    case 23: lockKeepingTabStop(TextBox(26), true); break;
    case 24: lockKeepingTabStop(TextBox(26), false); break;
    default: break;
  }
}

// --- saving ------------------------------------------------------------------------------

void frmMeterSetupOrifice_960::PreSaveFormData() {
  try {
    const qint16 t = kivType();
    // The parameter is where option 21 is bound when its frame is shown: 39 on the new layout and
    // 40 on a Kiv960L. Any other type gives -1 and leaves without writing.
    const int modeParameter = devfamily::isKiv960(t) || devfamily::isPv4400(t) ? 39 : devfamily::isKiv960L(t) ? 40 : -1;
    if (modeParameter < 0 || mReadOnly) return;
    const float value = static_cast<float>(FormFuncs::StringToDouble(TextBox(25).Text()));
    // The early write is made only when the mode goes from calculated to entered and the value has
    // changed too. Read as calculated with 1.5, then set to Enter with 2.0, it writes; with 1.5
    // left in the box it does not. Comparing floats exactly works here because both sides come
    // from the same text conversion.
    if (!OptionButton(21).Value() || mPressureLossEntered == 1 || value == mPressureLossValue) return;
    // With no parent view or no configuration source there is nothing to write to, and the method
    // leaves without a message.
    ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
    if (!config) return;
    // List positions count from 0 and runs from 1, so the first entry of the list is written as
    // run 1. The value 1 is the Enter choice of option 21, sent as a single unsigned byte.
    const ParameterList list{{{pointType(), static_cast<qint16>(ComboBox(0).ListIndex() + 1), static_cast<qint16>(modeParameter)},
                              ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
    // The engine's save that follows writes the mode with the other values
    // again; a refusal here is still said, the device may refuse that too.
    if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0)
      ui::msgBox(QStringLiteral("Save Pressure Loss Mode - FAILED."), ui::Buttons::OK);
  } catch (const rt::Error& e) {
    // An rt::Error is reported here and goes no further, so the method still returns normally to
    // its caller.
    ui::reportError(Name() + QStringLiteral(":PreSaveData Error "), e, ui::Icon::Warning);
  }
}
