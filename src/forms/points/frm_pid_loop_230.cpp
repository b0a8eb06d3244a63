// frmPIDLoop_230: binding table, the rows by control type and output type,
// the output and setpoint locks by mode and tracking, the EU range gate, the
// unit labels, the loop status text, the pickers and the trend's sample.
#include "forms/points/frm_pid_loop_230.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "forms/window_ids.h"

#include <QGroupBox>
#include <QSizePolicy>
#include <QWidget>
#include <tuple>

namespace {

// The protocol version from which a loop keeps the EU range of its process variables.
const QString kEuRangeVersion = QStringLiteral("1.10");

using namespace controlarray;

// Option buttons.
constexpr int kManual = 0;
constexpr int kAuto = 1;
constexpr int kTrackingDisabled = 2;
constexpr int kTrackingEnabled = 3;
constexpr int kHaltDisabled = 4;
constexpr int kHaltEnabled = 5;
constexpr int kPrimaryOnly = 6;
constexpr int kOverrideControl = 7;
constexpr int kAnalog = 8;
constexpr int kDiscrete = 9;
constexpr int kHigh = 10;
constexpr int kLow = 11;
constexpr int kScanningDisabled = 12;
constexpr int kScanningEnabled = 13;
constexpr int kOverrideOnly = 14;

// Boxes.
constexpr int kLoopSelected = 1;
constexpr int kPrimaryPvInput = 4;
constexpr int kOverridePvInput = 5;
constexpr int kOutputPoint = 6;
constexpr int kClosePoint = 7;
constexpr int kPrimarySp = 8;
constexpr int kOutput = 12;
constexpr int kThreshold = 28;
constexpr int kLoopStatus = 25;
constexpr int kPrimaryUnits = 29;
constexpr int kOverrideUnits = 30;
constexpr int kOutputUnits = 31;
constexpr int kReadoutSp = 38;
constexpr int kReadoutPv = 39;
constexpr int kReadoutOutput = 40;
// The EU range boxes, their parameters and their captions.
constexpr int kEuBoxes[] = {34, 35, 36, 37};
constexpr int kEuParameters[] = {35, 36, 37, 38};
constexpr int kEuLabels[] = {30, 31, 32, 33};

// Frames.
constexpr int kScanningFrame = 1;
constexpr int kModeFrame = 2;
constexpr int kOutputTypeFrame = 3;
constexpr int kControlTypeFrame = 4;
constexpr int kOverrideTypeFrame = 5;
constexpr int kTuningFrame = 6;
constexpr int kPrimaryIoFrame = 7;
constexpr int kOverrideIoFrame = 8;
constexpr int kOutputFrame = 9;
constexpr int kHaltFrame = 10;
constexpr int kTrackingFrame = 11;

// Labels: captions and the unit labels beside the boxes.
constexpr int kLoopSelectedLabel = 1;
constexpr int kThresholdLabel = 2;
constexpr int kOutputPointLabel = 3;
constexpr int kClosePointLabel = 4;
constexpr int kPrimarySpUnit = 50;
constexpr int kPrimaryPvUnit = 51;
constexpr int kPrimaryDeadbandUnit = 52;
constexpr int kPrimaryRampUnit = 53;
constexpr int kOverrideSpUnit = 54;
constexpr int kOverridePvUnit = 55;
constexpr int kOverrideDeadbandUnit = 56;
constexpr int kOverrideRampUnit = 57;
constexpr int kThresholdUnit = 58;
constexpr int kPrimaryChangeUnit = 59;
constexpr int kOverrideChangeUnit = 60;
constexpr int kOutputUnit = 61;

constexpr int kCaption = 2100;
constexpr int kValue = 1200;
constexpr int kUnit = 1000;
constexpr int kDefinition = 1900;
constexpr int kPicker = 400;

// The boxes of each loop's column, and their unit labels.
constexpr int kPrimaryBoxes[] = {8, 9, 33, 13, 14, 15, 16, 17, 18};
constexpr int kOverrideBoxes[] = {10, 11, 32, 19, 20, 21, 22, 23, 24};
constexpr int kPrimaryUnitLabels[] = {kPrimarySpUnit, kPrimaryPvUnit, kPrimaryChangeUnit, kPrimaryDeadbandUnit,
                                      kPrimaryRampUnit};
constexpr int kOverrideUnitLabels[] = {kOverrideSpUnit, kOverridePvUnit, kOverrideChangeUnit,
                                       kOverrideDeadbandUnit, kOverrideRampUnit};

// A control hidden by its column keeps its place, so that the other column stays under its heading.
void keepPlaceWhenHidden(QWidget* w) {
  if (!w) return;
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

// The number a value holds: a single as it is, any other by its leading number.
float numberOf(const ParameterValue& v) {
  if (const float* f = v.as<float>()) return *f;
  if (v.isEmpty() || v.isReadFailed()) return 0;
  return static_cast<float>(leadingNumberOf(v));
}

}  // namespace

frmPIDLoop_230::frmPIDLoop_230()
    : PidDefinitionForm(win::frmPIDLoop_230.toString(), QStringLiteral("PID Loop"), 48,
                        {.tagBoxIndex = 0, .closeAfterUpdate = true}),
      trend_(*this, {.readoutSp = kReadoutSp,
                     .readoutPv = kReadoutPv,
                     .readoutOutput = kReadoutOutput,
                     .read = [this] { return readTrendSample(); },
                     .tellPeriodOutOfRange = true,
                     .keepSamplesOnPointChange = true}) {
  pointSelector(QStringLiteral("PI&D :"), QStringLiteral("Ta&g :"));
  buildGeneralPage();
  buildInputsOutputsPage();
  buildAdvancedPage();
  finish();
  // Each page's frame shows no border: the tab page itself frames its rows,
  // whatever room the window gives the page.
  for (int page = 0; page < 3; ++page) {
    QGroupBox* box = control<ui::Frame>(QStringLiteral("frTab"), page).groupBox();
    box->setObjectName(QStringLiteral("frTabPage"));
    box->setStyleSheet(QStringLiteral("QGroupBox#frTabPage { border: none; margin: 0; padding: 0; }"));
  }
  trend_.build();
  holdBlock(trend_);
}

// --- the pages ----------------------------------------------------------------------------

void frmPIDLoop_230::gap(int width) { addLabel(QStringLiteral("lblGap"), gaps_++, {}).setWidth(width); }

void frmPIDLoop_230::pairHeadings(int firstLabel) {
  beginRow();
  addLabel(kLabel, firstLabel, {}).setWidth(kCaption);
  addLabel(kLabel, firstLabel + 1, QStringLiteral("Primary")).setWidth(kValue + kUnit);
  addLabel(kLabel, firstLabel + 2, QStringLiteral("Override")).setWidth(kValue + kUnit);
  end();
}

void frmPIDLoop_230::pairRow(const PairRow& r) {
  beginRow();
  addLabel(QStringLiteral("lblRow"), gaps_++, QString::fromLatin1(r.caption)).setWidth(kCaption);
  if (r.primary >= 0) {
    box(r.primary, r.primaryParameter, {}).setWidth(kValue);
    keepPlaceWhenHidden(TextBox(r.primary).widget());
  } else {
    gap(kValue);
  }
  if (r.primaryUnit >= 0) {
    addLabel(kLabel, r.primaryUnit, {}).setWidth(kUnit);
    keepPlaceWhenHidden(Label(r.primaryUnit).widget());
  } else {
    gap(kUnit);
  }
  box(r.override_, r.overrideParameter, {}).setWidth(kValue);
  keepPlaceWhenHidden(TextBox(r.override_).widget());
  if (r.overrideUnit >= 0) {
    addLabel(kLabel, r.overrideUnit, {}).setWidth(kUnit);
    keepPlaceWhenHidden(Label(r.overrideUnit).widget());
  }
  end();
}

void frmPIDLoop_230::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  beginRow();
  optionColumn(kScanningFrame, "Sca&nning",
               {{kScanningEnabled, "Enabled", {1, 128, 0}}, {kScanningDisabled, "Disabled", {1, 128, 128}}});
  optionColumn(kModeFrame, "&Mode", {{kManual, "Manual", {1, 1, 0}}, {kAuto, "Auto", {1, 1, 1}}});
  optionColumn(kOutputTypeFrame, "Output Type", {{kAnalog, "Analog", {1, 4, 0}}, {kDiscrete, "Discrete", {1, 4, 4}}});
  optionColumn(kControlTypeFrame, "Control T&ype",
               {{kPrimaryOnly, "Primary Only", {30, 255, 1}},
                {kOverrideOnly, "Override Only", {30, 255, 2}},
                {kOverrideControl, "Override Control", {30, 255, 0}}});
  end();

