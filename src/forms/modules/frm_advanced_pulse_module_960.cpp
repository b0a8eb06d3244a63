// The advanced pulse module form: its binding table, the firmware gates of
// the opening, the one-shot commands, the checks of its own boxes, and the
// status texts and level layout after every read.
#include "forms/modules/frm_advanced_pulse_module_960.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include <QPalette>

namespace {

// The filter time's box holds five digits with the box's margins (twips).
constexpr int kMaxTimeBoxWidth = 900;

using controlarray::kCommandButton;
using controlarray::kFrame;

// These parameters belong to point type kApmPointType and are written by the command buttons
// rather than by a box. Parameter 42 is the exception: it is bound to the S/W switch options and
// also read directly by swDetectorSwitch before it writes parameter 40.
constexpr qint16 kDetectorResetParameter = 34;
constexpr qint16 kSwSwitchParameter = 40;
constexpr qint16 kSwSwitchEnabledParameter = 42;
constexpr qint16 kMarkerReset1Parameter = 81;
constexpr qint16 kMarkerReset2Parameter = 86;

// The frames of the other pages (the layout rules do not move them).
enum OtherFrames : int {
  // The indices run on from kFlow2Frame and each enumerator takes the next number, so a frame
  // added in the middle of the list renumbers those after it.
  kPoFrame = frmAdvancedPulseModule_960::kFlow2Frame + 1,
  kProvingInfoFrame,
  kMeterInputFrame,
  kMasterInputFrame,
  kSwSwitchFrame,
  kProvingCountsFrame,
  kDetectorFrame,
  kFilterTimeFrame,
  kPiAlarmsFrame,
  kPiAlarmingFrame,
  kPiSrbxFrame,
  kPair1AlarmsFrame,
  kPair2AlarmsFrame,
  kPoAlarmsFrame,
  kPoAlarmingFrame,
  kPoSrbxFrame,
  kModuleAlarmsFrame,
  kModuleAlarmingFrame,
  kModuleSrbxFrame,
  kRatePeriodFrame,
  kEuInput1Frame,  // to kEuInput1Frame + 3
  // The jump of 6 steps over the four EU input frames, which are built as kEuInput1Frame + n - 1,
  // and over the two indices that follow them. The first of those two is kFidelityTotalsFrame.
  kPoLeftFrame = kEuInput1Frame + 6,
  kPoMiddleFrame,
  kPoRightFrame,
};
// Ties this local enum to the class constant. If a frame is added or removed above kEuInput1Frame,
// the build stops here instead of letting two frames share an index.
static_assert(kEuInput1Frame + 4 == frmAdvancedPulseModule_960::kFidelityTotalsFrame);

// The position in the array is the bit number: entry b captions bit b of parameter 28 for pair 1
// and of parameter 29 for pair 2. The order must therefore follow the bits. Pair 2 replaces entry
// 6 with its own text.
const char* const kApiBits[] = {"Sequence Out of Order Error",    "Phase Discrepancy Detected",
                                "Pulse Synchronization Error",    "Frequency Discrepancy Detected",
                                "PI 1 Failure",                   "PI 2 Failure",
                                "Level A Bad Pulse Stream",       "Marker Pulse Alarm"};

// The same text captions the button and names the command in the failure message of writeCommand.
// The default case serves both marker reset buttons, so a new command button needs its own case
// here or it takes their caption.
QString commandCaption(int button) {
  switch (button) {
    case frmAdvancedPulseModule_960::kSwDetectorSwitch: return QStringLiteral("S/W Detector Switch");
    case frmAdvancedPulseModule_960::kDetectorReset: return QStringLiteral("Reset");
    default: return QStringLiteral("Reset Marker Pulse Values");
  }
}

}  // namespace

frmAdvancedPulseModule_960::frmAdvancedPulseModule_960()
    : ModulePointForm(win::frmAdvancedPulseModule_960.toString(), QStringLiteral("Advanced Pulse Module"),
                      kApmPointType, {.tagBoxIndex = 0, .copyPaste = false},
                      // A value typed or pasted without leaving its box is held to its
                      // range at a write as well (the buffer pair is checked as either
                      // box is left, against the other).
                      {kPoScanPeriod, kMaxTime}) {
  pointSelector(QStringLiteral("&Point Number :"), QStringLiteral("&Tag :"));
  // beforeLoad selects and disables tabs through the apm tab constants, so the order of these
  // build calls has to agree with those constants.
  buildPulseInputPage();
  buildPulseOutputPage();
  buildProverPage();
  buildAlarmsPage();
  buildEuDataPage();
  finish();
  // What the opening and the reads show; hidden until then.
  Frame(kBadPulseFrame).setVisible(false);
  // UpdateStatusDisplay shows a marker frame once the pair's marker option is found selected. The
  // bad-pulse frame is different: only ApplyLevelLayout shows it again.
  Frame(kMarker1Frame).setVisible(false);
  Frame(kMarker2Frame).setVisible(false);
  // Nothing below shows this option again, unlike Level A of pair 1, which beforeLoad opens by its
  // gate. It is hidden but still exists, so selectedLevel can still report Level A for pair 2 when
  // the value read selects it.
  OptionButton(kPair2LevelA).setVisible(false);
  // Bit 6 of pair 2 is the "Not Used" row. Its label has index 14, because pair 2's labels start
  // at 8, and beforeLoad leaves 14 out of the rows it opens.
  CheckBox(kPair2Bit0 + 6).setVisible(false);
  alarmLabel(8 + 6).setVisible(false);
}

