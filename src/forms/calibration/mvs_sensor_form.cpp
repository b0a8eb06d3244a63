// The multivariable sensor forms' configuration transfer and Calibration page.
#include "forms/calibration/mvs_sensor_form.h"
#include "formkit/write_failure.h"

#include <cmath>

#include <QApplication>

#include "app/clock.h"
#include "db/connection.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "forms/calibration/ai_calibration.h"
#include "forms/calibration/calibration_notice.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/live_value_tick.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

// Works a multivariable sensor through its poll mode, in two ways. Write and Read set a command
// mode, wait until the device leaves it and then let the form catch up. The Calibration page shows
// live values on a timer until a freeze sets mode 2, after which its buttons open the calibration
// dialog; leaving the page or unloading the form settles a restore that is owed. mScanArmed,
// mTimerBusy and mFreezeRequested coordinate the timer with the buttons, and mScanModeChanged
// records the owed restore. The form can close during a wait or a message, which the FormRef
// checks detect.
constexpr qint32 kInputFreeze = 2;
constexpr qint32 kNormalPoll = 1;
constexpr qint32 kPollConfig = 4;
constexpr qint32 kSetTagAddress = 5;

const char* const kInputNames[] = {"Diff Pressure", "Static Pressure", "Temperature"};

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }
void inform(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

// The modes in which the device is still writing the configuration to the sensor, or reading it.
bool writeBusy(qint32 mode) { return mode == 4 || mode == 5 || mode == 7 || mode == 8 || mode == 9; }
// Narrower than writeBusy(): mode 5 keeps a write waiting but would end a read, so each command
// needs its own test.
bool readBusy(qint32 mode) { return mode == kPollConfig; }

}  // namespace

// Values that are not finite or lie beyond 2147483647 in magnitude become 0 before the cast, which
// could not hold them. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
qint32 MvsSensorForm::wholeNumberOf(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<qint32>(std::lround(v));
}

// The last digit selects the kind: 11 (Verify) gives 2, 12 (Calibrate) gives 0 and 13 (the trim)
// gives 1. Every other digit also gives 1, so the index should have passed inputOf() first.
qint16 MvsSensorForm::calibrationKind(int index) {
  switch (index % 10) {
    case 1: return 2;
    case 2: return 0;
    default: return 1;
  }
}

// The tens digit selects the input and the last digit must be 1 to 3: 32 gives 1 (static
// pressure), while 14 and 23 give -1. The result also indexes kInputNames, so -1 has to be turned
// away before that.
int MvsSensorForm::inputOf(int index) {
  if (index % 10 < 1 || index % 10 > 3) return -1;
  switch (index / 10) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return -1;
  }
}

MvsSensorForm::MvsSensorForm(const QString& name, const QString& caption, const MvsSensorLayout& layout,
                             PointFormOptions options)
    : PointForm(name, caption, layout.pointType, std::move(options)), layout_(layout) {
  // Only the interval and the handler are set here; enterCalibrationTab() starts the timer.
  timer1_.setInterval(kLiveValueIntervalMs);
  timer1_.onTimeout = [this] { Timer1_Timer(); };
}

void MvsSensorForm::finishSensorForm() {
  buildGeneralPage();
  buildAdvancedPage();
  buildCalibrationPage();
  buildAlarmsPage();
  finish();
  // These buttons start disabled because they need the scan mode, which is first read when the
  // Calibration page is entered.
  cmdButton(kFreeze).setEnabled(false);
  for (int b : kCalibrationButtons) cmdButton(b).setEnabled(false);
}

// Disarms the live values even when it returns false, so an accepted option click or key press
// also pauses them: the timer may go on firing, but Timer1_Timer() returns at once. True means
// that a tick is still running and the input is to be dropped.
bool MvsSensorForm::refusedDuringTick() {
  mScanArmed = false;
  if (!mTimerBusy) return false;
  QApplication::beep();
  return true;
}

void MvsSensorForm::optionClicked(int index) {
  // Tested first, so that filling the form from the device neither disarms the live values nor
  // counts as an edit.
  if (filling()) return;
  if (refusedDuringTick()) return;
  for (int o : layout_.sensorSettingOptions)
    if (o == index) mSensorConfigChanged = true;
}

