// The mid series' meter setup: binding table, the frames by device type and
// version, the orifice and turbine layouts, the locks of the entered values,
// the K-factor rows, the units captions and the input pickers.
#include "forms/points/frm_meter_setup_520.h"

#include "dictionary/device_types.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "forms/window_ids.h"

namespace {

using controlarray::kCommandButton;
using controlarray::kFrame;
using controlarray::kLabel;
using devfamily::isMarlix233;
using devfamily::isMarlix523;
using devfamily::isMarlix524;

}  // namespace

// The pages are built in the order of their tabs. The calls after them name controls the pages
// create, so they stay last: picker button 101, for instance, goes with box 6, and both come from
// the row the inputs page builds.
frmMeterSetup_520::frmMeterSetup_520()
    : SmallMeterSetup(win::frmMeterSetup_520.toString(), kFirstComponent, kLastComponent, kTotalBox) {
  pointSelector(QStringLiteral("Meter &Number :"), QStringLiteral("Meter Ta&g :"));
  buildGeneralPage();
  buildInputsPage();
  buildGasQualityPage();
  buildAdvancedPage();
  buildSamplerPage();
  buildCalibrationPage();
  buildAlarmsPage();
  finish();
  followComposition();
  inputPickers({{101, 6, 18, 36}, {102, 7, 18, 18}, {103, 8, 18, 18}, {104, 12, 18, 18}, {105, 60, 35, 35}});
}

// --- the pages -------------------------------------------------------------------------

void frmMeterSetup_520::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(1, 1, "Meter Descr&iption :");
  activeAlarmsRow(58, 59, 54, QStringLiteral("Active Flow Alarms :"));
  // Boxes 75 and 74 are bound to the same parameter, 10 of point type 45: box 75 as an active
  // alarms binding, box 74 as the plain parameter. Both are hidden in beforeLoad unless the device
  // is a 524.
  boxTagged(75, ControlBinding::activeAlarms(45, 10), QStringLiteral("Active Sensor Alarms :"), kDisplay);
  sameRow();
  boxTagged(74, ControlBinding::parameter(45, 10), QString(), kDisplay).setWidth(600);
  beginRow();
  // The three numbers are parameter, mask and value. Parameter 2 is shared: mask 2 holds the meter
  // type, 128 the standard, 16 the flow alarming and 4 the AGA limit events of the Advanced page.
  // A turbine on ISO9951 with alarming off and limit events on gives 2 + 128 + 0 + 4 = 134, so a
  // wrong mask here would disturb another choice.
  optionColumn(1, QStringLiteral("Meter T&ype"), {{55, "Orifice", {2, 2, 0}}, {54, "Turbine", {2, 2, 2}}});
  optionColumn(2, QStringLiteral("Calculation Standard "),
               {{56, "1992 AGA", {2, 128, 0}}, {57, "1993 ISO9951", {2, 128, 128}}});
  optionColumn(3, QStringLiteral("Flow Alar&ming"), {{1, "Enabled", {2, 16, 16}}, {0, "Disabled", {2, 16, 0}}});
  ui::Frame& sensor = beginFrame(kFrame, 4, QStringLiteral("Sensor Alarming"));
  // Mask 1 of parameter 12 is the sensor alarming, and mask 6 of the same parameter is the RBX
  // choice on the Alarms page. Enabled with "On Alarm Set" is 1 + 4 = 5.
  addOptionsTagged({{67, "Enabled", ControlBinding::bits(45, 12, 1, 1)}, {66, "Disabled", ControlBinding::bits(45, 12, 1, 0)}});
  end();
  (void)sensor;
  end();
  // Frame 5 belongs to the orifice layout and frame 6 to the turbine layout, and only one of them
  // is shown. Boxes 5 and 72 both stand for parameter 6, captioned as the integral or as the base
  // multiplier period.
  borderless(beginFrame(kFrame, 5));
  pipeRows();
  valueRows({{5, 6, "Integral Multiplier Period (imp) :", 2, 0, "minutes"}});
  end();
  borderless(beginFrame(kFrame, 6));
  valueRows({{72, 6, "Base Multiplier Period (bmp) :", 4, 0, "minutes"}, {73, 43, "Static K Factor :", 25, 919}});
  end();
  // This frame appears in the turbine layout only, and there only from the protocol version that
  // showTurbineLayout tests.
  kFactorFrame(7, 45, 46, 5);
  endPage();
}

