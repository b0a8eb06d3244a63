// The older series' multivariable sensor form: its binding table, what it
// derives after every read, the sensor's configuration transfer and the
// Calibration page.
#include "forms/calibration/frm_multi_variable_sensor.h"
#include "formkit/control_arrays.h"

#include <QApplication>
#include <cmath>

#include "app/clock.h"
#include "db/connection.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/form_data.h"
#include "formkit/form_def.h"
#include "formkit/form_utils.h"
#include "forms/calibration/ai_calibration.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/calibration_notice.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/live_value_tick.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "forms/calibration/multi_variable_sensor_gates.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "forms/window_ids.h"
#include "shell/window_ids.h"

namespace {

constexpr qint16 kSensorPointType = 40;
constexpr qint16 kTag = 0;
constexpr qint16 kPollMode = 3;
constexpr qint16 kDp = 8;
constexpr qint16 kStaticPressure = 9;
constexpr qint16 kTemperature = 10;
constexpr qint32 kInputFreeze = 2;
constexpr qint32 kNormalPoll = 1;
constexpr qint32 kPollConfig = 4;
constexpr qint32 kSetTagAddress = 5;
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
void inform(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

// A whole number of a box's text, 0 when it holds none (or one out of range).
qint32 wholeNumberOf(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<qint32>(std::lround(v));
}

// The calibration kind of a button by its last digit (Verify 2, Calibrate 0,
// the trim 1) and its input by its tens (1 DP, 3 static pressure, 4 temperature).
qint16 calibrationKind(int index) {
  switch (index % 10) {
    case 1: return 2;
    case 2: return 0;
    default: return 1;
  }
}
int inputOf(int index) {
  if (index % 10 < 1 || index % 10 > 3) return -1;
  switch (index / 10) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return -1;
  }
}
const char* const kInputNames[] = {"Diff Pressure", "Static Pressure", "Temperature"};

bool writeBusy(qint32 mode) { return mode == 4 || mode == 5 || mode == 7 || mode == 8 || mode == 9; }
bool readBusy(qint32 mode) { return mode == kPollConfig; }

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
    : PointForm(win::frmMultiVariableSensor.toString(), QStringLiteral("Multi-Variable Sensor"), kSensorPointType,
                {.tagBoxIndex = 1, .autoScan = false}) {
  pointSelector(QStringLiteral("&MVS :"));
  beginRow();
  box(kSensorTypeBox, Bind(), "&Sensor:", kDisplay).setVisible(false);
  box(kSensorTypeCodeBox, 55, {}, kHidden);
  end();
  buildGeneralPage();
  buildAdvancedPage();
  buildCalibrationPage();
  buildAlarmsPage();
  finish();

  // The calibration buttons and Freeze wait for the Calibration page.
  cmdButton(kFreeze).setEnabled(false);
  for (int b : kCalibrationButtons) cmdButton(b).setEnabled(false);
  // Tag and address only reach the sensor through Write.
  for (int i : {1, 2})
    TextBox(i).Change = [this] {
      if (!filling()) mSensorConfigChanged = true;
    };
  timer1_.setInterval(kLiveValueIntervalMs);
  timer1_.onTimeout = [this] { Timer1_Timer(); };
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
  beginFrame(kFrame, 11, QStringLiteral("Sensor Configuration"));
  beginRow();
  addCommandButton(kButton, kWrite, QStringLiteral("Write"));
  addCommandButton(kButton, kRead, QStringLiteral("Read"));
  end();
  end();
  end();
  ui::Frame& alarms = beginFrame(QStringLiteral("fraColumn"), 2);
  borderless(alarms);
  beginFrame(kFrame, 13, QStringLiteral("Active Alarms"));
  box(9, Bind::activeAlarms(35), "Diff Pressure :", kDisplay);
  box(10, Bind::activeAlarms(41), "Pressure :", kDisplay);
  box(11, Bind::activeAlarms(47), "Temperature :", kDisplay);
  end();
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
  beginFrame(kFrame, 14, QStringLiteral("Freeze Values"));
  beginRow();
  struct Column {
    int label;
    const char* caption;
    int box;
    int firstButton;
    const char* trim;
  };
  static constexpr Column kColumns[] = {{31, "Diff Pressure", 26, 11, "Zero Shift"},
                                        {32, "Static Pressure", 28, 31, "Offset"},
                                        {33, "Temperature", 29, 41, "RTD Bias"}};
  for (const Column& c : kColumns) {
    ui::Frame& column = beginFrame(QStringLiteral("fraInput"), c.label);
    borderless(column);
    addLabel(kLabel, c.label, QString::fromLatin1(c.caption));
    makeDisplayOnly(addTextBox(kBox, c.box));
    addCommandButton(kButton, c.firstButton, QStringLiteral("Verify"));
    addCommandButton(kButton, c.firstButton + 1, QStringLiteral("Calibrate"));
    addCommandButton(kButton, c.firstButton + 2, QString::fromLatin1(c.trim));
    end();
  }
  end();
  end();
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

void frmMultiVariableSensor::resetFlags() {
  mScanArmed = false;
  mTimerBusy = false;
  mFreezeRequested = false;
  mScanModeChanged = false;
  calibrationDialog_.reset();
  calibrationTabShown_ = false;
  timer1_.stop();
}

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

void frmMultiVariableSensor::optionClicked(int index) {
  if (filling()) return;
  // Anything the person does on the form stops the live values.
  mScanArmed = false;
  if (mTimerBusy) {
    QApplication::beep();
    return;
  }
  for (int o : kSensorSettingOptions)
    if (o == index) mSensorConfigChanged = true;
}

bool frmMultiVariableSensor::filterKey(int index, int& keyAscii) {
  (void)index;
  mScanArmed = false;
  if (!mTimerBusy) return false;
  // A tick is reading: the key is left as typed.
  QApplication::beep();
  (void)keyAscii;
  return true;
}

bool frmMultiVariableSensor::acceptButton(int index) {
  if ((index == kButtonOK || index == kButtonApply || index == kButtonUpdate) && mSensorConfigChanged)
    warn(QStringLiteral("After changing Tag, Address, Units, Pressure Tap Location, Action on Failure, or Reference "
                        "Temperature, \r\nyou must press the 'Write' Sensor Configuration button to save settings to "
                        "the sensor."));
  return true;
}

// --- the device -------------------------------------------------------------------------------

bool frmMultiVariableSensor::readValue(qint16 parameter, QString& value) {
  return readPointParameter(parentView(), kSensorPointType, selectedPoint(), parameter, value);
}

bool frmMultiVariableSensor::writeValue(qint16 point, qint16 parameter, qint32 value) {
  return writePointParameter(parentView(), kSensorPointType, point, parameter, value);
}

// A user who may not write this screen, or a configuration file, changes nothing in the sensor.
bool frmMultiVariableSensor::actsOnDevice() const { return !mReadOnly && isOnlineView(); }

// --- the buttons ------------------------------------------------------------------------------

void frmMultiVariableSensor::ownButtonClicked(int index) {
  switch (index) {
    case kWrite: writeButton(); return;
    case kRead: readButton(); return;
    case kFreeze:
      if (actsOnDevice()) Freeze();
      return;
    default:
      if (inputOf(index) >= 0 && actsOnDevice()) BeginCalibration(index);
      return;
  }
}

void frmMultiVariableSensor::ModifyLimits(qint16 alarmType) {
  // The dialog edits the boxes only; a user who may not write this screen
  // edits nothing, and a form at work on the device waits.
  if (mReadOnly || busy()) return;
  frmMvsAlarmLimits* limits = mvsAlarmLimitsOf(programRegistry());
  if (!limits) return;
  ui::FormRef<frmMultiVariableSensor> self(this);
  limits->m_AlarmType = alarmType;
  limits->ShowTheForm(*this, [self] {
    if (self) self->SetDataChanged();
  });
}

void frmMultiVariableSensor::writeButton() {
  if (!actsOnDevice()) return;
  mScanArmed = false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  if (mDataChanged) {
    // Yes saves the edits; No drops them: the sensor gets what the device holds.
    const bool yes = FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes);
    if (!self) return;
    bool saved = false;
    const bool closing = Common::Common_cmdButton_Click(*this, formDef, yes ? kButtonApply : kButtonUpdate, saved, yes);
    if (!self || closing) return;
    UpdateFormControls();
  }
  WriteSensorConfig();
}

void frmMultiVariableSensor::readButton() {
  if (!actsOnDevice()) return;
  mScanArmed = false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  bool saved = false;
  if (mDataChanged) {
    Common::Common_cmdButton_Click(*this, formDef, kButtonApply, saved, true);
    if (!self) return;
  }
  ReadSensorConfig();
  if (!self) return;
  // What the sensor brought, in the whole form (also after a failed read).
  saved = false;
  if (!Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true) && self) UpdateFormControls();
}