void frmAdvancedPulseModule_960::buildPulseInputPage() {
  beginPage(QStringLiteral("Pulse Input"));
  beginRow();
  beginFrame(kFrame, kPulseSecurityFrame, QStringLiteral("Pulse Security"));
  beginRow();
  // The level options of a pair must keep consecutive indices from A to E, 0 to 4 here and 5 to 9
  // for pair 2, because selectedLevel and ApplyLevelLayout turn an index into a level by
  // arithmetic. The marker options stand outside that run and are compared by name. All options of
  // one column share a parameter and differ in the last number, the value each stands for.
  optionColumn(kLevel1Frame, QStringLiteral("Level (Pair 1)"),
               {{0, "Level A", {1, 255, 0}},
                {1, "Level B", {1, 255, 1}},
                {2, "Level C", {1, 255, 2}},
                {3, "Level D", {1, 255, 3}},
                {4, "Level E", {1, 255, 4}},
                {kPair1Marker, "Marker Pulse", {1, 255, 5}}});
  optionColumn(kLevel2Frame, QStringLiteral("Level (Pair 2)"),
               {{5, "Level A", {2, 255, 0}},
                {6, "Level B", {2, 255, 1}},
                {7, "Level C", {2, 255, 2}},
                {8, "Level D", {2, 255, 3}},
                {9, "Level E", {2, 255, 4}},
                {kPair2Marker, "Marker Pulse", {2, 255, 5}}});
  end();
  end();

  beginFrame(kFrame, kFidelityFrame, QStringLiteral("Pulse Fidelity"));
  beginRow();
  // The pairs' totals on the left, the bad-pulse and marker groups on the right.
  borderless(beginFrame(kFrame, kFidelityTotalsFrame));
  box(kTotalAccum1, 17, "Total Accum Pair 1 :", kDisplay);
  box(kFrequency1, 18, "Frequency Pair 1 :", kDisplay);
  box(kReverse1, 60, "Reverse Accum Pair 1 :", kDisplay);
  box(kForward1, 70, "Forward Accum Pair 1 :", kDisplay);
  box(kTotalAccum2, 19, "Total Accum Pair 2 :", kDisplay);
  box(kFrequency2, 20, "Frequency Pair 2 :", kDisplay);
  box(kReverse2, 61, "Reverse Accum Pair 2 :", kDisplay);
  box(kForward2, 71, "Forward Accum Pair 2 :", kDisplay);
  end();
  borderless(beginFrame(kFrame, kFidelityGroupsFrame));
  borderless(beginFrame(kFrame, kBadPulseFrame));
  box(kBadPulseCounter, 72, "Bad Pulse Counter :", kDisplay);
  box(kAlarmThreshold, 73, "Alarm Threshold :");
  unitText("lblBadPulses", 0, "Bad Pulses");
  box(kResetThreshold, 74, "Reset Threshold :");
  unitText("lblGoodPulses", 0, "Good Pulses");
  box(kInhibitFrequency, 75, "Alarm Inhibit Frequency :");
  unitText("lblHz", 0, "Hz");
  options(kInhibitActionFrame, QStringLiteral("Action Below Alarm Inhibit Frequency"),
          {{27, "Retain Alarm Count", {76, 255, 0}}, {26, "Reset Alarm Count", {76, 255, 1}}});
  end();
  beginFrame(kFrame, kMarker1Frame, QStringLiteral("Pair 1"));
  box(30, 77, "Alarm Pulse Deadband : \u00B1");
  box(31, 78, "Flow Pulses per Marker Pulse :");
  box(32, 79, "Flow Pulse Accum at Marker Pulse :", kDisplay);
  box(33, 80, "Flow Pulses Drift from Expected :", kDisplay);
  addCommandButton(kCommandButton, kMarkerReset1, commandCaption(kMarkerReset1));
  end();
  beginFrame(kFrame, kMarker2Frame, QStringLiteral("Pair 2"));
  box(34, 82, "Alarm Pulse Deadband : \u00B1");
  box(35, 83, "Flow Pulses per Marker Pulse :");
  box(36, 84, "Flow Pulse Accum at Marker Pulse :", kDisplay);
  box(37, 85, "Flow Pulses Drift from Expected :", kDisplay);
  addCommandButton(kCommandButton, kMarkerReset2, commandCaption(kMarkerReset2));
  end();
  end();
  end();
  end();

  beginFrame(kFrame, kFlowDirectionFrame, QStringLiteral("Flow Direction"));
  beginFrame(kFrame, kFlow1Frame, QStringLiteral("Pair 1"));
  // An empty Bind() ties the box to no parameter. UpdateStatusDisplay fills it with the text made
  // from the hidden holder box kFlowHolder1.
  box(kFlowText1, Bind(), {}, kDisplay);
  end();
  beginFrame(kFrame, kFlow2Frame, QStringLiteral("Pair 2"));
  box(kFlowText2, Bind(), {}, kDisplay);
  end();
  end();
  end();

  beginFrame(kFrame, kPulseInfoFrame, QStringLiteral("Pulse Info"));
  beginRow();
  // Box and parameter numbers are both computed from n. Input 1 uses parameters 62, 5, 6 and 7 for
  // tag, count, frequency and scan period; input 4 uses 65, 14, 15 and 16. The parameters of one
  // input lie together, while the boxes are grouped by kind: counts in 1 to 4, frequencies in 5 to
  // 8, scan periods in 9 to 12.
  for (int n = 1; n <= 4; ++n) {
    beginFrame(kFrame, kInput1Frame + n - 1, QStringLiteral("Pulse Input %1").arg(n));
    box(kPiTagBox + n - 1, 61 + n, "Tag :");
    box(n, 2 + 3 * n, "Raw Pulse Count :", kDisplay);
    box(4 + n, 3 + 3 * n, "Frequency  (Hz) :", kDisplay);
    box(8 + n, 4 + 3 * n, "Scan Period (Sec) :");
    // Only input 4 gets this row, since it is the one input that can be configured as the pulse
    // output; see mPi4IsOutput.
    if (n == 4) box(kPi4ConfigBox, Bind(), "Configuration :", kDisplay);
    end();
  }
  end();
  end();
  // The hidden boxes receive the raw values of parameters 38, 39 and 43 with the normal read.
  // UpdateStatusDisplay then translates them into the visible texts, so removing a holder would
  // leave its text box without a source.
  box(kFlowHolder1, 38, {}, kHidden);
  box(kFlowHolder2, 39, {}, kHidden);
  box(kPi4Holder, 43, {}, kHidden);
  endPage();
}

