// The 237's meter run setup: binding table, the calculation standard's
// frames and hidden bits, the primary element and taps, the locks of the
// entered values, the K-factor table, DPy, the heating value table, the
// User C cover panels, the units captions and the input pickers.
#include "forms/points/frm_meter_setup_230.h"

#include "dictionary/tlp_text.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

namespace {

using controlarray::kCheckBox;
using controlarray::kCommandButton;
using controlarray::kFrame;
using controlarray::kLabel;


const QString kFlowCover = QStringLiteral(
    "The meter run flows are being calculated by a User C program.  See the Setup display associated with the User "
    "C program.");
const QString kPropertiesCover = QStringLiteral(
    "The fluid properties are being calculated by a User C program.  See the Setup display associated with the "
    "User C program.");

// The threshold of the 2013 options and of the heating value table.
const QString k2013From = QStringLiteral("1.40");
const QString kHeatingValueTableFrom = QStringLiteral("1.50");

}  // namespace

frmMeterSetup_230::frmMeterSetup_230()
    : SmallMeterSetup(win::frmMeterSetup_230.toString(), kFirstComponent, kLastComponent, kTotalBox) {
  pointSelector(QStringLiteral("Meter &Number :"), QStringLiteral("Meter Ta&g :"));
  boxTagged(96, ControlBinding::parameter(47, 72), QStringLiteral("Active Flow Calculation :"), kDisplay);
  boxTagged(97, ControlBinding::parameter(47, 73), QStringLiteral("Active Properties Calculation :"), kDisplay);
  buildGeneralPage();
  buildInputsPage();
  buildAdvancedPage();
  buildFluidPropertiesPage();
  buildSamplerPage();
  buildCalibrationPage();
  buildAlarmsPage();
  finish();
  followComposition();
  inputPickers({{101, 6, 25, 28}, {102, 7, 26, 26}, {103, 8, 27, 27}, {104, 12, 25, 25}, {105, 60, 37, 37}, {106, 92, 34, 34}});
  // The design's state before a point is read: the frames only the code shows.
  for (int f : {26, 27, 28}) Frame(f).setVisible(false);
  CheckBox(0).setVisible(false);
  TextBox(99).setVisible(false);
  for (int page : {1, 2, 3, 5}) coverPanel(page).setVisible(false);
}

ui::Frame& frmMeterSetup_230::coverPanel(int page) const {
  switch (page) {
    case 1: return control<ui::Frame>(QStringLiteral("picInputs"));
    case 2: return control<ui::Frame>(QStringLiteral("picAdvanced"));
    case 3: return control<ui::Frame>(QStringLiteral("picFluidProperties"));
    default: return control<ui::Frame>(QStringLiteral("picCalibrationFactors"));
  }
}

const std::vector<int>& frmMeterSetup_230::pageFrames(int page) {
  static const std::vector<int> kInputs{58, 14};
  static const std::vector<int> kAdvanced{60, 19, 20, 21, 22, 29, 30, 26, 27, 28};
  static const std::vector<int> kFluid{31, 38};
  static const std::vector<int> kCalibration{51, 54};
  switch (page) {
    case 1: return kInputs;
    case 2: return kAdvanced;
    case 3: return kFluid;
    default: return kCalibration;
  }
}

// --- the pages -------------------------------------------------------------------------

