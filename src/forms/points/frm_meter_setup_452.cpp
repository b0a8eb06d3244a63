// The single-box meter setup form: binding table, the frames shown by device
// type and version, the orifice and turbine layouts, the calculation
// standard's frames, the locks of the entered values, the units and volume
// captions, the total mole percent, the input pickers and the tag's key
// filter.
#include "forms/points/frm_meter_setup_452.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/common_handlers.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "runtime/number_text.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

#include <QLocale>
#include <vector>

namespace {

// Type 7 goes to the base constructor as the form's own point type, while type 41 is added by
// showAlso. The helpers below repeat the 41 as a literal, so both places have to change together.
constexpr qint16 kMeterPointType = 7;
constexpr qint16 kRunPointType = 41;

// From this protocol version the single-box series keeps energy units and
// the meter factor of a turbine meter.
const QString kEnergyUnitsFrom = QStringLiteral("1.10");

// Binds a whole parameter of point type 41. Controls created with an empty binding receive theirs
// from this helper or the next one.
ControlBinding runTag(int parameter) { return ControlBinding::parameter(41, parameter); }
// Binds an option button to a bit field: the button stands for the parameter's masked bits being
// equal to the value. Values are written in place, not shifted, so a field with mask 24 takes 0, 8
// or 16.
ControlBinding runOptionTag(int parameter, int mask, int value) { return ControlBinding::bits(41, parameter, mask, value); }

}  // namespace

// Both the device type and the version must match. The answer decides whether frame 18 is shown
// and whether the turbine's volume unit may follow the energy unit buttons.
bool frmMeterSetup_452::showsEnergyUnits(qint16 kivType, const QString& version) {
  return devfamily::isMarlix452(kivType) && rt::versionAtLeast(version, kEnergyUnitsFrom);
}

// Uses the same version limit as showsEnergyUnits but another device test, so the two answers need
// not agree for one meter. Only the turbine layout asks.
bool frmMeterSetup_452::showsMeterFactor(qint16 kivType, const QString& version) {
  return devfamily::isSingleBox(kivType) && rt::versionAtLeast(version, kEnergyUnitsFrom);
}

frmMeterSetup_452::frmMeterSetup_452()
    : MeterSetupForm(win::frmMeterSetup_452.toString(), kMeterPointType,
                     {.tagBoxIndex = kTagBox, .autoScan = false, .scanPeriodBox = 2}, kFirstComponent,
                     kLastComponent, kTotalBox) {
  showAlso(kRunPointType);
  pointSelector(QStringLiteral("Meter &Number :"), QStringLiteral("Meter Ta&g :"));
  buildGeneralPage();
  buildInputsPage();
  buildGasQualityPage();
  buildAdvancedPage();
  buildAlarmsPage();
  finish();

  // The design's state before a point is read.
  Frame(20).setVisible(false);
  // Stays hidden until beforeLoad knows the device type.
  OptionButton(41).setVisible(false);
  followComposition();
  // Rows 101 to 103 pair the picker buttons with boxes 6 to 8 of the input rows. Button 104 goes
  // with box 12 and is the one that setStackedDp enables and disables.
  inputPickers({{101, 6, 25, 28}, {102, 7, 26, 29}, {103, 8, 27, 30}, {104, 12, 25, 25}});
}

// --- the pages -------------------------------------------------------------------------

void frmMeterSetup_452::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(1, 13, "Meter Descr&iption :");
  beginRow();
  // Parameter 3 packs several choices, one bit each: 1 FPV method, 2 meter type, 4 standard, 8
  // units, 16 alarming. A value of 22 (16 + 4 + 2) reads as alarming enabled, 1992 and turbine,
  // with US units and NX19 from the clear bits.
  options(21, QStringLiteral("Meter T&ype"), {{39, "Orifice", {3, 2, 0}}, {38, "Turbine", {3, 2, 2}}});
  options(22, QStringLiteral("Calculation Standard "), {{40, "1992", {3, 4, 4}}, {41, "1985", {3, 4, 0}}});
  options(23, QStringLiteral("Alar&ming"), {{1, "Enabled", {3, 16, 16}}, {0, "Disabled", {3, 16, 0}}});
  end();
  box(2, 8, "&Scan Period :").setWidth(kValueBoxWidth);
  sameRow();
  addLabel(controlarray::kLabel, 1, QStringLiteral("Seconds"));
  borderless(beginFrame(controlarray::kFrame, 2));
  box(3, 9, "Pipe Diame&ter :").setWidth(kValueBoxWidth);
  unitCaption(3, 918);
  box(4, 10, "&Orifice Diameter :").setWidth(kValueBoxWidth);
  unitCaption(4, 918);
  // Shares parameter 21 with box 53 on the Advanced page. It stands in frame 2, which the turbine
  // layout hides, and PreSaveFormData relies on that pairing.
  box(5, 21, "Low &Flow CutOff :").setWidth(kValueBoxWidth);
  unitCaption(5, 901);
  end();
  activeAlarmsRow(51, 52, 14, QStringLiteral("Acti&ve Alarms :"));
  endPage();
}