bool MvsSensorForm::filterKey(int index, int& keyAscii) {
  (void)index;
  (void)keyAscii;
  return refusedDuringTick();
}

// Clearing mScanModeChanged drops an owed restore without writing it, so a frozen point has to be
// put back before this runs. With calibrationTabShown_ false, the next click on the Calibration
// page counts as entering it.
void MvsSensorForm::resetFlags() {
  mScanArmed = false;
  mTimerBusy = false;
  mFreezeRequested = false;
  mScanModeChanged = false;
  calibrationDialog_.reset();
  calibrationTabShown_ = false;
  timer1_.stop();
}

// Disarming prevents the next tick but does not interrupt one under way; true tells the caller
// that one still is.
bool MvsSensorForm::stopTicks() {
  mScanTimerOn = false;
  mScanArmed = false;
  return mInScanTick || mTimerBusy;
}

// --- the device -------------------------------------------------------------------------------

bool MvsSensorForm::readValue(qint16 parameter, QString& value) {
  return readPointParameter(parentView(), layout_.pointType, selectedPoint(), parameter, value);
}

// Takes the point explicitly, unlike readValue(), because RestoreScanMode() must reach the point
// that was frozen and not the one selected now.
bool MvsSensorForm::writeValue(qint16 point, qint16 parameter, qint32 value) {
  return writePointParameter(parentView(), layout_.pointType, point, parameter, value);
}

// True means the button belongs to this form, even when actsOnDevice() refused the action; false
// leaves it to the caller.
bool MvsSensorForm::sensorButtonClicked(int index) {
  switch (index) {
    case kWrite: writeButton(); return true;
    case kRead: readButton(); return true;
    case kFreeze:
      if (actsOnDevice()) Freeze();
      return true;
    default:
      if (inputOf(index) < 0) return false;
      if (actsOnDevice()) BeginCalibration(index);
      return true;
  }
}

// --- Write and Read ---------------------------------------------------------------------------

void MvsSensorForm::writeButton() {
  if (!actsOnDevice()) return;
  mScanArmed = false;
  ui::FormRef<MvsSensorForm> self(this);
  if (mDataChanged) {
    // Yes saves the edits; No drops them: the sensor gets what the device holds.
    const bool yes = FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes);
    if (!self) return;
    bool saved = false;
    const bool closing = Common::Common_cmdButton_Click(*this, formDef, yes ? kButtonApply : kButtonUpdate, saved, yes);
    if (!self || closing) return;
    UpdateFormControls();
  }
  // The result is not looked at: configurationCommandEnded() follows a failed command too,
  // provided the form still exists.
  WriteSensorConfig();
  if (self) configurationCommandEnded();
}

void MvsSensorForm::readButton() {
  if (!actsOnDevice()) return;
  mScanArmed = false;
  ui::FormRef<MvsSensorForm> self(this);
  bool saved = false;
  // Edits are applied without a question, before the Update further down refills the form with the
  // device's values.
  if (mDataChanged) {
    Common::Common_cmdButton_Click(*this, formDef, kButtonApply, saved, true);
    if (!self) return;
  }
  ReadSensorConfig();
  if (!self) return;
  // What the sensor brought, in the whole form (also after a failed read).
  saved = false;
  if (!Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true) && self) UpdateFormControls();
  if (self) configurationCommandEnded();
}