void frmMeterSetup_520::buildInputsPage() {
  beginPage(QStringLiteral("Inputs"));
  // Each row ties a box to its picker button and its units label. In the first row these are box
  // 6, button 101 and label 17 with caption 901; the layouts later change that row's caption and
  // rebind label 17.
  inputDefinitionRows({
      {6, 48, 101, 9, 51, 17, 901, "&Differential Pressure :"},
      {7, 49, 102, 10, 52, 18, 902, "Static P&ressure :"},
      {8, 50, 103, 11, 53, 19, 903, "Tem&perature :"},
  });
  beginRow();
  // Mask 255 takes the whole byte, so parameter 46 holds nothing but this choice. Option 3 also
  // decides whether the low DP controls are open, through setStackedDp after a read.
  optionColumn(8, QStringLiteral("S&tacked DP"), {{2, "Disabled", {46, 255, 0}}, {3, "Enabled", {46, 255, 1}}});
  lowDpFrame(9, 47, 45, 44, 20);
  end();
  optionColumn(10, QStringLiteral("Averaging Technique"),
               {{4, "Flow Dependent Linear", {57, 255, 1}},
                {5, "Flow Dependent Formulaic", {57, 255, 2}},
                {6, "Flow Weighted Linear", {57, 255, 3}},
                {7, "Flow Weighted Formulaic", {57, 255, 4}}});
  endPage();
}

void frmMeterSetup_520::buildGasQualityPage() {
  beginPage(QStringLiteral("Gas Quality"));
  beginRow();
  moleFrame(11, 47, 48, kLeftComponents, kRightComponents);
  borderless(beginFrame(kFrame, 49));
  // The sense is inverted: the bit is clear when the adjustment is enabled and set when it is
  // disabled.
  optionColumn(13, QStringLiteral("Log Methane Adjust"), {{8, "Enabled", {4, 128, 0}}, {9, "Disabled", {4, 128, 128}}});
  // Parameter 3 is divided between three choices: mask 24 for this basis, 32 for constant or live
  // gas quality and 3 for the FPV method. "As Deliv", live and Gross2 together give 16 + 32 + 1 =
  // 49.
  optionColumn(14, QStringLiteral("Heating Value Basis"),
               {{10, "Dry", {3, 24, 0}}, {11, "Wet", {3, 24, 8}}, {12, "As Deliv", {3, 24, 16}}});
  optionColumn(12, QStringLiteral("Gas Quality"), {{62, "Constant", {3, 32, 0}}, {63, "Live", {3, 32, 32}}});
  end();
  borderless(beginFrame(kFrame, 54));
  beginFrame(kFrame, 15, QStringLiteral("Heating Value"));
  beginRow();
  // Parameter 4 carries four choices on this page: 128 for the methane adjustment, 16 for this
  // one, 64 for the heating value's unit and 2 for the specific gravity. A set bit means the value
  // in the box is entered, and lockEnteredValues follows that after a read.
  addOptions({{13, "Calculate", {4, 16, 0}}, {14, "Enter", {4, 16, 16}}});
  end();
  box(36, 17, QString()).setWidth(kValueBoxWidth);
  borderless(beginFrame(kFrame, 16));
  beginRow();
  addOptions({{61, "BTU/Cf", {4, 64, 64}}, {60, "BTU/Lb", {4, 64, 0}}});
  end();
  end();
  end();
  beginFrame(kFrame, 17, QStringLiteral("Specific Gravity"));
  beginRow();
  addOptions({{15, "Calculate", {4, 2, 0}}, {16, "Enter", {4, 2, 2}}});
  end();
  box(37, 16, QString()).setWidth(kValueBoxWidth);
  end();
  end();
  end();
  // Only the sources of the heating value options' captions.
  addLabel(kLabel, 78, QStringLiteral("BTU/Cf"), bindingOf(Bind(904))).setVisible(false);
  addLabel(kLabel, 3, QStringLiteral("BTU/Lb"), bindingOf(Bind(905))).setVisible(false);
  endPage();
}