void frmMeterSetup_452::buildInputsPage() {
  beginPage(QStringLiteral("Inputs"));
  // The first row serves both meter types. Its caption and unit 901 are those of an orifice meter;
  // the turbine layout rewrites box 6's caption and rebinds label 16, and the orifice layout puts
  // them back.
  inputDefinitionRows({
      {6, 46, 101, 9, 51, 16, 901, "&Differential Pressure :"},
      {7, 47, 102, 10, 52, 17, 902, "Static P&ressure :"},
      {8, 48, 103, 11, 53, 18, 903, "Tem&perature :"},
  });
  options(3, QStringLiteral("S&tacked DP"), {{3, "Enabled", {44, 255, 1}}, {2, "Disabled", {44, 255, 0}}});
  lowDpFrame(0, 45, 49, 50, 19);
  endPage();
}

void frmMeterSetup_452::buildGasQualityPage() {
  beginPage(QStringLiteral("Gas Quality"));
  beginRow();
  moleFrame(34, 35, 36, kLeftComponents, kRightComponents);
  borderless(beginFrame(controlarray::kFrame, 37));
  // The sense is inverted: a clear bit 128 means enabled, a set one disabled.
  options(24, QStringLiteral("Log Methane Adjust"),
          {{4, "Enabled", {4, 128, 0}}, {5, "Disabled", {4, 128, 128}}});
  options(25, QStringLiteral("Heating Value Basis"), {{6, "Dry", {}}, {7, "Wet", {}}, {8, "As Deliv", {}}});
  // These buttons are created unbound because their field belongs to point type 41. Mask 24 covers
  // two bits: 0 is dry, 8 wet and 16 as delivered; the remaining combination, 24, has no button.
  bindControl(OptionButton(6), runOptionTag(2, 24, 0));
  bindControl(OptionButton(7), runOptionTag(2, 24, 8));
  bindControl(OptionButton(8), runOptionTag(2, 24, 16));
  beginFrame(controlarray::kFrame, 26, QStringLiteral("Heating Value"));
  beginRow();
  addOptions({{9, "Calculate", {4, 16, 0}}, {10, "Enter", {4, 16, 16}}});
  end();
  box(36, 6, QString()).setWidth(kValueBoxWidth);
  borderless(beginFrame(controlarray::kFrame, 27));
  beginRow();
  // These texts only last until updateUnitsLabels replaces them with the captions of labels 69 and
  // 70.
  addOptions({{42, "BTU/Lb", {4, 64, 0}}, {43, "BTU/Cf", {4, 64, 64}}});
  end();
  end();
  end();
  beginFrame(controlarray::kFrame, 28, QStringLiteral("Spec Gravity"));
  beginRow();
  addOptions({{11, "Calculate", {4, 2, 0}}, {12, "Enter", {4, 2, 2}}});
  end();
  box(37, 5, QString()).setWidth(kValueBoxWidth);
  end();
  end();
  end();
  // Only the energy unit texts of the heating value's buttons.
  addLabel(controlarray::kLabel, 69, QStringLiteral("BTU/Lb"), bindingOf(Bind(905))).setVisible(false);
  // Belongs to button 43, as label 69 does to button 42. The unit codes run against the label
  // numbers: 905 for 69, 904 for 70.
  addLabel(controlarray::kLabel, 70, QStringLiteral("BTU/Cf"), bindingOf(Bind(904))).setVisible(false);
  endPage();
}