// Leaves the hourglass showing unless the command did not start, so the caller sets the pointer
// back once it knows the form exists. A form closed during the wait comes back as TimedOut, which
// is why callers check their FormRef before they act on the result.
MvsSensorForm::CommandEnd MvsSensorForm::runConfigurationCommand(qint32 mode, qint64 waitMs,
                                                                bool (*busy)(qint32)) {
  const qint16 n = selectedPoint();
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  if (!writeValue(n, layout_.pollMode, mode)) {
    ui::setMousePointer(*this, ui::MousePointer::Default);
    warn(QStringLiteral("Set Poll Mode - FAILED."));
    return CommandEnd::NotStarted;
  }
  ui::FormRef<MvsSensorForm> self(this);
  bool readFailed = false;
  // The device leaves the command's modes when it is done; a failed read ends the wait.
  const bool done = app::pollEverySecond(
      [&] {
        // Comes before readValue(), which would use members of a form that is gone.
        if (!self) return app::Poll::GiveUp;
        QString text;
        if (!readValue(layout_.pollMode, text)) {
          readFailed = true;
          return app::Poll::GiveUp;
        }
        return busy(wholeNumberOf(text)) ? app::Poll::Again : app::Poll::Done;
      },
      waitMs, true);
  if (done) return CommandEnd::Done;
  return readFailed ? CommandEnd::ReadFailed : CommandEnd::TimedOut;
}

QString MvsSensorForm::failedText(const char* operation, qint32 mode, CommandEnd end) const {
  QString text = QStringLiteral("%1 Sensor Configuration FAILED.").arg(QString::fromLatin1(operation));
  if (end == CommandEnd::TimedOut)
    text += QStringLiteral("\r\nThe sensor did not finish in time: it may still be in poll mode %1 (%2).")
                .arg(mode)
                .arg(scanModeText(mode));
  return text;
}

// True means the command was started and its end was told, not that it succeeded: a timeout or a
// failed read also returns true. False covers a command that did not start, a closed form and an
// rt::Error.
bool MvsSensorForm::WriteSensorConfig() {
  ui::FormRef<MvsSensorForm> self(this);
  try {
    // The wait goes on through every mode writeBusy() lists: 5, then 8, then 1 ends as Done at the
    // 1.
    const CommandEnd end = runConfigurationCommand(kSetTagAddress, layout_.writeWaitMs, writeBusy);
    if (end == CommandEnd::NotStarted || !self) return false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    if (end == CommandEnd::Done) inform(QStringLiteral("Write Sensor Configuration COMPLETED."));
    else warn(failedText("Write", kSetTagAddress, end));
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::setMousePointer(*this, ui::MousePointer::Default);
    ui::reportError(Name() + QStringLiteral(":WriteSensorConfig"), e, ui::Icon::Warning);
    return false;
  }
}

bool MvsSensorForm::ReadSensorConfig() {
  ui::FormRef<MvsSensorForm> self(this);
  const CommandEnd end = runConfigurationCommand(kPollConfig, layout_.readWaitMs, readBusy);
  if (end == CommandEnd::NotStarted || !self) return false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (end != CommandEnd::Done) {
    warn(failedText("Read", kPollConfig, end));
    return true;
  }
  // Called only after a completed read and before the message; the check after it covers a form
  // closed in this step.
  configurationRead();
  if (!self) return false;
  inform(QStringLiteral("Read Sensor Configuration COMPLETED."));
  return true;
}

// --- the Calibration page ----------------------------------------------------------------------

void MvsSensorForm::tabClicked() {
  PointForm::tabClicked();
  const int current = SSTab().Tab();
  // The flag pairs each entry with one exit, so another click on the shown page does nothing.
  // Without it, a click after a freeze would enter again and save mode 2 over the earlier mode,
  // and RestoreScanMode() would then ask about a point that had been polling normally.
  if (current == kCalibrationTab && !calibrationTabShown_) {
    calibrationTabShown_ = true;
    enterCalibrationTab();
  } else if (current != kCalibrationTab && calibrationTabShown_) {
    calibrationTabShown_ = false;
    leaveCalibrationTab();
  }
}

// Asking for true is not enough on a read-only form, where the buttons stay disabled.
void MvsSensorForm::enableCalibrationButtons(bool enabled) {
  for (int b : kCalibrationButtons) enableButton(b, enabled && !mReadOnly);
}