void frmMeterSetup_230::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(1, 1, "Meter Descr&iption :");
  activeAlarmsRow(58, 59, 54, QStringLiteral("Active Flow Alarms :"));
  beginRow();
  // The standard has no binding of its own: it sets the hidden bits below.
  optionColumn(1, QStringLiteral("Calculation Standard "),
               {{55, "AGA3-1992", {}}, {95, "AGA3-2013", {}}, {54, "AGA7-2006", {}}, {56, "ISO5167-2003", {}},
                {74, "User C Flow Program", {}}});
  beginFrame(kFrame, 2, QStringLiteral("Averaging Technique"));
  addOptions({{4, "Flow Dependent Linear", {57, 255, 1}},
              {5, "Flow Dependent Formulaic", {57, 255, 2}},
              {6, "Flow Weighted Linear", {57, 255, 3}},
              {7, "Flow Weighted Formulaic", {57, 255, 4}}});
  addCheckBox(kCheckBox, 1, ControlBinding::none(), QStringLiteral("DPy (API 21.1 - 2013)"));
  end();
  borderless(beginFrame(kFrame, 61));
  beginFrame(kFrame, 3, QStringLiteral("Units for Heating Value,"));
  addLabel(kLabel, 1, QStringLiteral("Alarms, and Sampler"));
  beginRow();
  addOptions({{46, "Volume", {4, 64, 64}}, {47, "Mass", {4, 64, 0}}});
  end();
  end();
  options(4, QStringLiteral("Flow Alar&ming"), {{1, "Enabled", {2, 16, 16}}, {0, "Disabled", {2, 16, 0}}});
  end();
  end();
  beginRow();
  beginFrame(kFrame, 5, QStringLiteral("Integral Multiplier Period"));
  box(5, 6, "IMP :").setWidth(kValueBoxWidth);
  unitText("Label", 2, "Minutes");
  end();
  beginFrame(kFrame, 6, QStringLiteral("Base Multiplier Period"));
  box(72, 6, "BMP :").setWidth(kValueBoxWidth);
  unitText("Label", 4, "Minutes");
  end();
  end();
  // The hidden selectors: never shown, read and written like any bound control.
  ui::Frame& selectors = beginFrame(kFrame, 39);
  beginRow();
  options(40, QStringLiteral("Calc"), {{44, "AGA", {2, 128, 0}}, {45, "ISO", {2, 128, 128}}});
  options(41, QStringLiteral("AGA"), {{68, "Orifice", {2, 2, 0}}, {69, "Turbine", {2, 2, 2}}});
  options(42, QStringLiteral("ISO"), {{70, "Gas", {86, 1, 0}}, {71, "Liquid", {86, 1, 1}}});
  options(43, QStringLiteral("Expansion Factor Calculation"), {{92, "AGA3-1992", {93, 2, 0}}, {91, "AGA3-2013", {93, 2, 2}}});
  end();
  beginRow();
  options(44, QStringLiteral("Averaging Technique"),
          {{93, "NOT API 21.1 Compliant", {93, 1, 0}}, {94, "API 21.1 Compliant", {93, 1, 1}}});
  optionsTagged(45, QStringLiteral("Flow Calc"), {{60, "Firmware", ControlBinding::bits(47, 68, 1, 0)}, {61, "User C", ControlBinding::bits(47, 68, 1, 1)}});
  optionsTagged(46, QStringLiteral("PropertiesCalc"), {{75, "Firmware", ControlBinding::bits(47, 68, 2, 0)}, {76, "User C", ControlBinding::bits(47, 68, 2, 2)}});
  unitsFrame(47);
  end();
  end();
  selectors.setVisible(false);
  endPage();
}

void frmMeterSetup_230::buildInputsPage() {
  beginPage(QStringLiteral("Inputs"));
  // The inputs and the meter's frames on the left, the K factors on the right.
  beginRow();
  borderless(beginFrame(kFrame, 58));
  beginRow();
  borderless(beginFrame(kFrame, 7));
  inputDefinitionRows({
      {6, 48, 101, 9, 51, 17, 901, "&Differential Pressure :"},
      {7, 49, 102, 10, 52, 18, 902, "Static P&ressure :"},
      {8, 50, 103, 11, 53, 19, 903, "Tem&perature :"},
  });
  end();
  end();
  beginRow();
  optionColumn(8, QStringLiteral("S&tacked DP"), {{2, "Disabled", {46, 255, 0}}, {3, "Enabled", {46, 255, 1}}});
  lowDpFrame(9, 47, 45, 44, 20);
  end();
  beginRow();
  optionColumn(10, QStringLiteral("Type of Primary Element"),
               {{67, "Orifice with Flange Taps", {88, 255, 0}},
                {66, "Orifice with Corner Taps", {88, 255, 1}},
                {58, "Orifice with D and D/2 Taps", {88, 255, 2}},
                {59, "Venturi Tube", {88, 255, 10}}});
  beginFrame(kFrame, 11, QStringLiteral("Coefficient of Discharge"));
  box(51, 89, QString()).setWidth(kValueBoxWidth);
  end();
  end();
  beginRow();
  borderless(beginFrame(kFrame, 12));
  pipeRows();
  end();
  borderless(beginFrame(kFrame, 13));
  valueRows({{52, 87, "No Flow Time :", 72, 0, "Seconds"},
             {93, 44, "Low &Flow CutOff :", 109, 939},
             {73, 43, "Static K Factor :", 25, 940}});
  end();
  end();
  end();
  kFactorFrame(14, 15, 16, 12);
  end();
  buildCover(1, "picInputs", "lbInputs", kFlowCover);
  endPage();
}

