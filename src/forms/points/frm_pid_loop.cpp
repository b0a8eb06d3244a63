// The PID loop forms of the older and the 520 series: binding tables, the
// layout by loop type, output type and mode, the "<"/">" comparison lists,
// the I/O definition pickers and the Tuning panel.
#include "forms/points/frm_pid_loop.h"
#include "formkit/control_arrays.h"

#include "dictionary/form_funcs_values.h"
#include "formkit/form_utils.h"
#include "forms/window_ids.h"

#include <QGroupBox>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

using namespace controlarray;

}  // namespace

TuningPlacement tuningPlacement(bool showing, int left, int width, int delta, int screenWidth) {
  TuningPlacement p{showing ? left - delta / 2 : left + delta / 2, showing ? width + delta : width - delta};
  if (p.left < 0) p.left = 0;
  if (screenWidth > 0 && p.left + p.width > screenWidth) p.left = std::max(0, screenWidth - p.width);
  return p;
}

// --- the part of every PID loop form ---------------------------------------------

void PidDefinitionForm::definitionRow(int labelIndex, const QString& caption, int defBox, int defParameter,
                                      int button, int valueBox, int valueParameter, int valueStyle) {
  beginRow();
  addLabel(kLabel, labelIndex, caption).setWidth(kCaptionWidth);
  box(defBox, defParameter, {}, kDisplay).setWidth(kDefinitionWidth);
  addCommandButton(kCommandButton, button, QStringLiteral("...")).setWidth(kPickerWidth);
  if (valueBox >= 0) box(valueBox, valueParameter, {}, valueStyle).setWidth(kValueWidth);
  end();
}

bool PidDefinitionForm::pickDefinition(int button) {
  if (button < 101 || button > 106) return false;
  if (mReadOnly) return true;
  pickPointFor(TextBox(pickerTarget(button)), pickerList(button), false);
  afterPick(pickerTarget(button));
  return true;
}

void PidDefinitionForm::definitionHeadings(int firstLabel) {
  beginRow();
  addLabel(kLabel, firstLabel, {}).setWidth(kCaptionWidth);
  addLabel(kLabel, firstLabel + 1, QStringLiteral("I/O Definition")).setWidth(kDefinitionWidth + kPickerWidth);
  addLabel(kLabel, firstLabel + 2, QStringLiteral("Value")).setWidth(kValueWidth);
  end();
}

void PidDefinitionForm::valueRow(int labelIndex, const QString& caption, int valueBox, int valueParameter) {
  beginRow();
  addLabel(kLabel, labelIndex, caption).setWidth(kCaptionWidth + kDefinitionWidth + kPickerWidth);
  box(valueBox, valueParameter, {}).setWidth(kValueWidth);
  end();
}

// --- the part of the two older forms ----------------------------------------------

bool PidLoopFormBase::tuningShown() const { return Frame(kTuningFrame).Visible(); }

ui::Frame& PidLoopFormBase::loopTypeColumn(const LoopTypeOptions& o) {
  ui::Frame& column = beginFrame(QStringLiteral("fraColumn"), 0);
  borderless(column);
  beginRow();
  options(2, "Control T&ype",
          {{o.primaryOnly, "Primary Only", {1, 2, 0}}, {o.overrideControl, "Override Control", {1, 2, 2}}});
  options(o.outputTypeFrame, "Output Type", {{o.analog, "Analog", {1, 4, 0}}, {o.discrete, "Discrete", {1, 4, 4}}});
  end();
  beginRow();
  enabledOrDisabled(0, "Sca&nning", o.scanningEnabled, o.scanningDisabled, {1, 128, 0});
  options(1, "&Mode", {{o.manual, "Manual", {1, 1, 0}}, {o.automatic, "Auto", {1, 1, 1}}});
  end();
  return column;
}

void PidLoopFormBase::ownButtonClicked(int index) {
  if (index == kButtonTuning) toggleTuning();
  else pickDefinition(index);
}

void PidLoopFormBase::beginTuningPanel(int firstLabel, std::initializer_list<TuningRow> rows) {
  beginFrame(controlarray::kFrame, kTuningFrame, QStringLiteral("Tuning"));
  addLabel(kLabel, firstLabel, QStringLiteral("Primary"));
  sameRow();
  addLabel(kLabel, firstLabel + 1, QStringLiteral("Override"));
  for (const TuningRow& r : rows) {
    box(r.primary, r.primaryParameter, QString::fromLatin1(r.caption)).setWidth(kValueWidth);
    sameRow();
    box(r.override_, r.overrideParameter, {}).setWidth(kValueWidth);
  }
}

