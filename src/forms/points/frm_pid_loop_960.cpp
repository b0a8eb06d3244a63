// frmPIDLoop_960: binding table, layout by device type, version, control
// type, output type and mode, the mode check, the status page, the manual
// output limits, the I/O definition pickers and the live trend.
#include "forms/points/frm_pid_loop_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "chart/trend_chart.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "link/cls_comm.h"
#include "runtime/version_text.h"
#include "shell/feature_context.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <iterator>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

// The protocol versions from which this form shows what later firmware added.
namespace {
// PID loops: the digital valve output and its timing, and the override threshold.
constexpr devfamily::FlagshipFeature kDigitalValveFeature{"3.01", "1.10", devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kPidThreshold{"2.02", devfamily::kFromFirst, devfamily::kFromFirst};
// PID loops: the PV4400's digital valve outputs pick from their own list before this protocol version.
const QString kValveListPv4400 = QStringLiteral("1.13");
}  // namespace

namespace {

using namespace controlarray;

// Option buttons.
constexpr int kRemoteSp = 0;
// The three control arrays number separately, so 1 is the Disabled button here, the loop status
// text among the boxes and the valve timing frame among the frames. These values are array places,
// not stored values: Remote SP is button 0 but is bound with a 3.
constexpr int kDisabled = 1;
constexpr int kManual = 2;
constexpr int kAuto = 3;
// optionClicked tests 0 to 3 and 8 to 11 as ranges and 14 and 15 by name before it calls
// CheckMode. A button moved out of those numbers would change the layout without the definitions
// being checked again.
constexpr int kPrimaryOnly = 8;
constexpr int kOverrideControl = 9;
constexpr int kAnalog = 10;
constexpr int kDiscrete = 11;
constexpr int kOverrideOnly = 14;
constexpr int kDigitalValve = 15;

// Boxes.
constexpr int kLoopStatusText = 1;
constexpr int kLoopPeriod = 3;
constexpr int kPrimarySpInput = 4;
constexpr int kPrimaryPvInput = 5;
constexpr int kOverrideSpInput = 6;
constexpr int kOverridePvInput = 7;
constexpr int kAnalogOutput = 8;
constexpr int kCloseOutput = 9;
constexpr int kPrimarySp = 10;
constexpr int kOverrideSp = 12;
constexpr int kManualOutput = 14;
constexpr int kLowLimit = 33;
constexpr int kHighLimit = 34;
constexpr int kOpenOutput = 35;
// This hidden box holds the code bound to parameter 36. The text shown in kLoopStatusText is
// worked out from it, so the shown box has no binding of its own.
constexpr int kLoopStatusCode = 36;
constexpr int kThreshold = 57;
constexpr int kUpstream = 60;
constexpr int kDownstream = 61;
// The trend is given these three boxes as its readouts. marksChange leaves them out, so that a new
// reading does not count as an edit of the point.
constexpr int kReadoutSp = 62;
constexpr int kReadoutPv = 63;
constexpr int kReadoutOutput = 64;
constexpr int kAlgorithm = 65;

// Labels and frames.
constexpr int kModeWarning = 39;
constexpr int kThresholdLabel = 38;
constexpr int kValveTiming = 1;

// The rows of the Status page: label, hidden source (parameter), shown box, texts of 1 and whether 1 and 2 are
// faults (the PV statuses).
struct StatusRow {
  // The row's place in the table matters as well as its content: statusText takes the row number,
  // and buildStatusPage divides the table between its two columns by position.
  const char* label;
  int source;
  int parameter;
  int shown;
  const char* one;
  bool pv;
};
constexpr StatusRow kStatusRows[] = {
    {"Output Low Limit Status :", 37, 43, 38, "Low Output Limited", false},
    {"Output High Limit Status :", 39, 44, 40, "High Output Limited", false},
    {"Primary PV Status :", 41, 45, 42, "Questionable Data", true},
    {"Primary SP Low Limit Status :", 43, 46, 44, "Low SP Limited", false},
    {"Primary SP High Limit Status :", 45, 47, 46, "High SP Limited", false},
    {"Primary SP Rate Limited :", 47, 48, 48, "SP Rate Limited", false},
    {"Override PV Status :", 49, 49, 50, "Questionable Data", true},
    {"Override SP Low Limit Status :", 51, 50, 52, "Low SP Limited", false},
    {"Override SP High Limit Status :", 53, 51, 54, "High SP Limited", false},
    {"Override SP Rate Limited :", 55, 52, 56, "SP Rate Limited", false},
};

// "UNDEFINED" is matched in any case, but the numeric form must be exactly "0, 0, 0", spaces
// included. "LOCAL" does not count as undefined here; CheckMode treats it separately for the
// primary setpoint.
bool undefinedDefinition(const QString& text) {
  return text.toUpper() == QLatin1String("UNDEFINED") || text == QLatin1String("0, 0, 0");
}

}  // namespace

// 110 is the point type, and readTrendSample uses the same number when it addresses its
// parameters. The trend's read callback captures this form, so it must not be called once the form
// is gone.
frmPIDLoop_960::frmPIDLoop_960()
    : PidDefinitionForm(win::frmPIDLoop_960.toString(), QStringLiteral("PID Loop"), 110, {.tagBoxIndex = 0}),
      trend_(*this, {.readoutSp = kReadoutSp,
                     .readoutPv = kReadoutPv,
                     .readoutOutput = kReadoutOutput,
                     .read = [this] { return readTrendSample(); }}) {
  pointSelector(QStringLiteral("PI&D :"), QStringLiteral("Ta&g :"));
  buildGeneralPage();
  buildTuningPage();
  buildStatusPage();
  finish();
  trend_.build();
  holdBlock(trend_);

  // The manual output has a range that depends on two other boxes, so it gets its own handler.
  // validateTextBox keeps the base form's check away from this box.
  TextBox(kManualOutput).Validate = [this](bool& cancel) { manualOutputCheck(cancel); };
}

// --- the pages --------------------------------------------------------------------------

void frmPIDLoop_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(kLoopStatusCode, 36, {}, kHidden);
  beginRow();
  // Built without a parameter: updateDerivedControls fills it from the hidden status code box
  // built just above.
  box(kLoopStatusText, {}, "Loop &Status :", kDisplay).setWidth(kValueWidth);
  box(kLoopPeriod, 2, "Loop Period :").setWidth(kValueWidth);
  addLabel(kLabel, 50, QStringLiteral("Secs"));
  box(2, 3, "Actual Period :", kDisplay).setWidth(kValueWidth);
  addLabel(kLabel, 51, QStringLiteral("Secs"));
  end();
  // The three choices stand side by side, each a column of its buttons.
  beginRow();
  // Buttons of one group share the first two binding numbers and differ in the last, here 0, 1 and
  // 2. The device type and mode groups below follow the same pattern.
  optionColumn(2, "Control T&ype",
          {{kPrimaryOnly, "Primary Only", {21, 255, 0}},
           {kOverrideControl, "Override Control", {21, 255, 1}},
           {kOverrideOnly, "Override Only", {21, 255, 2}}});
  optionColumn(3, "Device Type",
          {{kAnalog, "Analog", {5, 255, 0}}, {kDiscrete, "Discrete", {5, 255, 1}}, {kDigitalValve, "Digital Valve", {5, 255, 2}}});
  optionColumn(4, "&Mode",
          {{kDisabled, "Disabled", {1, 255, 0}},
           {kManual, "Manual", {1, 255, 1}},
           {kAuto, "Auto", {1, 255, 2}},
           {kRemoteSp, "Remote SP", {1, 255, 3}}});
  end();
  beginRow();
  // The warning is built hidden. CheckMode shows it when a definition the loop needs is undefined
  // and hides it again when all of those are set.
  addLabel(kLabel, kModeWarning,
           QStringLiteral("An input or output definition this loop needs is undefined: the loop cannot run."))
      .setVisible(false);
  end();
  beginRow();
  // Two conditions govern these boxes: ShowDigitalValveControls shows or hides the frame by output
  // type, while beforeLoad shows or hides the boxes and their units by protocol version. The
  // timing can be seen only when both allow it.
  ui::Frame& timing = beginFrame(controlarray::kFrame, kValveTiming);
  borderless(timing);
  beginRow();
  box(59, 54, "Action Wait Time :").setWidth(kValueWidth);
  addLabel(kLabel, 52, QStringLiteral("Secs"));
  box(58, 57, "Valve Dead Time :").setWidth(kValueWidth);
  addLabel(kLabel, 53, QStringLiteral("Secs"));
  end();
  end();
  end();
  buildDefinitionFrames();
  buildOutputFrame();
  endPage();
}