  pairHeadings(20);
  pairRow({"Setpoint :", kPrimarySp, 6, kPrimarySpUnit, 10, 16, kOverrideSpUnit});
  pairRow({"Process Variable :", 9, 13, kPrimaryPvUnit, 11, 23, kOverridePvUnit});
  pairRow({"Output Change :", 33, 14, kPrimaryChangeUnit, 32, 24, kOverrideChangeUnit});
  // The output stands in the Primary column, under the rows above it.
  beginRow();
  addLabel(QStringLiteral("lblRow"), gaps_++, QStringLiteral("Output :")).setWidth(kCaption);
  box(kOutput, 25, {}, kDisplay).setWidth(kValue);
  addLabel(kLabel, kOutputUnit, {}).setWidth(kUnit);
  end();
  box(kLoopStatus, 2, {}, kHidden);
  beginRow();
  addLabel(kLabel, kLoopSelectedLabel, QStringLiteral("Loop Selected :")).setWidth(kCaption);
  box(kLoopSelected, {}, {}, kDisplay).setWidth(kDefinition);
  options(kOverrideTypeFrame, "O&verride Type Select", {{kHigh, "High", {1, 8, 8}}, {kLow, "Low", {1, 8, 0}}});
  end();

  beginFrame(controlarray::kFrame, kTuningFrame, QStringLiteral("Tuning"));
  pairHeadings(23);
  pairRow({"Gain :", 13, 8, -1, 19, 18, -1});
  pairRow({"Reset :", 14, 9, -1, 20, 19, -1});
  pairRow({"Rate :", 15, 10, -1, 21, 20, -1});
  pairRow({"Scale Factor :", 16, 11, -1, 22, 21, -1});
  end();
  endPage();
}