void PidLoopFormBase::endTuningPanel() {
  end();
  Frame(kTuningFrame).setVisible(false);
  end();  // the row of the column and the panel

  beginRow(true);
  addCommandButton(kCommandButton, kButtonTuning, QStringLiteral("&Tuning >>"));
  end();
}

void PidLoopFormBase::toggleTuning() {
  const bool showing = !tuningShown();
  const int before = width();
  Frame(kTuningFrame).setVisible(showing);
  cmdButton(kButtonTuning).setCaption(showing ? QStringLiteral("<< Tuning") : QStringLiteral("Tuning >>"));
  const int natural = sizeHint().width();
  const int delta = showing ? std::max(0, natural - before) : std::max(0, before - natural);
  const QScreen* s = screen();
  const int screenWidth = s ? s->availableGeometry().width() : 0;
  const TuningPlacement p = tuningPlacement(showing, x(), before, delta, screenWidth);
  move(p.left, y());
  resize(p.width, height());
}

void PidLoopFormBase::lockFrames(std::initializer_list<int> frames, bool scanning) {
  for (int f : frames)
    if (ui::Control* c = findControl(controlarray::kFrame, f)) c->setEnabled(!scanning);
}

// --- frmPIDLoop -------------------------------------------------------------------

namespace {

constexpr int kPrimaryOnly = 8;
constexpr int kOverrideControl = 9;
constexpr int kAnalog = 10;
constexpr int kDiscrete = 11;
constexpr int kOverrideFrame = 7;
constexpr int kToOverrideList = 3;
constexpr int kToPrimaryList = 4;
constexpr int kToOverrideLetter = 34;
constexpr int kToPrimaryLetter = 35;
constexpr int kPrimarySwitchPv = 17;
constexpr int kCloseOutput = 24;
constexpr int kOverrideOutput = 38;
// The warning shown while an override loop holds a discrete output (the device's own setting).
constexpr int kOutputWarning = 40;

}  // namespace