std::optional<bool> frmMultiVariableSensor::runConfigurationCommand(qint32 mode, qint64 waitMs, bool (*busy)(qint32)) {
  const qint16 n = selectedPoint();
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  if (!writeValue(n, kPollMode, mode)) {
    ui::setMousePointer(*this, ui::MousePointer::Default);
    warn(QStringLiteral("Set Poll Mode - FAILED."));
    return std::nullopt;
  }
  ui::FormRef<frmMultiVariableSensor> self(this);
  // The device leaves the command's modes when it is done; a failed read ends the wait.
  return app::pollEverySecond(
      [&] {
        if (!self) return app::Poll::GiveUp;
        QString text;
        if (!readValue(kPollMode, text)) return app::Poll::GiveUp;
        return busy(wholeNumberOf(text)) ? app::Poll::Again : app::Poll::Done;
      },
      waitMs, true);
}

bool frmMultiVariableSensor::WriteSensorConfig() {
  ui::FormRef<frmMultiVariableSensor> self(this);
  try {
    const std::optional<bool> done = runConfigurationCommand(kSetTagAddress, kWriteWaitMs, writeBusy);
    if (!done || !self) return false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    if (*done) inform(QStringLiteral("Write Sensor Configuration COMPLETED."));
    else warn(QStringLiteral("Write Sensor Configuration FAILED."));
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::setMousePointer(*this, ui::MousePointer::Default);
    ui::reportError(Name() + QStringLiteral(":WriteSensorConfig"), e, ui::Icon::Warning);
    return false;
  }
}