void frmAdvancedPulseModule_960::buildPulseOutputPage() {
  beginPage(QStringLiteral("Pulse Output"));
  beginFrame(kFrame, kPoFrame, QStringLiteral("Pulse Output"));
  beginRow();
  borderless(beginFrame(kFrame, kPoLeftFrame));
  box(kPoPi4ConfigBox, Bind(), "PI-4 Configuration :", kDisplay);
  box(kPoScanPeriod, 44, "PO Scan Period :");
  addComboBox(controlarray::kComboBox, 1, bindingOf(Bind(46)), QStringLiteral("PO Input Mode :"));
  ComboBox(1).AddItem(QStringLiteral("Rate"));
  // The item data, not the position in the list, carries the parameter's value: 0 for Rate and 1
  // for Accumulation. Items may be reordered only together with their data.
  ComboBox(1).setItemData(0, 0);
  ComboBox(1).AddItem(QStringLiteral("Accumulation"));
  ComboBox(1).setItemData(1, 1);
  end();
  borderless(beginFrame(kFrame, kPoMiddleFrame));
  beginRow();
  box(kPoInputTlp, 45, "PO Input TLP :", kDisplay).setWidth(kDefinitionBoxWidth);
  addCommandButton(kCommandButton, kPoInputPicker, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  end();
  box(46, 47, "PO Accumulator :", kDisplay);
  end();
  borderless(beginFrame(kFrame, kPoRightFrame));
  box(47, 48, "PO Scaling Value :");
  box(48, 51, "PO Max Frequency :");
  end();
  end();
  end();
  endPage();
}

void frmAdvancedPulseModule_960::buildProverPage() {
  beginPage(QStringLiteral("Prover Data"));
  beginRow();
  beginFrame(kFrame, kProvingInfoFrame, QStringLiteral("Proving Info"));
  beginRow();
  // Option indices here run downwards, 13 to 10, while the values run from 0 to 3. The binding
  // decides what is stored, so code must not derive the pulse number from the index as it does for
  // the levels.
  optionColumn(kMeterInputFrame, QStringLiteral("Meter Input"),
               {{13, "Pulse 1", {3, 255, 0}},
                {12, "Pulse 2", {3, 255, 1}},
                {11, "Pulse 3", {3, 255, 2}},
                {10, "Pulse 4", {3, 255, 3}}});
  optionColumn(kMasterInputFrame, QStringLiteral("Master Meter Input"),
               {{14, "Pulse 1", {4, 255, 0}},
                {15, "Pulse 2", {4, 255, 1}},
                {16, "Pulse 3", {4, 255, 2}},
                {17, "Pulse 4", {4, 255, 3}}});
  end();
  options(kSwSwitchFrame, QStringLiteral("S/W Detector Switch"),
          {{kSwSwitchEnabled, "Enabled", {42, 255, 1}}, {kSwSwitchDisabled, "Disabled", {42, 255, 0}}});
  addCommandButton(kCommandButton, kSwDetectorSwitch, commandCaption(kSwDetectorSwitch));
  end();
  beginFrame(kFrame, kProvingCountsFrame, QStringLiteral("Proving Pulse Counts"));
  box(49, 21, "Meter Whole Pulse Counts :", kDisplay);
  // The interpolated counts are unbound display boxes. Their raw values arrive in the hidden boxes
  // for parameters 23 and 24 below and are formatted after the read.
  box(kMeterInterpolated, Bind(), "Meter Interpolated Pulse Counts :", kDisplay);
  box(50, 22, "Master Meter Whole Pulse Counts :", kDisplay);
  box(kMasterInterpolated, Bind(), "Master Meter Interpolated Pulse Counts :", kDisplay);
  box(kMeterInterpolatedHolder, 23, {}, kHidden);
  box(kMasterInterpolatedHolder, 24, {}, kHidden);
  end();
  beginFrame(kFrame, kDetectorFrame, QStringLiteral("Detector Switches"));
  const char* const detectorCaptions[] = {"Detector Switch One Status :", "Detector Switch Two Status :",
                                          "Detector Switch State :"};
  // Parameters 35, 36 and 37 go to three consecutive boxes from kSwitchOneBox, which
  // UpdateStatusDisplay addresses by name as switch one, switch two and state. Each narrow box
  // holds the number, and the empty label beside it receives the wording.
  for (int k = 0; k < 3; ++k) {
    box(kSwitchOneBox + k, 35 + k, detectorCaptions[k], kDisplay).setWidth(500);
    sameRow();
    addLabel(QStringLiteral("lblDetector"), k, QString());
  }
  beginFrame(kFrame, kFilterTimeFrame, QStringLiteral("Detector Switch Filter Time"));
  // Up to 1500 ms, and the whole 16-bit range where the firmware opens it: five digits shown whole.
  box(kMaxTime, 41, "Max Time (milliseconds) :").setWidth(kMaxTimeBoxWidth);
  end();
  addCommandButton(kCommandButton, kDetectorReset, commandCaption(kDetectorReset));
  end();
  end();
  endPage();
}

// Builds one alarm row: a check box bound to a single bit and a label with its caption. The bit
// serves as both mask and value, so bit 3 gives 8 and 8 and the box is checked when that bit is
// set. The label index k is independent of boxIndex, but UpdateStatusDisplay maps one to the other
// and the two must stay in step.
void frmAdvancedPulseModule_960::alarmBit(int boxIndex, int parameter, int bit, int k, const char* caption) {
  beginRow();
  ui::CheckBox& check = addCheckBox(controlarray::kCheckBox, boxIndex, bindingOf(Bits{parameter, 1 << bit, 1 << bit}));
  // The box reports a status bit, so the user must not be able to change it.
  check.setEnabled(false);
  addLabel(QStringLiteral("lblAlarm"), k, QString::fromLatin1(caption));
  end();
}

void frmAdvancedPulseModule_960::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  beginRow();
  beginFrame(kFrame, kPiAlarmsFrame, QStringLiteral("Pulse Input Alarms"));
  beginRow();
  options(kPiAlarmingFrame, QStringLiteral("Alarming"),
          {{21, "Enabled", {25, 255, 1}}, {20, "Disabled", {25, 255, 0}}});
  checks(kPiSrbxFrame, QStringLiteral("SRBX"), {{1, "On Alarm Clear", 26}, {0, "On Alarm Set", 27}});
  end();
  beginRow();
  beginFrame(kFrame, kPair1AlarmsFrame, QStringLiteral("Pair 1"));
  addLabel(QStringLiteral("lblApiStatus"), 0, QStringLiteral("API Alarm Status"));
  for (int b = 0; b < 8; ++b) alarmBit(kPair1Bit0 + b, 28, b, b, kApiBits[b]);
  box(61, 30, "API Phase Alarm Count :", kDisplay);
  box(62, 31, "API Same Channel Count :", kDisplay);
  end();
  beginFrame(kFrame, kPair2AlarmsFrame, QStringLiteral("Pair 2"));
  addLabel(QStringLiteral("lblApiStatus"), 1, QStringLiteral("API Alarm Status"));
  // Pair 2 uses labels 8 to 15, after pair 1's 0 to 7, and the two output alarms below take 16 and
  // 17.
  for (int b = 0; b < 8; ++b) alarmBit(kPair2Bit0 + b, 29, b, 8 + b, b == 6 ? "Not Used" : kApiBits[b]);
  box(63, 32, "API Phase Alarm Count :", kDisplay);
  box(64, 33, "API Same Channel Count :", kDisplay);
  end();
  end();
  end();
  beginFrame(kFrame, kPoAlarmsFrame, QStringLiteral("Pulse Output Alarms"));
  options(kPoAlarmingFrame, QStringLiteral("Alarming"),
          {{22, "Enabled", {52, 255, 1}}, {23, "Disabled", {52, 255, 0}}});
  checks(kPoSrbxFrame, QStringLiteral("SRBX"), {{2, "On Alarm Clear", 54}, {3, "On Alarm Set", 55}});
  addLabel(QStringLiteral("lblPoStatus"), 0, QStringLiteral("PO Alarm Status"));
  alarmBit(kPoBit0, 53, 0, 16, "Buffer Overrun Alarm");
  alarmBit(kPoBit0 + 1, 53, 1, 17, "Buffer Warning Alarm");
  box(kBufferWarning, 49, "Buffer Warning Set Point :");
  box(kMaxBuffered, 50, "Maximum Buffered Pulses :");
  end();
  end();
  beginFrame(kFrame, kModuleAlarmsFrame, QStringLiteral("Module Alarms"));
  beginRow();
  options(kModuleAlarmingFrame, QStringLiteral("Alarming"),
          {{24, "Enabled", {56, 255, 1}}, {25, "Disabled", {56, 255, 0}}});
  checks(kModuleSrbxFrame, QStringLiteral("SRBX"), {{5, "On Alarm Set", 58}, {4, "On Alarm Clear", 59}});
  end();
  end();
  endPage();
}