void frmPIDLoop_230::buildInputsOutputsPage() {
  beginPage(QStringLiteral("Inputs/Outputs"));
  const auto headings = [this](int first) {
    beginRow();
    addLabel(kLabel, first, {}).setWidth(kCaption);
    addLabel(kLabel, first + 1, QStringLiteral("I/O Definition")).setWidth(kDefinition + kPicker);
    addLabel(kLabel, first + 2, QStringLiteral("Units")).setWidth(kValue);
    end();
  };
  const auto definition = [this](int captionLabel, const QString& caption, int box_, int parameter, int button,
                                 int units, int unitsParameter) {
    beginRow();
    addLabel(kLabel, captionLabel, caption).setWidth(kCaption);
    box(box_, parameter, {}, kDisplay).setWidth(kDefinition);
    addCommandButton(kCommandButton, button, QStringLiteral("...")).setWidth(kPicker);
    if (units >= 0) box(units, unitsParameter, {}).setWidth(kValue);
    end();
  };
  // The range in the columns of the rows above: the low end under the
  // I/O definition, the high end under the units.
  const auto euRow = [this](int low, int high) {
    beginRow();
    addLabel(kLabel, kEuLabels[low], QStringLiteral("Low EU :")).setWidth(kCaption);
    box(kEuBoxes[low], kEuParameters[low], {}).setWidth(kValue);
    addLabel(kLabel, kEuLabels[high], QStringLiteral("High EU :")).setWidth(kDefinition + kPicker - kValue);
    box(kEuBoxes[high], kEuParameters[high], {}).setWidth(kValue);
    end();
  };

  beginFrame(controlarray::kFrame, kPrimaryIoFrame, QStringLiteral("Primary"));
  headings(62);
  definition(65, QStringLiteral("Process Variable :"), kPrimaryPvInput, 5, 101, kPrimaryUnits, 32);
  euRow(0, 1);
  end();

  beginFrame(controlarray::kFrame, kOverrideIoFrame, QStringLiteral("Override"));
  headings(66);
  definition(69, QStringLiteral("Process Variable :"), kOverridePvInput, 15, 102, kOverrideUnits, 33);
  euRow(2, 3);
  end();

  beginFrame(controlarray::kFrame, kOutputFrame, QStringLiteral("Output"));
  headings(70);
  definition(kOutputPointLabel, QStringLiteral("Output Point :"), kOutputPoint, 26, 103, kOutputUnits, 34);
  definition(kClosePointLabel, QStringLiteral("DO Close Point :"), kClosePoint, 27, 104, -1, 0);
  for (const auto& [index, parameter, caption] : {std::tuple{26, 28, "Output Low Limit :"},
                                                   std::tuple{27, 29, "Output High Limit :"}}) {
    beginRow();
    addLabel(QStringLiteral("lblRow"), gaps_++, QString::fromLatin1(caption)).setWidth(kCaption);
    box(index, parameter, {}).setWidth(kValue);
    end();
  }
  end();
  endPage();
}