bool frmMultiVariableSensor::ReadSensorConfig() {
  ui::FormRef<frmMultiVariableSensor> self(this);
  const std::optional<bool> done = runConfigurationCommand(kPollConfig, kReadWaitMs, readBusy);
  if (!done || !self) return false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (!*done) {
    warn(QStringLiteral("Read Sensor Configuration FAILED."));
    return true;
  }
  // The sensor's own tag shows in the view's tree at once.
  QString tag;
  if (readValue(kTag, tag) && self && tag.trimmed() != TextBox(1).Text().trimmed())
    mvsgates::showTagInTree(mParentView, kSensorPointType, selectedPoint(), tag.trimmed());
  if (!self) return false;
  inform(QStringLiteral("Read Sensor Configuration COMPLETED."));
  return true;
}

// --- the Calibration page ----------------------------------------------------------------------

void frmMultiVariableSensor::tabClicked() {
  PointForm::tabClicked();
  const int current = SSTab().Tab();
  if (current == kCalibrationTab && !calibrationTabShown_) {
    calibrationTabShown_ = true;
    enterCalibrationTab();
  } else if (current != kCalibrationTab && calibrationTabShown_) {
    calibrationTabShown_ = false;
    leaveCalibrationTab();
  }
}

void frmMultiVariableSensor::enableCalibrationButtons(bool enabled) {
  for (int b : kCalibrationButtons) enableButton(b, enabled && !mReadOnly);
}

void frmMultiVariableSensor::enterCalibrationTab() {
  ComboBox(0).setEnabled(false);
  ui::FormRef<frmMultiVariableSensor> self(this);
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return;
  mSavedScanMode = mode;
  if (mode == kInputFreeze) {
    // Frozen already: calibrate at once, without a report or the module check.
    enableButton(kFreeze, false);
    enableCalibrationButtons(true);
    return;
  }
  enableButton(kFreeze, !mReadOnly);
  enableCalibrationButtons(false);
  timer1_.start();
  mScanArmed = true;
}