void frmMeterSetup_452::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  buildCalculationMethodRow();
  buildReferenceConditionRows();
  buildMaterialsRow();
  endPage();
}

// The FPV method, the units and the energy units, side by side.
void frmMeterSetup_452::buildCalculationMethodRow() {
  beginRow();
  // Frame 20 (NX19 or AGA8) stands where frame 8 (the AGA8 methods) does.
  options(20, QStringLiteral("&FPV Method"), {{48, "NX19", {3, 1, 0}}, {44, "AGA8", {3, 1, 1}}});
  options(8, QStringLiteral("&FPV Method"), {{13, "Detailed", {}}, {14, "Gross1", {}}, {15, "Gross2", {}}});
  // Bit 1 alone separates the detailed method from the gross ones, and bit 2 then tells Gross1
  // from Gross2, so a value of 2 still reads as detailed. The same parameter holds the atmospheric
  // pressure choice (4) and the heating value basis (24): 13 (8 + 4 + 1) means wet, entered
  // pressure and Gross2.
  bindControl(OptionButton(13), runOptionTag(2, 1, 0));
  bindControl(OptionButton(14), runOptionTag(2, 3, 3));
  bindControl(OptionButton(15), runOptionTag(2, 3, 1));
  options(30, QStringLiteral("U&nits"), {{16, "US", {3, 8, 0}}, {17, "Metric", {3, 8, 8}}});
  // The energy units: narrow buttons whose texts stand in the labels beside them.
  beginFrame(controlarray::kFrame, 18, QStringLiteral("Energy Units"));
  struct EnergyUnit {
    int option, value, label, unit;
  };
  // Button numbers do not follow the stored values: 47 stores 1 and 46 stores 2.
  // setVolumeUnitsLabel tests the buttons by number, so a change to this table has to be carried
  // over there.
  static constexpr EnergyUnit kEnergyUnits[] = {{45, 0, 58, 927}, {47, 1, 59, 926}, {46, 2, 60, 928}};
  beginRow();
  for (const EnergyUnit& e : kEnergyUnits) {
    addOptions({{e.option, "", {43, 255, e.value}}});
    sameRow();
    addLabel(controlarray::kLabel, e.label, QString(), bindingOf(Bind(e.unit)));
  }
  end();
  end();
  end();
}

// Atmospheric pressure and gravity, then the base conditions and the gas's constants.
void frmMeterSetup_452::buildReferenceConditionRows() {
  beginRow();
  beginFrame(controlarray::kFrame, 29, QStringLiteral("At&mospheric Pressure"));
  beginRow();
  addOptions({{18, "Calculate", {}}, {19, "Enter", {}}});
  end();
  bindControl(OptionButton(18), runOptionTag(2, 4, 0));
  bindControl(OptionButton(19), runOptionTag(2, 4, 4));
  // Created with an empty binding because its value is parameter 1 of point type 41, which the
  // next line supplies.
  box(38, Bind(), QString()).setWidth(kValueBoxWidth);
  bindControl(TextBox(38), runTag(1));
  unitCaption(61, 907);
  end();
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Gra&vitational Acceleration"));
  beginRow();
  addOptions({{20, "Calculate", {4, 32, 0}}, {21, "Enter", {4, 32, 32}}});
  end();
  box(39, 7, QString()).setWidth(kValueBoxWidth);
  unitCaption(62, 906);
  end();
  end();
  beginRow();
  borderless(beginFrame(controlarray::kFrame, 38));
  box(40, 19, "&Base Pressure :").setWidth(kValueBoxWidth);
  unitCaption(64, 907);
  box(41, 20, "Base &Temperature :").setWidth(kValueBoxWidth);
  unitCaption(65, 903);
  box(42, 2, "&Elevation :").setWidth(kValueBoxWidth);
  unitCaption(66, 908);
  box(43, 1, "&Latitude :").setWidth(kValueBoxWidth);
  unitCaption(67, 909);
  end();
  borderless(beginFrame(controlarray::kFrame, 39));
  box(46, 22, "&User Correction Factor :").setWidth(kValueBoxWidth);
  box(44, 17, "Viscosit&y :").setWidth(kValueBoxWidth);
  unitCaption(56, 910);
  box(45, 18, "Sp &Heat Ratio :").setWidth(kValueBoxWidth);
  // Parameter 21 again: the meter factor of a turbine meter.
  box(53, 21, "Mete&r Factor :").setWidth(kValueBoxWidth);
  end();
  end();
}