// The primary and override loops' setpoint and process variable definitions.
void frmPIDLoop_960::buildDefinitionFrames() {
  beginRow();
  beginFrame(controlarray::kFrame, 6, QStringLiteral("Primary"));
  definitionHeadings(70);
  // The numbers after the definition box are its parameter, its picker button, the box with the
  // current value and that value's parameter. Setpoint 4 is thus bound to 10, picked with button
  // 101, and its value stands in box 10, bound to 11. The button must agree with pickerTarget.
  definitionRow(73, QStringLiteral("Setpoint :"), kPrimarySpInput, 10, 101, kPrimarySp, 11, kEditable);
  definitionRow(74, QStringLiteral("Process Variable :"), kPrimaryPvInput, 8, 102, 11, 9, kDisplay);
  end();
  beginFrame(controlarray::kFrame, 7, QStringLiteral("&Override"));
  definitionHeadings(75);
  definitionRow(78, QStringLiteral("Setpoint :"), kOverrideSpInput, 25, 103, kOverrideSp, 26, kEditable);
  definitionRow(79, QStringLiteral("Process Variable :"), kOverridePvInput, 23, 104, 13, 24, kDisplay);
  end();
  end();
}

// The output point (analog, or the discrete open and close points) and its limits.
void frmPIDLoop_960::buildOutputFrame() {
  beginRow();
  beginFrame(controlarray::kFrame, 8, QStringLiteral("Output"));
  beginRow();
  // Labels 7 and 18 are captioned anew for the output type: for a discrete output they read "DO
  // Open Point :" and "DO Close Point :", for a digital valve "Upstream Point :" and "Downstream
  // Point :".
  addLabel(kLabel, 7, QStringLiteral("Output Point :")).setWidth(kCaptionWidth);
  // These three boxes are alternatives for one place in the row, and ShowOutputControls leaves one
  // of them visible once an output type is chosen. Button 105 serves whichever is shown, so
  // pickerTarget has to ask for the output type too.
  box(kAnalogOutput, 38, {}, kDisplay).setWidth(kDefinitionWidth);
  box(kOpenOutput, 39, {}, kDisplay).setWidth(kDefinitionWidth);
  box(kUpstream, 55, {}, kDisplay).setWidth(kDefinitionWidth);
  addCommandButton(kCommandButton, 105, QStringLiteral("...")).setWidth(kPickerWidth);
  box(kManualOutput, 37, {}).setWidth(kValueWidth);
  end();
  beginRow();
  addLabel(kLabel, 18, QStringLiteral("DO Close Point :")).setWidth(kCaptionWidth);
  box(kCloseOutput, 40, {}, kDisplay).setWidth(kDefinitionWidth);
  box(kDownstream, 56, {}, kDisplay).setWidth(kDefinitionWidth);
  addCommandButton(kCommandButton, 106, QStringLiteral("...")).setWidth(kPickerWidth);
  end();
  beginRow();
  box(kLowLimit, 41, "Output Low Limit :").setWidth(kValueWidth);
  box(kHighLimit, 42, "Output High Limit :").setWidth(kValueWidth);
  end();
  end();
  end();
}