void frmAdvancedPulseModule_960::buildEuDataPage() {
  beginPage(QStringLiteral("EU Data"));
  beginRow();
  box(68, 87, "Contract Hour :");
  optionColumn(kRatePeriodFrame, QStringLiteral("Rate Period"),
               {{35, "EU\\Second", {88, 255, 0}},
                {34, "EU\\Minute", {88, 255, 1}},
                {33, "EU\\Hour", {88, 255, 2}},
                {32, "EU\\Day", {88, 255, 3}}});
  end();
  beginRow();
  // Each quantity takes a run of four boxes and four parameters, one per input. Input 2, for
  // example, has boxes 70, 74, 78, 82, 86 and 90 on parameters 90, 94, 98, 102, 106 and 110.
  for (int n = 1; n <= 4; ++n) {
    beginFrame(kFrame, kEuInput1Frame + n - 1, QStringLiteral("Pulse Input %1").arg(n));
    // The description heads its input's frame; its "Desc :" caption is not shown.
    box(68 + n, 88 + n, {});
    box(72 + n, 92 + n, "Pulses Today:", kDisplay);
    box(76 + n, 96 + n, "EU Today:", kDisplay);
    box(80 + n, 100 + n, "EU Yesterday:", kDisplay);
    box(84 + n, 104 + n, "EU Calc Rate:", kDisplay);
    box(88 + n, 108 + n, "EU Conv Value");
    end();
  }
  end();
  endPage();
}

