// The analog input forms' calibration page: scan mode, live value, Freeze,
// the hand-over to the calibration dialog and the calibration report file.
#include "forms/calibration/ai_calibration.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/connection.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "formkit/form_utils.h"
#include "dictionary/view_access.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/live_value_tick.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"

namespace {

constexpr qint64 kLiveValueIntervalMs = 1000;
constexpr qint32 kOffScanBit = 128;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

AiCalibrationPage::AiCalibrationPage(PointForm& form, Addressing addressing,
                                     std::function<ui::WindowId()> dialogWindow)
    : PointFormBlock(form), addressing_(addressing), dialogWindow_(std::move(dialogWindow)) {
  calTimer_.setInterval(kLiveValueIntervalMs);
  calTimer_.onTimeout = [this] { calTick(); };
}

void AiCalibrationPage::calibrationButtons(bool verifyEnabled) {
  PointForm& f = form();
  f.beginRow();
  f.addCommandButton(controlarray::kCommandButton, kButtonFreeze, QStringLiteral("Freeze")).setEnabled(false);
  f.addCommandButton(controlarray::kCommandButton, kButtonVerify, QStringLiteral("Verify")).setEnabled(verifyEnabled);
  f.addCommandButton(controlarray::kCommandButton, kButtonCalibrate, QStringLiteral("Calibrate")).setEnabled(verifyEnabled);
  f.end();
}

// --- the point and its parameters ------------------------------------------------

bool AiCalibrationPage::onScan(qint32 mode) const {
  return addressing_.bitField ? (mode & kOffScanBit) == 0 : mode == 1;
}

namespace {

// The value of one parameter as read, none when the read failed.
std::optional<ParameterEntry> readPointEntry(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter) {
  if (!view || !view->Config()) return std::nullopt;
  ParameterList list = parameterList({{pointType, point, parameter}});
  try {
    if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) != 0 || list.empty()) return std::nullopt;
  } catch (const rt::Error&) {
    return std::nullopt;
  }
  return list[0];
}

}  // namespace

bool readPointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value) {
  const std::optional<ParameterEntry> entry = readPointEntry(view, pointType, point, parameter);
  if (!entry) return false;
  value = view->Config()->ValueText(*entry);
  return true;
}

bool AiCalibrationPage::readParameter(qint16 parameter, QString& value) {
  return readPointParameter(form().parentView(), form().pointType(), selectedPoint(), parameter, value);
}

bool readPointNumber(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32& value) {
  const std::optional<ParameterEntry> entry = readPointEntry(view, pointType, point, parameter);
  if (!entry) return false;
  try {
    value = rt::cLng(leadingNumberOf(entry->value));
  } catch (const rt::Error&) {
    return false;
  }
  return true;
}