void frmMeterSetup_230::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  // The values entered or calculated beside the base conditions.
  beginRow();
  baseConditions(60, 17, 18, 19, kValueBoxWidth);
  end();
  end();
  beginRow();
  static constexpr int kOrificeMaterials[] = {24, 25, 26, 85, 86, 87};
  static constexpr int kPipeMaterials[] = {27, 28, 29, 88, 89, 90};
  materialFrame({20, "&Orifice Material", kOrificeMaterials, 12, 46, Bind(11), "Ref Temperature :", 32});
  materialFrame({21, "P&ipe Material", kPipeMaterials, 9, 47, Bind(8), "Ref Temperature :", 33});
  pressureTapFrame(22, 23);
  end();
  beginRow();
  optionColumn(29, QStringLiteral("Force Recalculation"), {{30, "Set", {58, 255, 1}}, {31, "Clear", {58, 255, 0}}});
  optionColumn(30, QStringLiteral("Limit Meter Events"), {{78, "Enabled", {2, 4, 4}}, {77, "Disabled", {2, 4, 0}}});
  beginFrame(kFrame, 26, QStringLiteral("Pressure Loss"));
  beginRow();
  addOptions({{79, "Calculate", {86, 1, 0}}, {80, "Enter", {86, 1, 1}}});
  box(94, 91, QString()).setWidth(kValueBoxWidth);
  unitText("Label", 34, "%");
  end();
  end();
  end();
  beginRow();
  beginFrame(kFrame, 27, QStringLiteral("Temperature Tap"));
  beginRow();
  addOptions({{81, "Upstream", {86, 4, 4}}, {82, "Downstream", {86, 4, 0}}});
  end();
  addCheckBox(kCheckBox, 0, bindingOf(Bits{86, 8, 8}), QStringLiteral("Calculate Upstream Temperature"));
  end();
  beginFrame(kFrame, 28, QStringLiteral("Joule-Thomson Coefficient"));
  beginRow();
  addOptions({{83, "Calculate", {86, 16, 0}}, {84, "Enter", {86, 16, 16}}});
  box(95, 92, QString()).setWidth(kValueBoxWidth);
  unitCaption(35, 943);
  end();
  end();
  end();
  buildCover(2, "picAdvanced", "lbAdvanced", kFlowCover);
  endPage();
}

