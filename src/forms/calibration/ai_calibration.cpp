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

namespace {

constexpr qint64 kLiveValueIntervalMs = 1000;
constexpr qint32 kOffScanBit = 128;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

AiCalibrationForm::AiCalibrationForm(const QString& name, const QString& caption, qint16 pointType,
                                     Addressing addressing)
    : PointForm(name, caption, pointType), addressing_(addressing) {
  calTimer_.setInterval(kLiveValueIntervalMs);
  calTimer_.onTimeout = [this] { calTick(); };
}

void AiCalibrationForm::calibrationButtons(bool verifyEnabled) {
  beginRow();
  addCommandButton(controlarray::kCommandButton, kButtonFreeze, QStringLiteral("Freeze")).setEnabled(false);
  addCommandButton(controlarray::kCommandButton, kButtonVerify, QStringLiteral("Verify")).setEnabled(verifyEnabled);
  addCommandButton(controlarray::kCommandButton, kButtonCalibrate, QStringLiteral("Calibrate")).setEnabled(verifyEnabled);
  end();
}

// --- the point and its parameters ------------------------------------------------

bool AiCalibrationForm::onScan(qint32 mode) const {
  return addressing_.bitField ? (mode & kOffScanBit) == 0 : mode == 1;
}

bool readPointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value) {
  if (!view || !view->Config()) return false;
  TLP_List list{TLP_Row{pointType, point, parameter, {}}};
  try {
    if (view->Config()->GetParameterValues(list) != 0 || list.empty()) return false;
  } catch (const rt::Error&) {
    return false;
  }
  value = list[0].Value;
  return true;
}

bool AiCalibrationForm::readParameter(qint16 parameter, QString& value) {
  return readPointParameter(parentView(), pointType(), selectedPoint(), parameter, value);
}

bool readPointNumber(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32& value) {
  QString text;
  if (!readPointParameter(view, pointType, point, parameter, text)) return false;
  try {
    value = rt::cLng(rt::val(text));
  } catch (const rt::Error&) {
    return false;
  }
  return true;
}