// --- opening ----------------------------------------------------------------------

void frmAdvancedPulseModule_960::beforeLoad() {
  // mSeriesOne has to be set before the rest, because the rows below and showBadPulseRows at the
  // end depend on it. UpdateStatusDisplay sets it again after a read.
  mSeriesOne = kivSeries() == 1;
  const apm::Gates g = apm::gatesOf(kivType(), kivSeries(), protocolVersion());
  SSTab().setTab(apm::kPulseInput);
  for (int box : {kReverse1, kReverse2, kForward1, kForward2, kPiTagBox, kPiTagBox + 1, kPiTagBox + 2, kPiTagBox + 3})
    TextBox(box).setVisible(mSeriesOne);
  OptionButton(kPair1LevelA).setVisible(g.levelA);
  OptionButton(kPair1Marker).setVisible(g.markerPulse);
  OptionButton(kPair2Marker).setVisible(g.markerPulse);
  // The numbers are label indices. 6 and 7 are bits 6 and 7 of pair 1, and 15 is bit 7 of pair 2,
  // whose check box is kPair2Bit0 + 7.
  for (int k : {6, 7, 8 + 7}) {
    CheckBox(k < 8 ? kPair1Bit0 + k : kPair2Bit0 + k - 8).setVisible(g.extraBits);
    alarmLabel(k).setVisible(g.extraBits);
  }
  SSTab().setTabEnabled(apm::kEuData, g.euData);
  // Clears the wording so that no detector text stands beside the boxes before values have been
  // read.
  for (int k = 0; k < 3; ++k) detectorLabel(k).setCaption(QString());
  Frame(kBadPulseFrame).setVisible(false);
  // Gives the rows a starting layout, that of Level C, before any level is known. The frame around
  // them stays hidden until ApplyLevelLayout shows it.
  showBadPulseRows(apm::pair1Layout(apm::kLevelC, mSeriesOne));
}

