// The analog input forms: binding tables, layout rules by device type,
// version and point location, derived controls and key rules.
#include "forms/points/frm_analog_input.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "runtime/convert.h"

#include <cmath>
#include "forms/window_ids.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"

// The protocol versions from which this form shows what later firmware added.
namespace {
// Older series: the version from which the analog input offers its action
// on failure, by device type; empty where it never does.
QString analogInputFailureActionFrom(qint16 kivType) {
  switch (kivType) {
    case 2: return QStringLiteral("1.10");
    case 4:
    case 5: return QStringLiteral("2.43");
    case 8: return QStringLiteral("1.20");
    case 10: return QStringLiteral("1.00");
    default: return {};
  }
}
// Flagship: the analog input's adjusted A/D 0 % and 100 % are writable.
const QString kAdjustableAnalogInput = QStringLiteral("2.02");
// Flagship: the analog input shows its loop current.
constexpr devfamily::FlagshipFeature kMilliAmps{"3.10", "2.20", devfamily::kFromFirst};
}  // namespace

namespace {

// Boxes of the calibration page that show values without marking an edit.
constexpr int kFreezeValueBox = 12;

}  // namespace

// --- frmAnalogInput_960 -----------------------------------------------------------

namespace {

constexpr int kScanPeriodBox = 2;
constexpr int kFailsafeValueBox = 22;
constexpr int kEuStatusCodeBox = 23;
constexpr int kEuStatusTextBox = 24;
constexpr int kMilliAmpsBox = 25;
constexpr int kScanModeBox960 = 27;
constexpr int kUseFailsafe = 8;
constexpr int kNoFailsafe = 9;

}  // namespace

frmAnalogInput_960::frmAnalogInput_960()
    : PointForm(win::frmAnalogInput_960.toString(), QStringLiteral("Analog Input"), 103),
      calibration_(*this, {2, 21, false, kScanModeBox960, kFreezeValueBox}, [] { return win::frmCalibrate_230; }) {
  holdBlock(calibration_);
  pointSelector(QStringLiteral("Analog &Inputs :"));

  beginPage(QStringLiteral("General"));
  box(19, Bind::pointNumber(), "Point Num&ber :", kDisplay).setText(QStringLiteral("A 1"));
  box(0, 21, "&Value :");
  sameRow();
  box(kMilliAmpsBox, 39, {}, kDisplay);
  sameRow();
  addLabel(QStringLiteral("lblMilliAmps"), -1, QStringLiteral("mA"));
  box(1, 1, "U&nits :");
  box(kScanPeriodBox, 3, "Scan P&eriod :");
  sameRow();
  addLabel(QStringLiteral("lblSecs"), -1, QStringLiteral("Secs"));
  box(3, 13, "&Low Reading EU :");
  box(4, 17, "&High Reading EU :");
  activeAlarmsRow(20, 5, 32);
  box(kEuStatusTextBox, {}, "EU Status:", kDisplay);
  sameRow();
  box(kEuStatusCodeBox, 41, {}, kDisplay).setWidth(600);
  scanningOptions(0, 0, 1, {2, 1, 1});
  endPage();

  beginPage(QStringLiteral("Advanced "));
  box(7, 5, "&Filter :");
  box(8, 8, "Adjusted A/D &0% :", kDisplay);
  box(9, 12, "Adjusted A/D &100% :", kDisplay);
  box(10, 7, "&Raw A/D Input :", kDisplay);
  box(11, 4, "Actual &Scan :", kDisplay);
  sameRow();
  addLabel(QStringLiteral("lblSeconds"), -1, QStringLiteral("Seconds"));
  box(21, 18, "&Zero Shift :");
  enabledOrDisabled(2, "A&verage Raw Value", 4, 5, {6, 1, 1});
  enabledOrDisabled(3, "Cli&pping", 6, 7, {22, 1, 1});
  beginFrame(controlarray::kFrame, 5, QStringLiteral("Failsafe &Mode"));
  beginRow();
  addOptions({{kUseFailsafe, "Enabled  (Use Failsafe Value)", {36, 255, 1}}, {kNoFailsafe, "Disabled", {36, 255, 0}}});
  end();
  box(kFailsafeValueBox, 37, "Failsafe &Value :");
  end();
  options(6, "Off Scan &Mode",
          {{11, "Hold Last Value", {40, 255, 0}},
           {10, "Use Failsafe Value", {40, 255, 1}},
           {12, "Use Download Value", {40, 255, 2}}})
      .setVisible(false);
  box(26, 42, "&Download Value :", kHidden);
  endPage();

  beginPage(QStringLiteral("AI Calibration"));
  box(kScanModeBox960, {}, "Scan Mode :", kDisplay);
  box(kFreezeValueBox, 21, "Freeze Value :", kDisplay);
  calibration_.calibrationButtons(true);
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {29, 1, 1}, 4);
  alarmLimitRows(13, 23, AlarmLimitOrder::HighestFirst);
  endPage();
  finish();
  cmdButton(kButtonApply).setCaption(QStringLiteral("  &Apply"));
}