bool writePointParameter(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint32 value) {
  if (!view || !view->Config()) return false;
  TLP_List list{TLP_Row{pointType, point, parameter, QString::number(value)}};
  try {
    return view->Config()->SetParameterValues(list) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool AiCalibrationForm::writeParameter(qint16 point, qint16 parameter, qint32 value) {
  return writePointParameter(parentView(), pointType(), point, parameter, value);
}

void AiCalibrationForm::showScanMode(bool normal) {
  TextBox(addressing_.scanModeBox).setText(normal ? QStringLiteral("Normal") : QStringLiteral("Manual"));
}

// --- scan mode --------------------------------------------------------------------

bool AiCalibrationForm::ReadScanMode(qint32& mode) {
  if (!readPointNumber(parentView(), pointType(), selectedPoint(), addressing_.scanModeParameter, mode)) {
    warn(QStringLiteral("Request to read scan mode FAILED."));
    return false;
  }
  showScanMode(onScan(mode));
  return true;
}

bool AiCalibrationForm::SetScanModeManual() {
  mPointSetToManual = false;
  ui::FormRef<AiCalibrationForm> self(this);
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

void AiCalibrationForm::RestoreScanMode() {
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
  ui::FormRef<AiCalibrationForm> self(this);
  if (!writeParameter(mManualPointNumber, addressing_.scanModeParameter, value)) {
    warn(QStringLiteral("Request to set scan mode to enabled FAILED."));
    return;
  }
  // The page never shows "Manual" for a point that is back on scan.
  if (self) showScanMode(true);
}

void AiCalibrationForm::ReadFreezeValue() {
  QString text;
  if (readParameter(addressing_.liveValueParameter, text)) TextBox(addressing_.freezeValueBox).setText(text);
}

// --- the page ---------------------------------------------------------------------

void AiCalibrationForm::tabClicked() {
  PointForm::tabClicked();
  const int current = SSTab().Tab();
  if (current == kCalibrationTab && !pageShown_) {
    pageShown_ = true;
    enterPage();
  } else if (current != kCalibrationTab && pageShown_) {
    pageShown_ = false;
    leavePage();
  }
}

void AiCalibrationForm::enterPage() {
  ComboBox(0).setEnabled(false);
  ui::FormRef<AiCalibrationForm> self(this);
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return;
  enableButton(kButtonAutoScan, false);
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
  cmdButton_Click(kButtonFreeze);
  if (!self) return;
  enableButton(kButtonFreeze, false);
  enableButton(kButtonVerify, true);
  enableButton(kButtonCalibrate, true);
}

void AiCalibrationForm::leavePage() {
  mCalTimerOn = false;
  calTimer_.stop();
  ui::FormRef<AiCalibrationForm> self(this);
  RestoreScanMode();
  if (!self) return;
  // The calibration of this freeze is over: the dialog goes, and with it the report it holds.
  unloadDialog();
  ComboBox(0).setEnabled(true);
  enableButton(kButtonAutoScan, true);
  // Copy is an editing command: it stays disabled in read-only mode.
  enableButton(kButtonCopy, !mReadOnly);
}

void AiCalibrationForm::calTick() {
  if (!mCalTimerOn || mInCalTick) return;
  // Another exchange waits for its reply: this tick passes, the next reads.
  if (linkBusy()) return;
  ui::FormRef<AiCalibrationForm> self(this);
  try {
    if (!runLiveValueTick(*this, mInCalTick, [this] { ReadFreezeValue(); })) return;
  } catch (...) {
    // A failing tick ends quietly.
    if (self) mInCalTick = false;
    return;
  }
  if (mCloseRequested) {
    Unload();
    return;
  }
  if (mFreezeRequested) {
    mCalTimerOn = false;
    calTimer_.stop();
    // Subject to the busy guard: another button action running now keeps its turn.
    cmdButton_Click(kButtonFreeze);
    if (!self) return;
    mFreezeRequested = false;
  }
}

// --- buttons ----------------------------------------------------------------------

void AiCalibrationForm::ownButtonClicked(int index) {
  if (index != kButtonFreeze && index != kButtonVerify && index != kButtonCalibrate) return;
  // These write to the device: never from a read-only form or on a file.
  if (mReadOnly || !isOnlineView()) return;
  if (index == kButtonFreeze) Freeze();
  else runCalibration(index == kButtonVerify ? 2 : 0);
}

void AiCalibrationForm::Freeze() {
  if (mCalTimerOn) {
    // The live value is being read: the next tick freezes after its read.
    mFreezeRequested = true;
    return;
  }
  calTimer_.stop();
  mCalReportFile.clear();
  mCreateCalReport = false;
  mCalReportCreated = false;
  ui::FormRef<AiCalibrationForm> self(this);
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

SensorCalibrationDialog* AiCalibrationForm::findDialog() const {
  return calibrationDialogOf(programRegistry(), calibrationDialogWindow());
}

void AiCalibrationForm::runCalibration(qint16 calibrationType) {
  // The dialog held is used while the registry still has it.
  SensorCalibrationDialog* found = findDialog();
  if (mCalibrateForm != found) mCalibrateForm = found;
  if (!mCalibrateForm) {
    ui::msgBox(windowNotBuiltText(calibrationDialogWindow().toString()), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  SensorCalibrationDialog& dialog = *mCalibrateForm;
  ui::FormRef<AiCalibrationForm> self(this);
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
  dialog.m_ParentView = mParentView;
  dialog.m_ReadOnly = mReadOnly;
  dialog.m_CreateCalReport = mCreateCalReport && mCalReportCreated;
  dialog.mTextBox2 = tagBox().Text();
  dialog.ShowTheForm(calibrationType, pointType(), selectedPoint(), kAnalogInputCalPoint);
  // The point stays frozen, and the dialog keeps the report for the next
  // calibration of this freeze, until the page is left or the form closes.
}

// --- the report file --------------------------------------------------------------

bool AiCalibrationForm::createReport(SensorCalibrationDialog& dialog) {
  ViewAccess* view = parentView();
  if (!view) return false;
  ui::FormRef<AiCalibrationForm> self(this);
  std::optional<CalibrationReport> report = createCalibrationReport(
      *view, mCalReportFile, tagBox().Text(), QStringLiteral("Analog Input"), [&self] { return static_cast<bool>(self); });
  if (!report) return false;
  // The open file belongs to the dialog from here on.
  dialog.m_MeterCalHeaderID = report->headerId;
  dialog.m_CreateCalReport = true;
  dialog.m_cnCalReport = std::move(report->connection);
  return true;
}

// --- the form's own steps ---------------------------------------------------------------

void AiCalibrationForm::stopTickTimers() {
  mScanTimerOn = false;
  mCalTimerOn = false;
}

void AiCalibrationForm::resetFlags() {
  mFreezeRequested = false;
  mInCalTick = false;
  mCalTimerOn = false;
  mPointSetToManual = false;
  pageShown_ = false;
  calTimer_.stop();
}

void AiCalibrationForm::unloadStep() {
  PointForm::unloadStep();
  mCalTimerOn = false;
  calTimer_.stop();
  unloadDialog();
}

void AiCalibrationForm::unloadDialog() {
  if (!mCalibrateForm) return;
  // Unloading the dialog closes the report file it holds.
  if (findDialog() == mCalibrateForm) mCalibrateForm->unloadDialog();
  mCalibrateForm = nullptr;
}
