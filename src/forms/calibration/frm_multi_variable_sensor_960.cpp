// The flagship series' multivariable sensor form: its binding table, the
// gates of its opening, the sensor module table, what it derives after
// every read, its edits and auto scan.
#include "forms/calibration/frm_multi_variable_sensor_960.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <cmath>

#include "app/clock.h"
#include "app/program_options.h"
#include "app/settings.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/device_families.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "forms/calibration/live_value_tick.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/registry.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"

namespace {

constexpr qint16 kModuleFirmware = 6;
constexpr qint16 kModulePartNumber = 7;
constexpr qint32 kSensorTypeWithVoltage = 4;
// Six sensor points to a module.
constexpr int kPointsPerModule = 6;

// The boxes the form's own code fills or reads.
constexpr int kTagBox = 1;
constexpr int kAddressBox = 2;
constexpr int kVoltageBox = 3;
constexpr int kPollModeValueBox = 28;
constexpr int kPollModeTextBox = 29;
constexpr int kSensorTypeBox = 34;
constexpr int kScanModeBox = 38;
constexpr int kSensorTypeCodeBox = 40;
constexpr int kSensorKindBox = 41;
constexpr int kLiveBoxes[] = {35, 36, 37};
// The General page's value boxes of the same inputs.
constexpr int kValueBoxes[] = {4, 6, 7};
constexpr int kMetric = 3;
// Units, pressure tap and reference temperature reach the sensor only through Write.
constexpr int kSensorSettingOptions[] = {2, 3, 12, 13, 16, 17};
constexpr int kZeroShiftFrame = 12;
constexpr int kTemperatureBiasFrame = 17;
constexpr int kInputsRbxFrame = 16;
constexpr int kOffsetButton = 33;
constexpr int kRtdBiasButton = 43;
constexpr int kZeroShiftButton = 13;

const QString& kBox = controlarray::kTextBox;
using controlarray::kFrame;
using controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;
const QString kModifyLimitsButton = QStringLiteral("cmdModifyLimits");

bool atLeast(const QString& version, const char* gate) { return rt::versionAtLeast(version, QString::fromLatin1(gate)); }

// The text from its first digit on, trimmed; "" when it holds no digit.
QString fromFirstDigit(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].isDigit()) return text.mid(i).trimmed();
  return {};
}

}  // namespace

const QString frmMultiVariableSensor_960::kPartNumberSection = QStringLiteral("MVS");
const QString frmMultiVariableSensor_960::kPartNumberKey = QStringLiteral("NoSensorTypePartNumber");
const QString frmMultiVariableSensor_960::kDefaultPartNumber = QStringLiteral("W40155");

// --- the texts and gates ------------------------------------------------------------------------

QString frmMultiVariableSensor_960::PollModeText(qint32 mode) {
  switch (mode) {
    case 0: return QStringLiteral("Off Scan");
    case 1: return QStringLiteral("Normal Poll");
    case 2: return QStringLiteral("Input Freeze");
    case 4: return QStringLiteral("Poll Config");
    case 5: return QStringLiteral("Set Tag/Addr");
    default: return QStringLiteral("?");
  }
}

QString frmMultiVariableSensor_960::scanModeText(qint32 mode) const {
  return mode == 5 ? QStringLiteral("Set Tag/Address") : PollModeText(mode);
}

QString frmMultiVariableSensor_960::SensorTypeText(qint32 code) {
  switch (code) {
    case 0: return {};
    case 1: return QStringLiteral("6192A");
    case 2: return QStringLiteral("6192B");
    case 3: return QStringLiteral("2570");
    case 4: return QStringLiteral("MVS318");
    default: return QString::number(code);
  }
}

bool frmMultiVariableSensor_960::disablesPressureTap(qint16 kivType, const QString& version) {
  return devfamily::isKiv960(kivType) && rt::compareVersionText(version, QStringLiteral("1.40")) <= 0;
}

bool frmMultiVariableSensor_960::bindsSensorKind(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && atLeast(version, "2.02")) || (devfamily::isPv4400(kivType) && atLeast(version, "2.00")) ||
         devfamily::isKiv960L(kivType);
}

