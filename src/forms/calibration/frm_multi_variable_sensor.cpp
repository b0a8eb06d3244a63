// The older series' multivariable sensor form: its binding table, what it
// derives after every read, the sensor's configuration transfer and the
// Calibration page.
#include "forms/calibration/frm_multi_variable_sensor.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/control_arrays.h"

#include <cmath>

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/form_data.h"
#include "formkit/form_def.h"
#include "formkit/form_utils.h"
#include "forms/calibration/ai_calibration.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "forms/calibration/multi_variable_sensor_gates.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

namespace {

constexpr qint16 kTag = 0;
constexpr qint16 kPollMode = 3;
constexpr qint16 kDp = 8;
constexpr qint16 kStaticPressure = 9;
constexpr qint16 kTemperature = 10;
constexpr qint16 kMarlix237 = 10;
constexpr qint32 kSensorTypeWithVoltage = 4;

// The boxes and captions the form's own code fills.
constexpr int kSensorTypeBox = 30;
constexpr int kSensorTypeCodeBox = 31;
constexpr int kPollModeBox = 12;
constexpr int kPollModeCaption = 13;
constexpr int kAlarmStatusBox = 13;
constexpr int kAlarmTextBox = 8;
constexpr int kVoltageBox = 3;
constexpr int kScanModeBox = 27;
// The live values of the Calibration page, by input (DP, static pressure, temperature).
constexpr int kLiveBoxes[] = {26, 28, 29};
// The value boxes of the General page that follow the same inputs.
constexpr int kValueBoxes[] = {4, 6, 7};
// The options that only reach the sensor through Write.
constexpr int kSensorSettingOptions[] = {2, 3, 12, 13, 14, 15, 20, 21};
constexpr int kScanningDisabled = 1;
constexpr int kMetric = 3;
constexpr int kVariant2570 = 22;

const QString& kBox = controlarray::kTextBox;
using controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;
const QString kModifyLimitsButton = QStringLiteral("cmdModifyLimits");
using controlarray::kFrame;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

// --- the names ------------------------------------------------------------------------------

QString frmMultiVariableSensor::PollModeName(qint32 code) {
  switch (code) {
    case 0: return QStringLiteral("Off Scan");
    case 1: return QStringLiteral("Normal Poll");
    case 2: return QStringLiteral("Input Freeze");
    case 4: return QStringLiteral("Poll Config");
    case 5: return QStringLiteral("Set Tag/Address");
    case 6: return QStringLiteral("Calibrate");
    case 7: return QStringLiteral("Set Tag/Address2");
    case 8: return QStringLiteral("Set Tag/Address3");
    case 9: return QStringLiteral("Poll Config2");
    default: return QStringLiteral("?");
  }
}

QString frmMultiVariableSensor::SensorTypeName(qint32 code) {
  switch (code) {
    case 0: return {};
    case 1: return QStringLiteral("6192A");
    case 2: return QStringLiteral("6192B");
    case 3: return QStringLiteral("2570");
    case 4: return QStringLiteral("MVS 318");
    // The number with the place of its sign: a blank before a positive one.
    default: return code < 0 ? QString::number(code) : QStringLiteral(" ") + QString::number(code);
  }
}

QString frmMultiVariableSensor::SensorAlarmText(qint32 status) {
  static const char* const kBits[] = {"DP Fail",      "AP Fail",          "PT Fail",       "?",
                                      "Input Frozen", "Sensor Comm Fail", "485 Comm Fail", "Manual Mode"};
  QStringList set;
  for (int bit = 0; bit < 8; ++bit)
    if ((status & (1 << bit)) != 0) set << QString::fromLatin1(kBits[bit]);
  return set.join(QStringLiteral(", "));
}

// --- the window -----------------------------------------------------------------------------

frmMultiVariableSensor::frmMultiVariableSensor()
    : MvsSensorForm(win::frmMultiVariableSensor.toString(), QStringLiteral("Multi-Variable Sensor"),
                    {.pointType = pointtype::kSensor,
                     .pollMode = kPollMode,
                     .inputs = {kDp, kStaticPressure, kTemperature},
                     .liveBoxes = {kLiveBoxes[0], kLiveBoxes[1], kLiveBoxes[2]},
                     .scanModeBox = kScanModeBox,
                     .writeWaitMs = kWriteWaitMs,
                     .readWaitMs = kReadWaitMs,
                     .sensorSettingOptions = kSensorSettingOptions},
                    {.tagBoxIndex = 1, .autoScan = false}) {
  pointSelector(QStringLiteral("&MVS :"));
  beginRow();
  box(kSensorTypeBox, Bind(), "&Sensor:", kDisplay).setVisible(false);
  box(kSensorTypeCodeBox, 55, {}, kHidden);
  end();
  finishSensorForm();
  // Tag and address only reach the sensor through Write.
  for (int i : {1, 2})
    TextBox(i).Change = [this] {
      if (!filling()) mSensorConfigChanged = true;
    };
}

// --- the pages --------------------------------------------------------------------------------

void frmMultiVariableSensor::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  beginRow();
  ui::Frame& left = beginFrame(QStringLiteral("fraColumn"), 0);
  borderless(left);
  beginFrame(kFrame, 0, QStringLiteral("MVS Values"));
  box(2, 1, "A&ddress :");
  box(kVoltageBox, 7, "Voltage :");
  end();
  beginFrame(kFrame, 1, QStringLiteral("P&ressure/Temperature Values"));
  box(4, kDp, "Diff Pressure :");
  unitCaption(6, 901);
  box(5, 11, "Reverse DP :");
  unitCaption(8, 901);
  box(6, kStaticPressure, "Pressure :");
  unitCaption(10, 902);
  box(7, kTemperature, "Temperature :");
  unitCaption(12, 903);
  end();
  end();
  ui::Frame& right = beginFrame(QStringLiteral("fraColumn"), 1);
  borderless(right);
  beginFrame(kFrame, 2, QStringLiteral("&Scanning"));
  beginRow();
  addOptions({{0, "Enabled", {kPollMode, 255, 1}}, {1, "Disabled", {kPollMode, 255, 0}}});
  end();
  box(kPollModeBox, kPollMode, {}, kHidden);
  addLabel(kLabel, kPollModeCaption, QStringLiteral("OK"));
  end();
  beginFrame(kFrame, 4, QStringLiteral("Sensor A&larms"));
  beginRow();
  addOptions({{4, "Enabled", {34, 1, 1}}, {5, "Disabled", {34, 1, 0}}});
  end();
  box(kAlarmStatusBox, 5, {}, kHidden);
  box(kAlarmTextBox, Bind::activeAlarms(5), {}, kDisplay);
  end();
  sensorConfigurationFrame();
  end();
  ui::Frame& alarms = beginFrame(QStringLiteral("fraColumn"), 2);
  borderless(alarms);
  activeAlarmsFrame(13, {35, 41, 47});
  end();
  end();
  endPage();
}