void frmMeterSetup_230::buildFluidPropertiesPage() {
  beginPage(QStringLiteral("Fluid Properties"));
  beginRow();
  // The composition's frame stands beside a column of frames of its own rows.
  beginFrame(kFrame, 31);
  beginRow();
  optionColumn(32, QStringLiteral("FPV Method"),
               {{17, "Detailed", {3, 3, 0}}, {18, "Gross1", {3, 3, 3}}, {19, "Gross2", {3, 3, 1}}});
  optionColumn(35, QStringLiteral("Heating Value Basis"),
               {{10, "Dry", {3, 24, 0}}, {11, "Wet", {3, 24, 8}}, {12, "As Delivered", {3, 24, 16}}});
  end();
  beginRow();
  optionColumn(36, QStringLiteral("Gas Quality"), {{62, "Constant", {3, 32, 0}}, {63, "Live", {3, 32, 32}}});
  optionColumn(37, QStringLiteral("Log Methane Adjust"),
               {{8, "Enabled", {4, 128, 0}}, {9, "Disabled", {4, 128, 128}}});
  end();
  beginRow();
  beginFrame(kFrame, 33, QStringLiteral("Specific Gravity"));
  beginRow();
  addOptions({{15, "Calculate", {4, 2, 0}}, {16, "Enter", {4, 2, 2}}});
  end();
  box(37, 16, QString()).setWidth(kValueBoxWidth);
  end();
  beginFrame(kFrame, 34, QStringLiteral("Heating Value"));
  beginRow();
  addOptions({{13, "Calculate", {4, 16, 0}}, {14, "Enter", {4, 16, 16}}});
  end();
  box(36, 17, QString()).setWidth(kValueBoxWidth);
  unitCaption(36, 904);
  boxTagged(98, ControlBinding::parameter(47, 75), QString()).setWidth(kValueBoxWidth);
  addTextBox(controlarray::kTextBox, 99, ControlBinding::none(), QStringLiteral("Heating Value Table"));
  setRowCaption(TextBox(99), QStringLiteral("Heating Value Table"));
  makeDisplayOnly(TextBox(99));
  end();
  end();
  box(44, 18, "Viscosity :").setWidth(kValueBoxWidth);
  unitCaption(37, 910);
  box(45, 19, "Sp Heat Ratio :").setWidth(kValueBoxWidth);
  end();
  struct Component {
    int box, parameter;
    const char* caption;
  };
  static constexpr Component kLeft[] = {{15, 23, "Nitrogen :"}, {16, 24, "CO2 :"},       {17, 28, "Methane :"},
                                        {18, 29, "Ethane :"},   {19, 30, "Propane :"},   {20, 31, "n-Butane :"},
                                        {21, 32, "i-Butane :"}, {22, 33, "n-Pentane :"}, {23, 34, "i-Pentane :"},
                                        {24, 35, "Hexane :"},   {25, 36, "Heptane :"}};
  static constexpr Component kRight[] = {{26, 37, "Octane :"}, {27, 38, "Nonane :"}, {28, 39, "Decane :"},
                                         {29, 25, "H2S :"},    {30, 26, "Water :"},  {31, 27, "Helium :"},
                                         {32, 40, "Oxygen :"}, {33, 41, "CO :"},     {34, 42, "Hydrogen :"},
                                         {35, 85, "Argon :"}};
  beginFrame(kFrame, 38, QStringLiteral("Mole %"));
  beginRow();
  borderless(beginFrame(kFrame, 48));
  for (const Component& c : kLeft) box(c.box, c.parameter, QString::fromLatin1(c.caption)).setWidth(kValueBoxWidth);
  end();
  borderless(beginFrame(kFrame, 49));
  for (const Component& c : kRight) box(c.box, c.parameter, QString::fromLatin1(c.caption)).setWidth(kValueBoxWidth);
  end();
  end();
  box(kTotalBox, Bind(), "Total Mole % :", kDisplay).setWidth(kValueBoxWidth);
  end();
  end();
  buildCover(3, "picFluidProperties", "lbFluidProperties", kPropertiesCover);
  endPage();
}

void frmMeterSetup_230::buildSamplerPage() {
  beginPage(QStringLiteral("Sampler"));
  beginRow();
  samplerControlFrame(50);
  borderless(beginFrame(kFrame, 59));
  boxTagged(92, ControlBinding::parameter(45, 14), QStringLiteral("Output Point :"), kDisplay).setWidth(kDefinitionBoxWidth);
  sameRow();
  addCommandButton(kCommandButton, 106, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  boxTagged(48, ControlBinding::parameter(45, 8), QStringLiteral("Sample Accum :")).setWidth(kValueBoxWidth);
  unitCaption(38, 941);
  boxTagged(49, ControlBinding::parameter(45, 9), QStringLiteral("Sample Duration :")).setWidth(kValueBoxWidth);
  unitText("Label", 39, "Seconds");
  end();
  end();
  endPage();
}

void frmMeterSetup_230::buildCalibrationPage() {
  beginPage(QStringLiteral("Calibration Factors"));
  deadWeightAndUserFrames({.deadWeight = 51, .staticPress = 52, .diffPress = 53, .unitLabel = 40, .user = 54});
  buildCover(5, "picCalibrationFactors", "lbCalibrationFactors", kFlowCover);
  endPage();
}

void frmMeterSetup_230::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  beginFrame(kFrame, 55, QStringLiteral("Flow Alarms"));
  options(56, QStringLiteral("Time Basis for Alarming"),
          {{72, "Alarm on Daily Flow Rate", {86, 2, 0}}, {73, "Alarm on Hourly Flow Rate", {86, 2, 2}}});
  box(56, 55, "Lo&w Alarm Limit:").setWidth(kValueBoxWidth);
  unitCaption(82, 911);
  box(57, 56, "Hi&gh Alarm Limit:").setWidth(kValueBoxWidth);
  unitCaption(84, 911);
  box(76, 90, "Alarm &Deadband :").setWidth(kValueBoxWidth);
  unitCaption(96, 911);
  rbxAlarming(57, 48, 2);
  end();
  endPage();
}