// The orifice's and the pipe's materials and the pressure tap.
void frmMeterSetup_452::buildMaterialsRow() {
  beginRow();
  static constexpr int kOrificeMaterials[] = {22, 23, 24};
  static constexpr int kPipeMaterials[] = {25, 26, 27};
  materialFrame({12, "&Orifice Material", kOrificeMaterials, 12, 47, Bind(11), "Ref Temp :", 71});
  // The pipe's material and reference temperature are the meter run's.
  materialFrame({13, "P&ipe Material", kPipeMaterials, -1, 48, Bind(), "Ref Temp :", 72});
  // The loop index is the stored value, compared with the whole parameter: button 25 stores 0, 26
  // stores 1 and 27 stores 2. The order of kPipeMaterials therefore fixes what is saved.
  for (int i = 0; i < 3; ++i) bindControl(OptionButton(kPipeMaterials[i]), runOptionTag(5, 255, i));
  bindControl(TextBox(48), runTag(4));
  beginFrame(controlarray::kFrame, 31, QStringLiteral("Pre&ssure Tap"));
  // Each pair is a choice of its own.
  borderless(beginFrame(controlarray::kFrame, 19));
  // Which of the two can be chosen depends on device, standard and meter type; showOrificeLayout
  // and optionClicked both set it.
  addOptions({{32, "Flange", {4, 1, 0}}, {33, "Pipe", {4, 1, 1}}});
  end();
  borderless(beginFrame(controlarray::kFrame, 17));
  addOptions({{30, "Upstream", {4, 4, 4}}, {31, "Downstream", {4, 4, 0}}});
  end();
  borderless(beginFrame(controlarray::kFrame, 32));
  // This choice also reaches the unit labels: updateUnitsLabels passes 0 for gauge and 1 for
  // absolute.
  addOptions({{28, "Gauge", {4, 8, 0}}, {29, "Absolute", {4, 8, 8}}});
  end();
  end();
  end();
}

void frmMeterSetup_452::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  // The limits line up by themselves, not with the wide RBX frame below.
  borderless(beginFrame(controlarray::kFrame, 40));
  box(49, 15, "Lo&w Alarm :").setWidth(kValueBoxWidth);
  unitCaption(73, 911);
  box(50, 16, "Hi&gh Alarm :").setWidth(kValueBoxWidth);
  unitCaption(74, 911);
  end();
  rbxAlarming(33, 34, 3);
  endPage();
}

// --- opening ---------------------------------------------------------------------------

bool frmMeterSetup_452::is610Family() const { return devfamily::isKiv610(kivType()); }

bool frmMeterSetup_452::orificeSelected() const { return OptionButton(39).Value(); }

// Settles what depends on the device type and protocol version alone. Whatever depends on the
// values read waits for updateDerivedControls.
void frmMeterSetup_452::beforeLoad() {
  if (hasTabs()) SSTab().setTab(0);
  Frame(18).setVisible(showsEnergyUnits(kivType(), protocolVersion()));
  // Only the Kiv610 keeps the 1985 standard (its Measurement Canada variant does not).
  OptionButton(41).setVisible(devfamily::isKiv610Standard(kivType()));
}

// --- after every read ---------------------------------------------------------------------

void frmMeterSetup_452::updateDerivedControls() {
  // The layout, frames and locks follow the values just read.
  if (OptionButton(38).Value()) showTurbineLayout();
  else if (orificeSelected()) showOrificeLayout();
  // Replays the click on the standard just read, so that the FPV frames and tap buttons end up as
  // they would after a choice by hand.
  if (OptionButton(40).Value()) optionClicked(40);
  else if (OptionButton(41).Value()) optionClicked(41);
  // Each of these boxes is locked while its Calculate button is on, the same pairs that
  // optionClicked handles one at a time.
  lockEntered(36, OptionButton(9).Value());
  lockEntered(37, OptionButton(11).Value());
  lockEntered(38, OptionButton(18).Value());
  lockEntered(39, OptionButton(20).Value());
  setStackedDp(OptionButton(3).Value());
  CalcTotalMolePercent();
  // The layout call above may already have refreshed the labels, but with the unit system from
  // before this read. The field has to be set first and the labels refreshed again, or they could
  // show the wrong system.
  unitsSystem_ = OptionButton(17).Value() ? 1 : 0;
  updateUnitsLabels();
}