void frmMultiVariableSensor::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  box(0, 4, "Sensor Interface Version :");
  beginRow();
  optionColumn(3, QStringLiteral("U&nits"), {{2, "US", {2, 1, 0}}, {kMetric, "Metric", {2, 1, 1}}});
  optionColumn(12, QStringLiteral("Reference &Temperature"), {{20, "60 Deg F", {2, 2, 0}}, {21, "68 Deg F", {2, 2, 2}}});
  optionColumn(8, QStringLiteral("Report P&ressure As"), {{12, "Upstream", {2, 4, 0}}, {13, "Downstream", {2, 4, 4}}});
  optionColumn(9, QStringLiteral("Action on &Failure"),
               {{14, "Hold Last Value", {2, 8, 8}}, {15, "Set To Fault Value", {2, 8, 0}}});
  end();
  // The sensor variant the calibration takes its sensor type from; not for editing here.
  options(0, QStringLiteral("Sensor Variant"), {{23, "MVS318", {2, 128, 0}}, {kVariant2570, "2570", {2, 128, 128}}},
          QStringLiteral("fraSensorVariant"))
      .setVisible(false);
  endPage();
}

void frmMultiVariableSensor::buildCalibrationPage() {
  beginPage(QStringLiteral("Calibration"));
  freezeValueColumns(14);
  beginRow();
  addCommandButton(kButton, kFreeze, QStringLiteral("Freeze"));
  end();
  box(kScanModeBox, Bind(), "Scan Mode :", kDisplay);
  endPage();
}