void MvsSensorForm::freezeValueColumns(int frameIndex) {
  beginFrame(controlarray::kFrame, frameIndex, QStringLiteral("Freeze Values"));
  beginRow();
  static const char* const kCaptions[] = {"Diff Pressure", "Static Pressure", "Temperature"};
  static const char* const kTrims[] = {"Zero Shift", "Offset", "RTD Bias"};
  for (int i = 0; i < 3; ++i) {
    const int label = 31 + i;
    // Gives 11, 31 and 41 for the three inputs, with Calibrate and the trim on the next two
    // numbers. inputOf() and calibrationKind() decode these digits, so the numbering here and
    // there must change together.
    const int firstButton = i == 0 ? 11 : 21 + 10 * i;
    ui::Frame& column = beginFrame(QStringLiteral("fraInput"), label);
    borderless(column);
    addLabel(controlarray::kLabel, label, QString::fromLatin1(kCaptions[i]));
    makeDisplayOnly(addTextBox(controlarray::kTextBox, layout_.liveBoxes[static_cast<size_t>(i)]));
    addCommandButton(controlarray::kCommandButton, firstButton, QStringLiteral("Verify"));
    addCommandButton(controlarray::kCommandButton, firstButton + 1, QStringLiteral("Calibrate"));
    addCommandButton(controlarray::kCommandButton, firstButton + 2, QString::fromLatin1(kTrims[i]));
    end();
  }
  end();
  end();
}

void MvsSensorForm::sensorConfigurationFrame() {
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Sensor Configuration"));
  beginRow();
  addCommandButton(controlarray::kCommandButton, kWrite, QStringLiteral("Write"));
  addCommandButton(controlarray::kCommandButton, kRead, QStringLiteral("Read"));
  end();
  end();
}

void MvsSensorForm::activeAlarmsFrame(int frameIndex, const std::array<qint16, 3>& alarmParameters) {
  beginFrame(controlarray::kFrame, frameIndex, QStringLiteral("Active Alarms"));
  static const char* const kCaptions[] = {"Diff Pressure :", "Pressure :", "Temperature :"};
  for (size_t i = 0; i < 3; ++i)
    box(9 + static_cast<int>(i), Bind::activeAlarms(alarmParameters[i]), kCaptions[i], kDisplay);
  end();
}

void MvsSensorForm::enterCalibrationTab() {
  ComboBox(0).setEnabled(false);
  ui::FormRef<MvsSensorForm> self(this);
  qint32 mode = 0;
  // A failed read ends the entry before the timer starts, so the page then shows no live values.
  if (!ReadScanMode(mode) || !self) return;
  calibrationTabEntered();
  mSavedScanMode = mode;
  // This page did not freeze the point, so mScanModeChanged is not set and leaving the page does
  // not change its mode.
  if (mode == kInputFreeze) {
    // Frozen already: calibrate at once, without a report.
    enableButton(kFreeze, false);
    frozenButtons(true);
    return;
  }
  enableButton(kFreeze, !mReadOnly);
  enableCalibrationButtons(false);
  timer1_.start();
  mScanArmed = true;
}

void MvsSensorForm::leaveCalibrationTab() {
  // The ticks are stopped and a waiting freeze is dropped before the restore, which may show a
  // question or a message; neither should act on a page being left.
  mScanArmed = false;
  mFreezeRequested = false;
  timer1_.stop();
  ui::FormRef<MvsSensorForm> self(this);
  RestoreScanMode();
  if (!self) return;
  calibrationTabLeft();
}

// Updates the scan mode box along with `mode`. On failure the box keeps its old text and `mode`
// must not be used.
bool MvsSensorForm::ReadScanMode(qint32& mode) {
  if (!readPointNumber(parentView(), layout_.pointType, selectedPoint(), layout_.pollMode, mode)) {
    warn(QStringLiteral("Request to read scan mode FAILED."));
    return false;
  }
  TextBox(layout_.scanModeBox).setText(scanModeText(mode));
  return true;
}

void MvsSensorForm::ReadFreezeValues() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  const qint16 p = selectedPoint();
  const qint16 t = layout_.pointType;
  // One request reads all three inputs. A failure or a list of another size returns before the
  // loop, so the boxes keep the last values together.
  ParameterList list = parameterList({{t, p, layout_.inputs[0]}, {t, p, layout_.inputs[1]}, {t, p, layout_.inputs[2]}});
  try {
    if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) != 0 || list.size() != 3) return;
  } catch (const rt::Error&) {
    return;
  }
  for (size_t i = 0; i < 3; ++i) TextBox(layout_.liveBoxes[i]).setText(view->Config()->ValueText(list[i]));
}