bool frmMultiVariableSensor_960::showsTemperatureBias(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && atLeast(version, "3.20")) || (devfamily::isPv4400(kivType) && atLeast(version, "2.20")) ||
         (devfamily::isKiv960L(kivType) && atLeast(version, "1.10"));
}

bool frmMultiVariableSensor_960::namesSensorType(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && atLeast(version, "3.60")) || (devfamily::isKiv960L(kivType) && atLeast(version, "1.40")) ||
         (devfamily::isPv4400(kivType) && atLeast(version, "2.40"));
}

// --- the window ---------------------------------------------------------------------------------

frmMultiVariableSensor_960::frmMultiVariableSensor_960()
    : MvsSensorForm(win::frmMultiVariableSensor_960.toString(), QStringLiteral("Multi-Variable Sensor"),
                    {.pointType = kSensorPointType,
                     .pollMode = 2,
                     .inputs = {19, 35, 50},
                     .liveBoxes = {kLiveBoxes[0], kLiveBoxes[1], kLiveBoxes[2]},
                     .scanModeBox = kScanModeBox,
                     .writeWaitMs = 10000,
                     .readWaitMs = 10000,
                     .sensorSettingOptions = kSensorSettingOptions},
                    {.tagBoxIndex = kTagBox, .autoScan = false}) {
  // The form's own auto scan, beside the Calibration page's live values.
  timer2_.onTimeout = [this] { Timer2_Timer(); };
  pointSelector(QStringLiteral("&MVS :"));
  beginRow();
  box(kSensorTypeBox, Bind(), "&Sensor:", kDisplay).setVisible(false);
  box(kSensorTypeCodeBox, 68, {}, kHidden);
  box(kSensorKindBox, 65, {}, kHidden);
  addCommandButton(kButton, kAutoScan, QStringLiteral("Aut&o Scan"));
  end();
  finishSensorForm();
}

void frmMultiVariableSensor_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  // The values the form spells out or derives from.
  box(24, 10, {}, kHidden);
  box(kPollModeValueBox, 2, {}, kHidden);
  box(25, 28, {}, kHidden);
  box(26, 43, {}, kHidden);
  box(27, 58, {}, kHidden);
  beginRow();
  ui::Frame& left = beginFrame(QStringLiteral("fraColumn"), 0);
  borderless(left);
  beginFrame(kFrame, 0, QStringLiteral("MVS &Values"));
  box(kAddressBox, 1, "Address :");
  box(kVoltageBox, 8, "Voltage :");
  end();
  beginFrame(kFrame, 1, QStringLiteral("P&ressure/Temperature Values"));
  // The column heads over the value and fault value boxes.
  ui::Label& value = add<ui::Label>(kLabel, 14);
  value.setCaption(QStringLiteral("Value"));
  place(value, QStringLiteral(" "));
  sameRow();
  addLabel(kLabel, 13, QStringLiteral("Fault Value"));
  struct Row {
    int box;
    int parameter;
    int faultBox;
    int faultParameter;
    int unitLabel;
    int unit;
    const char* caption;
  };
  static constexpr Row kRows[] = {{4, 19, 33, 21, 6, 901, "Diff Pressure :"},
                                  {5, 20, -1, 0, 8, 901, "Reverse DP :"},
                                  {6, 35, 32, 36, 10, 902, "Pressure :"},
                                  {7, 50, 31, 51, 12, 903, "Temperature :"}};
  for (const Row& r : kRows) {
    box(r.box, r.parameter, r.caption);
    sameRow();
    if (r.faultBox >= 0) {
      box(r.faultBox, r.faultParameter, {});
      sameRow();
    }
    unitCaption(r.unitLabel, r.unit);
  }
  end();
  end();
  ui::Frame& middle = beginFrame(QStringLiteral("fraColumn"), 1);
  borderless(middle);
  beginFrame(kFrame, 2, QStringLiteral("&Scanning"));
  beginRow();
  addOptions({{0, "Enabled", {2, 255, 1}}, {1, "Disabled", {2, 255, 0}}});
  end();
  box(kPollModeTextBox, Bind(), {}, kDisplay);
  end();
  beginFrame(kFrame, 4, QStringLiteral("Sensor A&larms"));
  beginRow();
  addOptions({{4, "Enabled", {9, 255, 1}}, {5, "Disabled", {9, 255, 0}}});
  end();
  box(8, Bind::activeAlarms(10), {}, kDisplay);
  end();
  sensorConfigurationFrame();
  end();
  ui::Frame& right = beginFrame(QStringLiteral("fraColumn"), 2);
  borderless(right);
  activeAlarmsFrame(14, {28, 43, 58});
  end();
  end();
  endPage();
}