void frmMultiVariableSensor::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  beginRow();
  struct AlarmFrame {
    int frame;
    const char* caption;
    int enabled;
    int bitsParameter;
    int firstParameter;
  };
  static constexpr AlarmFrame kAlarms[] = {{5, "&Diff Pressure Alarms", 6, 34, 36},
                                           {6, "Pr&essure Alarms", 8, 40, 42},
                                           {7, "&Temperature Alarms", 10, 46, 48}};
  for (int type = 0; type < 3; ++type) {
    const AlarmFrame& a = kAlarms[type];
    beginFrame(kFrame, a.frame, QString::fromLatin1(a.caption));
    beginRow();
    addOptions({{a.enabled, "Enabled", {a.bitsParameter, 16, 16}}, {a.enabled + 1, "Disabled", {a.bitsParameter, 16, 0}}});
    end();
    static const char* const kLimits[] = {"&Low Alarm :", "&High Alarm :", "&Alarm Deadband :", "&Fault Value :"};
    for (int i = 0; i < 4; ++i) box(14 + 4 * type + i, a.firstParameter + i, kLimits[i]);
    // The four limits also in a dialog of their own (frmMvsAlarmLimits): a
    // button outside the form's cmdButton array, so that the dialog's edits
    // count as the person's, not as the form filling its boxes.
    beginRow(true);
    // Each frame's button has an access key of its own (M is the sensor selector's).
    static const char* const kModifyCaptions[] = {"Mod&ify Limits", "Modif&y Limits", "Modify Limit&s"};
    ui::CommandButton& limits =
        addCommandButton(kModifyLimitsButton, type, QString::fromLatin1(kModifyCaptions[type]));
    limits.Click = [this, type] { ModifyLimits(static_cast<qint16>(type)); };
    end();
    end();
  }
  end();
  rbxAlarming(10, 16, 34);
  endPage();
}

// --- opening and every read ------------------------------------------------------------------

void frmMultiVariableSensor::beforeLoad() {
  const qint16 type = kivType();
  const QString version = protocolVersion();
  const bool online = isOnlineView();
  enableButton(kWrite, online);
  enableButton(kRead, online);
  SSTab().setTabVisible(kCalibrationTab, online);
  cmdButton(43).setVisible(online && mvsgates::showsRtdBias(type, version));
  cmdButton(33).setVisible(online && mvsgates::showsPressureOffset(type, version));
  mModuleVersion.clear();
  bool sensorType = false;
  if (online && type == kMarlix237 && parentView()) {
    // The module versions are read once, when the form opens.
    mvsgates::SensorModules modules = mvsgates::readSensorModules(*parentView());
    mModuleVersion = std::move(modules.versions);
    sensorType = mvsgates::showsSensorType(type, version, modules.lastVersion);
  }
  TextBox(kSensorTypeBox).setVisible(sensorType);
  // The Marlix 237 keeps its sensors' units: they are not chosen here.
  OptionButton(2).setEnabled(type != kMarlix237);
  OptionButton(kMetric).setEnabled(type != kMarlix237);
}

void frmMultiVariableSensor::updateDerivedControls() { RefreshSensorDisplay(); }