frmPIDLoop::frmPIDLoop() : PidLoopFormBase(win::frmPIDLoop.toString(), QStringLiteral("PID Loop"), 6, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("PI&D :"), QStringLiteral("Ta&g :"));
  beginRow();
  box(1, 2, "Loop Status :", kDisplay);
  box(2, 3, "Calc Time :", kDisplay);
  addLabel(kLabel, 41, QStringLiteral("Seconds"));
  end();

  beginRow();
  loopTypeColumn({.primaryOnly = kPrimaryOnly, .overrideControl = kOverrideControl, .outputTypeFrame = 9,
                  .analog = kAnalog, .discrete = kDiscrete, .scanningEnabled = 0, .scanningDisabled = 1,
                  .manual = 2, .automatic = 3});
  addLabel(kLabel, kOutputWarning,
           QStringLiteral("This override loop holds a discrete output: choose Analog to run it."))
      .setVisible(false);

  beginFrame(controlarray::kFrame, 6, QStringLiteral("Primary"));
  definitionHeadings(42);
  valueRow(45, QStringLiteral("Setpoint :"), 3, 14);
  definitionRow(46, QStringLiteral("Process Variable :"), 6, 4, 101, 4, 22);
  definitionRow(18, QStringLiteral("Primary Switch PV :"), kPrimarySwitchPv, 7, 103, 36, 24);
  beginRow();
  addLabel(kLabel, 17, QStringLiteral("Switch to Override &if :")).setWidth(kCaptionWidth);
  ui::ComboBox& toOverride = addComboBox(controlarray::kComboBox, kToOverrideList);
  box(16, 6, {}).setWidth(kValueWidth);
  end();
  box(kToOverrideLetter, 8, {}, kHidden);
  end();

  beginFrame(controlarray::kFrame, kOverrideFrame, QStringLiteral("&Override"));
  valueRow(47, QStringLiteral("Setpoint :"), 18, 26);
  definitionRow(48, QStringLiteral("Process Variable :"), 23, 9, 104, 19, 34);
  definitionRow(49, QStringLiteral("Override Switch PV :"), 25, 12, 106, 37, 36);
  beginRow();
  addLabel(kLabel, 50, QStringLiteral("Switch to Primary i&f :")).setWidth(kCaptionWidth);
  ui::ComboBox& toPrimary = addComboBox(controlarray::kComboBox, kToPrimaryList);
  box(22, 11, {}).setWidth(kValueWidth);
  end();
  box(kToPrimaryLetter, 13, {}, kHidden);
  end();

  beginFrame(controlarray::kFrame, 8, QStringLiteral("Output"));
  definitionRow(7, QStringLiteral("Output Point :"), 7, 5, 102, 5, 23);
  beginRow();
  addLabel(kLabel, 21, QStringLiteral("DO Close Point :")).setWidth(kCaptionWidth);
  box(kCloseOutput, 7, {}, kDisplay).setWidth(kDefinitionWidth);
  box(kOverrideOutput, 10, {}, kDisplay).setWidth(kDefinitionWidth);
  addCommandButton(kCommandButton, 105, QStringLiteral("...")).setWidth(kPickerWidth);
  box(20, 35, {}).setWidth(kValueWidth);
  end();
  end();
  end();  // the column

  beginTuningPanel(23, {{8, 26, 16, 28, "Loop Period :"},
              {9, 27, 17, 29, "Gain :"},
              {10, 28, 18, 30, "Reset :"},
              {11, 29, 19, 31, "Rate :"},
              {12, 30, 20, 32, "Scale Factor :"},
              {13, 31, 21, 33, "Integral Deadband :"},
              {14, 32, 15, 27, "SP Ramp Rate :"}});
  addLabel(kLabel, 25, QStringLiteral("Min Contro&l Time :"));
  sameRow();
  box(33, 25, {}).setWidth(kValueWidth);
  sameRow();
  addLabel(kLabel, 26, QStringLiteral("Secs"));
  enabledOrDisabled(4, "Halt PID On R&eset", 7, 6, {1, 16, 16});
  enabledOrDisabled(5, "Manual Trac&king", 5, 4, {1, 64, 64});
  endTuningPanel();
  finish();

  for (ui::ComboBox* list : {&toOverride, &toPrimary}) {
    list->AddItem(QStringLiteral("<"));
    list->setItemData(list->NewIndex(), 'L');
    list->AddItem(QStringLiteral(">"));
    list->setItemData(list->NewIndex(), 'G');
  }
  toOverride.Click = [this] { switchListClicked(kToOverrideList); };
  toPrimary.Click = [this] { switchListClicked(kToPrimaryList); };
}

void frmPIDLoop::afterLoad() {
  // The loop periods and the minimum control time take digits and one decimal separator.
  for (int i : {8, 26, 33}) setKeyFilter(i, kKeyFilterUnsignedDecimal);
}

int frmPIDLoop::pickerList(int button) const {
  const bool discrete = OptionButton(kDiscrete).Value();
  switch (button) {
    case 102:
    case 105: return discrete ? 33 : 32;
    default: return 31;
  }
}

int frmPIDLoop::pickerTarget(int button) const {
  switch (button) {
    case 101: return 6;
    case 102: return 7;
    case 103: return kPrimarySwitchPv;
    case 104: return 23;
    case 105: return OptionButton(kOverrideControl).Value() ? kOverrideOutput : kCloseOutput;
    default: return 25;
  }
}

void frmPIDLoop::switchListClicked(int list) {
  if (inLayout_) return;
  ui::ComboBox& l = ComboBox(list);
  if (l.ListIndex() < 0) return;
  TextBox(list == kToOverrideList ? kToOverrideLetter : kToPrimaryLetter)
      .setText(QString(QChar(l.ItemData(l.ListIndex()))));
}

void frmPIDLoop::showComparison(int list, int box) {
  const QString text = TextBox(box).Text();
  if (text.startsWith(QLatin1Char('L'))) ComboBox(list).setListIndex(0);
  else if (text.startsWith(QLatin1Char('G'))) ComboBox(list).setListIndex(1);
}

void frmPIDLoop::updateDerivedControls() {
  inLayout_ = true;
  showComparison(kToOverrideList, kToOverrideLetter);
  showComparison(kToPrimaryList, kToPrimaryLetter);
  inLayout_ = false;
  applyLayout();
}

void frmPIDLoop::optionClicked(int index) {
  if (index < kPrimaryOnly || index > kDiscrete) return;
  // The user's choice of an override loop takes the output analog; a read shows the loop as it is.
  if (!busy() && index == kOverrideControl && OptionButton(kDiscrete).Value()) OptionButton(kAnalog).setValue(true);
  applyLayout();
}