void frmMultiVariableSensor_960::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  box(0, 7, "Sensor Interface Version :", kDisplay);
  beginRow();
  beginFrame(kFrame, kTemperatureBiasFrame, QStringLiteral("Temperature Bias"));
  box(39, 66, {});
  end();
  beginFrame(kFrame, kZeroShiftFrame, QStringLiteral("DP &Zero Shift"));
  box(30, 12, {});
  end();
  optionColumn(9, QStringLiteral("Action on Failure"),
               {{14, "Hold Last Value", {6, 255, 0}}, {15, "Set To Fault Value", {6, 255, 1}}});
  optionColumn(10, QStringLiteral("Reference Temperature"), {{16, "68 Deg F", {4, 255, 1}}, {17, "60 Deg F", {4, 255, 0}}});
  optionColumn(3, QStringLiteral("U&nits"), {{2, "US", {3, 255, 0}}, {kMetric, "Metric", {3, 255, 1}}});
  optionColumn(8, QStringLiteral("Report Pressure As"), {{12, "Upstream", {5, 255, 1}}, {13, "Downstream", {5, 255, 0}}});
  end();
  endPage();
}

void frmMultiVariableSensor_960::buildCalibrationPage() {
  beginPage(QStringLiteral("Calibration"));
  beginRow();
  freezeValueColumns(15);
  // Freeze and the scan mode beside the values they act on.
  ui::Frame& freeze = beginFrame(QStringLiteral("fraFreeze"), 0);
  borderless(freeze);
  addCommandButton(kButton, kFreeze, QStringLiteral("Freeze"));
  box(kScanModeBox, Bind(), "Scan Mode :", kDisplay);
  end();
  end();
  endPage();
}

void frmMultiVariableSensor_960::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  beginRow();
  struct AlarmFrame {
    int frame;
    const char* caption;
    int enabledOption;
    int alarming;
    int firstLimit;
    int fault;
    int rbxSet;
    int rbxClear;
  };
  static constexpr AlarmFrame kAlarms[] = {{5, "&Diff Pressure Alarms", 6, 25, 22, 21, 27, 26},
                                           {6, "Pr&essure Alarms", 8, 40, 37, 36, 42, 41},
                                           {7, "&Temperature Alarms", 10, 55, 52, 51, 57, 56}};
  // Each frame's button has an access key of its own.
  static const char* const kModifyCaptions[] = {"Mod&ify Limits", "Modif&y Limits", "Modify Limit&s"};
  for (int m = 0; m < 3; ++m) {
    const AlarmFrame& a = kAlarms[m];
    beginFrame(kFrame, a.frame, QString::fromLatin1(a.caption));
    box(12 + 4 * m, a.firstLimit, "&Low Alarm :");
    box(13 + 4 * m, a.firstLimit + 1, "&High Alarm :");
    box(14 + 4 * m, a.firstLimit + 2, "Alarm &Deadband :");
    box(15 + 4 * m, a.fault, "&Fault Value :");
    beginRow();
    addOptions({{a.enabledOption, "Enabled", {a.alarming, 255, 1}}, {a.enabledOption + 1, "Disabled", {a.alarming, 255, 0}}});
    end();
    ui::Frame& rbx = checks(18 + m, {}, {{2 * m, "RBX On Alarm Set", a.rbxSet}, {2 * m + 1, "RBX On Alarm Clear", a.rbxClear}});
    borderless(rbx);
    // The four limits and the two RBX boxes also in a dialog of their own:
    // a button outside the form's cmdButton array, so that the dialog's
    // edits count as the person's.
    beginRow(true);
    ui::CommandButton& limits = addCommandButton(kModifyLimitsButton, m, QString::fromLatin1(kModifyCaptions[m]));
    limits.Click = [this, m] { ModifyLimits(static_cast<qint16>(m)); };
    end();
    end();
  }
  end();
  beginRow();
  checks(kInputsRbxFrame, QStringLiteral("Inputs RBX Alarming"),
         {{9, "RBX On Alarm &Set", 27}, {8, "RBX On Alarm &Clear", 26}});
  checks(13, QStringLiteral("Sensor RB&X Alarming"), {{7, "RBX On Alarm &Set", 63}, {6, "RBX On Alarm &Clear", 62}});
  end();
  endPage();
}