void frmMeterSetup_230::buildCover(int page, const char* panel, const char* label, const QString& text) {
  (void)page;
  ui::Frame& cover = beginFrame(QString::fromLatin1(panel));
  borderless(cover);
  ui::Label& says = addLabel(QString::fromLatin1(label), -1, text);
  // The panel takes the page's width; its text breaks into lines there.
  if (auto* shown = qobject_cast<QLabel*>(says.widget())) {
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignCenter);
  }
  end();
}

// --- opening and after every read -----------------------------------------------------

void frmMeterSetup_230::beforeLoad() {
  if (hasTabs()) SSTab().setTab(0);
  has2013_ = versionAtLeast(k2013From);
  for (int o = 85; o <= 90; ++o) OptionButton(o).setVisible(has2013_);
  OptionButton(95).setEnabled(has2013_);
  CheckBox(1).setEnabled(has2013_);
}

void frmMeterSetup_230::updateDerivedControls() {
  const LayingOut laying = layOut();
  takeUnitsSystem();
  heatingValueMass_ = OptionButton(47).Value() ? 1 : 0;
  // The calculation standard from the hidden options.
  int standard = 74;
  const bool firmware = !OptionButton(61).Value();
  for (int o : {55, 54, 56}) OptionButton(o).setEnabled(firmware);
  OptionButton(95).setEnabled(firmware && has2013_);
  OptionButton(74).setEnabled(false);
  if (firmware) {
    if (OptionButton(69).Value()) standard = 54;
    else if (OptionButton(44).Value()) standard = has2013_ && OptionButton(91).Value() ? 95 : 55;
    else standard = 56;
  }
  OptionButton(standard).setValue(true);
  showStandard(standard);
  if (has2013_) {
    CheckBox(1).setValue(OptionButton(93).Value() ? 0 : 1);
    setDpy(CheckBox(1).Value() == 1);
    // Another run read may average otherwise: DPy is free again on Flow Dependent Linear.
    CheckBox(1).setEnabled(OptionButton(4).Value() && !mReadOnly);
  }
  setStackedDp(OptionButton(3).Value());
  setKFactorTable(OptionButton(64).Value());
  lockEnteredValues();
  lockCalculated(95, OptionButton(83).Value());
  alarmUnit_ = OptionButton(73).Value() ? 912 : 911;
  showHeatingValueTable();
  updateUnitsLabels();
  showTurbineInputFields();
  showUserCOverlay();
  CalcTotalMolePercent();
  nameUnnamedAlarms(58, 59);
  // The pages not shown take the sizes of the frames they show now.
  for (int page = 0; hasTabs() && page < SSTab().Tabs(); ++page)
    if (QLayout* rows = frTab(page).groupBox()->layout()) rows->activate();
}

// --- the calculation standards ------------------------------------------------------------