// --- layouts ---------------------------------------------------------------------------

void frmMeterSetup_452::showOrificeLayout() {
  // The turbine layout hides these same frames, so a frame added to one list is needed in the
  // other, or it keeps its state when the meter type changes.
  for (int f : {0, 2, 3, 12, 13, 17, 19}) Frame(f).setVisible(true);
  Frame(11).setVisible(false);
  setRowCaption(TextBox(6), QStringLiteral("&Differential Pressure :"));
  for (int b : {44, 45}) TextBox(b).setVisible(true);
  Label(56).setVisible(true);
  setMeterFactorShown(false);
  layout_ = Layout::Orifice;
  // Undoes the volume unit that setVolumeUnitsLabel may have bound here. It has to come before the
  // closing updateUnitsLabels, which refreshes the label texts.
  bindControl(Label(16), Bind(901));
  if (is610Family()) {
    const bool standard1985 = OptionButton(41).Value();
    // Has to follow the loop above, which has just shown frame 13 again.
    if (standard1985) Frame(13).setVisible(false);
    OptionButton(32).setEnabled(standard1985 && !mReadOnly);
    OptionButton(33).setEnabled(standard1985 && !mReadOnly);
  } else {
    // Other devices cannot change the tap type; the buttons keep showing the value read.
    OptionButton(32).setEnabled(false);
    OptionButton(33).setEnabled(false);
  }
  updateUnitsLabels();
}

void frmMeterSetup_452::showTurbineLayout() {
  for (int f : {0, 2, 3, 11, 12, 13, 17, 19}) Frame(f).setVisible(false);
  setRowCaption(TextBox(6), QStringLiteral("&Uncorrected Volume :"));
  for (int b : {44, 45}) TextBox(b).setVisible(false);
  Label(56).setVisible(false);
  const qint16 t = kivType();
  // A device in neither family keeps the meter factor's earlier state, since no branch applies to
  // it.
  if (devfamily::isSingleBox(t)) setMeterFactorShown(showsMeterFactor(t, protocolVersion()));
  else if (is610Family()) setMeterFactorShown(false);
  layout_ = Layout::Turbine;
  // Reads the energy unit buttons, so they must hold their values by now. The unit is bound first
  // and the labels are refreshed after it.
  setVolumeUnitsLabel();
  updateUnitsLabels();
}

void frmMeterSetup_452::setMeterFactorShown(bool shown) {
  // The flag is kept for PreSaveFormData, which uses it to decide whether box 53 may send its
  // text.
  meterFactorShown_ = shown;
  TextBox(53).setVisible(shown);
}

// Picks the turbine's volume unit from the energy unit buttons. With button 46 on, a device that
// has energy units gets unit 931 and "10MCF/day"; button 47 gives 929 and "CCF/day". Button 45, or
// a device without energy units, leaves 911 and "MCF/day".
void frmMeterSetup_452::setVolumeUnitsLabel() {
  ui::Label& volume = Label(16);
  int unit = 911;
  QString caption = QStringLiteral("MCF/day");
  if (showsEnergyUnits(kivType(), protocolVersion())) {
    if (OptionButton(46).Value()) {
      unit = 931;
      caption = QStringLiteral("10MCF/day");
    } else if (OptionButton(47).Value()) {
      unit = 929;
      caption = QStringLiteral("CCF/day");
    }
  }
  bindControl(volume, Bind(unit));
  // The caption is set directly as well as bound, because a click on an energy unit button ends
  // here without a call to updateUnitsLabels.
  volume.setCaption(caption);
}

void frmMeterSetup_452::updateUnitsLabels() {
  // Has to run before the two copies below, which take their text from labels it refreshes. The
  // system is 0 for US and 1 for metric.
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem_), 0, OptionButton(28).Value() ? 0 : 1);
  OptionButton(42).setCaption(Label(69).Caption());
  OptionButton(43).setCaption(Label(70).Caption());
}