void frmPIDLoop_960::buildTuningPage() {
  beginPage(QStringLiteral("Tuning"));
  addLabel(kLabel, 20, QStringLiteral("Primary"));
  sameRow();
  addLabel(kLabel, 21, QStringLiteral("Override"));
  // The primary boxes run without a gap from 15 to 23 and the override boxes from 24 to 32, each
  // override box 9 above its partner. ShowPrimaryControls and ShowOverrideControls loop over these
  // ranges, so a new row needs both loops adjusted. The parameters follow no such step: SP Ramp
  // Rate is bound to 14 and 29.
  const struct {
    int primary, override_, primaryParameter, overrideParameter;
    const char* caption;
    int style;
  } rows[] = {{15, 24, 15, 30, "Gain :", kEditable},
              {16, 25, 16, 31, "Reset :", kEditable},
              {17, 26, 17, 32, "Rate :", kEditable},
              {18, 27, 18, 33, "Scale Factor :", kEditable},
              {19, 28, 19, 34, "Control Deadband :", kEditable},
              {20, 29, 14, 29, "SP Ramp Rate :", kEditable},
              {21, 30, 12, 27, "SP Low Limit :", kEditable},
              {22, 31, 13, 28, "SP High Limit :", kEditable},
              {23, 32, 20, 35, "Change in Output :", kDisplay}};
  for (const auto& r : rows) {
    box(r.primary, r.primaryParameter, QString::fromLatin1(r.caption), r.style).setWidth(kValueWidth);
    sameRow();
    box(r.override_, r.overrideParameter, {}, r.style).setWidth(kValueWidth);
  }
  // The threshold stands outside the table because it follows its own rule: ShowThreshold shows it
  // for Override Control alone, and only if the protocol version has it.
  addLabel(kLabel, kThresholdLabel, QStringLiteral("Threshold :"));
  sameRow();
  box(kThreshold, 53, {}).setWidth(kValueWidth);
  beginRow();
  enabledOrDisabled(10, "Manual Trac&king", 16, 17, {7, 255, 1});
  enabledOrDisabled(11, "Halt PID On R&eset", 18, 19, {6, 255, 1});
  // Frame 9 is shown and hidden apart from the other override controls, since choosing High or Low
  // needs two loops to choose between.
  options(9, "O&verride Type Select", {{12, "High", {22, 255, 1}}, {13, "Low", {22, 255, 0}}});
  end();
  endPage();
}

