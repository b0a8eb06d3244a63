// The meter calibration workflow shared by the three meter calibration forms.
#include "forms/calibration/frm_meter_calibration.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include <QSizePolicy>
#include <QWidget>
#include <cmath>

#include "app/clock.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/form_utils.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/live_value_tick.h"
#include "forms/calibration/calibration_report_dialogs.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "shell/feature_context.h"
#include "shell/tree_window.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString& kBox = controlarray::kTextBox;
using controlarray::kLabel;
const QString& kList = controlarray::kComboBox;
using controlarray::kFrame;

// The calibration kind of a button by the last digit of its index: Verify,
// Calibrate, and the trim (Zero Shift, Offset, RTD Bias).
qint16 calibrationKind(int index) {
  // Works because the rows' buttons are numbered from multiples of ten: 21 gives 2 (Verify), 32
  // gives 0 (Calibrate) and 43 gives 1 (trim).
  switch (index % 10) {
    case 1: return 2;
    case 2: return 0;
    default: return 1;
  }
}

// A missing configuration source throws, while a failed read returns false. Callers have to be
// ready for both.
bool readRows(ViewAccess& view, ParameterList& rows) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
  return FormFuncs::tellReadFailure(config->ReadValues(rows)) == 0;
}

// A number as it is held; a value held otherwise (a date, a file row the
// program did not write) by its text.
double numberOf(const ParameterValue& v) {
  // The held type is tried first, so that a number does not take the detour through text. A time
  // held as an integer is kept out of the integer branch and goes by its text.
  if (const float* f = v.as<float>()) return static_cast<double>(*f);
  if (const double* d = v.as<double>()) return *d;
  if (const qint64* n = v.as<qint64>(); n && v.type().code != kDataTypeTIME) return static_cast<double>(*n);
  return FormFuncs::StringToDouble(v.fileRowText());
}

// Four decimals: 1.5 shows as 1.5000.
QString valueText(float v) { return rt::formatNumber(static_cast<double>(v), QStringLiteral("0.0000")); }

}  // namespace

// The three meter forms differ by the family table, not by subclasses. build() already reads
// family_, so the table has to be in place before the body runs.
MeterCalibrationForm::MeterCalibrationForm(const MeterCalibrationFamily& family)
    : BoundForm(family.formName), inputFreeze(family.scanRules), family_(family) {
  build();
  timer_.onTimeout = [this] { Timer1_Timer(); };
  wireStandardEvents();
}

MeterCalibrationForm::~MeterCalibrationForm() = default;

// --- the window -----------------------------------------------------------------------------

void MeterCalibrationForm::build() {
  setCaption(family_.caption);
  // Slot 12 is the older series. Its list and tag stay unbound here and are filled by
  // FillMeterList and ShowMeterValues.
  const bool flagship = family_.slot != 12;
  // A fixed device type is passed because no view is known while the window is built; ShowTheForm
  // asks the family again with the view's own type.
  const qint16 meterType = flagship ? family_.meterPointType(6) : qint16(0);
  beginRow();
  addLabel(kLabel, 0, family_.meterLabel);
  addComboBox(kList, 0, flagship ? ControlBinding::pointList(meterType) : ControlBinding::none());
  addLabel(kLabel, 1, QStringLiteral("Meter Tag :"));
  ui::TextBox& tag = addTextBox(kBox, 0, flagship ? ControlBinding::parameter(meterType, 0) : ControlBinding::none());
  makeDisplayOnly(tag);
  end();

  beginFrame(kFrame, 0, QStringLiteral("Freeze Values"));
  // The rows in the order they show: DP, low DP, SP, temperature (a linear run: SP, temperature).
  struct Row {
    int input;
    int label;
    const char* caption;
    const char* trim;
  };
  // Each row carries its input number apart from its place on screen: in the four-input layout
  // input 3 (low DP) stands second. Value boxes and buttons are looked up by input number, so rows
  // can be moved without renumbering them.
  std::vector<Row> rows;
  if (family_.inputCount == 4)
    rows = {{0, 2, "Diff Pressure", "Zero Shift"}, {3, 3, "Low DP", "Zero Shift"},
            {1, 4, "Static Pressure", "Offset"},   {2, 5, "Temperature", "RTD Bias"}};
  else
    rows = {{0, 2, "Static Pressure", "Offset"}, {1, 3, "Temperature", "RTD Bias"}};
  for (const Row& r : rows) {
    addLabel(kLabel, r.label, QString::fromLatin1(r.caption));
    const int box = family_.valueBox[static_cast<size_t>(r.input)];
    if (box >= 0) {
      makeDisplayOnly(sameRow().addTextBox(kBox, box));
    } else {
      // A row without a value keeps its buttons under those of the other rows.
      ui::TextBox& place = sameRow().addTextBox(QStringLiteral("txtRowPlace"), r.input);
      // A hidden widget normally gives up its space in a Qt layout, which would pull this row's
      // buttons to the left.
      QSizePolicy policy = place.widget()->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      place.widget()->setSizePolicy(policy);
      place.widget()->hide();
    }
    // The row's base number: a base of 20 makes buttons 21, 22 and 23. BeginCalibration finds the
    // input again from the same base.
    const int first = family_.buttonRow[static_cast<size_t>(r.input)];
    sameRow().addCommandButton(kButton, first + 1, QStringLiteral("Verify"));
    sameRow().addCommandButton(kButton, first + 2, QStringLiteral("Calibrate"));
    sameRow().addCommandButton(kButton, first + 3, QString::fromLatin1(r.trim));
  }
  beginRow(true);
  addCommandButton(kButton, kFreeze, QStringLiteral("Freeze"));
  end();
  end();

  beginRow(true);
  addCommandButton(kButton, kUpdate, QStringLiteral("    &Update"));
  addCommandButton(kButton, kAutoScan, QStringLiteral("Aut&o Scan"));
  // Done (and Esc) closes the window; nobody there to calibrate, it answers the window.
  addCommandButton(kButton, kDone, QStringLiteral("    Done")).setCancel(true);
  setCancelAnswers(true);
  end();
  // Loading the form leaves the calibration buttons and Freeze disabled.
  for (ui::CommandButton* b : controlArray<ui::CommandButton>(kButton))
    if (b->Index() > 10) b->setEnabled(false);
}