// --- the user's actions ------------------------------------------------------------------

void frmMeterSetup_452::lockEntered(int box, bool locked) { setEditable(TextBox(box), !locked); }

// Boxes 13 and 14 are locked but stay in the tab order. The picker button also checks mReadOnly
// itself, so enabling stacked DP does not open it on a read-only form.
void frmMeterSetup_452::setStackedDp(bool enabled) {
  lockKeepingTabStop(TextBox(13), !enabled);
  lockKeepingTabStop(TextBox(14), !enabled);
  cmdButton(104).setEnabled(enabled && !mReadOnly);
}

// Runs for the user's clicks and, for 40 and 41, after every read too. Those cases must therefore
// give the same result when repeated.
void frmMeterSetup_452::optionClicked(int index) {
  switch (index) {
    case 38: showTurbineLayout(); break;
    case 39: showOrificeLayout(); break;
    case 40:
      Frame(20).setVisible(false);
      Frame(8).setVisible(true);
      if (is610Family()) {
        Frame(13).setVisible(true);
        // The 1992 standard measures with flange taps only.
        OptionButton(32).setValue(true);
        OptionButton(32).setEnabled(false);
        OptionButton(33).setEnabled(false);
      }
      break;
    case 41:
      // Frames 8 and 20 share one place, so each branch shows one and hides the other. Only the
      // 610 family gets the NX19 or AGA8 choice.
      if (is610Family()) {
        Frame(20).setVisible(true);
        Frame(8).setVisible(false);
        Frame(13).setVisible(false);
        // The same condition as in showOrificeLayout, seen from the other side: there the standard
        // is tested, here the meter type. The tap buttons thus end up alike whichever of the two
        // was clicked last.
        OptionButton(32).setEnabled(orificeSelected() && !mReadOnly);
        OptionButton(33).setEnabled(orificeSelected() && !mReadOnly);
      } else {
        Frame(20).setVisible(false);
        Frame(8).setVisible(true);
      }
      break;
    case 16:
    case 17:
      unitsSystem_ = index == 17 ? 1 : 0;
      updateUnitsLabels();
      break;
    case 45:
    case 46:
    case 47:
      // On an orifice meter label 16 carries the differential pressure unit, so the energy unit
      // must not touch it.
      if (OptionButton(38).Value()) setVolumeUnitsLabel();
      break;
    case 2:
    case 3: setStackedDp(index == 3); break;
    case 9: lockEntered(36, true); break;
    case 10: lockEntered(36, false); break;
    case 11: lockEntered(37, true); break;
    case 12: lockEntered(37, false); break;
    case 18: lockEntered(38, true); break;
    case 19: lockEntered(38, false); break;
    case 20: lockEntered(39, true); break;
    case 21: lockEntered(39, false); break;
    default: break;
  }
}

// --- saving ------------------------------------------------------------------------------

void frmMeterSetup_452::PreSaveFormData() {
  // Both boxes carry parameter 21: a box the layout hides keeps the value
  // read, so that only an edit of the box shown goes out.
  std::vector<int> kept;
  // Lists the boxes to put back. If parameter 21 was read as 5 and the user types 7 into box 5 on
  // an orifice meter, box 53 returns to 5 and only the 7 differs. A turbine meter without a meter
  // factor restores both boxes, and before any layout is chosen the list stays empty.
  if (layout_ == Layout::Orifice) kept = {53};
  if (layout_ == Layout::Turbine) kept = meterFactorShown_ ? std::vector<int>{5} : std::vector<int>{5, 53};
  // Raised while the texts are put back, then returned to its earlier value instead of plain
  // false, so that a fill already under way stays marked.
  const bool wasFilling = filling_;
  filling_ = true;
  for (int index : kept) {
    const qint16 at = Common::FindTextBoxDef(TextBox(index), formDef);
    // A box without an entry in formDef is skipped, as the negative index would otherwise be cast
    // to a huge position.
    if (at >= 0) TextBox(index).setText(formDef.Controls[static_cast<size_t>(at)].CurrentValue);
  }
  filling_ = wasFilling;
}