void frmPIDLoop_960::buildStatusPage() {
  // The primary loop's states beside the override loop's: two short columns
  // rather than one long one.
  beginPage(QStringLiteral("Status"));
  beginRow();
  // With ten rows this gives 10 / 2 + 1 = 6. Rows 0 to 5, the output limits and the primary loop,
  // fill the first column; rows 6 to 9, the override loop, fill the second, with the algorithm box
  // below them. Adding or moving rows shifts this boundary.
  const int half = static_cast<int>(std::size(kStatusRows)) / 2 + 1;
  for (int column = 0; column < 2; ++column) {
    borderless(beginFrame(QStringLiteral("fraStatusColumn"), column));
    for (int i = column == 0 ? 0 : half; i < (column == 0 ? half : static_cast<int>(std::size(kStatusRows))); ++i) {
      const StatusRow& r = kStatusRows[i];
      // The hidden box receives the raw code and the shown box has no parameter, so the wording on
      // screen is never what the binding holds.
      box(r.source, r.parameter, {}, kHidden);
      box(r.shown, {}, QString::fromLatin1(r.label), kDisplay).setWidth(kDefinitionWidth);
    }
    if (column == 1) box(kAlgorithm, {}, "Change in Output Algorithm :", kDisplay).setWidth(kDefinitionWidth);
    end();
  }
  end();
  endPage();
}

// --- texts ----------------------------------------------------------------------------

QString frmPIDLoop_960::statusText(int row, const QString& valueText) {
  const StatusRow& r = kStatusRows[row];
  const double n = FormFuncs::StringToDouble(valueText);
  if (n == 0) return r.pv ? QStringLiteral("OK") : QStringLiteral("Not Limited");
  if (n == 1) return QString::fromLatin1(r.one);
  if (n == 2 && r.pv) return QStringLiteral("Invalid TLP");
  return QStringLiteral("??");
}

// --- layout ------------------------------------------------------------------------------

bool frmPIDLoop_960::digitalValveSupported() const {
  return hasFeature(kDigitalValveFeature);
}

void frmPIDLoop_960::beforeLoad() {
  // What depends on the protocol version is settled here, before the load; what depends on the
  // chosen options is left to updateDerivedControls and optionClicked.
  const bool valve = digitalValveSupported();
  OptionButton(kDigitalValve).setVisible(valve);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&TextBox(59), &Label(52), &TextBox(58), &Label(53)})
    c->setVisible(valve);
}

// The caption is set only when showing, because label 7 also serves the other two output types. A
// hiding call leaves the text alone but does hide button 105, which those types need as well.
void frmPIDLoop_960::ShowAnalogOutputControls(bool show) {
  if (show) Label(7).setCaption(QStringLiteral("Output Point :"));
  TextBox(kAnalogOutput).setVisible(show);
  cmdButton(105).setVisible(show);
}