void frmMultiVariableSensor::RefreshSensorDisplay() {
  FormFuncs::UpdatePointListTag(ComboBox(0), TextBox(1).Text());
  mSensorType = static_cast<qint16>(wholeNumberOf(TextBox(kSensorTypeCodeBox).Text()));
  TextBox(kSensorTypeBox).setText(SensorTypeName(mSensorType));
  Label(kPollModeCaption).setCaption(PollModeName(wholeNumberOf(TextBox(kPollModeBox).Text())));
  // The same names as the engine's bit names of the alarm status: the text never reads as an edit.
  const QString alarms = SensorAlarmText(wholeNumberOf(TextBox(kAlarmStatusBox).Text()));
  if (TextBox(kAlarmTextBox).Text() != kTlpReadFailed && TextBox(kAlarmTextBox).Text() != alarms)
    TextBox(kAlarmTextBox).setText(alarms);
  mMetricUnits = OptionButton(kMetric).Value() ? 1 : 0;
  FormFuncs::SetUnitsLabels(*this, mMetricUnits, 0, -1);
  // The values are the sensor's own while it is scanned.
  const bool editable = OptionButton(kScanningDisabled).Value();
  for (int i = 4; i <= 7; ++i) setEditable(TextBox(i), editable && !mReadOnly);
  mIsSensorType2 = kivType() == kMarlix237 && OptionButton(kVariant2570).Value();
  TextBox(kVoltageBox).setVisible(mSensorType == kSensorTypeWithVoltage);
  // The Calibration page's live values start from the values read.
  for (int i = 0; i < 3; ++i) TextBox(kLiveBoxes[i]).setText(TextBox(kValueBoxes[i]).Text());
  mSensorConfigChanged = false;
}

// --- edits ---------------------------------------------------------------------------------

bool frmMultiVariableSensor::marksChange(int index) const {
  return index != kLiveBoxes[0] && index != kLiveBoxes[1] && index != kLiveBoxes[2] && index != kScanModeBox &&
         index != kSensorTypeBox;
}

bool frmMultiVariableSensor::acceptButton(int index) {
  if ((index == kButtonOK || index == kButtonApply || index == kButtonUpdate) && mSensorConfigChanged)
    warn(QStringLiteral("After changing Tag, Address, Units, Pressure Tap Location, Action on Failure, or Reference "
                        "Temperature, \r\nyou must press the 'Write' Sensor Configuration button to save settings to "
                        "the sensor."));
  return true;
}

// --- the buttons ------------------------------------------------------------------------------

void frmMultiVariableSensor::ownButtonClicked(int index) { sensorButtonClicked(index); }

void frmMultiVariableSensor::ModifyLimits(qint16 alarmType) {
  // The dialog edits the boxes only; a user who may not write this screen
  // edits nothing, and a form at work on the device waits.
  if (mReadOnly || busy()) return;
  frmMvsAlarmLimits* limits = mvsAlarmLimitsOf(programRegistry());
  if (!limits) return;
  ui::FormRef<frmMultiVariableSensor> self(this);
  limits->m_AlarmType = alarmType;
  limits->m_FirstBox = frmMvsAlarmLimits::kFirstSensorBox;
  limits->m_FirstCheckBox = -1;
  limits->ShowTheForm(*this, [self] {
    if (self) self->SetDataChanged();
  });
}

// --- the Calibration page ----------------------------------------------------------------------

void frmMultiVariableSensor::frozenButtons(bool atEntry) {
  enableCalibrationButtons(true);
  // Found frozen: calibrate at once, without the module check. After a
  // freeze, the "2570" sensor trims its inputs only on a module that knows how.
  if (!atEntry && mIsSensorType2 && !mvsgates::trimsSensorVariant2(GetModuleVersion()))
    for (int b : {13, 33, 43}) enableButton(b, false);
}

void frmMultiVariableSensor::calibrationTabLeft() { ComboBox(0).setEnabled(true); }

ui::WindowId frmMultiVariableSensor::calibrationDialogWindow() const {
  ViewAccess* view = parentView();
  return view && view->KivType() == kMarlix237 ? win::frmCalibrate_230 : win::frmCalibrate_452;
}

void frmMultiVariableSensor::configurationRead() {
  // The sensor's own tag shows in the view's tree at once.
  QString tag;
  if (readValue(kTag, tag) && tag.trimmed() != TextBox(1).Text().trimmed())
    mvsgates::showTagInTree(mParentView, pointtype::kSensor, selectedPoint(), tag.trimmed());
}

QString frmMultiVariableSensor::GetModuleVersion() const {
  // Six sensors to a module: points 1 to 6 on the first, 7 to 12 on the second.
  const int i = ComboBox(0).ListIndex();
  if (i < 0) return {};
  const size_t module = static_cast<size_t>(i / 6);
  return module < mModuleVersion.size() ? mModuleVersion[module] : QString();
}