// --- opening --------------------------------------------------------------------------------------

void frmMultiVariableSensor_960::resetFlags() {
  MvsSensorForm::resetFlags();
  mAutoScan = 0;
  timer2_.stop();
  cmdButton(kAutoScan).setCaption(QStringLiteral("Aut&o Scan"));
}

void frmMultiVariableSensor_960::beforeLoad() {
  const qint16 type = kivType();
  const QString version = protocolVersion();
  SSTab().setTab(kGeneralTab);
  const bool tap = !disablesPressureTap(type, version);
  OptionButton(12).setEnabled(tap);
  OptionButton(13).setEnabled(tap);
  // Older firmware keeps no sensor kind: the box stays unbound and the kind 0.
  bindControl(TextBox(kSensorKindBox), bindsSensorKind(type, version) ? ControlBinding::parameter(108, 65) : ControlBinding::none());
  TextBox(kSensorKindBox).setText({});
  const bool online = isOnlineView();
  enableButton(kWrite, online && !mReadOnly);
  enableButton(kRead, online && !mReadOnly);
  SSTab().setTabEnabled(kCalibrationTab, online);
  mModuleFirmware.clear();
  mModulePartNumber.clear();
  // On a configuration file the sensor label stays hidden, as the form was made.
  TextBox(kSensorTypeBox).setVisible(false);
  if (online) {
    BuildMvsModuleTable();
    DecideSensorLabel();
  }
  Frame(kTemperatureBiasFrame).setVisible(showsTemperatureBias(type, version));
}

void frmMultiVariableSensor_960::BuildMvsModuleTable() {
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  lastModuleFirmware_.clear();
  if (!config) return;
  // The counts are those of the form's own view, whichever view is active.
  const int sensors = config->NumPoints(kSensorPointType, true);
  mModuleFirmware.assign(static_cast<size_t>(sensors / kPointsPerModule), QString());
  mModulePartNumber.assign(mModuleFirmware.size(), QString());
  const int moduleCount = config->NumPoints(pointtype::kSlotModule960, true);
  ParameterList rows;
  std::vector<qint16> modules;
  for (int k = 1; k <= moduleCount; ++k)
    // Point k of the module point type is slot k - 1 of the tree's module table.
    if (KivReadWriteSupport::ModuleType(*view, static_cast<qint16>(k - 1)) == kSensorPointType)
      modules.push_back(static_cast<qint16>(k));
  if (modules.empty()) return;
  for (qint16 k : modules) rows.push_back({{pointtype::kSlotModule960, k, kModuleFirmware}, {}});
  for (qint16 k : modules) rows.push_back({{pointtype::kSlotModule960, k, kModulePartNumber}, {}});
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return;
  } catch (const rt::Error&) {
    return;
  }
  const size_t m = modules.size();
  mModuleFirmware.resize(m);
  mModulePartNumber.resize(m);
  for (size_t i = 0; i < m; ++i) {
    const QString firmware = config->ValueText(rows[i]);
    const QString version = fromFirstDigit(firmware);
    mModuleFirmware[i] = version;
    mModulePartNumber[i] = version.isEmpty() ? QString() : config->ValueText(rows[m + i]).trimmed();
    lastModuleFirmware_ = firmware;
  }
}