ui::CommandButton& MeterCalibrationForm::button(int index) const { return control<ui::CommandButton>(kButton, index); }

// An index without a button is passed over, so callers need not know which buttons a family has.
void MeterCalibrationForm::enableButton(int index, bool enabled) {
  if (auto* b = dynamic_cast<ui::CommandButton*>(findControl(kButton, index))) b->setEnabled(enabled);
}

// Throws instead of returning null, so that callers can treat a missing view in the same catch as
// other runtime errors.
ViewAccess& MeterCalibrationForm::view() const {
  if (!mParentView) throw rt::Error(rt::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
  return *mParentView;
}

// Returns false so that a caller can show the message and report failure in one statement.
bool MeterCalibrationForm::failed(const QString& text, ui::Icon icon) const {
  ui::msgBox(text, ui::Buttons::OK, icon);
  return false;
}

void MeterCalibrationForm::runtimeError(const char* procedure, const rt::Error& e) const {
  ui::reportError(family_.formName + QLatin1Char(':') + QString::fromLatin1(procedure), e, family_.failureIcon);
}

// --- opening -------------------------------------------------------------------------------------

void MeterCalibrationForm::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  // A guard that turns null when the form is destroyed. Messages and device reads can let events
  // run, and the form may go meanwhile; after such calls self is tested before a member is
  // touched. The other methods holding a self follow the same rule.
  ui::FormRef<MeterCalibrationForm> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // The flags, the freeze record and the meter state start afresh, so that nothing from an earlier
  // opening of the same object carries over.
  mUnloadRequested = mTimerBusy = mScanArmed = mAutoScan = false;
  mReportHeaderWritten = mCreateReport = false;
  inputFreeze.clear();
  frozen_ = false;
  timer_.stop();
  // A dialog kept from an earlier opening is dropped, as it may belong to another device type or
  // hold an earlier report.
  dialog_.reset();
  state = MeterState{};
  state.meterPointNumber = iPointNumber;
  const qint16 kivType = mParentView ? mParentView->KivType() : 0;
  state.meterPointType = family_.meterPointType(kivType);
  // Point type 0 means that the family has no meter point for this device, so there is nothing to
  // read.
  if (state.meterPointType == 0) {
    ui::setMousePointer(*this, ui::MousePointer::Default);
    ui::msgBox(QStringLiteral("This feature is not implemented for this device type.") + QString::number(kivType),
               ui::Buttons::OK, ui::Icon::Critical);
    if (self) Unload();
    return;
  }
  // In the four-input layout, button 43 is the temperature row's trim and 33 that of static
  // pressure. The two-input layout has no such buttons.
  const auto [bias, offset] = family_.showsBiasAndOffset(*mParentView);
  if (family_.inputCount == 4) {
    button(43).setVisible(bias);
    button(33).setVisible(offset);
  }
  // The older series reads its module versions before the meter list.
  if (family_.slot == 12)
    if (auto versions = family_.readModuleVersions(*mParentView)) state.moduleVersion = std::move(*versions);
  if (!self) return;
  FillMeterList();
  const bool read = GetMeterDef();
  if (!self) return;
  // GetMeterDef has already shown its message by now, so the form closes without a second one.
  if (!read) {
    ui::setMousePointer(*this, ui::MousePointer::Default);
    Unload();
    return;
  }
  ShowMeterValues();
  if (family_.slot != 12)
    if (auto versions = family_.readModuleVersions(*mParentView)) state.moduleVersion = std::move(*versions);
  if (!self) return;
  // A user who may not write this screen cannot freeze a run's inputs.
  enableButton(kFreeze, !mReadOnly);
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  Show(Mode == 1);
}