// --- status and layout ------------------------------------------------------------

int frmAdvancedPulseModule_960::selectedLevel(int firstOption, int markerOption) const {
  // Returns 0 to 4 for Levels A to E, apm::kMarker for the marker option, or -1 when nothing is
  // selected. Callers compare against single levels, so -1 counts as "not D, not E" and leaves the
  // totals visible.
  for (int l = 0; l < 5; ++l)
    if (OptionButton(firstOption + l).Value()) return l;
  return OptionButton(markerOption).Value() ? apm::kMarker : -1;
}

void frmAdvancedPulseModule_960::showPair1Totals(bool visible) {
  for (int box : {kTotalAccum1, kFrequency1}) TextBox(box).setVisible(visible);
  // The reverse and forward rows need both the level's consent and a series 1 controller, so
  // showing the totals on another series brings up only the total and the frequency.
  for (int box : {kReverse1, kForward1}) TextBox(box).setVisible(visible && mSeriesOne);
}

void frmAdvancedPulseModule_960::showPair2Totals(bool visible) {
  for (int box : {kTotalAccum2, kFrequency2}) TextBox(box).setVisible(visible);
  for (int box : {kReverse2, kForward2}) TextBox(box).setVisible(visible && mSeriesOne);
}

void frmAdvancedPulseModule_960::showBadPulseRows(const apm::Pair1Layout& layout) {
  for (int box : {kBadPulseCounter, kAlarmThreshold, kResetThreshold}) TextBox(box).setVisible(layout.badPulseRows);
  control<ui::Label>(QStringLiteral("lblBadPulses"), 0).setVisible(layout.badPulseRows);
  control<ui::Label>(QStringLiteral("lblGoodPulses"), 0).setVisible(layout.badPulseRows);
  Frame(kInhibitActionFrame).setVisible(layout.badPulseRows);
  // The inhibit frequency has its own flag, so a layout can show it with or without the counter
  // and threshold rows.
  TextBox(kInhibitFrequency).setVisible(layout.inhibitRows);
  control<ui::Label>(QStringLiteral("lblHz"), 0).setVisible(layout.inhibitRows);
}

// Works from the current visibility of the rows, so it must run after every change to them. The
// inner bad-pulse frame is settled first because the groups frame around it is judged by it. That
// inner frame is only ever hidden here, while the outer frames are switched both ways.
void frmAdvancedPulseModule_960::hideEmptyGroups() {
  // The borderless groups of the fidelity frame only hold rows: one with
  // none of its rows shown is no group on the page.
  const bool badRows = TextBox(kBadPulseCounter).Visible() || TextBox(kInhibitFrequency).Visible() ||
                       Frame(kInhibitActionFrame).Visible();
  if (!badRows) Frame(kBadPulseFrame).setVisible(false);
  Frame(kFidelityTotalsFrame).setVisible(TextBox(kTotalAccum1).Visible() || TextBox(kTotalAccum2).Visible());
  Frame(kFidelityGroupsFrame)
      .setVisible(Frame(kBadPulseFrame).Visible() || Frame(kMarker1Frame).Visible() || Frame(kMarker2Frame).Visible());
  Frame(kFlowDirectionFrame).setVisible(Frame(kFlow1Frame).Visible() || Frame(kFlow2Frame).Visible());
}