void frmMeterSetup_230::showStandard(int option) {
  if (option == 74) {
    // A User C program calculates the flows: beneath its covers the form keeps
    // the frames of its design, whichever run was shown before.
    for (int f : {8, 9, 10, 11, 12, 13, 14, 18, 20, 21, 24, 25, 51, 53}) Frame(f).setVisible(true);
    for (int f : {26, 27, 28}) Frame(f).setVisible(false);
    for (int b : {42, 43, 44, 45}) TextBox(b).setVisible(true);
    Frame(6).setVisible(false);
    Frame(5).setVisible(true);
    showUserCOverlay();
    updateUnitsLabels();
    return;
  }
  for (int f : {58, 7, 60, 17, 19, 22, 29, 30}) Frame(f).setVisible(true);
  const bool aga3 = option == 55 || option == 95;
  const bool aga7 = option == 54;
  const bool iso = option == 56;
  // The hidden bits the standard stands for; a read keeps them as stored.
  if (!layingOut()) {
    if (aga3 || aga7) OptionButton(44).setValue(true);
    if (iso) {
      OptionButton(45).setValue(true);
      // A liquid meter has no choice of its own here: only a change of
      // standard by the person makes the meter a gas meter.
      OptionButton(70).setValue(true);
    }
    OptionButton(aga7 ? 69 : 68).setValue(true);
    if (aga3 && has2013_) OptionButton(option == 95 ? 91 : 92).setValue(true);
  }
  const bool orifice = !aga7;
  for (int f : {8, 9, 12, 5, 20, 21, 24}) Frame(f).setVisible(orifice);
  for (int f : {13, 14, 6}) Frame(f).setVisible(aga7);
  Frame(10).setVisible(iso);
  Frame(25).setVisible(false);
  Frame(18).setVisible(true);
  Frame(51).setVisible(true);
  Frame(53).setVisible(orifice);
  Frame(26).setVisible(iso);
  Frame(27).setVisible(iso);
  for (int b : {42, 44, 45}) TextBox(b).setVisible(true);
  if (!iso) {
    // The hidden ISO frames keep nothing of an ISO run shown before.
    for (int o : {79, 80}) {
      OptionButton(o).setVisible(true);
      OptionButton(o).setEnabled(!mReadOnly);
    }
    CheckBox(0).setVisible(false);
    Frame(11).setVisible(false);
    Frame(28).setVisible(false);
    TextBox(43).setVisible(true);
  }
  if (aga3) {
    Frame(20).setCaption(QStringLiteral("&Orifice Material"));
    setRowCaption(TextBox(3), QStringLiteral("&Orifice Diameter :"));
  }
  setRowCaption(TextBox(6), aga7 ? QStringLiteral("&Uncorrected Volume :") : QStringLiteral("&Differential Pressure :"));
  flowUnit_ = aga7 ? 939 : 901;
  if (iso) {
    showIsoPrimaryElement();
    showTemperatureTap();
  }
  showUserCOverlay();
  updateUnitsLabels();
}

void frmMeterSetup_230::showIsoPrimaryElement() {
  const bool venturi = OptionButton(59).Value();
  setRowCaption(TextBox(3), venturi ? QStringLiteral("&Venturi Diameter :") : QStringLiteral("&Orifice Diameter :"));
  Frame(20).setCaption(venturi ? QStringLiteral("&Venturi Material") : QStringLiteral("&Orifice Material"));
  Frame(11).setVisible(venturi);
  Frame(26).setVisible(true);
  OptionButton(79).setVisible(!venturi);
  OptionButton(80).setVisible(!venturi);
  // The device keeps the pressure loss choice in the bit of the fluid: on an
  // ISO meter it follows the fluid and takes no click, so that no save turns
  // a gas meter into a liquid one or back.
  OptionButton(OptionButton(71).Value() ? 80 : 79).setValue(true);
  for (int o : {79, 80}) OptionButton(o).setEnabled(false);
  lockCalculated(94, !venturi && OptionButton(79).Value());
}

void frmMeterSetup_230::showTemperatureTap() {
  Frame(27).setVisible(true);
  const bool downstream = OptionButton(82).Value();
  CheckBox(0).setVisible(downstream);
  Frame(28).setVisible(downstream && CheckBox(0).Value() == 1);
}

// --- locks and tables -----------------------------------------------------------------------

void frmMeterSetup_230::setDpy(bool checked) {
  if (!has2013_) return;
  OptionButton(checked ? 94 : 93).setValue(true);
  for (int o : {5, 6, 7}) OptionButton(o).setEnabled(!checked && !mReadOnly);
}