void frmPIDLoop_230::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  beginRow();
  box(3, 3, "Loop Period :").setWidth(kValue);
  addLabel(kLabel, 5, QStringLiteral("Secs"));
  box(2, 4, "Actual Period :", kDisplay).setWidth(kValue);
  addLabel(kLabel, 6, QStringLiteral("Secs"));
  end();
  pairHeadings(26);
  pairRow({"Integral Deadband :", 17, 12, kPrimaryDeadbandUnit, 23, 22, kOverrideDeadbandUnit});
  pairRow({"SP Ramp Rate :", 18, 7, kPrimaryRampUnit, 24, 17, kOverrideRampUnit});
  Label(kPrimaryRampUnit).setCaption(QStringLiteral("EU/Minute"));
  Label(kOverrideRampUnit).setCaption(QStringLiteral("EU/Minute"));
  beginRow();
  addLabel(kLabel, kThresholdLabel, QStringLiteral("Threshold :")).setWidth(kCaption);
  gap(kValue + kUnit);
  box(kThreshold, 31, {}).setWidth(kValue);
  addLabel(kLabel, kThresholdUnit, {}).setWidth(kUnit);
  end();
  beginRow();
  enabledOrDisabled(kHaltFrame, QStringLiteral("Halt PID On R&eset"), kHaltEnabled, kHaltDisabled, {1, 16, 16});
  enabledOrDisabled(kTrackingFrame, QStringLiteral("Manual Trac&king"), kTrackingEnabled, kTrackingDisabled,
                    {1, 64, 64});
  end();
  endPage();
}

// --- the layout -------------------------------------------------------------------------------

bool frmPIDLoop_230::euRangeShown() const { return TextBox(kEuBoxes[0]).Visible(); }

void frmPIDLoop_230::beforeLoad() {
  // Before "1.10" the loop keeps no EU range: the boxes go, and with their
  // bindings the engine neither reads nor writes parameters 35 to 38.
  const bool eu = versionAtLeast(kEuRangeVersion);
  for (int i = 0; i < 4; ++i) {
    TextBox(kEuBoxes[i]).setVisible(eu);
    Label(kEuLabels[i]).setVisible(eu);
    if (eu) bindControl(TextBox(kEuBoxes[i]), Bind(kEuParameters[i]));
    else unbindControl(TextBox(kEuBoxes[i]));
  }
}

void frmPIDLoop_230::ShowPrimaryItems(bool show) {
  Frame(kPrimaryIoFrame).setVisible(show);
  Frame(kTrackingFrame).setVisible(show);
  for (int b : kPrimaryBoxes) TextBox(b).setVisible(show);
  for (int l : kPrimaryUnitLabels) Label(l).setVisible(show);
}

void frmPIDLoop_230::ShowOverrideItems(bool show) {
  Frame(kOverrideIoFrame).setVisible(show);
  for (int b : kOverrideBoxes) TextBox(b).setVisible(show);
  for (int l : kOverrideUnitLabels) Label(l).setVisible(show);
}

void frmPIDLoop_230::ShowOverrideControlItems(bool show) {
  Frame(kOverrideTypeFrame).setVisible(show);
  Label(kLoopSelectedLabel).setVisible(show);
  TextBox(kLoopSelected).setVisible(show);
  Label(kThresholdLabel).setVisible(show);
  TextBox(kThreshold).setVisible(show);
  Label(kThresholdUnit).setVisible(show);
}

void frmPIDLoop_230::applyControlType() {
  if (OptionButton(kPrimaryOnly).Value()) {
    ShowOverrideItems(false);
    ShowOverrideControlItems(false);
    ShowPrimaryItems(true);
  } else if (OptionButton(kOverrideOnly).Value()) {
    ShowPrimaryItems(false);
    ShowOverrideControlItems(false);
    ShowOverrideItems(true);
  } else if (OptionButton(kOverrideControl).Value()) {
    ShowPrimaryItems(true);
    ShowOverrideItems(true);
    ShowOverrideControlItems(true);
  }
}