void frmMeterSetup_520::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  beginRow();
  borderless(beginFrame(kFrame, 52));
  optionColumn(18, QStringLiteral("AGA Limit Events"), {{78, "Enabled", {2, 4, 4}}, {77, "Disabled", {2, 4, 0}}});
  optionColumn(27, QStringLiteral("Force Recalculation"), {{30, "Set", {58, 255, 1}}, {31, "Clear", {58, 255, 0}}});
  end();
  beginFrame(kFrame, 19, QStringLiteral("API 5-5"));
  // The levels are the whole values 1 to 5, not separate bits, so a stored 0 matches none of the
  // five options.
  addOptionsTagged({{72, "Level A", ControlBinding::bits(45, 13, 255, 1)},
                    {73, "Level B", ControlBinding::bits(45, 13, 255, 2)},
                    {74, "Level C", ControlBinding::bits(45, 13, 255, 3)},
                    {75, "Level D", ControlBinding::bits(45, 13, 255, 4)},
                    {76, "Level E", ControlBinding::bits(45, 13, 255, 5)}});
  end();
  beginFrame(kFrame, 20, QStringLiteral("U&nits"));
  // The units choice is stored at point type 15, away from the settings of the run. The captions
  // take it up in updateDerivedControls, not when the option is clicked.
  addOptionsTagged({{kUsOption, "US", ControlBinding::bits(15, 25, 255, 0, 1)}, {kMetricOption, "Metric", ControlBinding::bits(15, 25, 255, 1, 1)}});
  end();
  // Here the values do not follow the list: Detailed is 0, Gross1 is 3 and Gross2 is 1, all under
  // mask 3.
  optionColumn(21, QStringLiteral("&FPV Method"),
               {{17, "Detailed", {3, 3, 0}}, {18, "Gross1", {3, 3, 3}}, {19, "Gross2", {3, 3, 1}}});
  end();
  beginRow();
  baseConditions(51, 22, 23, 24, kValueBoxWidth);
  box(44, 18, "Viscosit&y :").setWidth(kValueBoxWidth);
  unitText("Label", 41, "Cp");
  box(45, 19, "Sp &Heat Ratio :").setWidth(kValueBoxWidth);
  end();
  end();
  beginRow();
  // Static storage keeps both arrays alive after this method returns, so a reference to them held
  // by a frame would stay valid.
  static constexpr int kOrificeMaterials[] = {24, 25, 26};
  static constexpr int kPipeMaterials[] = {27, 28, 29};
  materialFrame({25, "&Orifice Material", kOrificeMaterials, 12, 46, Bind(11), "Ref Temp :", 32});
  materialFrame({26, "P&ipe Material", kPipeMaterials, 9, 47, Bind(8), "Ref Temp :", 33});
  pressureTapFrame(28, 29);
  end();
  endPage();
}

void frmMeterSetup_520::buildSamplerPage() {
  beginPage(QStringLiteral("Sampler"));
  beginRow();
  samplerControlFrame(32);
  borderless(beginFrame(kFrame, 53));
  boxTagged(48, ControlBinding::parameter(45, 8), QStringLiteral("Sampler &Volume Accum :")).setWidth(kValueBoxWidth);
  unitCaption(34, 921);
  boxTagged(49, ControlBinding::parameter(45, 9), QStringLiteral("Sampler &Duration :")).setWidth(kValueBoxWidth);
  unitText("Label", 42, "Seconds");
  end();
  end();
  endPage();
}

void frmMeterSetup_520::buildCalibrationPage() {
  beginPage(QStringLiteral("Instrument Calib."));
  deadWeightAndUserFrames({.deadWeight = 33, .staticPress = 34, .diffPress = 35, .unitLabel = 35, .user = 40});
  beginRow();
  beginFrame(kFrame, 36, QStringLiteral("Water Manometer Calibration"));
  // This choice is mask 8 of parameter 0 at point type 45, and the mercury manometer below is mask
  // 1 of the same parameter. Yes to both is 8 + 1 = 9.
  optionsTagged(37, QStringLiteral("Diff Press"), {{44, "No", ControlBinding::bits(45, 0, 8, 0)}, {45, "Yes", ControlBinding::bits(45, 0, 8, 8)}});
  boxTagged(51, ControlBinding::parameter(45, 4), QStringLiteral("Calibrated H20 Temp :")).setWidth(kValueBoxWidth);
  unitCaption(36, 903);
  boxTagged(52, ControlBinding::parameter(45, 5), QStringLiteral("Calibrated Air Temp :")).setWidth(kValueBoxWidth);
  unitCaption(37, 903);
  end();
  beginFrame(kFrame, 38, QStringLiteral("Mercury Manometer Instrument"));
  optionsTagged(39, QStringLiteral("Mercury Manometer Used"), {{46, "No", ControlBinding::bits(45, 0, 1, 0)}, {47, "Yes", ControlBinding::bits(45, 0, 1, 1)}});
  boxTagged(53, ControlBinding::parameter(45, 1), QStringLiteral("Ambient Hg Temp :")).setWidth(kValueBoxWidth);
  unitCaption(38, 903);
  boxTagged(54, ControlBinding::parameter(45, 2), QStringLiteral("Calibrated Hg Temp :")).setWidth(kValueBoxWidth);
  unitCaption(39, 903);
  end();
  end();
  endPage();
}