// Hiding also takes away label 18 and both picker buttons, which the digital valve shares. For
// that reason this must not be called with false after ShowDigitalValveControls(true).
void frmPIDLoop_960::ShowDiscreteOutputControls(bool show) {
  if (show) {
    Label(7).setCaption(QStringLiteral("DO Open Point :"));
    Label(18).setCaption(QStringLiteral("DO Close Point :"));
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&Label(18), &TextBox(kOpenOutput), &TextBox(kCloseOutput),
                                                             &cmdButton(105), &cmdButton(106)})
    c->setVisible(show);
}

void frmPIDLoop_960::ShowDigitalValveControls(bool show) {
  if (show) {
    Label(7).setCaption(QStringLiteral("Upstream Point :"));
    Label(18).setCaption(QStringLiteral("Downstream Point :"));
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&Frame(kValveTiming), &Label(18), &TextBox(kUpstream),
                                                             &TextBox(kDownstream), &cmdButton(105), &cmdButton(106)})
    c->setVisible(show);
}

// The output type alone decides this layout. When it changes from Discrete to Digital Valve, for
// example, label 18 and buttons 105 and 106 are first hidden with the discrete controls and then
// shown again with new captions.
void frmPIDLoop_960::ShowOutputControls() {
  const bool analog = OptionButton(kAnalog).Value();
  const bool discrete = OptionButton(kDiscrete).Value();
  const bool valve = OptionButton(kDigitalValve).Value();
  // The hiding calls first, so that controls two variants share end up shown.
  if (analog) {
    ShowDiscreteOutputControls(false);
    ShowDigitalValveControls(false);
    ShowAnalogOutputControls(true);
  } else if (discrete) {
    ShowDigitalValveControls(false);
    ShowAnalogOutputControls(false);
    ShowDiscreteOutputControls(true);
  } else if (valve) {
    ShowAnalogOutputControls(false);
    ShowDiscreteOutputControls(false);
    ShowDigitalValveControls(true);
  }
  // With no output type chosen, the controls and the locks stay as they were.
  if (!analog && !discrete && !valve) return;
  // Boxes 15 and 24 are the gains, 17 and 26 the rates. They can be edited for an analog or
  // discrete output and are locked for a digital valve; read-only mode locks them for every type.
  const bool gainAndRate = (analog || discrete) && !mReadOnly;
  for (int i : {15, 24, 17, 26}) lockKeepingTabStop(TextBox(i), !gainAndRate);
}

// One control type reaches over two pages: the frame with the definitions is on General, the boxes
// 15 to 23 are on Tuning.
void frmPIDLoop_960::ShowPrimaryControls(bool show) {
  Frame(6).setVisible(show);
  for (int i = 15; i <= 23; ++i) TextBox(i).setVisible(show);
}

void frmPIDLoop_960::ShowOverrideControls(bool show) {
  Frame(7).setVisible(show);
  Frame(9).setVisible(show);
  Label(21).setVisible(show);
  for (int i = 24; i <= 32; ++i) TextBox(i).setVisible(show);
}

// Both conditions are needed: the control type asks for the threshold through the argument, and
// the protocol version must offer it. Older versions keep it hidden even under Override Control.
void frmPIDLoop_960::ShowThreshold(bool show) {
  const bool has = hasFeature(kPidThreshold);
  Label(kThresholdLabel).setVisible(show && has);
  TextBox(kThreshold).setVisible(show && has);
}

// Override Control is the remaining case and is not tested by name, so the form also shows both
// loops while none of the three buttons is set.
void frmPIDLoop_960::showControlType() {
  if (OptionButton(kPrimaryOnly).Value()) {
    ShowPrimaryControls(true);
    ShowOverrideControls(false);
    ShowThreshold(false);
  } else if (OptionButton(kOverrideOnly).Value()) {
    ShowOverrideControls(true);
    ShowPrimaryControls(false);
    // This has to come after ShowOverrideControls(true), which shows frame 9 with the rest. In the
    // opposite order the High or Low choice would reappear for a loop that has no primary to
    // override.
    Frame(9).setVisible(false);
    ShowThreshold(false);
  } else {
    ShowPrimaryControls(true);
    ShowOverrideControls(true);
    ShowThreshold(true);
  }
}