void frmMultiVariableSensor::leaveCalibrationTab() {
  mScanArmed = false;
  mFreezeRequested = false;
  timer1_.stop();
  ui::FormRef<frmMultiVariableSensor> self(this);
  RestoreScanMode();
  if (!self) return;
  ComboBox(0).setEnabled(true);
}

bool frmMultiVariableSensor::ReadScanMode(qint32& mode) {
  if (!readPointNumber(parentView(), kSensorPointType, selectedPoint(), kPollMode, mode)) {
    warn(QStringLiteral("Request to read scan mode FAILED."));
    return false;
  }
  TextBox(kScanModeBox).setText(PollModeName(mode));
  return true;
}

void frmMultiVariableSensor::ReadFreezeValues() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  const qint16 p = selectedPoint();
  TLP_List list{{kSensorPointType, p, kDp, {}}, {kSensorPointType, p, kStaticPressure, {}},
                {kSensorPointType, p, kTemperature, {}}};
  try {
    if (view->Config()->GetParameterValues(list) != 0 || list.size() != 3) return;
  } catch (const rt::Error&) {
    return;
  }
  for (int i = 0; i < 3; ++i) TextBox(kLiveBoxes[i]).setText(list[static_cast<size_t>(i)].Value);
}

void frmMultiVariableSensor::Timer1_Timer() {
  if (!mScanArmed || mTimerBusy) return;
  ui::FormRef<frmMultiVariableSensor> self(this);
  if (!runLiveValueTick(*this, mTimerBusy, [this] { ReadFreezeValues(); })) return;
  if (mCloseRequested) {
    Unload();
    return;
  }
  if (mFreezeRequested) {
    mScanArmed = false;
    timer1_.stop();
    // Subject to the busy guard, as a click is.
    cmdButton_Click(kFreeze);
    if (!self) return;
    mFreezeRequested = false;
  }
}

bool frmMultiVariableSensor::stopTicks() {
  mScanTimerOn = false;
  mScanArmed = false;
  return mInScanTick || mTimerBusy;
}

void frmMultiVariableSensor::Freeze() {
  if (mScanArmed) {
    // The live values are running: the next tick freezes after its read.
    mFreezeRequested = true;
    return;
  }
  timer1_.stop();
  mReportFileName.clear();
  mCreateReport = false;
  mReportHeaderWritten = false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  const std::optional<QString> path = askCalibrationReportFile();
  if (!self) return;
  // The file dialog was cancelled: nothing is frozen, and the live values
  // stay stopped until the page is shown again.
  if (!path) return;
  if (!path->isEmpty()) {
    mCreateReport = true;
    mReportFileName = *path;
  }
  if (!SetScanModeManual() || !self) return;
  timer1_.stop();
  enableButton(kFreeze, false);
  enableCalibrationButtons(true);
  // The "2570" sensor trims its inputs only on a module that knows how.
  if (mIsSensorType2 && !mvsgates::trimsSensorVariant2(GetModuleVersion()))
    for (int b : {13, 33, 43}) enableButton(b, false);
}

QString frmMultiVariableSensor::GetModuleVersion() const {
  // Six sensors to a module: points 1 to 6 on the first, 7 to 12 on the second.
  const int i = ComboBox(0).ListIndex();
  if (i < 0) return {};
  const size_t module = static_cast<size_t>(i / 6);
  return module < mModuleVersion.size() ? mModuleVersion[module] : QString();
}

bool frmMultiVariableSensor::SetScanModeManual() {
  mScanModeChanged = false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  qint32 mode = 0;
  if (!ReadScanMode(mode) || !self) return false;
  mSavedScanMode = mode;
  mScanModePointNumber = selectedPoint();
  if (mode == kInputFreeze) return true;
  if (!writeValue(mScanModePointNumber, kPollMode, kInputFreeze)) {
    if (self) warn(QStringLiteral("Request to set scan mode to manual FAILED."));
    return false;
  }
  if (!self) return false;
  // The device took Input Freeze: it is put back whether or not the mode reads back now.
  mScanModeChanged = true;
  qint32 shown = 0;
  ReadScanMode(shown);
  return static_cast<bool>(self);
}