void MvsSensorForm::Timer1_Timer() {
  // A tick that fires while an earlier one is still reading is dropped, not queued.
  if (!mScanArmed || mTimerBusy) return;
  ui::FormRef<MvsSensorForm> self(this);
  if (!runLiveValueTick(*this, mTimerBusy, [this] { ReadFreezeValues(); })) return;
  // A close asked for while the tick was busy is carried out only now that the read is over, and
  // it goes ahead of a waiting freeze.
  if (mCloseRequested) {
    Unload();
    return;
  }
  if (mFreezeRequested) {
    // Has to be false before the click: Freeze() takes an armed scan as a reason to set
    // mFreezeRequested and return, so the freeze would be put off again instead of carried out.
    mScanArmed = false;
    timer1_.stop();
    // Subject to the busy guard, as a click is.
    cmdButton_Click(kFreeze);
    if (!self) return;
    mFreezeRequested = false;
  }
}

void MvsSensorForm::Freeze() {
  if (mScanArmed) {
    // The live values are running: the next tick freezes after its read.
    mFreezeRequested = true;
    return;
  }
  timer1_.stop();
  // Drops the report settings of an earlier freeze, so that the answer below alone decides whether
  // this one has a report.
  mReportFileName.clear();
  mCreateReport = false;
  mReportHeaderWritten = false;
  ui::FormRef<MvsSensorForm> self(this);
  // Three answers are possible: no value means cancelled, an empty path means freeze without a
  // report, and any other path names the report file.
  const std::optional<QString> path = askCalibrationReportFile();
  if (!self) return;
  // The file dialog was cancelled: nothing is frozen, and the live values
  // stay stopped until the page is shown again.
  if (!path) return;
  if (!path->isEmpty()) {
    mCreateReport = true;
    mReportFileName = *path;
  }
  // On failure the Freeze button is left as it was and frozenButtons() is not called, so the
  // person can try again.
  if (!SetScanModeManual() || !self) return;
  timer1_.stop();
  enableButton(kFreeze, false);
  frozenButtons(false);
}

bool MvsSensorForm::SetScanModeManual() {
  mScanModeChanged = false;
  ui::FormRef<MvsSensorForm> self(this);
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return false;
  // The saved mode later decides whether RestoreScanMode() asks: a saved 1 goes back without a
  // question, a saved 0 asks first.
  mSavedScanMode = mode;
  mScanModePointNumber = selectedPoint();
  // Counts as success, but with mScanModeChanged still false, so a point that was already frozen
  // is not put on scan later.
  if (mode == kInputFreeze) return true;
  if (!writeValue(mScanModePointNumber, layout_.pollMode, kInputFreeze)) {
    if (self) warn(QStringLiteral("Request to set scan mode to manual FAILED."));
    return false;
  }
  if (!self) return false;
  // The device took Input Freeze: it is put back whether or not the mode reads back now.
  mScanModeChanged = true;
  qint32 shown = 0;
  // Only refreshes the box. Its result is ignored because the freeze has already been written.
  ReadScanMode(shown);
  return static_cast<bool>(self);
}

void MvsSensorForm::RestoreScanMode() {
  // Both leaving the page and unloading the form come here; the flag makes the second call do
  // nothing.
  if (!mScanModeChanged) return;
  // Cleared in every case: a failed write is not tried again.
  mScanModeChanged = false;
  // The mode written is 1 whatever was saved. After a saved 1 it goes out at once; after any other
  // mode it needs a Yes, and without one nothing is written.
  if (mSavedScanMode != kNormalPoll &&
      FormFuncs::AskPutPointOnScan(QStringLiteral("The MVS point")) != static_cast<int>(ui::Answer::Yes))
    return;
  ui::FormRef<MvsSensorForm> self(this);
  if (!writeValue(mScanModePointNumber, layout_.pollMode, kNormalPoll)) {
    warn(QStringLiteral("Request to set scan mode to enabled FAILED."));
    return;
  }
  if (self) TextBox(layout_.scanModeBox).setText(scanModeText(kNormalPoll));
}