void frmPIDLoop::applyLayout() {
  const bool primaryOnly = OptionButton(kPrimaryOnly).Value();
  const bool override_ = OptionButton(kOverrideControl).Value();
  if (!primaryOnly && !override_) return;  // nothing read yet
  const bool analog = OptionButton(kAnalog).Value();
  const bool discrete = OptionButton(kDiscrete).Value();

  OptionButton(kDiscrete).setEnabled(primaryOnly && !mReadOnly);
  Frame(kOverrideFrame).setVisible(override_);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&Label(18), &TextBox(kPrimarySwitchPv), &cmdButton(103),
                                                             &TextBox(36), &Label(17), &ComboBox(kToOverrideList),
                                                             &TextBox(16), &Label(24), &Label(25), &Label(26)})
    c->setVisible(override_);
  for (int i = 26; i <= 33; ++i) TextBox(i).setVisible(override_);
  Label(kOutputWarning).setVisible(override_ && discrete);

  if (override_) {
    Label(7).setCaption(QStringLiteral("Primary Output :"));
    Label(21).setCaption(QStringLiteral("Override Output :"));
    Label(21).setVisible(true);
    TextBox(kCloseOutput).setVisible(false);
    TextBox(kOverrideOutput).setVisible(true);
    cmdButton(105).setVisible(true);
    TextBox(20).setVisible(true);
  } else if (analog) {
    Label(7).setCaption(QStringLiteral("Primary Output :"));
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label(21), &TextBox(kCloseOutput),
                                                               &TextBox(kOverrideOutput), &cmdButton(105), &TextBox(20)})
      c->setVisible(false);
  } else if (discrete) {
    Label(7).setCaption(QStringLiteral("DO Open Pt :"));
    Label(21).setCaption(QStringLiteral("DO Close Pt :"));
    Label(21).setVisible(true);
    TextBox(kCloseOutput).setVisible(true);
    cmdButton(105).setVisible(true);
    TextBox(kOverrideOutput).setVisible(false);
    TextBox(20).setVisible(false);
  }
}

void frmPIDLoop::afterPick(int target) {
  // The primary switch PV and the close point of a primary-only discrete loop
  // are one parameter in two boxes: both show the pick, so that either box's
  // write carries it.
  if (target == kPrimarySwitchPv) TextBox(kCloseOutput).setText(TextBox(kPrimarySwitchPv).Text());
  else if (target == kCloseOutput) TextBox(kPrimarySwitchPv).setText(TextBox(kCloseOutput).Text());
}

void frmPIDLoop::scanLock(bool scanning) { lockFrames({0, 1, 2, 3, 6, 7, 8, 9}, scanning); }

// --- frmPIDLoop_520 ---------------------------------------------------------------

namespace {

constexpr int kManual520 = 0;
constexpr int kAuto520 = 1;
constexpr int kTrackingEnabled520 = 3;
constexpr int kPrimaryOnly520 = 6;
constexpr int kOverride520 = 7;
constexpr int kAnalog520 = 8;
constexpr int kDiscrete520 = 9;
constexpr int kStatusNumber520 = 25;
constexpr int kStatusText520 = 1;
constexpr int kSetpoint520 = 8;
constexpr int kOutputValue520 = 12;

}  // namespace