void frmMultiVariableSensor_960::DecideSensorLabel() {
  const QString partNumber = app::getSetting(kPartNumberSection, kPartNumberKey, kDefaultPartNumber).trimmed();
  bool show = true;
  for (const QString& p : mModulePartNumber)
    if (!partNumber.isEmpty() && p == partNumber) show = false;
  if (show && !namesSensorType(kivType(), protocolVersion())) show = false;
  // The module's firmware text from its sixth character on names its sensor interface.
  if (show && rt::compareVersionText(lastModuleFirmware_.mid(5), QStringLiteral("1.14")) < 0) show = false;
  TextBox(kSensorTypeBox).setVisible(show);
}

qint16 frmMultiVariableSensor_960::GetSensorKind() const {
  return static_cast<qint16>(wholeNumberOf(TextBox(kSensorKindBox).Text()));
}

QString frmMultiVariableSensor_960::GetMvsFirmwareVersion() const {
  const int i = ComboBox(0).ListIndex();
  if (i < 0) return {};
  const size_t module = static_cast<size_t>(i / kPointsPerModule);
  return module < mModuleFirmware.size() ? mModuleFirmware[module] : QString();
}

QString frmMultiVariableSensor_960::GetMvsPartNumber() const {
  const int i = ComboBox(0).ListIndex();
  if (i < 0) return {};
  const size_t module = static_cast<size_t>(i / kPointsPerModule);
  return module < mModulePartNumber.size() ? mModulePartNumber[module] : QString();
}

// --- after every read -------------------------------------------------------------------------------

void frmMultiVariableSensor_960::updateDerivedControls() { UpdateSensorDisplay(); }

void frmMultiVariableSensor_960::UpdateSensorDisplay() {
  FormFuncs::UpdatePointListTag(ComboBox(0), TextBox(kTagBox).Text());
  TextBox(kPollModeTextBox).setText(PollModeText(wholeNumberOf(TextBox(kPollModeValueBox).Text())));
  mSensorType = static_cast<qint16>(wholeNumberOf(TextBox(kSensorTypeCodeBox).Text()));
  TextBox(kSensorTypeBox).setText(SensorTypeText(mSensorType));
  mMetricUnits = OptionButton(kMetric).Value();
  FormFuncs::SetUnitsLabels(*this, mMetricUnits ? 1 : 0, 0, -1);
  const qint16 kind = GetSensorKind();
  mSensorKind2 = kind == 2;
  Frame(kZeroShiftFrame).setVisible(kind == 0);
  const bool inputsRbx = kind == 1 || kind == 2;
  for (int c = 0; c <= 5; ++c) CheckBox(c).setVisible(!inputsRbx);
  Frame(kInputsRbxFrame).setVisible(inputsRbx);
  TextBox(kVoltageBox).setVisible(mSensorType == kSensorTypeWithVoltage);
  // The Calibration page's live values start from the values read.
  for (int i = 0; i < 3; ++i) TextBox(kLiveBoxes[i]).setText(TextBox(kValueBoxes[i]).Text());
  mSensorConfigChanged = false;
  readTag_ = TextBox(kTagBox).Text();
  readAddress_ = TextBox(kAddressBox).Text();
}

// --- edits ------------------------------------------------------------------------------------------

bool frmMultiVariableSensor_960::marksChange(int index) const {
  // The Calibration page's boxes and the texts the form fills itself are no edits.
  return !(index >= 35 && index <= 38) && index != kSensorTypeBox && index != kPollModeTextBox;
}

void frmMultiVariableSensor_960::checkBoxClicked(int index) {
  (void)index;
  if (filling()) return;
  refusedDuringTick();
}