void frmMultiVariableSensor::RestoreScanMode() {
  if (!mScanModeChanged) return;
  // Cleared in every case: a failed write is not tried again.
  mScanModeChanged = false;
  if (mSavedScanMode != kNormalPoll &&
      FormFuncs::AskPutPointOnScan(QStringLiteral("The MVS point")) != static_cast<int>(ui::Answer::Yes))
    return;
  ui::FormRef<frmMultiVariableSensor> self(this);
  if (!writeValue(mScanModePointNumber, kPollMode, kNormalPoll)) {
    warn(QStringLiteral("Request to set scan mode to enabled FAILED."));
    return;
  }
  if (self) TextBox(kScanModeBox).setText(PollModeName(kNormalPoll));
}

bool frmMultiVariableSensor::BeginCalibration(int index) {
  const int input = inputOf(index);
  if (input < 0) return false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  try {
    ViewAccess* view = parentView();
    if (!view) throw rt::Error(rt::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // The dialog of the device type, kept for every later button of this opening.
    SensorCalibrationDialog* dialog =
        calibrationDialog_.find(view->KivType() == kMarlix237 ? win::frmCalibrate_230 : win::frmCalibrate_452);
    if (!dialog) return false;
    const qint16 p = selectedPoint();
    if (!handCalibrationReport(*dialog, *this, mCreateReport, mReportHeaderWritten,
                               [this](SensorCalibrationDialog& d) { return makeReport(d); }))
      return false;
    if (!calibrationnotice::showBeforeSensorCalibration(this) || !self) return false;
    dialog->m_ParentView = mParentView;
    dialog->m_ReadOnly = mReadOnly;
    dialog->mTextBox2 = TextBox(1).Text().trimmed() + QStringLiteral(" - ") + QString::fromLatin1(kInputNames[input]);
    const qint16 kind = calibrationKind(index);
    const qint16 calPoint = static_cast<qint16>(input + 1);
    if (dialog->dialogName() == QLatin1String("frmCalibrate_230"))
      dialog->ShowTheForm(kind, kSensorPointType, p, calPoint, mIsSensorType2 ? 2 : 0, GetModuleVersion(), mSensorType);
    else
      dialog->ShowTheForm(kind, kSensorPointType, p, calPoint);
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":BeginCalibration"), e, ui::Icon::None);
    return false;
  }
}

bool frmMultiVariableSensor::makeReport(SensorCalibrationDialog& dialog) {
  ViewAccess* view = parentView();
  if (!view) return false;
  ui::FormRef<frmMultiVariableSensor> self(this);
  const qint16 p = selectedPoint();
  CalibrationHeaderColumns header;
  header.copyUserData = true;
  // "Muli-Variable Sensor" is the text the printed reports carry.
  header.columns = {{QStringLiteral("MeterPoint"), db::Value(TextBox(1).Text())},
                    {QStringLiteral("MeterDescription"), db::Value(QStringLiteral("Muli-Variable Sensor"))},
                    {QStringLiteral("MeterCalPoint"), db::Value(QStringLiteral("40,%1").arg(p))}};
  std::optional<CalibrationReport> report =
      createCalibrationReport(*view, mReportFileName, header, [&self] { return static_cast<bool>(self); });
  if (!report || !self) return false;
  // The report of an earlier Freeze is closed before the dialog takes this one.
  if (dialog.m_cnCalReport && dialog.m_cnCalReport != report->connection) dialog.m_cnCalReport->close();
  dialog.m_MeterCalHeaderID = report->headerId;
  dialog.m_CreateCalReport = true;
  dialog.MeterPointType = kSensorPointType;
  dialog.MeterPointNumber = p;
  dialog.m_cnCalReport = std::move(report->connection);
  mReportHeaderWritten = true;
  return true;
}

// --- closing ------------------------------------------------------------------------------------

void frmMultiVariableSensor::unloadDialog() { calibrationDialog_.unload(); }

void frmMultiVariableSensor::unloadStep() {
  PointForm::unloadStep();
  mScanArmed = false;
  mFreezeRequested = false;
  timer1_.stop();
  // The dialog goes first, then the point back on scan.
  unloadDialog();
  try {
    RestoreScanMode();
  } catch (const rt::Error&) {
  }
}