frmPIDLoop_520::frmPIDLoop_520()
    : PidLoopFormBase(win::frmPIDLoop_520.toString(), QStringLiteral("PID Loop"), 48, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("PI&D :"), QStringLiteral("Ta&g :"));
  box(kStatusNumber520, 2, {}, kHidden);
  beginRow();
  box(kStatusText520, {}, "Loop &Status :", kDisplay);
  box(3, 3, "Loop Period :");
  addLabel(kLabel, 40, QStringLiteral("Secs"));
  box(2, 4, "Actual Period :", kDisplay);
  addLabel(kLabel, 41, QStringLiteral("Secs"));
  end();

  beginRow();
  loopTypeColumn({.primaryOnly = kPrimaryOnly520, .overrideControl = kOverride520, .outputTypeFrame = 10,
                  .analog = kAnalog520, .discrete = kDiscrete520, .scanningEnabled = 13, .scanningDisabled = 12,
                  .manual = kManual520, .automatic = kAuto520});

  beginFrame(controlarray::kFrame, 6, QStringLiteral("Primary"));
  definitionHeadings(42);
  valueRow(45, QStringLiteral("Setpoint :"), kSetpoint520, 6);
  definitionRow(46, QStringLiteral("Process Variable :"), 4, 5, 101, 9, 13, kDisplay);
  end();

  beginFrame(controlarray::kFrame, 7, QStringLiteral("&Override"));
  valueRow(47, QStringLiteral("Setpoint :"), 10, 16);
  definitionRow(48, QStringLiteral("Process Variable :"), 5, 15, 102, 11, 23, kDisplay);
  end();

  beginFrame(controlarray::kFrame, 8, QStringLiteral("Output"));
  definitionRow(7, QStringLiteral("Output Point :"), 6, 26, 103, kOutputValue520, 25);
  definitionRow(18, QStringLiteral("DO Close Point :"), 7, 27, 104, -1, 0);
  end();
  end();  // the column

  beginTuningPanel(20, {{13, 19, 8, 18, "Gain :"},
              {14, 20, 9, 19, "Reset :"},
              {15, 21, 10, 20, "Rate :"},
              {16, 22, 11, 21, "Scale Factor :"},
              {17, 23, 12, 22, "Integral Deadband :"},
              {18, 24, 7, 17, "SP Ramp Rate :"}});
  enabledOrDisabled(4, "Manual Trac&king", kTrackingEnabled520, 2, {1, 64, 64});
  enabledOrDisabled(5, "Halt PID On R&eset", 5, 4, {1, 16, 16});
  options(9, "O&verride Type Select", {{10, "High", {1, 8, 8}}, {11, "Low", {1, 8, 0}}});
  endTuningPanel();
  finish();
  cmdButton(kButtonApply).setCaption(QStringLiteral("  &Apply"));
}

QString PidDefinitionForm::loopStatusText(const QString& number) {
  const double n = FormFuncs::StringToDouble(number);
  if (n == 0) return QStringLiteral("Disabled");
  if (n == 1) return QStringLiteral("Primary");
  if (n == 2) return QStringLiteral("Override");
  return QStringLiteral("??");
}

int frmPIDLoop_520::pickerList(int button) const {
  if (button == 101 || button == 102) return 19;
  return OptionButton(kDiscrete520).Value() ? 21 : 20;
}

int frmPIDLoop_520::pickerTarget(int button) const { return button - 97; }

void frmPIDLoop_520::updateDerivedControls() {
  TextBox(kStatusText520).setText(loopStatusText(TextBox(kStatusNumber520).Text()));
  applyLayout();
}

void frmPIDLoop_520::optionClicked(int) { applyLayout(); }

void frmPIDLoop_520::applyLayout() {
  if (OptionButton(kManual520).Value()) setEditable(TextBox(kOutputValue520), !mReadOnly);
  else if (OptionButton(kAuto520).Value()) setEditable(TextBox(kOutputValue520), false);

  const bool primaryOnly = OptionButton(kPrimaryOnly520).Value();
  const bool override_ = OptionButton(kOverride520).Value();
  if (primaryOnly || override_) {
    // ShowOverrideControls, and ShowPrimaryControls(True) for both loop types.
    Frame(7).setVisible(override_);
    Frame(9).setVisible(override_);
    Label(21).setVisible(override_);
    for (int i = 19; i <= 24; ++i) TextBox(i).setVisible(override_);
    Frame(6).setVisible(true);
    for (int i = 13; i <= 18; ++i) TextBox(i).setVisible(true);
  }

  const bool analog = OptionButton(kAnalog520).Value();
  const bool discrete = OptionButton(kDiscrete520).Value();
  if (analog || discrete) {
    Label(18).setVisible(discrete);
    TextBox(7).setVisible(discrete);
    cmdButton(104).setVisible(discrete);
    Label(7).setCaption(discrete ? QStringLiteral("DO Open Point :") : QStringLiteral("Output Point :"));
  }
  SetSetpointAccess();
}

void frmPIDLoop_520::SetSetpointAccess() {
  const bool locked = OptionButton(kManual520).Value() && OptionButton(kTrackingEnabled520).Value();
  setEditable(TextBox(kSetpoint520), !locked && !mReadOnly);
}

void frmPIDLoop_520::scanLock(bool scanning) { lockFrames({0, 1, 2, 3, 6, 7, 8, 10}, scanning); }