// Lays the page out for one option, which need not be the level last read from the device. The
// index decides the pair: option 7 lies in pair 2's run and becomes level 7 - 5 = 2, Level C.
// Options of neither pair, which optionClicked also passes in, change no rows and only have the
// empty groups checked again.
void frmAdvancedPulseModule_960::ApplyLevelLayout(int option) {
  const bool pair1 = (option >= kPair1LevelA && option < kPair2LevelA) || option == kPair1Marker;
  const bool pair2 = (option >= kPair2LevelA && option < kPair2LevelA + 5) || option == kPair2Marker;
  if (pair1) {
    const int level = option == kPair1Marker ? apm::kMarker : option - kPair1LevelA;
    const apm::Pair1Layout l = apm::pair1Layout(level, mSeriesOne);
    showPair1Totals(l.totals);
    Frame(kMarker1Frame).setVisible(l.markerFrame);
    Frame(kFlow1Frame).setVisible(l.flowFrame);
    Frame(kBadPulseFrame).setVisible(l.badPulseFrame);
    showBadPulseRows(l);
  } else if (pair2) {
    const int level = option == kPair2Marker ? apm::kMarker : option - kPair2LevelA;
    // mPi4IsOutput comes from the last UpdateStatusDisplay, so pair 2's layout follows the input 4
    // configuration as last read.
    const apm::Pair2Layout l = apm::pair2Layout(level, mPi4IsOutput);
    showPair2Totals(l.totals);
    Frame(kMarker2Frame).setVisible(l.markerFrame);
    Frame(kFlow2Frame).setVisible(l.flowFrame);
  }
  hideEmptyGroups();
}

// The alarm state is taken from how the label is painted. The test therefore depends on the exact
// red and the background fill that UpdateStatusDisplay sets, and those must be changed in both
// places together.
bool frmAdvancedPulseModule_960::alarmLabelActive(int k) const {
  const QLabel* l = alarmLabel(k).label();
  return l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(255, 0, 0);
}

// Rebuilds everything derived from the values just read and writes nothing to the device. The
// input 4 configuration is worked out first, because pair 2's frame and totals depend on it, and
// hideEmptyGroups runs once the last frame has been switched.
void frmAdvancedPulseModule_960::UpdateStatusDisplay() {
  mSeriesOne = kivSeries() == 1;
  const QString pi4 = TextBox(kPi4Holder).Text();
  mPi4IsOutput = apm::pi4IsOutput(pi4);
  TextBox(kPi4ConfigBox).setText(apm::pi4ConfigurationText(pi4));
  TextBox(kPoPi4ConfigBox).setText(apm::pi4ConfigurationText(pi4));
  Frame(kLevel2Frame).setVisible(!mPi4IsOutput);

  const int level1 = selectedLevel(kPair1LevelA, kPair1Marker);
  const int level2 = selectedLevel(kPair2LevelA, kPair2Marker);
  // Levels D and E show no totals. The marker level passes this test and is taken out separately
  // below, so the order matters: the marker branch has to come after this call.
  showPair1Totals(level1 != apm::kLevelD && level1 != apm::kLevelE);
  showPair2Totals(level2 != apm::kLevelD && level2 != apm::kLevelE && !mPi4IsOutput);
  Frame(kMarker1Frame).setVisible(level1 == apm::kMarker);
  if (level1 == apm::kMarker) {
    showPair1Totals(false);
    Frame(kBadPulseFrame).setVisible(false);
  }
  Frame(kMarker2Frame).setVisible(level2 == apm::kMarker);
  if (level2 == apm::kMarker) showPair2Totals(false);

  TextBox(kFlowText1).setText(apm::flowDirectionText(TextBox(kFlowHolder1).Text()));
  // Only Level B shows the flow direction; the text is set in any case, so it is current when the
  // frame appears.
  Frame(kFlow1Frame).setVisible(level1 == apm::kLevelB);
  TextBox(kFlowText2).setText(apm::flowDirectionText(TextBox(kFlowHolder2).Text()));
  Frame(kFlow2Frame).setVisible(level2 == apm::kLevelB);
  hideEmptyGroups();

  detectorLabel(0).setCaption(apm::detectorSwitchText(TextBox(kSwitchOneBox).Text()));
  detectorLabel(1).setCaption(apm::detectorSwitchText(TextBox(kSwitchTwoBox).Text()));
  detectorLabel(2).setCaption(apm::detectorStateText(TextBox(kSwitchStateBox).Text()));

  TextBox(kMeterInterpolated).setText(apm::interpolatedCountText(TextBox(kMeterInterpolatedHolder).Text()));
  TextBox(kMasterInterpolated).setText(apm::interpolatedCountText(TextBox(kMasterInterpolatedHolder).Text()));

  // Label k finds its check box in three blocks: 0 to 7 in pair 1, 8 to 15 in pair 2, and from 16
  // the output alarms. Label 10, for example, follows kPair2Bit0 + 2, and label 17 follows kPoBit0
  // + 1.
  for (int k = 0; k < kAlarmLabels; ++k) {
    const int box = k < 8 ? kPair1Bit0 + k : k < 16 ? kPair2Bit0 + k - 8 : kPoBit0 + k - 16;
    QLabel* l = alarmLabel(k).label();
    const bool active = CheckBox(box).Value() == 1;
    QPalette p = l->palette();
    // An inactive label takes its colours from a default QPalette rather than from its own, which
    // may still hold the red and white of an earlier alarm.
    p.setColor(QPalette::Window, active ? QColor(255, 0, 0) : QPalette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, active ? QColor(255, 255, 255) : QPalette().color(QPalette::WindowText));
    l->setPalette(p);
    l->setAutoFillBackground(active);
  }
}

