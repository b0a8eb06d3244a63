// The RTD input form: binding table, the calibration page's availability and
// the zero shift by device type and version, the scan-mode read on entering
// the calibration page, and Verify and Calibrate with their report files.
#include "forms/points/frm_rtd_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "forms/calibration/ai_calibration.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/calibration_report.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

// The protocol versions from which this form shows what later firmware added.
namespace {
// RTD input: the zero shift.
constexpr devfamily::FlagshipFeature kRtdZeroShift{"3.00", "1.12", devfamily::kFromFirst};
}  // namespace

namespace {

constexpr qint16 kRtdPointType = 106;
constexpr qint16 kScanModeParameter = 2;
constexpr int kScanPeriodBox = 2;
constexpr int kZeroShiftBox = 20;
// The scanning mode the form compares with (the "Enabled" option's value).
constexpr qint16 kScanEnabled = 1;

}  // namespace

frmRTD_960::frmRTD_960() : PointForm(win::frmRTD_960.toString(), QStringLiteral("RTD Input"), kRtdPointType) {
  pointSelector(QStringLiteral("RTD &Inputs :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Num&ber :"), 1, QStringLiteral("A 1"));
  box(0, 22, "&Value :");
  box(1, 1, "U&nits Tag :");
  box(kScanPeriodBox, 3, "Scan P&eriod :");
  sameRow();
  addLabel(controlarray::kLabel, 7, QStringLiteral("Secs"));
  box(3, 14, "&Low Reading EU :", kDisplay);
  box(4, 18, "&High Reading EU :", kDisplay);
  activeAlarmsRow(5, 19, 33, QStringLiteral("Active Alar&ms :"));
  options(6, "Un&its",
          {{12, "Deg F", {37, 255, 0}},
           {13, "Deg C", {37, 255, 1}},
           {10, "Deg K", {37, 255, 2}},
           {11, "Deg R", {37, 255, 3}},
           {14, "Ohms", {37, 255, 4}}});
  scanningOptions(0, 0, 1, {2, 255, 1});
  endPage();

  beginPage(QStringLiteral("Advanced "));
  box(7, 5, "&Filter :");
  box(8, 9, "Adjusted A/D &0% :", kDisplay);
  box(9, 13, "Adjusted A/D &100% :", kDisplay);
  box(10, 8, "&Raw A/D Input :", kDisplay);
  box(11, 4, "Actual &Scan :", kDisplay);
  sameRow();
  addLabel(controlarray::kLabel, 16, QStringLiteral("Seconds"));
  box(kZeroShiftBox, 19, "&Zero Shift :");
  enabledOrDisabled(2, "A&verage Raw Value", 4, 5, {6, 1, 1});
  options(3, "RTD Alpha", {{6, "0.00385", {7, 1, 0}}, {7, "0.00392", {7, 1, 1}}});
  enabledOrDisabled(4, "Cli&pping", 8, 9, {23, 1, 1});
  endPage();

  beginPage(QStringLiteral("RTD Calibration"));
  box(12, 22, "Freeze Value :", kDisplay);
  beginRow();
  addCommandButton(controlarray::kCommandButton, kButtonVerify, QStringLiteral("Verify")).setTag(QStringLiteral("Verify"));
  addCommandButton(controlarray::kCommandButton, kButtonCalibrate, QStringLiteral("Calibrate"))
      .setTag(QStringLiteral("Calibrate"));
  end();
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {30, 1, 1}, 5, QStringLiteral("Ala&rming"), QStringLiteral("RB&X Alarming"));
  alarmLimitRows(13, 24, AlarmLimitOrder::HighestFirst);
  endPage();
  finish();
}

// --- gates ------------------------------------------------------------------------

void frmRTD_960::beforeLoad() {
  // Calibration is a matter of a connected device.
  SSTab().setTabEnabled(kCalibrationTab, isOnlineView());

  const bool zeroShift = hasFeature(kRtdZeroShift);
  // Hiding the box hides its caption with it.
  TextBox(kZeroShiftBox).setVisible(zeroShift);
}

void frmRTD_960::afterLoad() {
  // The scan period takes digits and one decimal separator of the locale.
  setKeyFilter(kScanPeriodBox, kKeyFilterUnsignedDecimal);
}

// --- the calibration page ---------------------------------------------------------