// Unlocking does not overrule read-only mode: the boxes become editable only if the caller asks
// for it and the form may be edited.
void frmPIDLoop_960::lockSetpoints(bool locked) {
  setEditable(TextBox(kPrimarySp), !locked && !mReadOnly);
  setEditable(TextBox(kOverrideSp), !locked && !mReadOnly);
}

// Brings everything that has no binding of its own into line with the loaded values: the status
// texts, the layout, the mode check, the locks and the trend's point. optionClicked returns early
// while the form is busy, so the layout after a read depends on this method.
void frmPIDLoop_960::updateDerivedControls() {
  TextBox(kLoopStatusText).setText(loopStatusText(TextBox(kLoopStatusCode).Text()));
  for (int row = 0; row < static_cast<int>(std::size(kStatusRows)); ++row) {
    const StatusRow& r = kStatusRows[row];
    ui::TextBox& shown = TextBox(r.shown);
    const QString text = statusText(row, TextBox(r.source).Text());
    shown.setText(text);
    if (r.pv) {
      const bool fault = text == QLatin1String("Questionable Data") || text == QLatin1String("Invalid TLP");
      shown.setBackColor(fault ? ui::kColorRed : ui::kColorButtonFace);
    }
  }
  ShowOutputControls();
  showControlType();
  // False, because the values were just loaded: a loop with an undefined input gets the warning,
  // but its mode stays as read and no change is marked.
  CheckMode(false);
  // The output value can be typed only in Manual mode; in the others the box just shows it.
  setEditable(TextBox(kManualOutput), OptionButton(kManual).Value() && !mReadOnly);
  if (OptionButton(kAnalog).Value() || OptionButton(kDiscrete).Value())
    TextBox(kAlgorithm).setText(QStringLiteral("Standard"));
  else if (OptionButton(kDigitalValve).Value())
    TextBox(kAlgorithm).setText(QStringLiteral("Digital"));
  else
    TextBox(kAlgorithm).setText(QString());
  // The setpoints a remote setpoint drives are locked after a read as after a click.
  lockSetpoints(OptionButton(kRemoteSp).Value());

  // Passes on the number of the point now shown, the same number readTrendSample puts into its
  // requests.
  trend_.pointShown(formDef.PointNumber);
}

void frmPIDLoop_960::optionClicked(int index) {
  if (busy()) return;  // a read sets the options; the layout follows once after it
  switch (index) {
    case kRemoteSp: lockSetpoints(true); break;
    case kDisabled:
    case kManual:
    case kAuto: lockSetpoints(false); break;
    case kPrimaryOnly:
    case kOverrideControl:
    case kOverrideOnly: showControlType(); break;
    case kAnalog:
    case kDiscrete:
    case kDigitalValve: ShowOutputControls(); break;
    default: break;
  }
  // Set again after any option is clicked, since leaving Manual must lock the output box just as
  // choosing it opens the box.
  setEditable(TextBox(kManualOutput), OptionButton(kManual).Value() && !mReadOnly);
  // Covers mode, control type and output type, each of which can change the definitions needed or
  // the mode that needs them. Buttons 12 and 13, High and Low, have no bearing on that and are
  // left out.
  if ((index >= 0 && index <= 3) || (index >= 8 && index <= 11) || index == kOverrideOnly || index == kDigitalValve)
    CheckMode(true);
}

bool frmPIDLoop_960::marksChange(int index) const {
  return index != kReadoutSp && index != kReadoutPv && index != kReadoutOutput;
}

// --- the mode check ---------------------------------------------------------------------

// Activated again, the form checks the mode once more (the definitions may
// have changed while another window had the focus); the frames follow.
// The mode is checked before the frames are enabled again.
void frmPIDLoop_960::activateStep() {
  CheckMode(false);
  PointForm::activateStep();
}