bool frmMultiVariableSensor_960::acceptButton(int index) {
  // A tick is reading the point: the button waits for the person's next click.
  if (mTimerBusy) return false;
  // Tag and address only reach the sensor through Write.
  if (TextBox(kTagBox).Text() != readTag_ || TextBox(kAddressBox).Text() != readAddress_) mSensorConfigChanged = true;
  if ((index == kButtonOK || index == kButtonApply || index == kButtonUpdate) && mSensorConfigChanged)
    ui::msgBox(QStringLiteral("After changing the Tag, Address, Units, Pressure Tap Location, or Reference "
                              "Temperature, \r\nyou must press the 'Write' Sensor Configuration button to save "
                              "settings to the sensor."),
               ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

// --- buttons and auto scan --------------------------------------------------------------------------

void frmMultiVariableSensor_960::ownButtonClicked(int index) {
  if (index == kAutoScan) {
    toggleAutoScan();
    return;
  }
  if (mTimerBusy) return;
  sensorButtonClicked(index);
}

void frmMultiVariableSensor_960::toggleAutoScan() {
  if (mAutoScan == 1) {
    mScanArmed = false;
    timer2_.stop();
    cmdButton(kAutoScan).setCaption(QStringLiteral("Aut&o Scan"));
    enableButton(kButtonUpdate, true);
    ComboBox(0).setEnabled(true);
    mAutoScan = 0;
    return;
  }
  cmdButton(kAutoScan).setCaption(QStringLiteral("St&op Scan"));
  enableButton(kButtonUpdate, false);
  ComboBox(0).setEnabled(false);
  mAutoScan = 1;
  timer2_.setInterval(static_cast<qint64>(std::llround(static_cast<double>(app::options().autoUpdateInterval()))));
  timer2_.start();
  mScanArmed = true;
}

void frmMultiVariableSensor_960::Timer2_Timer() {
  if (!mScanArmed || mTimerBusy || busy_ || linkBusy()) return;
  ui::FormRef<frmMultiVariableSensor_960> self(this);
  bool closing = false;
  try {
    const bool open = runLiveValueTick(*this, mTimerBusy, [&] {
      filling_ = true;
      bool saved = false;
      closing = Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true);
      if (!self) return;
      filling_ = false;
      if (!closing) UpdateFormControls();
    });
    if (!open) return;
  } catch (...) {
    // A failing tick ends quietly; the next one runs as usual.
    if (self) {
      filling_ = false;
      mTimerBusy = false;
    }
    return;
  }
  if (mCloseRequested || closing) Unload();
}

void frmMultiVariableSensor_960::configurationCommandEnded() {
  if (mAutoScan == 1) mScanArmed = true;
}

// --- the Calibration page -----------------------------------------------------------------------------

void frmMultiVariableSensor_960::calibrationTabEntered() { enableButton(kAutoScan, false); }

void frmMultiVariableSensor_960::calibrationTabLeft() {
  ComboBox(0).setEnabled(mAutoScan != 1);
  enableButton(kAutoScan, true);
}

ui::WindowId frmMultiVariableSensor_960::calibrationDialogWindow() const { return win::frmCalibrate_230; }

void frmMultiVariableSensor_960::frozenButtons(bool atEntry) {
  (void)atEntry;
  const qint16 type = kivType();
  const QString version = protocolVersion();
  enableCalibrationButtons(true);
  if (devfamily::isKiv960(type) && !atLeast(version, "2.02")) enableButton(kOffsetButton, false);
  enableButton(kRtdBiasButton, showsTemperatureBias(type, version) && !mReadOnly);
  // The sensor of kind 2 trims its inputs only on a module of firmware "2.00" or later.
  if (mSensorKind2 && rt::compareVersionText(GetMvsFirmwareVersion(), QStringLiteral("2.00")) < 0)
    for (int b : {kZeroShiftButton, kOffsetButton, kRtdBiasButton}) enableButton(b, false);
}

void frmMultiVariableSensor_960::ModifyLimits(qint16 alarmSet) {
  // The dialog edits the boxes only; a user who may not write this screen
  // edits nothing, and a form at work on the device waits.
  if (mReadOnly || busy() || mTimerBusy) return;
  frmMvsAlarmLimits* limits = mvsAlarmLimitsOf(programRegistry());
  if (!limits) return;
  mScanArmed = false;
  ui::FormRef<frmMultiVariableSensor_960> self(this);
  limits->m_AlarmType = alarmSet;
  limits->m_FirstBox = 12;
  limits->m_FirstCheckBox = 0;
  limits->ShowTheForm(*this, [self] {
    if (self) self->SetDataChanged();
  });
}

// --- closing --------------------------------------------------------------------------------------------

void frmMultiVariableSensor_960::unloadStep() {
  timer2_.stop();
  mAutoScan = 0;
  MvsSensorForm::unloadStep();
}