void frmMeterSetup_230::showHeatingValueTable() {
  if (!devfamily::isMarlix237(kivType()) || !versionAtLeast(kHeatingValueTableFrom)) return;
  const bool calculated = OptionButton(13).Value();
  TextBox(99).setVisible(calculated);
  if (!calculated) return;
  static const QString kTables[] = {QStringLiteral("GPA 2145-09 at 60 F"), QStringLiteral("ISO 6976 at 15 C"),
                                    QStringLiteral("ISO 6976 at 20 C")};
  bool isNumber = false;
  const int table = TextBox(98).Text().trimmed().toInt(&isNumber);
  if (isNumber && table >= 0 && table <= 2) TextBox(99).setText(kTables[table]);
}

void frmMeterSetup_230::showTurbineInputFields() {
  const bool pulses = FormFuncs::ParseTLP(parentView(), TextBox(6).Text()).PointType == 5;
  TextBox(52).setVisible(pulses);
  Label(72).setVisible(pulses);
  TextBox(93).setVisible(!pulses);
  Label(109).setVisible(!pulses);
}

void frmMeterSetup_230::showUserCOverlay() {
  const bool flowsByUserC = OptionButton(74).Value();
  const bool propertiesByUserC = OptionButton(76).Value();
  for (int page : {1, 2, 3, 5}) {
    const bool covered = page == 3 ? propertiesByUserC : flowsByUserC;
    coverPanel(page).setVisible(covered);
    if (covered) {
      for (int f : pageFrames(page)) Frame(f).setVisible(false);
    } else if (page == 3 || page == 5) {
      for (int f : pageFrames(page)) Frame(f).setVisible(true);
    }
  }
}

void frmMeterSetup_230::retagUnitLabels() {
  bindControl(Label(17), Bind(flowUnit_));
  for (int label : {82, 84, 96}) bindControl(Label(label), Bind(alarmUnit_));
}

void frmMeterSetup_230::updateUnitsLabels() {
  retagUnitLabels();
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem_), static_cast<qint16>(heatingValueMass_),
                            pressureType());
}

// --- the person's actions -------------------------------------------------------------------

void frmMeterSetup_230::optionClicked(int index) {
  // The engine's fill sets the options one by one: the layout after the read
  // lays the form out from all of them at once.
  if (filling_ && !layingOut()) return;
  if (lockClicked(index)) {
    if (index == 13 || index == 14) showHeatingValueTable();
  }
  switch (index) {
    case 4:
      if (has2013_) CheckBox(1).setEnabled(!mReadOnly);
      break;
    case 46:
    case 47:
      heatingValueMass_ = index == 47 ? 1 : 0;
      updateUnitsLabels();
      break;
    case 55:
    case 95:
    case 54:
    case 56:
    case 74:
      if (!layingOut()) showStandard(index);
      break;
    case 58:
    case 59:
    case 66:
    case 67:
      if (OptionButton(56).Value()) showIsoPrimaryElement();
      break;
    case 72:
    case 73:
      alarmUnit_ = index == 73 ? 912 : 911;
      updateUnitsLabels();
      break;
    case 79:
    case 80: lockCalculated(94, index == 79); break;
    case 81:
    case 82:
      if (OptionButton(56).Value()) showTemperatureTap();
      break;
    case 83:
    case 84: lockCalculated(95, index == 83); break;
    default: break;
  }
  if (!has2013_ || layingOut()) return;
  // A standard other than AGA3-2013 computes the expansion factor as AGA3-1992.
  if (index == 54 || index == 55 || index == 56 || index == 74) OptionButton(92).setValue(true);
  if (!OptionButton(4).Value()) CheckBox(1).setEnabled(false);
}

void frmMeterSetup_230::checkBoxClicked(int index) {
  if (filling_ && !layingOut()) return;
  if (index == 0) Frame(28).setVisible(CheckBox(0).Value() == 1);
  if (index == 1 && !layingOut()) setDpy(CheckBox(1).Value() == 1);
}

void frmMeterSetup_230::inputChanged(int button) {
  if (button == 101) showTurbineInputFields();
}

void frmMeterSetup_230::tabClicked() {
  SmallMeterSetup::tabClicked();
  showUserCOverlay();
}