bool writePointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32 value) {
  if (!view || !view->Config()) return false;
  // A whole number, converted to the parameter's own type by the write.
  const ParameterList list{{{pointType, point, parameter}, ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64{value})}};
  try {
    return FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool AiCalibrationPage::writeParameter(qint16 point, qint16 parameter, qint32 value) {
  return writePointParameter(form().parentView(), form().pointType(), point, parameter, value);
}

void AiCalibrationPage::showScanMode(bool normal) {
  form().TextBox(addressing_.scanModeBox).setText(normal ? QStringLiteral("Normal") : QStringLiteral("Manual"));
}

// --- scan mode --------------------------------------------------------------------

bool AiCalibrationPage::ReadScanMode(qint32& mode) {
  if (!readPointNumber(form().parentView(), form().pointType(), selectedPoint(), addressing_.scanModeParameter, mode)) {
    warn(QStringLiteral("Request to read scan mode FAILED."));
    return false;
  }
  showScanMode(onScan(mode));
  return true;
}

bool AiCalibrationPage::SetScanModeManual() {
  mPointSetToManual = false;
  ui::FormRef<PointForm> self(&form());
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return false;
  mSavedScanMode = mode;
  mManualPointNumber = selectedPoint();
  if (!onScan(mode)) return true;  // already off scan: the form leaves it so
  const qint32 offScan = addressing_.bitField ? (mode | kOffScanBit) : 0;
  if (!writeParameter(mManualPointNumber, addressing_.scanModeParameter, offScan)) {
    if (self) warn(QStringLiteral("Request to set scan mode to manual FAILED."));
    return false;
  }
  if (!self) return false;
  showScanMode(false);
  mPointSetToManual = true;
  return true;
}

void AiCalibrationPage::RestoreScanMode() {
  if (!mPointSetToManual) return;
  // Cleared in every case, also when the write fails.
  mPointSetToManual = false;
  qint32 value = 0;
  if (onScan(mSavedScanMode)) {
    value = addressing_.bitField ? mSavedScanMode : 1;
  } else {
    if (FormFuncs::AskPutPointOnScan(QStringLiteral("The AI point")) != static_cast<int>(ui::Answer::Yes)) return;
    value = addressing_.bitField ? (mSavedScanMode & ~kOffScanBit) : 1;
  }
  ui::FormRef<PointForm> self(&form());
  if (!writeParameter(mManualPointNumber, addressing_.scanModeParameter, value)) {
    warn(QStringLiteral("Request to set scan mode to enabled FAILED."));
    return;
  }
  // The page never shows "Manual" for a point that is back on scan.
  if (self) showScanMode(true);
}

void AiCalibrationPage::ReadFreezeValue() {
  QString text;
  if (readParameter(addressing_.liveValueParameter, text)) form().TextBox(addressing_.freezeValueBox).setText(text);
}

// --- the page ---------------------------------------------------------------------

void AiCalibrationPage::tabClicked() {
  const int current = form().SSTab().Tab();
  if (current == kCalibrationTab && !pageShown_) {
    pageShown_ = true;
    enterPage();
  } else if (current != kCalibrationTab && pageShown_) {
    pageShown_ = false;
    leavePage();
  }
}

void AiCalibrationPage::enterPage() {
  form().ComboBox(0).setEnabled(false);
  ui::FormRef<PointForm> self(&form());
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return;
  enableButton(PointForm::kButtonAutoScan, false);
  enableButton(kButtonCopy, false);
  mSavedScanMode = mode;
  if (onScan(mode)) {
    enableButton(kButtonFreeze, true);
    enableButton(kButtonVerify, false);
    enableButton(kButtonCalibrate, false);
    mCalTimerOn = true;
    calTimer_.start();
    return;
  }
  // Already off scan: the freeze at once, report question included.
  form().cmdButton_Click(kButtonFreeze);
  if (!self) return;
  enableButton(kButtonFreeze, false);
  enableButton(kButtonVerify, true);
  enableButton(kButtonCalibrate, true);
}

void AiCalibrationPage::leavePage() {
  mCalTimerOn = false;
  calTimer_.stop();
  ui::FormRef<PointForm> self(&form());
  RestoreScanMode();
  if (!self) return;
  // The calibration of this freeze is over: the dialog goes, and with it the report it holds.
  unloadDialog();
  form().ComboBox(0).setEnabled(true);
  enableButton(PointForm::kButtonAutoScan, true);
  // Copy is an editing command: it stays disabled in read-only mode.
  enableButton(kButtonCopy, !form().mReadOnly);
}

void AiCalibrationPage::calTick() {
  if (!mCalTimerOn || mInCalTick) return;
  // Another exchange waits for its reply: this tick passes, the next reads.
  if (linkBusy()) return;
  ui::FormRef<PointForm> self(&form());
  try {
    if (!runLiveValueTick(form(), mInCalTick, [this] { ReadFreezeValue(); })) return;
  } catch (...) {
    // A failing tick ends quietly.
    if (self) mInCalTick = false;
    return;
  }
  if (form().mCloseRequested) {
    form().Unload();
    return;
  }
  if (mFreezeRequested) {
    mCalTimerOn = false;
    calTimer_.stop();
    // Subject to the busy guard: another button action running now keeps its turn.
    form().cmdButton_Click(kButtonFreeze);
    if (!self) return;
    mFreezeRequested = false;
  }
}

// --- buttons ----------------------------------------------------------------------

bool AiCalibrationPage::buttonClicked(int index) {
  if (index != kButtonFreeze && index != kButtonVerify && index != kButtonCalibrate) return false;
  // These write to the device: never from a read-only form or on a file.
  if (form().mReadOnly || !isOnlineView()) return true;
  if (index == kButtonFreeze) Freeze();
  else runCalibration(index == kButtonVerify ? 2 : 0);
  return true;
}

void AiCalibrationPage::Freeze() {
  if (mCalTimerOn) {
    // The live value is being read: the next tick freezes after its read.
    mFreezeRequested = true;
    return;
  }
  calTimer_.stop();
  mCalReportFile.clear();
  mCreateCalReport = false;
  mCalReportCreated = false;
  ui::FormRef<PointForm> self(&form());
  const std::optional<QString> path = askCalibrationReportFile();
  if (!self) return;
  // The save dialog was cancelled: no freeze.
  if (!path) return;
  if (!path->isEmpty()) {
    mCreateCalReport = true;
    mCalReportFile = *path;
  }
  if (!SetScanModeManual() || !self) return;
  enableButton(kButtonFreeze, false);
  enableButton(kButtonVerify, true);
  enableButton(kButtonCalibrate, true);
}

SensorCalibrationDialog* AiCalibrationPage::findDialog() const {
  return calibrationDialogOf(programRegistry(), dialogWindow_());
}

void AiCalibrationPage::runCalibration(qint16 calibrationType) {
  // The dialog held is used while the registry still has it.
  SensorCalibrationDialog* found = findDialog();
  if (mCalibrateForm != found) mCalibrateForm = found;
  if (!mCalibrateForm) {
    ui::msgBox(windowNotBuiltText(dialogWindow_().toString()), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  SensorCalibrationDialog& dialog = *mCalibrateForm;
  ui::FormRef<PointForm> self(&form());
  if (!mCreateCalReport) {
    dialog.m_cnCalReport.reset();
  } else if (!mCalReportCreated) {
    if (createReport(dialog)) {
      mCalReportCreated = true;
    } else {
      // No rows of this calibration go into a report made earlier.
      dialog.m_cnCalReport.reset();
    }
    if (!self) return;
  }
  dialog.m_ParentView = form().mParentView;
  dialog.m_ReadOnly = form().mReadOnly;
  dialog.m_CreateCalReport = mCreateCalReport && mCalReportCreated;
  dialog.mTextBox2 = form().tagBox().Text();
  dialog.ShowTheForm(calibrationType, form().pointType(), selectedPoint(), kAnalogInputCalPoint);
  // The point stays frozen, and the dialog keeps the report for the next
  // calibration of this freeze, until the page is left or the form closes.
}

// --- the report file --------------------------------------------------------------

bool AiCalibrationPage::createReport(SensorCalibrationDialog& dialog) {
  ViewAccess* view = form().parentView();
  if (!view) return false;
  ui::FormRef<PointForm> self(&form());
  std::optional<CalibrationReport> report = createCalibrationReport(
      *view, mCalReportFile, form().tagBox().Text(), QStringLiteral("Analog Input"), [&self] { return static_cast<bool>(self); });
  if (!report) return false;
  // The open file belongs to the dialog from here on.
  dialog.m_MeterCalHeaderID = report->headerId;
  dialog.m_CreateCalReport = true;
  dialog.m_cnCalReport = std::move(report->connection);
  return true;
}

// --- the form's own steps ---------------------------------------------------------------

bool AiCalibrationPage::stopTicks() {
  mCalTimerOn = false;
  return mInCalTick;
}

std::vector<int> AiCalibrationPage::lineLost() {
  // The live value has nothing to read, and the point cannot be frozen or calibrated.
  mCalTimerOn = false;
  calTimer_.stop();
  return {kButtonFreeze, kButtonVerify, kButtonCalibrate};
}

void AiCalibrationPage::resetFlags() {
  mFreezeRequested = false;
  mInCalTick = false;
  mCalTimerOn = false;
  mPointSetToManual = false;
  pageShown_ = false;
  calTimer_.stop();
}

void AiCalibrationPage::unloadStep() {
  mCalTimerOn = false;
  calTimer_.stop();
  unloadDialog();
}

void AiCalibrationPage::unloadDialog() {
  if (!mCalibrateForm) return;
  // Unloading the dialog closes the report file it holds.
  if (findDialog() == mCalibrateForm) mCalibrateForm->unloadDialog();
  mCalibrateForm = nullptr;
}