// Collects the boxes the present setup needs and looks for the first undefined one. If there is
// one, the running modes are barred and the warning shown; if not, the modes are offered again.
// usersEdit decides whether the mode itself may be changed: true also switches a running loop to
// Disabled, false leaves the choice as it is.
void frmPIDLoop_960::CheckMode(bool usersEdit) {
  try {
    const bool analog = OptionButton(kAnalog).Value();
    const bool discrete = OptionButton(kDiscrete).Value();
    const bool valve = OptionButton(kDigitalValve).Value();
    if (!analog && !discrete && !valve) return;
    const bool primaryOnly = OptionButton(kPrimaryOnly).Value();
    const bool overrideOnly = OptionButton(kOverrideOnly).Value();
    std::vector<int> needed;
    // Each loop in use needs its process variable. Override Control is neither of the two "only"
    // types, so it adds both.
    if (!overrideOnly) needed.push_back(kPrimaryPvInput);
    if (!primaryOnly) needed.push_back(kOverridePvInput);
    if (analog) {
      needed.push_back(kAnalogOutput);
      // An analog loop needs setpoint definitions only while Remote SP is chosen. With Override
      // Control the list then becomes boxes 5, 7, 8, 4 and 6; in Auto it stops after 5, 7 and 8.
      if (OptionButton(kRemoteSp).Value()) {
        if (!overrideOnly) needed.push_back(kPrimarySpInput);
        if (!primaryOnly) needed.push_back(kOverrideSpInput);
      }
    } else if (discrete) {
      needed.push_back(kOpenOutput);
      needed.push_back(kCloseOutput);
    } else {
      needed.push_back(kUpstream);
      needed.push_back(kDownstream);
    }
    for (int box : needed) {
      if (!undefinedDefinition(TextBox(box).Text())) continue;
      // A read shows the mode the device holds; only the user's own edit stops the loop.
      if (usersEdit && !mReadOnly &&
          (OptionButton(kManual).Value() || OptionButton(kAuto).Value() || OptionButton(kRemoteSp).Value())) {
        // Done before the other modes are greyed, so that the selection does not stay on a button
        // the user can no longer choose.
        OptionButton(kDisabled).setValue(true);
        // Also when the edit came from a picker, while the form is busy: the new mode waits for Apply.
        mDataChanged = true;
        enableButton(kButtonApply, true);
      }
      for (int o : {kAuto, kManual, kRemoteSp}) OptionButton(o).setEnabled(false);
      Label(kModeWarning).setVisible(true);
      return;
    }
    Label(kModeWarning).setVisible(false);
    if (mReadOnly) return;  // the modes stay as read-only mode left them
    // These two undo an earlier pass that found something undefined. Without them the modes would
    // stay greyed after the user has picked the lacking definition.
    OptionButton(kManual).setEnabled(true);
    OptionButton(kAuto).setEnabled(true);
    if (overrideOnly) return;
    // Remote SP has a further condition: the primary setpoint must come from a definition. "LOCAL"
    // is a valid setting for the loop but gives no remote source, so it bars this mode while
    // Manual and Auto remain open.
    const QString sp = TextBox(kPrimarySpInput).Text();
    const QString upper = sp.toUpper();
    OptionButton(kRemoteSp)
        .setEnabled(!(upper == QLatin1String("UNDEFINED") || upper == QLatin1String("LOCAL") ||
                      sp == QLatin1String("0, 0, 0")));
  } catch (const rt::Error& e) {
    // The error is reported and goes no further, so a failed check does not break off the read,
    // click or activation that called it.
    ui::reportError(Name() + QStringLiteral(":CheckMode Error "), e, ui::Icon::Warning);
  }
}

// --- pickers and buttons ---------------------------------------------------------------------

int frmPIDLoop_960::pickerList(int button) const {
  // Buttons 101 to 104 pick inputs and use one list whatever the output type. From here on the
  // button is 105 or 106, and the output type decides.
  if (button <= 104) return 1;
  if (OptionButton(kDiscrete).Value()) return 3;
  if (OptionButton(kAnalog).Value()) return 2;
  const qint16 t = kivType();
  // For digital valves the list also depends on the device: a PV4400 gets list 40 from protocol
  // "1.13" on and list 38 before it. A device of no family named here gets 0.
  if (devfamily::isPv4400(t)) return versionAtLeast(kValveListPv4400) ? 40 : 38;
  // The Kiv960 series offers its valve outputs from the same list as the Kiv960L.
  if (devfamily::isKiv960L(t) || devfamily::isKiv960(t)) return 40;
  return 0;
}

int frmPIDLoop_960::pickerTarget(int button) const {
  // Must match the box shown for the output type, or the picked definition would land in a hidden
  // box. The default stands for button 106, which goes to the downstream box for a digital valve
  // and otherwise to the close point.
  switch (button) {
    case 101: return kPrimarySpInput;
    case 102: return kPrimaryPvInput;
    case 103: return kOverrideSpInput;
    case 104: return kOverridePvInput;
    case 105:
      if (OptionButton(kDiscrete).Value()) return kOpenOutput;
      return OptionButton(kDigitalValve).Value() ? kUpstream : kAnalogOutput;
    default: return OptionButton(kDigitalValve).Value() ? kDownstream : kCloseOutput;
  }
}