void frmMeterSetup_520::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  beginFrame(kFrame, 41, QStringLiteral("Flow Alarms"));
  box(56, 55, "Lo&w Alarm :").setWidth(kValueBoxWidth);
  unitCaption(82, 911);
  box(57, 56, "Hi&gh Alarm :").setWidth(kValueBoxWidth);
  unitCaption(84, 911);
  rbxAlarming(42, 48, 2);
  end();
  beginFrame(kFrame, 43, QStringLiteral("Sensor Alarms"));
  beginRow();
  ui::Frame& rbx = beginFrame(kFrame, 44, QStringLiteral("RBX Alarming"));
  // Two bits make the four choices: 4 is on alarm set, 2 is on alarm clear, 6 is both and 0 is
  // disabled. Mask 6 leaves bit 1, the sensor alarming of the General page, alone.
  addOptionsTagged({{71, "Disabled", ControlBinding::bits(45, 12, 6, 0)},
                    {70, "On Alarm Set", ControlBinding::bits(45, 12, 6, 4)},
                    {69, "On Alarm Clear", ControlBinding::bits(45, 12, 6, 2)},
                    {68, "On Alarm Set and Clear", ControlBinding::bits(45, 12, 6, 6)}});
  end();
  (void)rbx;
  borderless(beginFrame(kFrame, 50));
  boxTagged(76, ControlBinding::parameter(45, 11), QStringLiteral("Alarm Deadband Time :")).setWidth(kValueBoxWidth);
  unitText("Label", 40, "Seconds");
  end();
  end();
  end();
  endPage();
}

// --- opening and after every read -----------------------------------------------------

void frmMeterSetup_520::beforeLoad() {
  if (hasTabs()) SSTab().setTab(0);
  // Everything that depends on the device is hidden first and shown again by the branch that fits.
  // A type that no branch knows therefore shows none of these controls, whatever was visible
  // before.
  for (int f : {4, 43, 12, 18}) Frame(f).setVisible(false);
  for (int b : {74, 75}) TextBox(b).setVisible(false);
  OptionButton(57).setVisible(false);
  const qint16 type = kivType();
  if (isMarlix523(type)) {
    // The two frames come with different versions: a 523 at "2.41" shows the gas quality choice of
    // frame 12 but not yet the AGA limit events of frame 18.
    Frame(12).setVisible(versionAtLeast(QStringLiteral("2.41")));
    Frame(18).setVisible(versionAtLeast(QStringLiteral("2.48")));
  } else if (isMarlix524(type)) {
    Frame(12).setVisible(versionAtLeast(QStringLiteral("2.41")));
    // Frames 4 and 43, boxes 74 and 75 and the ISO9951 option are shown on a 524 alone, whatever
    // its version.
    for (int f : {4, 43}) Frame(f).setVisible(true);
    for (int b : {74, 75}) TextBox(b).setVisible(true);
    OptionButton(57).setVisible(true);
  } else if (isMarlix233(type)) {
    Frame(12).setVisible(versionAtLeast(QStringLiteral("1.20")));
    const bool from200 = versionAtLeast(QStringLiteral("2.00"));
    Frame(18).setVisible(from200);
    // Read-only mode has to be part of the test, since setting the enabled state from the version
    // alone would open the option on a form that may not be edited.
    OptionButton(54).setEnabled(from200 && !mReadOnly);
    unbindStandardOn233();
  }
}

void frmMeterSetup_520::unbindStandardOn233() {
  // Without a binding, the value showOrificeLayout gives option 56 stays on the form and reaches
  // no parameter. The option itself remains visible, because the layouts still use its caption to
  // name the standard.
  unbindControl(OptionButton(56));
  unbindControl(OptionButton(57));
}

void frmMeterSetup_520::updateDerivedControls() {
  // The guard needs a name: it lives to the end of the method, while an unnamed temporary would
  // end with this statement. Until then optionClicked leaves the layout alone when an option is
  // set by code.
  const LayingOut laying = layOut();
  // The unit system of the values just read: a saved change shows at once.
  takeUnitsSystem();
  // The layout is chosen after the units system is taken, because both layout methods end by
  // refreshing the units captions. A meter type that is not turbine falls to the orifice layout.
  if (OptionButton(54).Value()) showTurbineLayout();
  else showOrificeLayout();
  setStackedDp(OptionButton(3).Value());
  setKFactorTable(OptionButton(64).Value());
  lockEnteredValues();
  // A 233 before "2.00" measures no turbine meter.
  if (isMarlix233(kivType())) OptionButton(54).setEnabled(versionAtLeast(QStringLiteral("2.00")) && !mReadOnly);
  updateUnitsLabels();
  CalcTotalMolePercent();
  // The box with the alarm names comes first and the one with the plain parameter second, which is
  // why the sensor pair below reads 75, 74.
  nameUnnamedAlarms(58, 59);
  nameUnnamedAlarms(75, 74);
}