bool MvsSensorForm::BeginCalibration(int index) {
  const int input = inputOf(index);
  if (input < 0) return false;
  ui::FormRef<MvsSensorForm> self(this);
  try {
    ViewAccess* view = parentView();
    // Caught below, so a missing view is reported like any other runtime error.
    if (!view) throw rt::Error(rt::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // The dialog of the device type, kept for every later button of this opening.
    SensorCalibrationDialog* dialog = calibrationDialog_.find(calibrationDialogWindow());
    if (!dialog) return false;
    const qint16 p = selectedPoint();
    // The report is settled before the notice and the dialog, and a false result opens neither.
    if (!handCalibrationReport(*dialog, *this, mCreateReport, mReportHeaderWritten,
                               [this](SensorCalibrationDialog& d) { return makeReport(d); }))
      return false;
    if (!calibrationnotice::showBeforeSensorCalibration(this) || !self) return false;
    // The dialog object is used again for later buttons, so its view, read-only state and title
    // text are set on every call, before it is shown.
    dialog->m_ParentView = mParentView;
    dialog->m_ReadOnly = mReadOnly;
    dialog->mTextBox2 = TextBox(1).Text().trimmed() + QStringLiteral(" - ") + QString::fromLatin1(kInputNames[input]);
    const qint16 kind = calibrationKind(index);
    // Inputs count from 0 and calibration points from 1: button 32 gives input 1, calibration
    // point 2 and kind 0.
    const qint16 calPoint = static_cast<qint16>(input + 1);
    // This dialog also takes the sensor kind, the module firmware version and the sensor type; the
    // others get the four common arguments.
    if (dialog->dialogName() == QLatin1String("frmCalibrate_230"))
      dialog->ShowTheForm(kind, layout_.pointType, p, calPoint, dialogSensorKind(), moduleFirmwareVersion(), mSensorType);
    else
      dialog->ShowTheForm(kind, layout_.pointType, p, calPoint);
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":BeginCalibration"), e, ui::Icon::None);
    return false;
  }
}

bool MvsSensorForm::makeReport(SensorCalibrationDialog& dialog) {
  ViewAccess* view = parentView();
  if (!view) return false;
  ui::FormRef<MvsSensorForm> self(this);
  const qint16 p = selectedPoint();
  CalibrationHeaderColumns header;
  header.copyUserData = true;
  // "Muli-Variable Sensor" is the text the printed reports carry.
  header.columns = {{QStringLiteral("MeterPoint"), db::Value(TextBox(1).Text())},
                    {QStringLiteral("MeterDescription"), db::Value(QStringLiteral("Muli-Variable Sensor"))},
                    {QStringLiteral("MeterCalPoint"), db::Value(QStringLiteral("%1,%2").arg(layout_.pointType).arg(p))}};
  std::optional<CalibrationReport> report =
      createCalibrationReport(*view, mReportFileName, header, [&self] { return static_cast<bool>(self); });
  if (!report || !self) return false;
  // The report of an earlier Freeze is closed before the dialog takes this one.
  if (dialog.m_cnCalReport && dialog.m_cnCalReport != report->connection) dialog.m_cnCalReport->close();
  dialog.m_MeterCalHeaderID = report->headerId;
  dialog.m_CreateCalReport = true;
  dialog.MeterPointType = layout_.pointType;
  dialog.MeterPointNumber = p;
  dialog.m_cnCalReport = std::move(report->connection);
  // Set last, once the dialog holds the header id and the connection, so the early returns above
  // never mark a header as written.
  mReportHeaderWritten = true;
  return true;
}

// --- closing ------------------------------------------------------------------------------------

void MvsSensorForm::unloadStep() {
  PointForm::unloadStep();
  mScanArmed = false;
  mFreezeRequested = false;
  timer1_.stop();
  // The dialog goes first, then the point back on scan.
  calibrationDialog_.unload();
  // An rt::Error from the restore is dropped so that the form still finishes closing. If leaving
  // the page already settled the restore, this call does nothing.
  try {
    RestoreScanMode();
  } catch (const rt::Error&) {
  }
}