bool frmRTD_960::ReadScanMode(qint16& mode) {
  QString text;
  bool ok = readPointParameter(parentView(), pointType(), selectedPoint(), kScanModeParameter, text);
  if (ok) {
    try {
      mode = rt::cInt(rt::val(text));
    } catch (const rt::Error&) {
      ok = false;
    }
  }
  if (!ok) ui::msgBox(QStringLiteral("Request to read scan mode FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return ok;
}

void frmRTD_960::tabClicked() {
  PointForm::tabClicked();
  const int previous = SSTab().PreviousTab();
  const int current = SSTab().Tab();
  if (current == kCalibrationTab && previous != kCalibrationTab) enterCalibrationPage();
  else if (previous == kCalibrationTab && current != kCalibrationTab) leaveCalibrationPage();
}

void frmRTD_960::enterCalibrationPage() {
  ComboBox(0).setEnabled(false);
  // The read yields: clicks, ticks and closes meet the busy rules meanwhile.
  ui::FormRef<frmRTD_960> self(this);
  const bool wasBusy = busy();
  setBusy(true);
  qint16 mode = 0;
  const bool read = ReadScanMode(mode);
  if (!self) return;
  setBusy(wasBusy);
  // A failed read leaves Auto Scan, Copy, Verify and Calibrate as they were.
  if (!read) return;
  enableButton(kButtonAutoScan, false);
  enableButton(kButtonCopy, false);
  // Scan mode 1 leaves Verify and Calibrate as they are.
  if (mode != kScanEnabled && !mReadOnly) {
    enableButton(kButtonVerify, true);
    enableButton(kButtonCalibrate, true);
  }
}

void frmRTD_960::leaveCalibrationPage() {
  if (mScanMode == 1) {
    // A scan started on the page after its read failed: the point list and
    // Copy stay locked as the scan keeps them, and the page cannot be entered again.
    enableButton(kButtonAutoScan, true);
    SSTab().setTabEnabled(kCalibrationTab, false);
    return;
  }
  ComboBox(0).setEnabled(true);
  enableButton(kButtonAutoScan, true);
  // Copy is an editing command: it stays disabled in read-only mode.
  enableButton(kButtonCopy, !mReadOnly);
}

void frmRTD_960::scanLock(bool scanning) {
  const bool onPage = SSTab().Tab() == kCalibrationTab;
  if (scanning) {
    // The page's scan-mode read and the dialog do not run beside the scan's
    // reads; a page already shown (its read failed) stays until it is left.
    if (!onPage) SSTab().setTabEnabled(kCalibrationTab, false);
    return;
  }
  SSTab().setTabEnabled(kCalibrationTab, isOnlineView());
  // The page keeps the point list locked until it is left.
  if (onPage) ComboBox(0).setEnabled(false);
}

// --- Verify and Calibrate -----------------------------------------------------------

void frmRTD_960::ownButtonClicked(int index) {
  if (index != kButtonVerify && index != kButtonCalibrate) return;
  // A calibration changes the device: never from a read-only form or on a file.
  if (mReadOnly || !isOnlineView()) return;
  runCalibration(index == kButtonVerify ? 2 : 0);
}

void frmRTD_960::runCalibration(qint16 calibrationType) {
  ui::FormRef<frmRTD_960> self(this);
  mWantCalReport = false;
  mCalReportFile.clear();
  const std::optional<QString> path = askCalibrationReportFile();
  if (!self) return;
  if (path && !path->isEmpty()) {
    mWantCalReport = true;
    mCalReportFile = *path;
  }

  // The shared dialog, while the registry still has it.
  SensorCalibrationDialog* found = calibrationDialogOf(programRegistry(), win::frmCalibrate_230);
  if (mCalDialog != found) mCalDialog = found;
  if (!mCalDialog) {
    ui::msgBox(windowNotBuiltText(win::frmCalibrate_230.toString()), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  SensorCalibrationDialog& dialog = *mCalDialog;
  // The dialog owns the report it is handed: the one of an earlier run is
  // closed as it lets it go, before this run makes its own or runs without.
  dialog.m_cnCalReport.reset();
  dialog.m_MeterCalHeaderID = 0;
  if (mWantCalReport) {
    ViewAccess* view = parentView();
    std::optional<CalibrationReport> report;
    if (view) {
      report = createCalibrationReport(*view, mCalReportFile, tagBox().Text(), QStringLiteral("RTD Input"),
                                       [&self] { return static_cast<bool>(self); });
    }
    if (!self) return;
    if (report) {
      dialog.m_MeterCalHeaderID = report->headerId;
      dialog.m_cnCalReport = std::move(report->connection);
    } else {
      // Reported; the run goes on without a report.
      mWantCalReport = false;
    }
  }
  dialog.m_ParentView = mParentView;
  dialog.m_ReadOnly = mReadOnly;
  dialog.m_CreateCalReport = mWantCalReport;
  dialog.mTextBox2 = tagBox().Text();
  dialog.ShowTheForm(calibrationType, pointType(), selectedPoint(), kRtdCalPoint);
}

void frmRTD_960::unloadStep() {
  PointForm::unloadStep();
  if (!mCalDialog) return;
  // Unloading the dialog closes the report it holds.
  if (calibrationDialogOf(programRegistry(), win::frmCalibrate_230) == mCalDialog) mCalDialog->unloadDialog();
  mCalDialog = nullptr;
}