// --- the layouts --------------------------------------------------------------------------

void frmMeterSetup_520::showOrificeLayout() {
  // Frames and boxes shown here are hidden in showTurbineLayout, apart from frame 23, which both
  // layouts show. A control added to one layout needs its counterpart in the other, or it stays as
  // the previous layout left it.
  for (int f : {9, 8, 5, 25, 26, 30, 31, 23, 35, 36, 38}) Frame(f).setVisible(true);
  Frame(6).setVisible(false);
  Frame(7).setVisible(false);
  Frame(19).setVisible(false);
  for (int b : {44, 45}) TextBox(b).setVisible(true);
  Label(41).setVisible(true);
  setRowCaption(TextBox(6), QStringLiteral("&Differential Pressure :"));
  // This must be set before updateUnitsLabels runs at the end, which rebinds label 17 to it.
  // Otherwise the first input row would keep the caption of uncorrected volume.
  flowUnit_ = 901;
  OptionButton(56).setCaption(QStringLiteral("1992 AGA3"));
  // A person's click sets the option in any case, while a layout after a read sets it only if the
  // read left it off. An orifice meter read with the ISO9951 bit, value 128, thus shows 1992 AGA3.
  if (!layingOut() || !OptionButton(56).Value()) OptionButton(56).setValue(true);
  OptionButton(57).setEnabled(false);
  updateUnitsLabels();
}

void frmMeterSetup_520::showTurbineLayout() {
  for (int f : {9, 8, 5, 25, 26, 30, 31, 35, 36, 38}) Frame(f).setVisible(false);
  Frame(23).setVisible(true);
  Frame(6).setVisible(true);
  for (int b : {44, 45}) TextBox(b).setVisible(false);
  Label(41).setVisible(false);
  setRowCaption(TextBox(6), QStringLiteral("&Uncorrected Volume :"));
  flowUnit_ = 911;
  OptionButton(56).setCaption(QStringLiteral("1996 AGA7"));
  const qint16 type = kivType();
  // The standard is a real choice only for a turbine on a 524; elsewhere option 57 stays disabled.
  OptionButton(57).setEnabled(isMarlix524(type) && !mReadOnly);
  bool kFactors = false;
  bool api55 = false;
  // A type that isMidSeries accepts gets the K-factor rows and the API 5-5 levels together from
  // "2.40". Otherwise a 233 gets the K-factor rows from "2.00" and no API levels, and any other
  // type gets neither.
  if (devfamily::isMidSeries(type)) {
    kFactors = api55 = versionAtLeast(QStringLiteral("2.40"));
  } else if (isMarlix233(type)) {
    kFactors = versionAtLeast(QStringLiteral("2.00"));
  }
  Frame(7).setVisible(kFactors);
  Frame(19).setVisible(api55);
  updateUnitsLabels();
}

// Label 17 has no fixed caption number: 901 stands for differential pressure and 911 for
// uncorrected volume, as the layout left it in flowUnit_.
void frmMeterSetup_520::retagUnitLabels() { bindControl(Label(17), Bind(flowUnit_)); }

// The order matters: label 17 is rebound first, then the labels are filled for the units system,
// and only then are the captions of labels 3 and 78 copied to options 60 and 61. Copied earlier,
// they would show the units system from before.
void frmMeterSetup_520::updateUnitsLabels() {
  retagUnitLabels();
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem_), 0, pressureType());
  // The heating value's unit options read in the unit system shown.
  OptionButton(60).setCaption(Label(3).Caption());
  OptionButton(61).setCaption(Label(78).Caption());
}

// --- the person's actions -------------------------------------------------------------------

void frmMeterSetup_520::optionClicked(int index) {
  // The engine's fill sets the options one by one: the layout after the read
  // lays the form out from all of them at once.
  if (filling_ && !layingOut()) return;
  // lockClicked is tested first, so it sees the click even while the form is being laid out. Only
  // a click it does not take, outside a layout, goes on to switch between orifice and turbine.
  if (lockClicked(index) || layingOut()) return;
  if (index == 55) showOrificeLayout();
  if (index == 54) showTurbineLayout();
}