void frmPIDLoop_960::ownButtonClicked(int index) { pickDefinition(index); }

bool frmPIDLoop_960::validateTextBox(ui::TextBox& box) {
  return box.Index() == kManualOutput ? false : PointForm::validateTextBox(box);
}

void frmPIDLoop_960::manualOutputCheck(bool& cancel) {
  // All three numbers are brought to single precision before they are compared, so an output equal
  // to its limit is not refused over digits a float cannot hold.
  const float value = static_cast<float>(FormFuncs::StringToDouble(TextBox(kManualOutput).Text()));
  const float low = static_cast<float>(FormFuncs::StringToDouble(TextBox(kLowLimit).Text()));
  const float high = static_cast<float>(FormFuncs::StringToDouble(TextBox(kHighLimit).Text()));
  cancel = false;
  // With a low limit of 80 and a high limit of 20, every value would be refused and the user held
  // in this box, unable to reach the limits. So cancel stays false here.
  if (low > high) {
    // No value can lie between such limits: say so, and let the user go on to correct them.
    ui::msgBox(QStringLiteral("Output low limit ") + QString::number(low) +
                   QStringLiteral(" lies above output high limit ") + QString::number(high),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // The limits themselves are allowed: with 0 and 100, both 0 and 100 pass and 100.5 is refused.
  if (value >= low && value <= high) return;
  ui::msgBox(QStringLiteral("Manual output value must be between ") + QString::number(low) + QStringLiteral(" and ") +
                 QString::number(high),
             ui::Buttons::OK, ui::Icon::Warning);
  ui::TextBox& b = TextBox(kManualOutput);
  // The whole text is selected so that typing replaces the refused value, and cancel keeps the
  // user in the box.
  b.setSelStart(0);
  b.setSelLength(static_cast<int>(b.Text().size()));
  cancel = true;
}

// --- the trend ------------------------------------------------------------------------------

// The taller form with its trend stays on the screen: the trend's strip may
// settle its height after the layout ran (the chart takes its size when it
// is first shown).
void frmPIDLoop_960::resizeEvent(QResizeEvent* event) {
  // The base form lays itself out first, so that the position is corrected for the new size. A
  // form not yet visible is left where it is.
  PointForm::resizeEvent(event);
  if (isVisible()) trend_.keepOnScreen();
}

std::optional<PidTrend::Reading> frmPIDLoop_960::readTrendSample() {
  ParameterList list;
  // The order is a contract with the number(0) to number(6) calls below: status, primary setpoint
  // and PV, override setpoint and PV, output, loop period. A parameter added in the middle would
  // shift every reading after it.
  for (qint16 p : {36, 11, 9, 26, 24, 37, 2}) list.push_back({{110, formDef.PointNumber, p}, {}});
  // A failed read leaves a gap in the trend, which goes on.
  if (FormFuncs::tellReadFailure(parentView()->Config()->ReadValues(list)) != 0) return std::nullopt;
  // The numbers as they are held; one held otherwise (a file row the
  // program did not write) by its text.
  const auto number = [&list](std::size_t i) {
    // A value may be held as a float or as a whole number, and each is asked for by its own type.
    // Text is the last resort, so a number held as such is not sent through a text conversion.
    const ParameterValue& v = list[i].value;
    if (const float* f = v.as<float>()) return static_cast<double>(*f);
    if (const qint64* n = v.as<qint64>()) return static_cast<double>(*n);
    return FormFuncs::StringToDouble(v.fileRowText());
  };
  PidTrend::Reading r;
  // Status and period stay doubles, while the five plotted or shown loop values are narrowed to
  // float. The period travels with every sample, so a changed loop period arrives with the next
  // reading.
  r.status = number(0);
  r.primarySp = static_cast<float>(number(1));
  r.primaryPv = static_cast<float>(number(2));
  r.overrideSp = static_cast<float>(number(3));
  r.overridePv = static_cast<float>(number(4));
  r.output = static_cast<float>(number(5));
  r.periodSeconds = number(6);
  return r;
}