void frmAdvancedPulseModule_960::updateDerivedControls() {
  UpdateStatusDisplay();
  enableButton(kSwDetectorSwitch, OptionButton(kSwSwitchEnabled).Value());
}

void frmAdvancedPulseModule_960::optionClicked(int index) {
  // An option that is not selected is ignored, so the layout follows only the one that now holds
  // the choice.
  if (!OptionButton(index).Value()) return;
  ApplyLevelLayout(index);
  if (index == kSwSwitchEnabled || index == kSwSwitchDisabled)
    enableButton(kSwDetectorSwitch, OptionButton(kSwSwitchEnabled).Value());
}

// --- commands -----------------------------------------------------------------------

void frmAdvancedPulseModule_960::ownButtonClicked(int index) {
  switch (index) {
    case kPoInputPicker: pickPointFor(TextBox(kPoInputTlp), -5, false); break;
    case kSwDetectorSwitch: swDetectorSwitch(); break;
    case kDetectorReset: writeCommand(kDetectorResetParameter); break;
    case kMarkerReset1: writeCommand(kMarkerReset1Parameter); break;
    case kMarkerReset2: writeCommand(kMarkerReset2Parameter); break;
    default: break;
  }
}

void frmAdvancedPulseModule_960::swDetectorSwitch() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  // What the device holds decides, not the option shown before Apply.
  ParameterList enabled = parameterList({{kApmPointType, selectedPoint(), kSwSwitchEnabledParameter}});
  // Without a configuration source, or after a failed read, nothing is written. The check for
  // config comes first so that it is never dereferenced when null.
  if (!config || FormFuncs::tellReadFailure(config->ReadValues(enabled)) != 0) return;
  if (leadingNumberOf(enabled.front().value) != 1) return;
  writeCommand(kSwSwitchParameter);
}

// Sends a command by writing 1 to a single parameter of the selected point, then refreshes the
// form. The conditions are tested left to right, so WriteValues runs only on an editable, online
// form with a configuration source.
void frmAdvancedPulseModule_960::writeCommand(qint16 parameter) {
  // Taken at the start, since the failure message needs the caption of the button that began the
  // command.
  const int button = runningButton();
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const ParameterList row{
      {{kApmPointType, selectedPoint(), parameter}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
  // A command means nothing to a file, and a read-only form writes nothing:
  // both say so rather than re-read as if the module had taken it.
  if (mReadOnly || !isOnlineView() || !config || FormFuncs::tellWriteFailure(config->WriteValues(row)) != 0) {
    ui::msgBox(commandCaption(button) + QStringLiteral(" - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  bool saved = false;
  bool failed = false;
  // The update call below receives the form itself and may end with it closed. The reference lets
  // the code find out whether the object still exists before it touches a member.
  ui::FormRef<PointForm> self(this);
  // Runs the form's own Update action, so the boxes show what the device holds after the command.
  const bool close = Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true, &failed);
  // self is tested first. UpdateFormControls is a member call and may follow only if the form is
  // still there, is not closing, and the update did not fail.
  if (!self || close || failed) return;
  UpdateFormControls();
}

// --- checks -------------------------------------------------------------------------

bool frmAdvancedPulseModule_960::refuse(const std::optional<apm::Refusal>& refusal) {
  // Returns true when the value is refused. A refusal with an empty message still refuses, but
  // without a message box.
  if (!refusal) return false;
  if (!refusal->message.isEmpty()) ui::msgBox(refusal->message, ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

bool frmAdvancedPulseModule_960::validateTextBox(ui::TextBox& box) {
  switch (box.Index()) {
    case kPoScanPeriod: return refuse(apm::checkPoScanPeriod(box.Text()));
    case kMaxTime:
      // The general check of PointForm runs only if the form's own limit accepts the text, so a
      // refused value does not go through both checks.
      return refuse(apm::checkMaxTime(box.Text(), kivType(), protocolVersion())) || PointForm::validateTextBox(box);
    case kBufferWarning:
    case kMaxBuffered:
      // Both boxes lead to the same check with the same argument order, warning first and maximum
      // second, whichever of the two is being left.
      return refuse(apm::checkBufferWarning(TextBox(kBufferWarning).Text(), TextBox(kMaxBuffered).Text()));
    default: return PointForm::validateTextBox(box);
  }
}