void MeterCalibrationForm::FillMeterList() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const int n = config ? config->NumPoints(state.meterPointType) : 0;
  // Without meters the list is left untouched.
  if (n < 1) return;
  auto& list = control<ui::ComboBox>(kList, 0);
  // pointListClick ignores a disabled list, so filling it and setting the selection cannot start a
  // read.
  list.setEnabled(false);
  list.Clear();
  for (int i = 1; i <= n; ++i) list.AddItem(QString::number(i));
  // Position and meter number differ by one: meter 3 selects position 2. A number outside 1 to n
  // selects nothing.
  if (state.meterPointNumber >= 1 && state.meterPointNumber <= n) list.setListIndex(state.meterPointNumber - 1);
  list.setEnabled(true);
}

bool MeterCalibrationForm::GetMeterDef() {
  ui::FormRef<MeterCalibrationForm> self(this);
  try {
    const std::vector<MeterRow> rows = family_.meterRows(state.meterPointType);
    ParameterList list;
    // The request is built in the order of the family's rows, so that list[i] answers rows[i]
    // below. An entry added to one must be added to the other.
    for (const MeterRow& r : rows) list.push_back({{state.meterPointType, state.meterPointNumber, r.parameter}, {}});
    if (!readRows(view(), list)) {
      if (self) failed(family_.meterReadFailed, family_.failureIcon);
      return false;
    }
    if (!self) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ParameterValue& v = list[i].value;
      const auto text = [&] { return view().Config()->ValueText(list[i]); };
      const int input = rows[i].input;
      switch (rows[i].role) {
        case MeterRow::Tag: state.meterTag = text(); break;
        case MeterRow::Description: state.meterDescription = text(); break;
        case MeterRow::LowDpEnabled: state.lowDpEnabled = numberOf(v) != 0; break;
        // Keeps bit 2 alone: flags of 6 give 2, a linear meter, and flags of 5 give 0.
        // applyLinearRows compares with 2, not with 1.
        case MeterRow::LinearFlags: state.linearMeter = static_cast<qint16>(static_cast<qint32>(leadingNumberOf(v)) & 2); break;
        case MeterRow::InputTlp: state.inputTlpText[static_cast<size_t>(input)] = text(); break;
        case MeterRow::InputValue: state.inputValue[static_cast<size_t>(input)] = static_cast<float>(numberOf(v)); break;
        case MeterRow::Unused: break;
      }
    }
    // Run after each successful read, because the next meter picked may be of the other sort and
    // need its DP rows back.
    applyLinearRows();
    return true;
  } catch (const rt::Error& e) {
    if (self) runtimeError("GetMeterDef", e);
    return false;
  }
}

void MeterCalibrationForm::applyLinearRows() {
  // The older series: a linear meter run has no DP rows.
  if (family_.slot != 12) return;
  // Rows are shown as well as hidden here: labels 2 and 3, value box 3 and the buttons of the
  // first two rows change together.
  const bool dp = state.linearMeter != 2;
  for (int label : {2, 3}) control<ui::Label>(kLabel, label).setVisible(dp);
  control<ui::TextBox>(kBox, 3).setVisible(dp);
  for (int b : {11, 12, 13, 21, 22, 23}) button(b).setVisible(dp);
}

void MeterCalibrationForm::ShowMeterValues() {
  control<ui::TextBox>(kBox, 0).setText(state.meterTag);
  for (int input = 0; input < family_.inputCount; ++input) {
    const int box = family_.valueBox[static_cast<size_t>(input)];
    if (box < 0) continue;
    // A point type below 1 means that no input point is set. The box is then left blank instead of
    // showing a number that belongs to no input.
    bool defined = FormFuncs::ParseTLP(mParentView.get(), state.inputTlpText[static_cast<size_t>(input)]).PointType >= 1;
    // The DP box shows the DP value when only the low DP input is set.
    if (input == 0 && family_.lowDpInput >= 0 && !defined)
      defined = FormFuncs::ParseTLP(mParentView.get(), state.inputTlpText[static_cast<size_t>(family_.lowDpInput)])
                    .PointType >= 1;
    control<ui::TextBox>(kBox, box)
        .setText(defined ? valueText(state.inputValue[static_cast<size_t>(input)]) : QString());
  }
}

// Used after a failed read, so that values of an earlier meter or scan are not taken for current
// ones.
void MeterCalibrationForm::clearValues() {
  for (int input = 0; input < family_.inputCount; ++input)
    if (const int box = family_.valueBox[static_cast<size_t>(input)]; box >= 0)
      control<ui::TextBox>(kBox, box).setText(QString());
}

// --- the meter list, Update and auto scan --------------------------------------------------------