QString frmAnalogInput_960::euStatusText(const QString& codeText) {
  static const char* const kTexts[] = {"Live", "Live Failed", "Failsafe", "Off Scan", "Off Scan Failsafe",
                                       "Off Scan Download"};
  qint32 code = 0;
  try {
    code = rt::cLng(FormFuncs::StringToDouble(codeText));
  } catch (const rt::Error&) {
    code = -1;  // beyond any code: shown as undefined
  }
  if (code >= 0 && code <= 5) return QString::fromLatin1(kTexts[code]);
  return QString::number(code) + QStringLiteral(" - Undefined");
}

void frmAnalogInput_960::beforeLoad() {
  const qint16 type = kivType();
  const bool type15 = devfamily::isKiv960L(type);
  SSTab().setTabEnabled(kCalibrationTab, isOnlineView() && !mReadOnly);

  const bool adjustable =
      devfamily::isPv4400(type) || type15 || versionAtLeast(kAdjustableAnalogInput);
  setEditable(TextBox(8), adjustable);
  setEditable(TextBox(9), adjustable);

  ConfigDataStore* data = parentView() ? parentView()->ConfigData() : nullptr;
  Frame(5).setVisible(data && supported(data->as<DeviceIdentity>()).KivSeries() == 1);
  if (type15) {
    Frame(5).setCaption(QStringLiteral("&Action on Failure"));
    OptionButton(kUseFailsafe).setCaption(QStringLiteral("Use Failsafe Value"));
    OptionButton(kNoFailsafe).setCaption(QStringLiteral("Use Live Value"));
  }

  for (int i : {kEuStatusCodeBox, kEuStatusTextBox, 26}) TextBox(i).setVisible(type15);
  Frame(6).setVisible(type15);

  const bool milliAmps = hasFeature(kMilliAmps);
  TextBox(kMilliAmpsBox).setVisible(milliAmps);
  control(QStringLiteral("lblMilliAmps")).setVisible(milliAmps);

  if (type15) makeDisplayOnly(TextBox(0));
}

void frmAnalogInput_960::lockFailsafeValue(bool locked) {
  // The box keeps its place in the tab order.
  lockKeepingTabStop(TextBox(kFailsafeValueBox), locked);
}

void frmAnalogInput_960::updateDerivedControls() {
  lockFailsafeValue(!OptionButton(kUseFailsafe).Value());
  TextBox(kEuStatusTextBox).setText(euStatusText(TextBox(kEuStatusCodeBox).Text()));
  if (mReadOnly) SSTab().setTabEnabled(kCalibrationTab, false);
}

void frmAnalogInput_960::optionClicked(int index) {
  // Also while the engine fills the form.
  if (index == kUseFailsafe) lockFailsafeValue(false);
  else if (index == kNoFailsafe) lockFailsafeValue(true);
}

bool frmAnalogInput_960::filterKey(int index, int& keyAscii) {
  if (index != kScanPeriodBox) return false;
  keepUnsignedDecimalKey(TextBox(index), keyAscii);
  return true;
}

bool frmAnalogInput_960::marksChange(int index) const {
  return index != kFreezeValueBox && index != kScanModeBox960;
}

void frmAnalogInput_960::scanLock(bool scanning) {
  SSTab().setTabEnabled(kCalibrationTab, !scanning && isOnlineView() && !mReadOnly);
}

// --- frmAnalogInput ----------------------------------------------------------------

namespace {

constexpr int kLocationBox = 19;
constexpr int kScanPeriodBoxOld = 2;
constexpr int kFaultValueBox = 22;
constexpr int kScanModeBoxOld = 21;
constexpr int kHoldLastValue = 14;
constexpr int kSetFaultValue = 15;

bool olderWithLocationRules(qint16 type) {
  return devfamily::isMidSeries(type) || devfamily::isSmallSeries(type) || devfamily::isDistrictRegulator(type);
}

}  // namespace