void frmPIDLoop_230::SetOutputType(bool discrete) {
  Label(kClosePointLabel).setVisible(discrete);
  TextBox(kClosePoint).setVisible(discrete);
  cmdButton(104).setVisible(discrete);
  Label(kOutputPointLabel).setCaption(discrete ? QStringLiteral("DO Open Point :") : QStringLiteral("Output Point :"));
}

void frmPIDLoop_230::applyMode() {
  setEditable(TextBox(kOutput), OptionButton(kManual).Value() && !mReadOnly);
}

void frmPIDLoop_230::UpdateSetpointLock() {
  const bool tracked = OptionButton(kManual).Value() && OptionButton(kTrackingEnabled).Value();
  setEditable(TextBox(kPrimarySp), !tracked && !mReadOnly);
}

void frmPIDLoop_230::UpdateUnitsLabels() {
  const QString primary = TextBox(kPrimaryUnits).Text().trimmed();
  const QString override_ = TextBox(kOverrideUnits).Text().trimmed();
  const QString output = TextBox(kOutputUnits).Text().trimmed();
  for (int l : {kPrimarySpUnit, kPrimaryPvUnit, kPrimaryDeadbandUnit, kPrimaryRampUnit}) Label(l).setCaption(primary);
  for (int l : {kOverrideSpUnit, kOverridePvUnit, kOverrideDeadbandUnit, kOverrideRampUnit, kThresholdUnit})
    Label(l).setCaption(override_);
  for (int l : {kPrimaryChangeUnit, kOverrideChangeUnit, kOutputUnit}) Label(l).setCaption(output);
  for (int l : {kPrimaryRampUnit, kOverrideRampUnit})
    if (!Label(l).Caption().isEmpty()) Label(l).setCaption(Label(l).Caption() + QStringLiteral("/Min"));
}

void frmPIDLoop_230::ShowLoopSelected() {
  TextBox(kLoopSelected).setText(loopStatusText(TextBox(kLoopStatus).Text()));
}

void frmPIDLoop_230::updateDerivedControls() {
  applyControlType();
  SetOutputType(OptionButton(kDiscrete).Value());
  applyMode();
  ShowLoopSelected();
  UpdateUnitsLabels();
  UpdateSetpointLock();
  trend_.pointShown(formDef.PointNumber);
}

void frmPIDLoop_230::optionClicked(int index) {
  switch (index) {
    case kManual:
    case kAuto: applyMode(); break;
    case kPrimaryOnly:
    case kOverrideOnly:
    case kOverrideControl: applyControlType(); break;
    case kAnalog:
    case kDiscrete: SetOutputType(OptionButton(kDiscrete).Value()); break;
    default: break;
  }
  UpdateSetpointLock();
}

bool frmPIDLoop_230::marksChange(int index) const {
  return index != kReadoutSp && index != kReadoutPv && index != kReadoutOutput;
}

// --- pickers ------------------------------------------------------------------------------------

int frmPIDLoop_230::pickerList(int button) const {
  if (button == 101 || button == 102) return 39;
  return OptionButton(kDiscrete).Value() ? 21 : 41;
}

int frmPIDLoop_230::pickerTarget(int button) const {
  switch (button) {
    case 101: return kPrimaryPvInput;
    case 102: return kOverridePvInput;
    case 103: return kOutputPoint;
    default: return kClosePoint;
  }
}

// --- the trend ------------------------------------------------------------------------------

void frmPIDLoop_230::resizeEvent(QResizeEvent* event) {
  PointForm::resizeEvent(event);
  if (isVisible()) trend_.keepOnScreen();
}

std::optional<PidTrend::Reading> frmPIDLoop_230::readTrendSample() {
  const qint16 point = formDef.PointNumber;
  ParameterList list;
  for (qint16 p : {30, 2, 6, 13, 16, 23, 25, 3}) list.push_back({{48, point, p}, {}});
  // A failed read leaves a gap in the trend; the next sample is due a period on.
  if (FormFuncs::tellReadFailure(parentView()->Config()->ReadValues(list)) != 0) return std::nullopt;
  PidTrend::Reading r;
  r.status = list[1].value.isEmpty() || list[1].value.isReadFailed() ? -1 : leadingNumberOf(list[1].value);
  r.primarySp = numberOf(list[2].value);
  r.primaryPv = numberOf(list[3].value);
  r.overrideSp = numberOf(list[4].value);
  r.overridePv = numberOf(list[5].value);
  r.output = numberOf(list[6].value);
  r.periodSeconds = numberOf(list[7].value);
  return r;
}