void MeterCalibrationForm::pointListClick(int index) {
  auto& list = control<ui::ComboBox>(kList, 0);
  if (index != 0 || !list.Enabled()) return;
  // Picks made during a pass fold into one further pass on the last pick.
  if (!picks_.pick()) return;
  ui::FormRef<MeterCalibrationForm> self(this);
  // Keeps cmdButtonClick from acting while the meter definition is being read.
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (picks_.due()) {
    // Taken afresh in each pass: when 2, 3 and 5 are picked during a read, the next pass reads
    // meter 5.
    state.meterPointNumber = static_cast<qint16>(list.ListIndex() + 1);
    const bool read = GetMeterDef();
    if (!self) return;
    if (read) ShowMeterValues();
    else clearValues();
    picks_.passDone();
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}

// Serves both the Update button and the auto scan tick. If the list stands on another meter than
// the state, the whole definition is read; otherwise the live values are enough.
void MeterCalibrationForm::UpdateMeterValues() {
  ui::FormRef<MeterCalibrationForm> self(this);
  const auto& list = control<ui::ComboBox>(kList, 0);
  // With meter 3 in the state and the list at position 4, meter 5 is read. Position -1, no
  // selection, keeps the current meter.
  if (list.ListIndex() + 1 != state.meterPointNumber && list.ListIndex() >= 0) {
    state.meterPointNumber = static_cast<qint16>(list.ListIndex() + 1);
    const bool read = GetMeterDef();
    if (!self) return;
    if (read) ShowMeterValues();
    else clearValues();
    return;
  }
  const std::vector<qint16> parameters = family_.valueParameters(state.meterPointType);
  ParameterList rows;
  for (qint16 p : parameters) rows.push_back({{state.meterPointType, state.meterPointNumber, p}, {}});
  bool read = false;
  // Unlike in GetMeterDef, an error thrown here is not passed to runtimeError: it counts as a
  // failed read and blanks the boxes.
  try {
    read = readRows(view(), rows);
  } catch (const rt::Error&) {
    read = false;
  }
  if (!self) return;
  if (!read) {
    clearValues();
    return;
  }
  // Row i goes to input i, so the family must list its value parameters in input order and no more
  // of them than the state has inputs.
  for (size_t i = 0; i < rows.size(); ++i)
    state.inputValue[i] = static_cast<float>(numberOf(rows[i].value));
  ShowMeterValues();
}

// Leaves Update and the meter list as they are, because the callers differ: the button handler
// enables them again, while Freeze keeps them disabled unless it fails.
void MeterCalibrationForm::stopScan() {
  mScanArmed = false;
  timer_.stop();
  button(kAutoScan).setCaption(QStringLiteral("Aut&o Scan"));
  mAutoScan = false;
}

void MeterCalibrationForm::Timer1_Timer() {
  // A tick that comes after the scan was disarmed, or while another is still running, is dropped.
  if (!mScanArmed || mTimerBusy) return;
  // On a false result the handler ends without reading another member.
  if (!runLiveValueTick(*this, mTimerBusy, [this] { UpdateMeterValues(); })) return;
  // Carries out a close that was asked for during the tick, by Done or by the window itself.
  if (mUnloadRequested) Unload();
}

// --- the buttons -----------------------------------------------------------------------------------

void MeterCalibrationForm::cmdButtonClick(int index) {
  // Handlers open message boxes and dialogs in which further clicks can arrive; those are dropped
  // while one command runs.
  if (busy_) return;
  ui::FormRef<MeterCalibrationForm> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Closing waits until the end, after the busy mark and the pointer have been put back.
  bool close = false;
  switch (index) {
    case kDone:
      if (mTimerBusy) {
        // The running tick closes the form when it ends.
        mScanArmed = false;
        // Unloading now would take the form away beneath the tick that is still using it.
        mUnloadRequested = true;
      } else {
        close = true;
      }
      break;
    case kUpdate: UpdateMeterValues(); break;
    case kAutoScan:
      if (!mAutoScan) {
        button(kAutoScan).setCaption(QStringLiteral("St&op Scan"));
        // Update and the list are disabled during a scan, so that the meter cannot change between
        // ticks.
        enableButton(kUpdate, false);
        control<ui::ComboBox>(kList, 0).setEnabled(false);
        mAutoScan = true;
        timer_.setInterval(std::llround(static_cast<double>(gAutoUpdateInterval())));
        timer_.start();
        mScanArmed = true;
      } else {
        stopScan();
        enableButton(kUpdate, true);
        control<ui::ComboBox>(kList, 0).setEnabled(true);
      }
      break;
    case kFreeze: close = Freeze(); break;
    default:
      // The range is coarse and includes numbers without a button, such as 14 or 20;
      // BeginCalibration turns away those that belong to no row.
      if (index >= 11 && index <= 43) BeginCalibration(index);
      break;
  }
  if (!self) return;
  // Run while busy_ is still set, so that clicks queued up during the command are delivered now
  // and dropped. Clearing busy_ first would let them start another command.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) Unload();
}

// --- Freeze ------------------------------------------------------------------------------------------

bool MeterCalibrationForm::Freeze() {
  // A user who may not write this screen freezes nothing.
  if (mReadOnly || !mParentView) return false;
  ui::FormRef<MeterCalibrationForm> self(this);
  // Remembered before stopScan clears mAutoScan, as giveBack needs to know whether a scan was
  // running.
  const bool scanning = mAutoScan;
  if (mAutoScan) stopScan();
  // A failed freeze after auto scan gives the list and Update back.
  auto giveBack = [&] {
    // After a successful freeze the list and Update must stay disabled, since the frozen inputs
    // belong to the meter shown.
    if (!self || !scanning || frozen_) return;
    enableButton(kUpdate, true);
    control<ui::ComboBox>(kList, 0).setEnabled(true);
  };
  QStringList tlps;
  for (int i = 0; i < family_.inputCount; ++i) tlps << state.inputTlpText[static_cast<size_t>(i)];
  FormFuncs::WarnHartCalibration(mParentView.get(), tlps);
  if (!self) return false;
  // The family decides whether the count comes before the report questions or after them; in the
  // second case FreezeInputs makes it.
  if (family_.countBeforeReport && CountInputPoints() == 0) {
    ui::msgBox(QStringLiteral("No input points to calibrate for this meter."), ui::Buttons::OK, ui::Icon::Information);
    giveBack();
    return false;
  }
  // Cleared at each attempt, so that a file chosen for an earlier freeze is not used for this one.
  mCreateReport = false;
  mReportFileName.clear();
  frmCalibrationReportFormat* format = calibrationReportFormatOf(programRegistry());
  // Without the format window the freeze goes on as if no report had been wanted.
  int selection = frmCalibrationReportFormat::kNoReport;
  if (format) {
    format->ShowTheForm();
    if (!self) return false;
    selection = format->userSelection;
  }
  // These starting values carry the case without a report through the checks below: 0 is not a
  // cancel, and an empty path makes no report.
  qint16 kind = 0;
  QString path;
  bool closeAfter = false;
  if (selection == frmCalibrationReportFormat::kOriginalFormat || selection == frmCalibrationReportFormat::kBLMFormat) {
    path = programRegistry().selectSaveAsFile(QStringLiteral("CALIBRATION"), kind, QString());
    if (!self) return false;
    mBLMReport = selection == frmCalibrationReportFormat::kBLMFormat;
    if (mBLMReport && kind >= 0 && !path.isEmpty()) {
      const std::optional<bool> history = family_.historyAverages(*mParentView, state);
      if (!self) return false;
      // Three answers are possible, and just a held false matches here. An empty result, like
      // true, goes on to the prompts.
      if (history == false) {
        ui::msgBox(family_.historyMissingText(), ui::Buttons::OK, ui::Icon::Critical);
        closeAfter = true;
      } else if (frmBLMPrompts* prompts = blmPromptsOf(programRegistry())) {
        // The answers are taken at every Freeze, so that a header never holds stale ones.
        prompts->m_isTurbine = family_.isTurbine(state);
        prompts->ShowTheForm();
        if (!self) return false;
        // Leaving the prompts without continuing gives up the whole freeze, not just the report.
        if (!prompts->continued()) {
          giveBack();
          return false;
        }
        // Copied out of the prompts window, because makeReport uses them later, when the first
        // calibration is started.
        answers_.clear();
        for (QString* a : prompts->answers()) answers_.push_back(*a);
      }
    }
  }
  // The file dialog was cancelled: nothing is frozen and no report is made.
  if (kind < 0) {
    giveBack();
    return false;
  }
  if (!path.isEmpty()) {
    mCreateReport = true;
    mReportFileName = path;
  }
  const bool frozen = FreezeInputs();
  if (!self) return false;
  // The choice of report stands, but the person can pick another meter and try again.
  if (!frozen) giveBack();
  return closeAfter;
}

// An input counts when its point type passes the family's counts test. GetPointDef applies a
// separate test, defines, so a count above zero does not promise that an input will be usable.
int MeterCalibrationForm::CountInputPoints() {
  int count = 0;
  for (int i = 0; i < family_.inputCount; ++i) {
    // The low DP input may still name a point while it is switched off, so the switch is asked as
    // well.
    if (i == family_.lowDpInput && !state.lowDpEnabled) continue;
    const TLPRecord tlp = FormFuncs::ParseTLP(mParentView.get(), state.inputTlpText[static_cast<size_t>(i)]);
    // The I/O point types of the form's own device.
    if (family_.counts(*mParentView, tlp.PointType)) ++count;
  }
  return count;
}

bool MeterCalibrationForm::FreezeInputs() {
  ui::FormRef<MeterCalibrationForm> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Puts the pointer back on each way out and hands the result through; it skips the pointer if
  // the form is gone.
  auto done = [&](bool ok) {
    if (self) ui::setMousePointer(*this, ui::MousePointer::Default);
    return ok;
  };
  if (!family_.countBeforeReport && CountInputPoints() == 0) {
    ui::msgBox(QStringLiteral("No input points to calibrate for this meter."), ui::Buttons::OK, ui::Icon::Information);
    return done(false);
  }
  // The order matters: the point records must be read before the inputs can be put in manual, and
  // calibration is allowed after both. A failure in either step leaves frozen_ false.
  if (!GetPointDef() || !self) return done(false);
  if (!PutInputsInManual() || !self) return done(false);
  enableCalibrationButtons();
  control<ui::ComboBox>(kList, 0).setEnabled(false);
  for (int b : {kFreeze, kAutoScan, kUpdate}) enableButton(b, false);
  // Opens the way for BeginCalibration, and tells giveBack to leave the controls alone.
  frozen_ = true;
  return done(true);
}

// Works in two stages: first each input's text is resolved to a point and the family says what to
// read for it, then the rows are read and spread into the input records.
bool MeterCalibrationForm::GetPointDef() {
  ui::FormRef<MeterCalibrationForm> self(this);
  try {
    ViewAccess& v = view();
    ConfigSource* config = v.Config();
    state.inputs.resize(static_cast<size_t>(family_.inputCount));
    std::vector<std::optional<InputRead>> reads(state.inputs.size());
    for (int i = 0; i < family_.inputCount; ++i) {
      InputPointRecord& r = state.inputs[static_cast<size_t>(i)];
      // Records survive from an earlier freeze, so the mark is cleared before the tests that may
      // skip this input.
      r.Defined = false;
      if (i == family_.lowDpInput && !state.lowDpEnabled) continue;
      const TLPRecord tlp = FormFuncs::ParseTLP(&v, state.inputTlpText[static_cast<size_t>(i)]);
      if (!family_.defines(v, tlp.PointType)) continue;
      r.Defined = true;
      r.PointType = tlp.PointType;
      // The number in the parsed text is converted by the configuration source, and later reads
      // and dialogs use the converted one.
      r.LogicalNumber = config->LogicalPointNumber(tlp.PointType, tlp.Logical);
      r.Parameter = tlp.Parameter;
      r.SensorType = 0;
      r.IsSensorType2 = false;
      reads[static_cast<size_t>(i)] = family_.inputRead(v, i, r);
    }
    // Each input's rows, in one request or one per input.
    auto take = [&](int i, const ParameterList& rows, size_t first) {
      // Here first is where the input's rows begin in the list, and the row numbers in the
      // family's read are counted from there.
      InputPointRecord& r = state.inputs[static_cast<size_t>(i)];
      const InputRead& read = *reads[static_cast<size_t>(i)];
      auto at = [&](int row) -> const ParameterValue& { return rows[first + static_cast<size_t>(row)].value; };
      r.InManual = false;
      // The first parameter of each input must therefore be its description.
      r.Description = family_.description(config->ValueText(rows[first]), read);
      // A negative row means that the family does not read this item. The scan status is then 0,
      // while ranges keep what the record held.
      r.ScanStatus = read.scanRow >= 0 ? static_cast<qint32>(leadingNumberOf(at(read.scanRow))) : 0;
      if (read.lowRow >= 0) r.RangeLow = static_cast<float>(numberOf(at(read.lowRow)));
      if (read.highRow >= 0) r.RangeHigh = static_cast<float>(numberOf(at(read.highRow)));
      if (read.sensorRow >= 0) {
        const auto s = static_cast<qint32>(leadingNumberOf(at(read.sensorRow)));
        // With sensorBit set just the bit of value 128 matters: 130 gives sensor type 2 and 5
        // gives 0. Otherwise the number read is the sensor type itself.
        r.SensorType = static_cast<qint16>(read.sensorBit ? ((s & 128) != 0 ? 2 : 0) : s);
        r.IsSensorType2 = r.SensorType == 2;
      }
    };
    auto rowsOf = [&](int i, ParameterList& rows) {
      const InputPointRecord& r = state.inputs[static_cast<size_t>(i)];
      for (qint16 p : reads[static_cast<size_t>(i)]->parameters) rows.push_back({{r.PointType, r.LogicalNumber, p}, {}});
    };
    if (family_.oneReadForAll) {
      ParameterList rows;
      std::vector<std::pair<int, size_t>> starts;
      for (int i = 0; i < family_.inputCount; ++i) {
        if (!state.inputs[static_cast<size_t>(i)].Defined || !reads[static_cast<size_t>(i)]) continue;
        // Notes where each input's rows begin: if input 0 has four parameters and input 2 has
        // three, the entries are (0, 0) and (2, 4).
        starts.emplace_back(i, rows.size());
        rowsOf(i, rows);
      }
      for (InputPointRecord& r : state.inputs) r.InManual = false;
      // With nothing to read the step still succeeds, and no empty request is sent.
      if (rows.empty()) return true;
      if (!readRows(v, rows)) return self ? failed(family_.inputReadFailed, family_.failureIcon) : false;
      if (!self) return false;
      for (const auto& [i, first] : starts) take(i, rows, first);
      return true;
    }
    // One request per input, for families that do not read everything together. A failure ends the
    // loop, with the earlier inputs already filled in.
    for (int i = 0; i < family_.inputCount; ++i) {
      if (!state.inputs[static_cast<size_t>(i)].Defined || !reads[static_cast<size_t>(i)]) continue;
      ParameterList rows;
      rowsOf(i, rows);
      if (!readRows(v, rows)) return self ? failed(family_.inputReadFailed, family_.failureIcon) : false;
      if (!self) return false;
      take(i, rows, 0);
    }
    return true;
  } catch (const rt::Error& e) {
    if (self) runtimeError("GetPointDef", e);
    return false;
  }
}

bool MeterCalibrationForm::PutInputsInManual() {
  // inputFreeze also keeps the record of what was put in manual, which RestoreScanStatus consults
  // when the form closes.
  return inputFreeze.putInManual(view(), state.inputs, [this] {
    ui::msgBox(QStringLiteral("Put Meter inputs in Manual FAILED."), ui::Buttons::OK, family_.failureIcon);
  });
}

void MeterCalibrationForm::enableCalibrationButtons() {
  for (int i = 0; i < family_.inputCount; ++i) {
    const int first = family_.buttonRow[static_cast<size_t>(i)];
    // Looks the family's table up backwards: it maps quantities to inputs, and here the quantity
    // of input i is wanted. The result is -1 when no quantity names it.
    const int quantity = [&] {
      for (int q = 0; q < kMaxMeterInputs; ++q)
        if (family_.inputOfRole[static_cast<size_t>(q)] == i) return q;
      return -1;
    }();
    // The trims of SP and temperature stay disabled unless the table allows them.
    if (quantity == MeterCalibrationFamily::kSp || quantity == MeterCalibrationFamily::kTemperature)
      enableButton(first + 3, false);
    const InputPointRecord& r = state.inputs[static_cast<size_t>(i)];
    // The buttons of an input without a usable point are not enabled.
    if (!r.Defined) continue;
    enableButton(first + 1, true);
    enableButton(first + 2, true);
    // Logical numbers start at 1 and module versions at 0, so input 1 asks for version 0.
    const QString version = state.GetModuleVersion(r.LogicalNumber - 1);
    enableButton(first + 3, family_.thirdButton(*mParentView, i, r, version));
  }
}

// --- calibration -----------------------------------------------------------------------------------

bool MeterCalibrationForm::BeginCalibration(int index) {
  // The state is checked here too, so that the rule does not hang on the buttons being disabled.
  if (mReadOnly || !frozen_) return false;
  int input = -1;
  for (int i = 0; i < family_.inputCount; ++i) {
    const int first = family_.buttonRow[static_cast<size_t>(i)];
    // A row with base 20 owns buttons 21 to 23. Button 24 matches no row, and input stays -1.
    if (index > first && index <= first + 3) input = i;
  }
  if (input < 0 || !state.inputs[static_cast<size_t>(input)].Defined) return false;
  ui::FormRef<MeterCalibrationForm> self(this);
  try {
    ViewAccess& v = view();
    // The dialog of the device type, kept for every later button of this opening.
    SensorCalibrationDialog* dialog = dialog_.find(family_.dialog(v.KivType()));
    if (!dialog) return false;
    // makeReport goes along as a callback, with the marks that tell whether a report is wanted and
    // whether its header is written. A false result ends the command before the dialog opens.
    if (!handCalibrationReport(*dialog, *this, mCreateReport, mReportHeaderWritten,
                               [this](SensorCalibrationDialog& d) { return makeReport(d); }))
      return false;
    const InputPointRecord& r = state.inputs[static_cast<size_t>(input)];
    dialog->m_ParentView = mParentView;
    dialog->m_ReadOnly = mReadOnly;
    dialog->mTextBox2 = r.Description;
    const bool sensor = r.PointType == family_.sensorPointType(v);
    // The version is looked up for the family's own sensor points; for other point types the
    // logical number would not lead to a sensor module, so an empty text is passed.
    const QString version = sensor ? state.GetModuleVersion(r.LogicalNumber - 1) : QString();
    const qint16 kind = calibrationKind(index);
    const qint16 calPoint = family_.calibrationPoint(input);
    if (dialog->dialogName() == QLatin1String("frmCalibrate_230")) {
      // The older series passes no sensor number and the others pass 0. The other dialogs take
      // neither this nor the version and sensor type.
      const std::optional<qint16> actSensor = family_.slot == 12 ? std::nullopt : std::optional<qint16>(0);
      dialog->ShowTheForm(kind, r.PointType, r.LogicalNumber, calPoint, r.SensorType, version, actSensor);
    } else {
      dialog->ShowTheForm(kind, r.PointType, r.LogicalNumber, calPoint);
    }
    // No member is touched after the dialog returns, so the form may have gone by now.
    return true;
  } catch (const rt::Error& e) {
    if (self) runtimeError("BeginCalibration", e);
    return false;
  }
}

// Gathers the header columns, creates the report file and hands it to the dialog. A false result
// leaves mReportHeaderWritten unset, so a later calibration can try again.
bool MeterCalibrationForm::makeReport(SensorCalibrationDialog& dialog) {
  ui::FormRef<MeterCalibrationForm> self(this);
  ViewAccess& v = view();
  CalibrationHeaderColumns header;
  header.copyUserData = true;
  header.columns = family_.headerColumns(state);
  if (mBLMReport) {
    // The BLM values are read before the file is made: a failed read leaves no file behind.
    bool read = false;
    try {
      read = family_.blmData(v, state);
    } catch (const rt::Error& e) {
      if (self) runtimeError("GetBLMData", e);
      return false;
    }
    if (!self) return false;
    if (!read) {
      ui::msgBox(QStringLiteral("Error getting BLM data"), ui::Buttons::OK);
      return false;
    }
    const auto blmColumns = family_.blmColumns(v, state, answers_);
    // The BLM columns follow the meter's own, which come first in either format.
    header.columns.insert(header.columns.end(), blmColumns.begin(), blmColumns.end());
  }
  std::optional<CalibrationReport> report =
      createCalibrationReport(v, mReportFileName, header, [&self] { return static_cast<bool>(self); });
  if (!report || !self) return false;
  dialog.m_MeterCalHeaderID = report->headerId;
  dialog.m_CreateCalReport = true;
  dialog.MeterPointType = state.meterPointType;
  dialog.MeterPointNumber = state.meterPointNumber;
  // The open file belongs to the dialog from here on.
  dialog.m_cnCalReport = std::move(report->connection);
  // Set last, once the dialog holds both the header's id and the open file.
  mReportHeaderWritten = true;
  return true;
}

// --- closing -------------------------------------------------------------------------------------------

void MeterCalibrationForm::queryUnloadStep(bool& cancel, int mode) {
  // A close of mode 0 is refused during a tick and remembered; Timer1_Timer carries it out when
  // the tick ends. Disarming the scan keeps a further tick from starting first.
  if (mode == 0 && mTimerBusy) {
    cancel = true;
    mUnloadRequested = true;
    mScanArmed = false;
  }
}

void MeterCalibrationForm::RestoreScanStatus() {
  // Nothing was put in manual when no freeze took place, so an ordinary close asks no questions.
  if (!mParentView || !inputFreeze.inputsInManual()) return;
  inputFreeze.restore(
      *mParentView, state.inputs,
      [](const QString& name) { return FormFuncs::AskPutPointOnScan(name) == static_cast<int>(ui::Answer::Yes); },
      [this] {
        // The person learns which inputs stay frozen and what to do about them.
        QString text = QStringLiteral("Restore Meter inputs scan status FAILED.");
        const QStringList frozen = inputFreeze.frozenInputs(state.inputs);
        if (!frozen.isEmpty())
          text += QStringLiteral("\r\n\r\nThese input points may still be frozen (off scan):\r\n%1\r\n\r\nCheck "
                                 "the connection to the device, then put them back on scan.")
                      .arg(frozen.join(rt::kCrLf));
        ui::msgBox(text, ui::Buttons::OK, family_.failureIcon);
      });
}

void MeterCalibrationForm::unloadStep() {
  // The scan is stopped first, as the questions of the restore let events run and a tick could
  // otherwise start a read in a closing form.
  mScanArmed = false;
  timer_.stop();
  // An error in the restore must not stop the unloading, or the dialog and its report file would
  // stay open.
  try {
    RestoreScanStatus();
  } catch (const rt::Error&) {
  }
  // The dialog goes with the form, and with it the report file it holds.
  dialog_.unload();
}

// --- the screen slots ---------------------------------------------------------------------------------

void registerMeterCalibrationForms(WindowRegistry& registry) {
  // One class serves all three windows; the family table passed to each screen makes the
  // difference.
  for (const MeterCalibrationFamily* f : {&orificeMeterFamily(), &linearMeterFamily(), &midSeriesMeterFamily()}) {
    registry.setForm(f->slot, std::make_shared<MeterCalibrationScreen>(*f));
    registry.addWindow({f->window, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, f->slot});
  }
  // Freeze looks up the report format and BLM prompt windows in the registry, so they are
  // registered together with the forms that need them.
  registerCalibrationReportDialogs(registry);
}