frmAnalogInput::frmAnalogInput()
    : PointForm(win::frmAnalogInput.toString(), QStringLiteral("Analog Input"), 3),
      calibration_(*this, {15, 14, true, kScanModeBoxOld, kFreezeValueBox}, [this] { return calibrationDialogWindow(); }) {
  holdBlock(calibration_);
  pointSelector(QStringLiteral("Analog &Inputs :"));

  beginPage(QStringLiteral("General"));
  box(kLocationBox, Bind::pointNumber(), "Point Number :", kDisplay);
  box(0, 14, "&Value :");
  box(1, 1, "U&nits :");
  box(kScanPeriodBoxOld, 2, "Scan P&eriod :");
  sameRow();
  addLabel(QStringLiteral("lblSecs"), -1, QStringLiteral("Secs"));
  box(3, 6, "&Low Reading EU :");
  box(4, 7, "&High Reading EU :");
  activeAlarmsRow(20, 5, 16);
  scanningOptions(0, 0, 1, {15, 128, 0});
  enabledOrDisabled(1, "Ala&rming", 2, 3, {15, 16, 16});
  endPage();

  beginPage(QStringLiteral("Advanced "));
  box(7, 3, "&Filter :");
  box(8, 4, "Adjusted A/D &0% :");
  box(9, 5, "Adjusted A/D &100% :");
  box(10, 17, "&Raw A/D Input :", kDisplay);
  box(11, 18, "Actual &Scan :", kDisplay);
  sameRow();
  addLabel(QStringLiteral("lblSeconds"), -1, QStringLiteral("Seconds"));
  beginFrame(controlarray::kFrame, 6, QStringLiteral("Action on Failure")).setVisible(false);
  beginRow();
  addOptions({{kHoldLastValue, "Hold Last Value", {15, 1, 0}}, {kSetFaultValue, "Set To Fault Value", {15, 1, 1}}});
  end();
  box(kFaultValueBox, 19, "Fault Value :");
  end();
  enabledOrDisabled(2, "A&verage Raw Value", 4, 5, {15, 8, 8});
  enabledOrDisabled(3, "&Temp Compensation", 6, 7, {15, 4, 4});
  enabledOrDisabled(4, "Cli&pping", 8, 9, {15, 2, 2});
  endPage();

  beginPage(QStringLiteral("AI Calibration"));
  box(kScanModeBoxOld, {}, "Scan Mode :", kDisplay);
  box(kFreezeValueBox, 14, "Freeze Value :", kDisplay);
  calibration_.calibrationButtons(false);
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmLimitRows(13, 8, AlarmLimitOrder::LowFirst);
  rbxAlarming(5, 10, 15);
  endPage();
  finish();
}

ui::WindowId frmAnalogInput::calibrationDialogWindow() const {
  return devfamily::isMarlix237(kivType()) ? win::frmCalibrate_230 : win::frmCalibrate_452;
}

bool frmAnalogInput::loading() const {
  return busy() && runningButton() != kButtonCopy && runningButton() != kButtonPaste;
}

QString frmAnalogInput::location() const { return TextBox(kLocationBox).Text(); }

void frmAnalogInput::beforeLoad() {
  const qint16 type = kivType();
  // No temperature compensation on the mid and small series.
  Frame(3).setVisible(!(devfamily::isMidSeries(type) || devfamily::isSmallSeries(type)));
}

void frmAnalogInput::afterLoad() {
  // The scan period takes digits and one decimal separator.
  setKeyFilter(kScanPeriodBoxOld, kKeyFilterUnsignedDecimal);
}

void frmAnalogInput::updateDerivedControls() {
  EnableCalibrationTab();
  ShowFailureAction();
  ApplyLocationRules();
  if (mReadOnly) SSTab().setTabEnabled(kCalibrationTab, false);
}

void frmAnalogInput::EnableCalibrationTab() {
  if (mScanMode == 1) return;
  SSTab().setTabEnabled(kCalibrationTab, false);
  if (isOnlineView() && !location().startsWith(QLatin1Char('E'))) SSTab().setTabEnabled(kCalibrationTab, true);
}

void frmAnalogInput::ShowFailureAction() {
  Frame(6).setVisible(false);
  const QString threshold = analogInputFailureActionFrom(kivType());
  if (threshold.isEmpty()) return;
  if (location().startsWith(QLatin1Char('E')) || !versionAtLeast(threshold)) return;
  Frame(6).setVisible(true);
  setEditable(TextBox(kFaultValueBox), !OptionButton(kHoldLastValue).Value());
}

void frmAnalogInput::ApplyLocationRules() {
  const qint16 type = kivType();
  const QString where = location();
  auto has = [&](const char* text) { return where.contains(QLatin1String(text)); };
  ui::TextBox& scanPeriod = TextBox(kScanPeriodBoxOld);
  switch (type) {
    case 4:
    case 5:
    case 12:
    case 13: setEditable(scanPeriod, !has("A")); break;
    case 8: setEditable(scanPeriod, !(has("A") || has("E"))); break;
    case 10: setEditable(scanPeriod, !((has("E") || has("A1") || has("A2")) && !has("A10"))); break;
    default: break;
  }
  if (!olderWithLocationRules(type)) return;
  const bool expansion = has("E");
  OptionButton(0).setEnabled(!expansion);
  OptionButton(1).setEnabled(!expansion);
  Frame(2).setVisible(!expansion);
  Frame(4).setVisible(!expansion);
}

void frmAnalogInput::optionClicked(int index) {
  if (loading()) return;  // a load sets the lock itself
  if (index == kHoldLastValue) makeDisplayOnly(TextBox(kFaultValueBox));
  else if (index == kSetFaultValue) makeEditable(TextBox(kFaultValueBox));
}

bool frmAnalogInput::marksChange(int index) const { return index != kFreezeValueBox && index != kScanModeBoxOld; }

void frmAnalogInput::scanLock(bool scanning) {
  if (scanning) {
    SSTab().setTabEnabled(kCalibrationTab, false);
    return;
  }
  EnableCalibrationTab();
  if (mReadOnly) SSTab().setTabEnabled(kCalibrationTab, false);
}
