// One run of the flagship and 237 calibration dialog over its view's device.
#include "forms/calibration/calibration_run.h"

#include <cmath>

#include "app/clock.h"
#include "db/connection.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/field.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/view_access.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/calibration_events.h"
#include "forms/calibration/calibration_parameters.h"
#include "forms/calibration/calibration_report.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/number_text.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"

namespace {

// How long waitFor() keeps reading a parameter back, and the pause between two reads.
// sensorCleared() shares the pause but brings its own, longer time limits.
constexpr qint64 kReadBackMs = 5000;
constexpr qint64 kReadBackPollMs = 1000;

const QString kNotUpdating = QStringLiteral("Live values not updating.....");

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }
void plain(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::None); }
void inform(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

bool marlix237(qint16 kivType) { return devfamily::isMarlix237(kivType); }
// The point types that byInputKind() sends to the AI_RTD procedures. In a calibrate run their live
// value is read as a raw count, which readLive() turns into engineering units with CalScale().
bool analogOrRtd(qint16 pointType) { return pointType == 3 || pointType == 103 || pointType == 106; }
constexpr qint16 kSensor960 = 108;
bool sensor(qint16 pointType) { return pointType == pointtype::kSensor || pointType == kSensor960; }

// The sensors' calibration parameters: the value to apply, the sensor code and the command.
constexpr qint16 kSensor960Value = 61, kSensor960Code = 59, kSensor960Command = 60;
// The 237's sensor takes its value in a write of its own, followed by a pause and then the code
// with the command. Its waits therefore have a separate, longer limit than the mode commands.
constexpr qint16 kSensor237Value = 30, kSensor237Code = 28, kSensor237Command = 29;
constexpr qint64 kSensorCommandMs = 8000;
constexpr qint64 kSensor237ValueMs = 20000;
constexpr qint64 kSensor237ValuePauseMs = 250;
const QString kVersion112 = QStringLiteral("1.12");
// A sensor's calibrate-mode commands.
constexpr int kSensorSetup = 0, kSensorRestore = 1, kSensorSave = 2;

double number(const QString& text) { return FormFuncs::StringToDouble(text); }

// The number a value text holds, none when it holds none (or no finite one).
std::optional<double> numberIn(const QString& text) {
  // isNumeric alone is not enough, since a text may convert to an infinity or a NaN, which would
  // spread through every deviation and shift computed from it.
  double v = 0;
  if (!rt::isNumeric(text, &v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The number a value read holds as it is held; a value held as text (a file
// row the program did not write) by its text.
std::optional<double> heldNumber(const ParameterValue& value) {
  if (const float* f = value.as<float>()) return static_cast<double>(*f);
  if (const double* d = value.as<double>()) return *d;
  // A whole number of the TIME type is not taken as a number here. It yields none, so that the
  // callers fall back to the value's text.
  if (const qint64* n = value.as<qint64>(); n && value.type().code != kDataTypeTIME) return static_cast<double>(*n);
  return std::nullopt;
}

// Tells "no number" apart from 0. A held infinity or NaN gives none at once, without trying the
// text; only a value that holds no number at all is judged by its text.
std::optional<double> numberIn(const ParameterValue& value) {
  if (const std::optional<double> held = heldNumber(value)) {
    if (!std::isfinite(*held)) return std::nullopt;
    return held;
  }
  return numberIn(value.fileRowText());
}

// The counterpart of numberIn() for places that need some number in any case: a value that is not
// held as a finite number goes through the text conversion instead of giving none.
double number(const ParameterValue& value) {
  const std::optional<double> held = heldNumber(value);
  return held && std::isfinite(*held) ? *held : number(value.fileRowText());
}

// The values a calibration writes: whole numbers and singles, each converted
// to its parameter's own type by the write.
ParameterValue whole(qint64 number) { return ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), number); }
// Single precision is what the step values and references are kept in, so callers cast a double to
// float before they pass it here.
ParameterValue single(float number) { return ParameterValue(ValueType::ofCode(kDataTypeFL, 4), number); }

}  // namespace

CalibrationRun::CalibrationRun(HandOver handOver) : in_(std::move(handOver)) {
  screen.point = in_.point;
  // Type and protocol version are read once and kept for the whole run; the parameter lookups and
  // the choice between the flagship's and the 237's events depend on them.
  if (in_.view) {
    mKivType = in_.view->KivType();
    mProtocolVersion = in_.view->KivProtocolVersion();
  }
}

void CalibrationRun::notifyChanged() {
  if (changed) changed();
}

// --- the device ---------------------------------------------------------------------------

qint16 CalibrationRun::write(const std::vector<std::pair<qint16, ParameterValue>>& rows) {
  // The result is 0 only when the device took the whole list. Without a view, a configuration or
  // an open link it is -1 at once, and nothing is sent or shown. Rows name just the parameter: the
  // point type and number of the running calibration are added here.
  ConfigSource* config = in_.view && !mLinkLost ? in_.view->Config() : nullptr;
  if (!config) return -1;
  progress(QStringLiteral("sending to the device..."));
  ParameterList list;
  for (const auto& [parameter, value] : rows) list.push_back({{mPointType, mPointNumber, parameter}, value});
  qint16 result = -1;
  try {
    result = FormFuncs::tellWriteFailure(config->WriteValues(list));
  } catch (const rt::Error&) {
    // An exception becomes the same nonzero result as a refused write, so callers need one test
    // and every press reaches its own failure message and clean-up.
    result = -1;
  }
  // The exchange cleared the status line: what the press does shows again.
  showDoing();
  return result;
}

std::optional<double> CalibrationRun::readNumber(qint16 parameter) {
  // None covers four cases alike: no device, a lost link, a failed read, and a value that is no
  // number. waitFor() gives up on any of them.
  ConfigSource* config = in_.view && !mLinkLost ? in_.view->Config() : nullptr;
  if (!config) return std::nullopt;
  ParameterList list = parameterList({{mPointType, mPointNumber, parameter}});
  bool read = false;
  try {
    // The size is checked as well as the result, because list[0] is used below.
    read = FormFuncs::tellReadFailure(config->ReadValues(list)) == 0 && list.size() == 1;
  } catch (const rt::Error&) {
    read = false;
  }
  showDoing();
  if (!read) return std::nullopt;
  return numberIn(list[0].value);
}

std::optional<std::vector<double>> CalibrationRun::readNumbers(const std::vector<qint16>& parameters) {
  ConfigSource* config = in_.view && !mLinkLost ? in_.view->Config() : nullptr;
  if (!config) return std::nullopt;
  ParameterList list;
  for (qint16 p : parameters) list.push_back({{mPointType, mPointNumber, p}, {}});
  bool read = false;
  try {
    read = FormFuncs::tellReadFailure(config->ReadValues(list)) == 0 && list.size() == parameters.size();
  } catch (const rt::Error&) {
    read = false;
  }
  showDoing();
  if (!read) return std::nullopt;
  std::vector<double> out;
  // A row that is no number becomes -1 rather than 0. sensorCleared() waits for zeros, so an
  // unreadable row can't pass for a cleared command.
  for (const ParameterEntry& row : list) out.push_back(numberIn(row.value).value_or(-1));
  return out;
}

// Polls one parameter until the device shows the expected value. The first failed read ends the
// wait, whereas a wrong value is read again until the time is up. The comparison is exact, which
// suits the small whole numbers of modes and types that are passed here, not measured values.
bool CalibrationRun::waitFor(qint16 parameter, double expected) {
  const qint64 since = app::msecs();
  return app::pollEverySecond(
      [&] {
        progress(QStringLiteral("waiting for the device (%1 s)...").arg((app::msecs() - since) / 1000));
        const std::optional<double> v = readNumber(parameter);
        if (!v) return app::Poll::GiveUp;
        return *v == expected ? app::Poll::Done : app::Poll::Again;
      },
      kReadBackMs, false, kReadBackPollMs);
}

bool CalibrationRun::writeAndWait(qint16 parameter, const ParameterValue& value, double expected) {
  // The read-back starts only after an accepted write; a refused one fails without waiting the
  // five seconds.
  if (write({{parameter, value}}) != 0) return false;
  return waitFor(parameter, expected);
}

qint16 CalibrationRun::ioPointNumber() const {
  ConfigSource* config = in_.view ? in_.view->Config() : nullptr;
  // -1 stands for "no number" and is turned down by send960() before it is narrowed to a byte.
  if (!config) return -1;
  try {
    return config->IoPointNumber(mPointType, mPointNumber);
  } catch (const rt::Error&) {
    return -1;
  }
}

// --- starting a run -----------------------------------------------------------------------

bool CalibrationRun::start(qint16 iCalType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint,
                           qint16 iSensorType, const QString& sMvsFirmwareVersion, qint16 iActSensor) {
  // The checks up to begin() return without touching the screen or the device, so they have
  // nothing to undo. Once begin() has succeeded, a failing start must call end(), and a successful
  // one leaves the operation held until beginShowing().
  if (iCalType < kCalCalibrate || iCalType > kCalVerify) return false;
  // The device is changed only from a connected device by a user who may write to it.
  if (!in_.view || in_.view->ViewType() != kViewOnline || !in_.view->Config() || in_.readOnly) {
    warn(QStringLiteral("Calibration needs a connected device and write access to it."));
    return false;
  }
  if (!analogOrRtd(iPointType) && iPointType != pointtype::kHart && !sensor(iPointType)) return false;
  if (iPointType == pointtype::kHart && iCalType == kCalZeroShift) {
    warn(QStringLiteral("A HART input has no zero shift."));
    return false;
  }
  if (!operation_.begin()) return false;
  // At most one of the two flags is set. Both stay false for any other sensor type, and the sensor
  // procedures then take their general path.
  mSensor6192A = iSensorType == 1;
  mSensor6192B = iSensorType == 2;
  mMvsFirmwareVersion = sMvsFirmwareVersion;
  mActSensor = iActSensor;
  SetupValuesGrid();
  screen.actionEnabled = true;
  screen.cancelEnabled = true;
  mCalType = iCalType;
  mCalPoint = iCalPoint;
  mPointType = iPointType;
  mPointNumber = iPointNumber;
  // A second copy of the input's type and number, which finish() passes on when it saves the meter
  // configuration.
  mInputType = iPointType;
  mInputNumber = iPointNumber;
  // The calibration point alone decides between the two named shifts: 3 is the temperature bias
  // and 2 the static pressure offset. With any other point the shift goes against a reference of 0
  // that is not shown.
  mTemperatureBias = iCalPoint == 3 && iCalType == kCalZeroShift;
  mStaticPressureOffset = iCalPoint == 2 && iCalType == kCalZeroShift;
  if (mTemperatureBias) {
    screen.referenceLabel = QStringLiteral("Temperature Standard Reading :");
    screen.deviationLabel = QStringLiteral("Temperature Bias :");
    screen.deviationUnit.clear();
  } else if (mStaticPressureOffset) {
    screen.referenceLabel = QStringLiteral("Measured Pressure Reading :");
    screen.deviationLabel = QStringLiteral("Pressure Offset :");
    screen.deviationUnit.clear();
  } else {
    screen.referenceLabel = QStringLiteral("Dead Weight/Tester Value :");
    screen.deviationLabel = QStringLiteral("Deviation :");
    screen.deviationUnit = QStringLiteral("%");
  }
  screen.reference.clear();
  screen.live.clear();
  screen.deviation.clear();
  screen.offset.clear();
  // Stale until readLive() has brought a number. This makes the first Action press take a reading
  // of its own, and makes actionPressed() refuse if that reading fails.
  mLiveStale = true;
  // Forgets the scan mode of an earlier run, so that RestoreScanMode() can't write an old mode to
  // a different input.
  mScanModeRead = false;
  bool started = false;
  if (iCalType == kCalCalibrate) started = BeginCalibrate();
  else if (iCalType == kCalZeroShift) started = BeginZeroShift();
  else started = BeginVerify();
  progress({});
  if (!started) {
    // A failed start gives the operation back and returns to step 0, which closeBox() takes as "no
    // run to end".
    operation_.end();
    mCalStep = 0;
    return false;
  }
  return true;
}

// Releases the operation that start() left held. Until then click() is turned down, so no press
// reaches a run whose window isn't up. finish() saves nothing for a run that never came this far.
void CalibrationRun::beginShowing() {
  mLiveUpdate = true;
  operation_.end();
  mShown = true;
}

// Captions carry leading blanks for the button; messages and grid rows need the bare text.
QString CalibrationRun::stepName() const { return screen.caption.trimmed(); }

// Falls back to the type and number when the point has no tag: type 3, number 2 reads "point 3-2".
QString CalibrationRun::inputName() const {
  const QString tag = screen.point.trimmed();
  if (!tag.isEmpty()) return tag;
  return QStringLiteral("point %1-%2").arg(mPointType).arg(mPointNumber);
}

void CalibrationRun::progress(const QString& what) {
  // The text is remembered, not just shown, because an exchange with the device wipes the status
  // line and showDoing() has to put it back afterwards.
  mDoing = what;
  if (what.isEmpty()) KivReadWriteSupport::UpdateStatusBar(QString());
  else showDoing();
}

void CalibrationRun::showDoing() {
  if (mDoing.isEmpty()) return;
  KivReadWriteSupport::UpdateStatusBar(stepName() + QStringLiteral(" - ") + inputName() + QStringLiteral(": ") + mDoing);
}

void CalibrationRun::stepFailed(const QString& text, bool warning) {
  // Both names go in with a single arg() call, so a percent sign followed by a digit inside a tag
  // is not taken for a placeholder.
  const QString more = QStringLiteral("\r\n\r\n%1 of %2 did not complete: %2 stays at this step. Check the "
                                      "connection to the device and press %1 again.")
                           .arg(stepName(), inputName());
  ui::msgBox(text + more, ui::Buttons::OK, warning ? ui::Icon::Warning : ui::Icon::None);
}

void CalibrationRun::tellLeft(const QString& ending, bool calibrateModeLeft, bool scanLeft, bool saving) {
  // Both flags false means the device confirmed everything: the ending is shown, or nothing at all
  // when it is empty. Otherwise the ending is dropped, because "Previous values restored" would
  // not be known to be true.
  if (!calibrateModeLeft && !scanLeft) {
    if (!ending.isEmpty()) inform(ending);
    return;
  }
  const QString input = inputName();
  QString left;
  if (calibrateModeLeft && scanLeft) left = QStringLiteral("may be left in calibrate mode and off scan");
  else if (calibrateModeLeft) left = QStringLiteral("may be left in calibrate mode");
  else left = QStringLiteral("may be left off scan (frozen at its last value)");
  // Scan mode is mentioned only if it was left too. When the calibrate mode is left, the advice
  // starts with calibrating again, since ending that run sends the leave request once more.
  const QString todo = calibrateModeLeft
                           ? QStringLiteral("Check the connection to the device, then calibrate %1 again and end the "
                                            "calibration with Cancel or Done, or take %1 out of calibrate mode%2 on "
                                            "the device.")
                                 .arg(input, scanLeft ? QStringLiteral(" and put it back on scan") : QString())
                           : QStringLiteral("Check the connection to the device, then put %1 back on scan.").arg(input);
  // Done asked the device to keep the new calibration, not to give the old one back.
  const QString unconfirmed =
      saving && calibrateModeLeft
          ? QStringLiteral("The device did not confirm that it saved the new calibration of %1: it may not be kept, "
                           "and %1 %2.")
          : QStringLiteral("The device did not confirm that it gave back what the calibration of %1 changed: %1 %2.");
  warn(unconfirmed.arg(input, left) + rt::kCrLf + rt::kCrLf + todo);
}

// Sets the caption, the action button and the Done button from mCalStep alone. The Begin
// procedures call it first and then change what their kind of run needs, so a button set before
// this call would be overwritten.
void CalibrationRun::ShowStepCaption() {
  switch (mCalStep) {
    case 1: screen.caption = QStringLiteral("   Set Zero"); break;
    case 2: screen.caption = QStringLiteral("   Set Span"); break;
    case 3: screen.caption = QStringLiteral("   Set Mid 1"); break;
    case 4: screen.caption = QStringLiteral("   Set Mid 2"); break;
    case 5: screen.caption = QStringLiteral("   Set Mid 3"); break;
    case 6: screen.caption = QStringLiteral("   Set Zero Shift"); break;
    case 7: screen.caption = QStringLiteral("   Verify"); break;
    default: break;
  }
  screen.actionCaption = mCalStep == 6   ? QStringLiteral("   Set Offset")
                         : mCalStep == 7 ? QStringLiteral("   Log Verify")
                                         : screen.caption;
  screen.actionVisible = true;
  if (mCalStep == 7) screen.cancelVisible = false;
  // Done appears from step 3 on, once zero and span have been sent, so the mid points can be left
  // out. Steps 1 and 2 hide it. BeginZeroShift() turns it on again for step 6.
  screen.doneVisible = mCalStep >= 3 && mCalStep <= 5 ? true : mCalStep == 7;
}

void CalibrationRun::setReference(float value) { screen.reference = rt::singleText(value); }

// Steps 1 to 5 are zero, span and the three mid points. The order matters: the current values are
// read while nothing has been changed, then the input goes off scan, and only then does it enter
// calibrate mode, so each failure has only the earlier stages to undo.
bool CalibrationRun::BeginCalibrate() {
  mCalStep = 1;
  ShowStepCaption();
  if (!ReadCurrentCalValues()) return false;
  // Sensors are left on scan; this is why their way out through Cancel and Done never calls
  // RestoreScanMode().
  if (!sensor(mPointType) && !SetScanModeManual()) return false;
  // sendModeValue() only ever sets this flag, so it is cleared here to report on this attempt
  // alone.
  mModeLeft = false;
  // Request numbers differ by input kind. The 237's sensor answers 1 with an immediate true and
  // sends its setup on 2; the others start on 1.
  if (!CalSetMode(mPointType == pointtype::kSensor ? 2 : 1)) {
    warn(QStringLiteral("Unable to put device in Calibrate Mode."));
    // The input went off scan for this run: it goes back on.
    const bool scanBack = RestoreScanMode();
    tellLeft({}, mModeLeft, !scanBack);
    return false;
  }
  screen.referenceVisible = true;
  // Proposes the present zero value of the input as the reference of the first step.
  setReference(mCalPointValues[0]);
  screen.cancelVisible = true;
  screen.actionVisible = true;
  screen.doneVisible = false;
  return true;
}

// A run with the single step 6, which may be repeated: after a successful shift actionPressed()
// stays at this step, and Done closes it. The scan mode is not touched.
bool CalibrationRun::BeginZeroShift() {
  mCalStep = 6;
  ShowStepCaption();
  if (!ReadCurrentCalValues()) return false;
  // Only point type 3 enters calibrate mode for a shift. cancelPressed() and donePressed() single
  // out the same type to leave it again, so the three places must agree.
  if (mPointType == 3 && !CalSetMode(2)) {
    warn(QStringLiteral("Unable to put device in Calibrate Mode."));
    return false;
  }
  screen.referenceVisible = false;
  screen.cancelVisible = false;
  screen.actionVisible = true;
  screen.doneVisible = true;
  if (mTemperatureBias || mStaticPressureOffset) {
    // The caption is replaced after ShowStepCaption() because AddValuesGridRow() uses it as the
    // row's action text. The button keeps its "Set Offset".
    screen.caption = mTemperatureBias ? QStringLiteral("   Set RTD Bias") : QStringLiteral("   Set Static Pressure Offset");
    screen.referenceVisible = true;
    screen.reference.clear();
  } else {
    // The hidden reference still takes part in the arithmetic as the tester value, so it has to be
    // a real 0. With a live value of 0.25 and an offset of 0.1 an analog input's new shift is 0 -
    // 0.25 + 0.1 = -0.15.
    screen.reference = QStringLiteral("0");
  }
  return true;
}

// Compares without changing the calibration: step 7 sends only events, and its only write to the
// input is the scan mode, which Done puts back.
bool CalibrationRun::BeginVerify() {
  mCalStep = 7;
  ShowStepCaption();
  if (!ReadCurrentCalValues()) return false;
  // A verification goes on with the input as it is when it cannot be taken off scan.
  SetScanModeManual();
  screen.referenceVisible = true;
  screen.cancelVisible = false;
  screen.actionVisible = true;
  screen.doneVisible = true;
  // A verification sets nothing, so "As Found" and "As Left" are renamed. The rows keep their
  // layout: live value in column 2, reference in column 3. SetupValuesGrid() brings the usual
  // headings back at the next start.
  screen.headings[2] = QStringLiteral("Actual");
  screen.headings[3] = QStringLiteral("Expected");
  return true;
}

// --- current values and the grid ----------------------------------------------------------

bool CalibrationRun::ReadCurrentCalValues() {
  // Cleared before the read, so a failed read can't leave numbers of an earlier input to be
  // proposed as references.
  for (auto& row : mStepValues)
    for (float& v : row) v = 0;
  mCalPointValues.fill(0);
  const std::vector<qint16> parameters =
      calparams::CurrentValueParameters(mPointType, mCalPoint, mKivType, mProtocolVersion);
  ParameterList list;
  for (qint16 p : parameters) list.push_back({{mPointType, mPointNumber, p}, {}});
  // An empty parameter list counts as a failure: there is then no current value to start from.
  bool ok = !list.empty() && in_.view && in_.view->Config();
  try {
    ok = ok && FormFuncs::tellReadFailure(in_.view->Config()->ReadValues(list)) == 0 && list.size() == parameters.size();
  } catch (const rt::Error&) {
    ok = false;
  }
  // A value that is no number is no calibration value either; a flagship
  // sensor's is taken as 0.
  std::vector<double> values;
  // One bad value is enough to fail the read. For the flagship's sensor a 0 is put in its place
  // instead, which keeps the rows after it at their positions.
  for (std::size_t i = 0; ok && i < list.size(); ++i) {
    const std::optional<double> v = numberIn(list[i].value);
    if (v) values.push_back(*v);
    else if (mPointType == kSensor960) values.push_back(0);
    else ok = false;
  }
  if (!ok) {
    warn(QStringLiteral("Read current calibration values FAILED."));
    mCalPointValues.fill(0);
    return false;
  }
  // The index is the row's place in the parameter list, so the assignments below depend on the
  // order that CurrentValueParameters() returns.
  auto at = [&values](std::size_t row) { return static_cast<float>(values[row]); };
  if (mPointType == pointtype::kHart) {
    mCalPointValues[0] = at(0);
    mCalPointValues[1] = at(1);
    return true;
  }
  if (sensor(mPointType)) {
    // The table comes in the order zero, mid 1, mid 2, mid 3, span, but the steps run zero, span,
    // mids. Rows 0, 25, 50, 75, 100 become 0, 100, 25, 50, 75, so that step n finds its value at
    // index n - 1. At least five rows are needed; a sixth is optional for sensors.
    mCalPointValues = {at(0), at(4), at(1), at(2), at(3), values.size() > 5 ? at(5) : 0.0f};
    return true;
  }
  // Analog and RTD inputs need eleven rows: the five points, one further value, and the five raw
  // counts at rows 6 to 10.
  mCalPointValues = {at(0), at(4), at(1), at(2), at(3), at(5)};
  for (std::size_t i = 0; i < 5; ++i) {
    // The scale arrays keep the order of the table, unlike mCalPointValues, because CalScale()
    // needs neighbouring points next to each other.
    mScaleEuValues[i] = at(i);
    // Clamped before the cast, since converting a double outside the range of a 32-bit integer is
    // undefined in C++.
    mScaleRawValues[i] = static_cast<qint32>(std::clamp(std::round(values[6 + i]), -2147483648.0, 2147483647.0));
  }
  return true;
}

void CalibrationRun::SetupValuesGrid() {
  screen.rows.clear();
  screen.headings = {QString(), QStringLiteral("Action"), QStringLiteral("As Found"), QStringLiteral("As Left"),
                     QStringLiteral("Deviation"), QStringLiteral("% Deviation")};
  mGridRowCount = 0;
}

void CalibrationRun::AddValuesGridRow() {
  // Positive when the input reads high. With zero 0, span value 250, live 100.5 and reference 100
  // the deviation is 0.5, and 0.5 / 250 * 100 gives 0.2 percent.
  const float deviation = mLiveValue - mTesterValue;
  const float span = mCalPointValues[1] - mCalPointValues[0];
  // With equal zero and span there is no range to relate to, and the plain deviation is shown in
  // place of a division by zero.
  const float percent = span != 0 ? deviation / span * 100 : deviation;
  ++mGridRowCount;
  // The action text is the caption of the moment, so a row has to be added before
  // ShowStepCaption() moves on to the next step.
  screen.rows.push_back({QString::number(mGridRowCount), screen.caption.trimmed(),
                         rt::formatNumber(mLastLiveValue, QStringLiteral("0.000")),
                         rt::formatNumber(mLastTesterValue, QStringLiteral("0.000")),
                         rt::formatNumber(deviation, QStringLiteral("0.000")),
                         rt::formatNumber(percent, QStringLiteral("0.0000"))});
}

void CalibrationRun::MakeCalibrationReportEntry() {
  // Without a wanted and open report the entry is skipped silently; the calibration itself doesn't
  // depend on it.
  if (!in_.createReport || !in_.report || !in_.report->isOpen()) return;
  calreport::CalibrationEntry entry;
  entry.headerId = in_.headerId;
  entry.calibrationPoint = mCalPoint;
  // The action is the current step. The cancelling paths set mCalStep to 0 first, so their entry
  // carries action 0.
  entry.action = mCalStep;
  entry.found = mLastLiveValue;
  entry.left = mLastTesterValue;
  entry.span = static_cast<double>(mCalPointValues[1]) - mCalPointValues[0];
  calreport::MakeCalibrationReportEntry(*in_.report, entry, QStringLiteral("frmCalibrate_230"));
}

// --- scan mode ----------------------------------------------------------------------------

bool CalibrationRun::SetScanModeManual() {
  // A negative parameter means the input has no scan mode to change. That returns false, which
  // stops a calibrate run but not a verification.
  const qint16 parameter = calparams::ScanModeParameter(mPointType);
  if (parameter < 0) return false;
  const std::optional<double> read = readNumber(parameter);
  if (!read) {
    plain(QStringLiteral("Read point scan mode FAILED."));
    mSavedScanMode = 0;
    return false;
  }
  // The mode is stored and marked as read before anything is written, so that even after an
  // uncertain write the way out knows what to put back.
  mSavedScanMode = static_cast<qint32>(*read);
  mScanModeRead = true;
  qint32 manual = 0;
  if (mPointType == 3) {
    // For point type 3, manual is one bit among others in the mode. It is added without disturbing
    // the rest: 5 becomes 133. An input that already has the bit is left alone.
    if (mSavedScanMode & 128) return true;
    manual = mSavedScanMode | 128;
  } else {
    // For the other inputs the whole value is the mode: 1 is on scan, 0 is manual. Anything but 1
    // is treated as already off scan and not written.
    if (mSavedScanMode != 1) return true;
    manual = 0;
  }
  if (write({{parameter, whole(manual)}}) != 0) {
    plain(QStringLiteral("Put point scan mode in manual FAILED."));
    return false;
  }
  return true;
}

// Puts back what SetScanModeManual() saved and returns false only if a needed write failed. The
// flag is cleared on entry, so a second call after success sends nothing and returns true.
bool CalibrationRun::RestoreScanMode() {
  // Only a scan mode this run read goes back.
  if (!mScanModeRead) return true;
  mScanModeRead = false;
  const qint16 parameter = calparams::ScanModeParameter(mPointType);
  if (parameter < 0) return true;
  qint16 result = 0;
  if (mPointType == 3) {
    // Written only if this run set the bit; an input that was manual before the run stays manual.
    if (!(mSavedScanMode & 128)) result = write({{parameter, whole(mSavedScanMode)}});
  } else if (mPointType == pointtype::kHart) {
    // Written whatever the mode was, because calibrate mode uses the same parameter and has put a
    // 3 or a 4 there.
    result = write({{parameter, whole(mSavedScanMode)}});
  } else if (mSavedScanMode == 1) {
    result = write({{parameter, whole(1)}});
  }
  // A write that did not reach the device is tried again at the next way out.
  if (result != 0) mScanModeRead = true;
  return result == 0;
}

// --- calibrate mode -----------------------------------------------------------------------

bool CalibrationRun::byInputKind(int argument, Procedure hart, Procedure sensor237, Procedure sensor960,
                                 Procedure analogOrRtdInput) {
  // Tells the input kinds apart in one place for modes and values alike. The sensor procedures
  // have the same type, so swapping two of them in a call would compile and send commands to the
  // wrong parameters.
  if (mPointType == pointtype::kHart) return (this->*hart)(argument);
  if (mPointType == pointtype::kSensor) return (this->*sensor237)(argument);
  if (mPointType == kSensor960) return (this->*sensor960)(argument);
  if (analogOrRtd(mPointType)) return (this->*analogOrRtdInput)(argument);
  return false;
}

bool CalibrationRun::CalSetMode(int request) {
  // Callers must pick the request by kind. Analog and RTD: 1 or 2 start, 3 or 4 leave. HART: 1 and
  // 3. The 237's sensor: 2 setup, 4 restore, 5 save. The flagship's sensor: 1 setup, 3 restore, 5
  // save.
  return byInputKind(request, &CalibrationRun::CalSetMode_HART, &CalibrationRun::CalSetMode_MVS_40,
                     &CalibrationRun::CalSetMode_MVS_108, &CalibrationRun::CalSetMode_AI_RTD);
}

bool CalibrationRun::CalSetMode_AI_RTD(int request) {
  if (request < 1 || request > 4) return false;
  // A start that the device does not show is asked to leave calibrate mode (3).
  return sendModeValue(calparams::CalModeParameter(mPointType), request, request <= 2 ? 2 : 0, request <= 2 ? 3 : 0);
}

bool CalibrationRun::CalSetMode_HART(int request) {
  // The HART channel's scan parameter is its calibrate mode: 3 enters, 4 cancels.
  if (request == 1) return sendModeValue(calparams::ScanModeParameter(pointtype::kHart), 3, 3, 4);
  if (request == 3) return sendModeValue(calparams::ScanModeParameter(pointtype::kHart), 4, 0, 0);
  // Request 4 has nothing to send for HART and succeeds; any other number is refused.
  return request == 4;
}

bool CalibrationRun::sendModeValue(qint16 parameter, int value, int expected, int cancelValue) {
  const QString failed = QStringLiteral("Send calibrate mode ") + QString::number(value) + QStringLiteral(" FAILED.");
  if (write({{parameter, whole(value)}}) != 0) {
    // The write was refused, so there is no mode to take back. Live readings stop as well.
    plain(failed);
    mLiveUpdate = false;
    return false;
  }
  if (waitFor(parameter, expected)) return true;
  plain(failed);
  // The device accepted the write but never showed the mode, so it may be half in it. Only when
  // taking it back fails too is mModeLeft set, which BeginCalibrate() turns into the warning about
  // the input's state.
  if (cancelValue > 0 && write({{parameter, whole(cancelValue)}}) != 0) mModeLeft = true;
  return false;
}

// --- multivariable sensors ----------------------------------------------------------------

qint16 CalibrationRun::sensorCode() const { return mCalPoint == 4 ? 1 : mCalPoint; }

void CalibrationRun::busyPointer(bool on) {
  if (showBusy) showBusy(on);
}

// Waits until the sensor has set its command back to 0, its sign that it is finished.
// readFailureEnds decides whether a failed read ends the wait or is tried again until the time
// limit.
bool CalibrationRun::sensorCleared(const std::vector<qint16>& parameters, qint64 timeoutMs, bool readFailureEnds) {
  const qint64 since = app::msecs();
  return app::pollEverySecond(
      [&] {
        progress(QStringLiteral("waiting for the sensor (%1 s)...").arg((app::msecs() - since) / 1000));
        // A link that closed answers nothing however long the wait.
        if (mLinkLost) return app::Poll::GiveUp;
        const std::optional<std::vector<double>> v = readNumbers(parameters);
        if (!v) return readFailureEnds ? app::Poll::GiveUp : app::Poll::Again;
        // The flagship sensor clears its command; the 237's sensor clears its code and command.
        const bool cleared = mPointType == kSensor960 ? v->back() == 0 : (*v)[0] == 0 && (*v)[1] == 0;
        return cleared ? app::Poll::Done : app::Poll::Again;
      },
      timeoutMs, true, kReadBackPollMs);
}

bool CalibrationRun::CalSetMode_MVS_108(int request) {
  // Sensor Setup at the start, Sensor Restore on Cancel, Save Calibration at Done.
  const int kind = request == 1 ? kSensorSetup : request == 3 ? kSensorRestore : request == 5 ? kSensorSave : -1;
  // Any request without a command for this sensor fails without a write or a message.
  if (kind < 0) return false;
  return sensorModeCommand(kind, kSensor960Code, kSensor960Command, QStringLiteral("Send calibrate command '"), true);
}

bool CalibrationRun::CalSetMode_MVS_40(int request) {
  // The 237's sensor needs no request of its own to start.
  if (request == 1) return true;
  const int kind = request == 2 ? kSensorSetup : request == 4 ? kSensorRestore : request == 5 ? kSensorSave : -1;
  if (kind < 0) return false;
  return sensorModeCommand(kind, kSensor237Code, kSensor237Command, QStringLiteral("Set calibration mode '"), false);
}

bool CalibrationRun::sensorModeCommand(int kind, qint16 codeParameter, qint16 commandParameter,
                                       const QString& messageHead, bool readFailureEnds) {
  static const char* const kNames[] = {"Sensor Setup", "Sensor Restore", "Save Calibration"};
  // Saving goes out under a code of its own, whatever point was calibrated. Setup at calibration
  // point 4, for example, sends code 1 with command 6, while saving sends code 6 with command 1.
  const qint16 code = kind == kSensorSave ? 6 : sensorCode();
  const qint16 command = kind == kSensorSetup ? 6 : kind == kSensorRestore ? 7 : 1;
  const QString failed = messageHead + QString::fromLatin1(kNames[kind]) + QStringLiteral("' FAILED.");
  busyPointer(true);
  if (write({{codeParameter, whole(code)}, {commandParameter, whole(command)}}) != 0) {
    busyPointer(false);
    warn(failed);
    // Only a refused write stops the live readings; a command that was sent but not finished
    // leaves them as they are.
    mLiveUpdate = false;
    return false;
  }
  if (!sensorCleared({codeParameter, commandParameter}, kSensorCommandMs, readFailureEnds)) {
    busyPointer(false);
    warn(failed);
    // The sensor is told to drop the command it did not finish.
    write({{codeParameter, whole(0)}, {commandParameter, whole(0)}});
    return false;
  }
  busyPointer(false);
  return true;
}

namespace {

QString sensorStepName(int step) {
  switch (step) {
    case 1: return QStringLiteral("SetZero");
    case 2: return QStringLiteral("SetSpan");
    case 3: return QStringLiteral("SetMid1");
    case 4: return QStringLiteral("SetMid2");
    case 5: return QStringLiteral("SetMid3");
    case 6: return QStringLiteral("SetOffset");
    case 7: return QStringLiteral("Log Verify Event");
    default: return QStringLiteral("??");
  }
}

}  // namespace

float CalibrationRun::sensorOffsetValue(bool toReference, double offset) const {
  // Toward the reference, the value is the gap to it, plus the present offset from firmware 1.12
  // on: reference 75, live 73.5, offset 0.5 gives 2.0, or 1.5 on older firmware. Otherwise the
  // reference plays no part and the result is 0.5 - 73.5 = -73.
  if (toReference)
    return static_cast<float>(mTesterValue - mLiveValue +
                              (rt::versionAtLeast(mMvsFirmwareVersion, kVersion112) ? offset : 0.0));
  return static_cast<float>(offset - mLiveValue);
}

// Keeps the pair of one step, found in row 0 and reference in row 1. It has to run before the
// device is written, because the event entries and the step back on Cancel read from here. The
// index is the step itself, so column 0 stays unused by steps 1 to 6.
void CalibrationRun::takeStepValues(int step) {
  mStepValues[0][step] = mLiveValue;
  mStepValues[1][step] = mTesterValue;
  mLastLiveValue = mLiveValue;
  mLastTesterValue = mTesterValue;
}

bool CalibrationRun::CalSetValue_MVS_108(int step) {
  if (step < 1 || step > 6) return false;
  float value = mTesterValue;
  qint16 code = sensorCode(), command = static_cast<qint16>(step);
  if (step == 6) {
    const double offset = number(screen.offset);
    // A shift is one plain write for every sensor but the 6192A, and for the 6192A too when it is
    // the temperature bias. What remains goes through the sensor's command like a zero step, under
    // code 8 or 4.
    const bool oneRowShift = !mSensor6192A || mTemperatureBias;
    if (oneRowShift) {
      // The shift goes straight into the sensor's zero shift.
      value = static_cast<float>(mTesterValue - mLiveValue + offset);
      takeStepValues(step);
      const qint16 shift = calparams::ZeroShiftParameter(mPointType, mCalPoint, mKivType, mProtocolVersion);
      // An input without a zero shift parameter takes the same failure path as a refused write.
      if (shift != calparams::kNone && write({{shift, single(value)}}) == 0) return true;
      stepFailed(QStringLiteral("Send Calibration 'Offset' value - FAILED."));
      return false;
    }
    command = 1;
    code = mStaticPressureOffset ? 8 : 4;
    value = sensorOffsetValue(mStaticPressureOffset, offset);
  }
  takeStepValues(step);
  busyPointer(true);
  bool ok = write({{kSensor960Value, single(value)},
                   {kSensor960Code, whole(code)},
                   {kSensor960Command, whole(command)}}) == 0;
  // All three parameters are read, but for this sensor only the last, the command, has to be 0.
  ok = ok && sensorCleared({kSensor960Value, kSensor960Code, kSensor960Command}, kSensorCommandMs, true);
  busyPointer(false);
  if (ok) {
    // The result is not used: the sensor already holds the value, and the logging warns by itself
    // if it fails.
    LogSetValueEvent();
    return true;
  }
  stepFailed(QStringLiteral("Send Calibration '") + sensorStepName(step) + QStringLiteral("' value - FAILED."));
  // Code and command are set to 0 so that the unfinished command doesn't stay pending when the
  // step is pressed again. The result is not checked, as the failure has been reported already.
  write({{kSensor960Value, single(value)}, {kSensor960Code, whole(0)},
         {kSensor960Command, whole(0)}});
  return false;
}

bool CalibrationRun::CalSetValue_MVS_40(int step) {
  if (step < 1 || step > 6) return false;
  float value = mTesterValue;
  qint16 code = sensorCode(), command = static_cast<qint16>(step);
  // Steps 1 to 5 are logged as 0 to 4; the zero shift changes this to 10 below, while the command
  // sent to the sensor becomes 1.
  int eventCode = step - 1;
  if (step == 6) {
    const double offset = number(screen.offset);
    command = 1;
    eventCode = 10;
    const bool toReference = mTemperatureBias || mStaticPressureOffset;
    code = mTemperatureBias ? 5 : toReference ? 8 : 4;
    value = sensorOffsetValue(toReference, offset);
  }
  takeStepValues(step);
  // The value goes first and alone, so that it is in place before the command that makes the
  // sensor use it. A failure here leaves no command to clear.
  if (write({{kSensor237Value, single(value)}}) != 0) {
    stepFailed(QStringLiteral("Send 'Set Calibration Value' FAILED."));
    return false;
  }
  app::delay(kSensor237ValuePauseMs);
  if (write({{kSensor237Code, whole(code)}, {kSensor237Command, whole(command)}}) != 0) {
    stepFailed(QStringLiteral("Set calibration value FAILED."));
    return false;
  }
  busyPointer(true);
  // Failed reads don't end this wait; they are repeated until the 20 seconds are over, unless the
  // link is lost.
  const bool cleared = sensorCleared({kSensor237Code, kSensor237Command}, kSensor237ValueMs, false);
  busyPointer(false);
  if (!cleared) {
    stepFailed(QStringLiteral("Set calibration value FAILED."));
    write({{kSensor237Code, whole(0)}, {kSensor237Command, whole(0)}});
    return false;
  }
  // The sensor took the value; a refused event fails the step all the same.
  const qint16 result = send237(eventCode, mStepValues[0][step], mStepValues[1][step], sensorCode());
  if (result == 0) return true;
  stepFailed(QStringLiteral("Log 'Calibration Set Value' Event - FAILED"));
  return false;
}

// --- steps --------------------------------------------------------------------------------

bool CalibrationRun::CalSetValue(int step) {
  // Only a coarse limit. The procedure of each kind narrows it: 1 to 6 for sensors, analog and RTD
  // inputs, 1 and 2 for HART.
  if (step < 0 || step > 7) return false;
  return byInputKind(step, &CalibrationRun::CalSetValue_HART, &CalibrationRun::CalSetValue_MVS_40,
                     &CalibrationRun::CalSetValue_MVS_108, &CalibrationRun::CalSetValue_AI_RTD);
}

bool CalibrationRun::CalSetValue_AI_RTD(int step) {
  float value = mTesterValue;
  int type = step;
  if (step < 1 || step > 6) return false;
  // Taken before the shift is worked out, so the grid and the report show reading and reference,
  // not the shift that is sent.
  takeStepValues(step);
  if (step == 6) {
    value = static_cast<float>(mTesterValue - mLiveValue + number(screen.offset));
    // The flagship gets its shift written straight to the parameter, with no calibration type to
    // wait for and no event from here. Other devices receive the same value with type 6 below.
    if (devfamily::isFlagship(mKivType)) {
      const qint16 shift = calparams::ZeroShiftParameter(mPointType, mCalPoint, mKivType, mProtocolVersion);
      if (write({{shift, single(value)}}) == 0) return true;
      stepFailed(QStringLiteral("Send Calibration 'SetZeroShift' value - FAILED."));
      return false;
    }
  }
  // The value must be in the device before the type, because the type is what makes it take the
  // value.
  if (write({{calparams::CalValueParameter(mPointType), single(value)}}) != 0) {
    stepFailed(QStringLiteral("Send Set Value ") + rt::singleText(value) + QStringLiteral(" FAILED."));
    return false;
  }
  const QString typeFailed = QStringLiteral("Send Calibration Type ") + QString::number(type) + QStringLiteral(" FAILED.");
  const qint16 typeParameter = calparams::CalTypeParameter(mPointType);
  if (write({{typeParameter, whole(type)}}) != 0) {
    stepFailed(typeFailed);
    return false;
  }
  // The device clears the type once it has taken the value.
  if (!waitFor(typeParameter, 0)) {
    stepFailed(typeFailed);
    return false;
  }
  // The result is not used, as the value has been taken by now; the logging shows its own warning.
  LogSetValueEvent();
  return true;
}

bool CalibrationRun::CalSetValue_HART(int step) {
  // Takes all three numbers from the boxes, since the raw value has no member of its own in the
  // run. No calibrate event is logged for a HART input.
  const double reference = number(screen.reference);
  const double raw = number(screen.hartRaw);
  const double found = number(screen.live);
  mStepValues[0][step] = static_cast<float>(found);
  mStepValues[1][step] = static_cast<float>(reference);
  if (step != 1 && step != 2) return false;
  // Step 1 writes the zero pair, 16 and 19, and step 2 the span pair, 17 and 20. Reference and raw
  // value go out in one write so that they belong to the same reading.
  const qint16 valueParameter = step == 1 ? 16 : 17;
  const qint16 rawParameter = step == 1 ? 19 : 20;
  if (write({{valueParameter, single(static_cast<float>(reference))},
             {rawParameter, single(static_cast<float>(raw))}}) == 0)
    return true;
  stepFailed(QStringLiteral("Send Calibration Values FAILED."), false);
  return false;
}

// --- events -------------------------------------------------------------------------------

bool CalibrationRun::LogVerifyEvent() {
  if (devfamily::isFlagship(mKivType)) return LogVerifyEvent_960();
  if (marlix237(mKivType)) return LogVerifyEvent_237();
  // Any other device has no verify event. False without a message means that actionPressed() adds
  // no row and no report entry.
  return false;
}

bool CalibrationRun::LogSetValueEvent() {
  if (devfamily::isFlagship(mKivType)) return LogSetValueEvent_960();
  if (marlix237(mKivType)) return LogSetValueEvent_237();
  return false;
}

qint16 CalibrationRun::send237(int action, float found, float left, int calibrationPoint) {
  // An input without a point number the byte can hold gets no entry.
  const std::optional<CalibrationEventEntry> entry =
      calibrationEntry237(action, ioPointNumber(), mPointType, calibrationPoint, found, left);
  return entry ? logCalibrationEvent(in_.view.get(), *entry) : -1;
}

qint16 CalibrationRun::send960(int kind, qint16 parameter, float first, float second) {
  const qint16 io = ioPointNumber();
  // The entry holds the number in one byte. Without this check 256 would be stored as 0 and the
  // event would name another input.
  if (io < 0 || io > 255) return -1;
  CalibrationEvent960 entry;
  entry.kind = static_cast<std::uint8_t>(kind);
  entry.pointType = static_cast<std::uint8_t>(mPointType);
  entry.ioPoint = static_cast<std::uint8_t>(io);
  entry.parameter = static_cast<std::uint8_t>(parameter);
  entry.first = first;
  entry.second = second;
  return logCalibrationEvent(in_.view.get(), entry);
}

bool CalibrationRun::LogVerifyEvent_237() {
  // Only the 237's sensor has several calibration points to tell apart, so all other inputs are
  // logged with 0.
  if (send237(5, mLiveValue, mTesterValue, mPointType == pointtype::kSensor ? mCalPoint : 0) == 0) return true;
  stepFailed(QStringLiteral("Log 'Calibration Verify' Event FAILED."));
  return false;
}

bool CalibrationRun::LogVerifyEvent_960() {
  // The reference goes first and the live value second, as in the flagship's set value event.
  if (send960(3, calparams::VerifyEventParameter(mPointType, mCalPoint), mTesterValue, mLiveValue) == 0) return true;
  stepFailed(QStringLiteral("Log 'Calibration Verify' Event FAILED"));
  return false;
}

bool CalibrationRun::LogSetValueEvent_237() {
  // Takes the step from mCalStep, not from an argument, so it must be called before
  // actionPressed() moves on. A step outside 1 to 6 sends nothing and ends in the warning.
  const int step = mCalStep;
  const qint16 result =
      step >= 1 && step <= 6 ? send237(step == 6 ? 10 : step - 1, mStepValues[0][step], mStepValues[1][step], 0) : -1;
  // The step stands whether or not the device logged it.
  if (result != 0) warn(QStringLiteral("Log 'Calibration Set Value' Event - FAILED"));
  return true;
}

bool CalibrationRun::LogSetValueEvent_960() {
  const int step = mCalStep;
  qint16 parameter = 0;
  if (step == 6) {
    // Only the 6192A logs its shift on the flagship. True means "nothing to log" here, just as for
    // a point without a parameter below.
    if (!mSensor6192A) return true;
    parameter = calparams::ZeroShiftParameter(mPointType, mCalPoint, mKivType, mProtocolVersion);
  } else if (step >= 1 && step <= 5) {
    // The table starts at index 0 with the zero, hence step - 1.
    parameter = calparams::CalPointParameters(mPointType, mCalPoint)[static_cast<std::size_t>(step - 1)];
    if (parameter <= 0) return true;
  } else {
    return true;
  }
  if (send960(1, parameter, mStepValues[1][step], mStepValues[0][step]) == 0) return true;
  warn(QStringLiteral("Log calibration event - FAILED."));
  return false;
}

// --- the scale ----------------------------------------------------------------------------

float CalibrationRun::CalScale(qint32 raw) {
  const auto& T = mScaleRawValues;
  const auto& E = mScaleEuValues;
  // The counts may run either way. The two end points decide the direction for the whole table.
  const bool rising = T[0] < T[4];
  // Finds the first point beyond the count and interpolates from the one before it. With counts 0,
  // 1000, 2000, 3000, 4000 for 0, 25, 50, 75, 100, a count of 1500 stops at 2 and gives 25 * 500 /
  // 1000 + 25 = 37.5.
  std::size_t b = 0;
  while (b <= 3 && !(rising ? raw < T[b] : raw > T[b])) ++b;
  // A count before the first point uses the first segment and one after the last point the last
  // segment, both extended in a straight line. In the same table 4400 gives 25 * 1400 / 1000 + 75
  // = 110.
  if (b == 0) b = 1;
  // Points that do not move on in the table's direction are passed over, so
  // that the count is placed on the segment that holds it.
  while (b >= 2 && (rising ? static_cast<double>(T[b]) - T[b - 1] <= 0 : static_cast<double>(T[b - 1]) - T[b] <= 0)) --b;
  // Computed as double, because the difference of two 32-bit counts can overflow an integer. In a
  // falling table both differences are negative and the signs cancel.
  const double d = static_cast<double>(T[b]) - T[b - 1];
  // Only a first segment with equal counts gets here; its start value is returned instead of
  // dividing by zero.
  if (d == 0) return E[b - 1];
  return static_cast<float>((static_cast<double>(E[b]) - E[b - 1]) * (static_cast<double>(raw) - T[b - 1]) / d +
                            E[b - 1]);
}

// --- buttons ------------------------------------------------------------------------------

bool CalibrationRun::click(int index) {
  if (!operation_.begin()) {
    // A Cancel pressed while a press is under way (a step waiting for a
    // device that stopped answering) is kept: it runs once that press ends.
    if (index == kCancel && screen.cancelVisible && screen.cancelEnabled) mCancelAsked = true;
    return false;
  }
  mCancelAsked = false;
  if (showBusy) showBusy(true);
  // Stops the timer's readings for the length of the press. A timer reading that is still waiting
  // sees the flag and drops its result.
  mLiveUpdate = false;
  // The press waits its turn on the link: a live reading under way ends
  // first. A link that closes meanwhile reaches no device: the press then
  // fails at once and says what it leaves behind.
  auto result = std::make_shared<std::optional<bool>>();
  progress(QStringLiteral("waiting for the link..."));
  turn_.whenFree([this, index, result] { *result = runPress(index); },
                 [this, index, result] {
                   // Set before the press runs, so that its reads and writes return at once
                   // instead of trying a closed link. Nothing in the run sets it back.
                   mLinkLost = true;
                   *result = runPress(index);
                 });
  return result->value_or(false);
}

bool CalibrationRun::runPress(int index) {
  // A press before the first reading came in (within a second of the
  // window opening) takes one now: the step goes out from the device's
  // reading, never from an empty box.
  if (index == kAction && mLiveStale) readLive(false);
  // The whole press works with this one pair. The numbers come from the boxes as shown, so the
  // live value has the three decimals of its display, not the full precision of the reading.
  mLiveValue = static_cast<float>(number(screen.live));
  mTesterValue = static_cast<float>(number(screen.reference));
  mLastLiveValue = mLiveValue;
  mLastTesterValue = mTesterValue;
  bool isEnded = false;
  if (index == kAction) isEnded = actionPressed();
  else if (index == kCancel) isEnded = cancelPressed();
  else if (index == kDone) isEnded = donePressed();
  else mLiveUpdate = true;
  // The close box pressed meanwhile ends the run now that the press is done.
  if (!isEnded && mCloseAsked && mCalStep != 0) {
    mCloseAsked = false;
    if (mCalStep >= 1 && mCalStep <= 5) {
      // The whole calibration is cancelled, not one step.
      mCalStep = 1;
      isEnded = cancelPressed();
    } else if (mCalStep == 6) {
      isEnded = cancelPressed();
    } else {
      isEnded = donePressed();
    }
  }
  mCloseAsked = false;
  // A Cancel kept while the press ran is pressed now, as the person pressed it.
  if (!isEnded && mCancelAsked && mCalStep != 0 && index != kCancel) {
    // Not repeated after a press that was itself a Cancel, so that one impatient double press
    // doesn't go back two steps.
    mCancelAsked = false;
    isEnded = cancelPressed();
  }
  mCancelAsked = false;
  progress({});
  // Runs while the operation is still held, so a click handled in here is refused and can't start
  // a second press inside this one.
  app::doEvents();
  operation_.end();
  if (showBusy) showBusy(false);
  if (isEnded) {
    mLiveUpdate = false;
    // Step 0 is set before ended() is called, so closeBox() finds no run left and lets the window
    // go.
    mCalStep = 0;
  }
  notifyChanged();
  if (isEnded && ended) ended();
  return isEnded;
}

bool CalibrationRun::actionPressed() {
  // Live readings resume even when the press is refused below. No path of this procedure ends the
  // run, so it returns false throughout.
  mLiveUpdate = true;
  // No step goes to the device from a reading that is not live.
  if (mLiveStale) {
    warn(QStringLiteral("The live reading is not updating: nothing was sent to the device."));
    return false;
  }
  // The reference value the step sends is a number a single holds: a blank
  // box is no zero.
  if (screen.referenceVisible) {
    double typed = 0;
    const FieldLimits held = referenceLimits();
    const FieldLimits single = typeLimits(ValueType::ofCode(kDataTypeFL, 4));
    // The range is checked on the double, before it counts as a single: 1e39 is a finite double
    // but too large for a float.
    if (!rt::isNumeric(screen.reference.trimmed(), &typed) || !std::isfinite(typed) || !single.holds(typed) ||
        !held.holds(typed)) {
      // The label is reused as the name in the sentence: "Deviation"-style texts lose their colon
      // and outer blanks, so "Pressure Offset :" would read "Pressure Offset".
      QString label = screen.referenceLabel;
      label.remove(QLatin1Char(':'));
      warn(QStringLiteral("The %1 must be a number %2: nothing was sent to the device.")
               .arg(label.trimmed(), held.text()));
      screen.focusReference = true;
      return false;
    }
  }
  if (mCalStep == 7) {
    // The row and the report entry follow only a logged event, so grid, report and the device's
    // log agree. The step stays 7, and further points can be verified.
    if (LogVerifyEvent()) {
      AddValuesGridRow();
      MakeCalibrationReportEntry();
    }
    return false;
  }
  if (mCalStep < 1 || mCalStep > 6) return false;
  if (!CalSetValue(mCalStep)) {
    // The step stays, with its own current value proposed again.
    if (mCalStep <= 5) setReference(mCalPointValues[static_cast<std::size_t>(mCalStep - 1)]);
    return false;
  }
  // Both must come before the step moves on, since they take the caption and the number of the
  // step just done.
  AddValuesGridRow();
  MakeCalibrationReportEntry();
  if (mCalStep == 6) return false;
  const int next = mCalStep + 1;
  // HART inputs and the 6192B have no mid points: after step 2 the next would be 3, and the run is
  // complete. The others are complete after step 5, when the next would be 6.
  const bool lastDone = next > 5 || (next > 2 && (mPointType == pointtype::kHart || mSensor6192B));
  if (lastDone) {
    // mCalStep stays at the last step in both cases. The flagship's Action and Cancel are switched
    // off and leave Done, while the 237 only hides Cancel and its Action can send the last step
    // again.
    if (devfamily::isFlagship(mKivType)) {
      screen.doneVisible = true;
      screen.actionEnabled = false;
      screen.cancelEnabled = false;
    } else if (marlix237(mKivType)) {
      screen.doneVisible = true;
      screen.cancelVisible = false;
    }
    return false;
  }
  mCalStep = static_cast<qint16>(next);
  ShowStepCaption();
  // Proposes the value that the next point has now; mCalPointValues is in the order of the steps,
  // so the index is next - 1.
  setReference(mCalPointValues[static_cast<std::size_t>(next - 1)]);
  screen.focusReference = true;
  return false;
}

FieldLimits CalibrationRun::referenceLimits() const {
  // Any value a single holds: a calibration may widen the input's range, so
  // the zero and span it had before bound nothing.
  return typeLimits(ValueType::ofCode(kDataTypeFL, 4));
}

// Returns true when the run is over. At steps 2 to 5 it only goes back one step, so a caller that
// wants to end the run must set mCalStep to 1 first.
bool CalibrationRun::cancelPressed() {
  const QString cancelled = QStringLiteral("Calibration CANCELLED.  Previous values restored.");
  if (mCalStep == 6) {
    // The 237's analog input entered calibrate mode for its zero shift: it
    // leaves it as Done leaves it.
    if (mPointType == 3 && !CalSetMode(4)) tellLeft({}, true, false);
    return true;
  }
  // With this setting a Cancel ends the run from any calibrate step instead of going back one. The
  // 237's sensor restores with request 4, the others with 3.
  if (mActSensor == 2) {
    const bool restored = CalSetMode(mPointType == 40 ? 4 : 3);
    tellLeft(QStringLiteral("Calibration CANCELLED. Previous values restored."), !restored, false);
    mCalStep = 0;
    MakeCalibrationReportEntry();
    return true;
  }
  if (mCalStep >= 2 && mCalStep <= 5) {
    --mCalStep;
    ShowStepCaption();
    // Offers the reference last sent at that step, not the value from the start of the run. Going
    // from step 3 back to 2 shows the span just sent. Nothing goes to the device here.
    setReference(mStepValues[1][mCalStep]);
    screen.actionEnabled = true;
    mLiveUpdate = true;
    return false;
  }
  // The first step: the device goes back to its previous calibration.
  bool restored = true;
  bool scanBack = true;
  bool restoreTried = true;
  if (mPointType == pointtype::kSensor) {
    // An older 6192B sensor keeps nothing to restore.
    restoreTried = !mSensor6192B || rt::versionAtLeast(mMvsFirmwareVersion, kVersion112);
    if (restoreTried) restored = CalSetMode(4);
  } else if (mPointType == kSensor960) {
    restored = CalSetMode(3);
  } else {
    restored = CalSetMode(3);
    // The scan mode comes after the calibrate mode. For HART both are the same parameter, so the
    // other order would overwrite the restored mode with the cancel value.
    scanBack = RestoreScanMode();
  }
  tellLeft(mSensor6192B && !restoreTried ? QStringLiteral("Calibration CANCELLED.") : cancelled, !restored, !scanBack);
  // Set to 0 ahead of the entry, so the report records the cancel as action 0 and not as another
  // zero step.
  mCalStep = 0;
  MakeCalibrationReportEntry();
  return true;
}

// Every path ends the run, even if the device didn't confirm; tellLeft() then says what may be
// left behind.
bool CalibrationRun::donePressed() {
  if (mCalStep == 7) {
    tellLeft({}, false, !RestoreScanMode());
    return true;
  }
  // These shifts never entered calibrate mode or changed the scan mode, so there is nothing to
  // leave. Type 3 goes on to the end of the procedure.
  if (mCalStep == 6 && mPointType != 3 && mPointType != pointtype::kHart) return true;
  if (mPointType == pointtype::kHart) {
    // No mode request is needed: writing the saved scan mode replaces the calibrate mode held in
    // the same parameter.
    tellLeft({}, false, !RestoreScanMode());
    return true;
  }
  if (sensor(mPointType)) {
    tellLeft({}, !CalSetMode(5), false, true);
    return true;
  }
  // Kept in a variable of its own because C++ doesn't fix the order in which arguments are
  // evaluated, and calibrate mode has to be left before the scan mode returns.
  const bool left = !CalSetMode(4);
  tellLeft({}, left, !RestoreScanMode(), true);
  return true;
}

// True means that the run is being ended and the window must wait for ended(); false means that no
// run is open and it can close at once.
bool CalibrationRun::closeBox() {
  if (mCalStep == 0) return false;
  // A press under way (or waiting for the link) ends first; the close follows it.
  if (busy()) {
    mCloseAsked = true;
    return true;
  }
  mLiveUpdate = false;
  if (mCalStep >= 1 && mCalStep <= 5) {
    // The whole calibration is cancelled, not one step.
    mCalStep = 1;
    // Goes through click() and not straight to cancelPressed(), so the close also takes its turn
    // on the link and ended() is called.
    click(kCancel);
  } else if (mCalStep == 6) {
    click(kCancel);
  } else {
    // A verification has nothing to cancel; Done puts the input back on scan.
    click(kDone);
  }
  return true;
}

// --- the live reading ---------------------------------------------------------------------

void CalibrationRun::tick() {
  // Skipped ticks are not made up for; the next one reads again.
  if (!mLiveUpdate || busy() || mLinkLost) return;
  readLive(true);
}

void CalibrationRun::readLive(bool byTimer) {
  if (!in_.view || !in_.view->Config() || mLinkLost) return;
  // A press's reading runs under the press's own wait pointer.
  const auto pointer = [this, byTimer](bool on) {
    if (byTimer && showBusy) showBusy(on);
  };
  pointer(true);
  ParameterList list;
  if (mPointType == pointtype::kHart) {
    // For HART the second row is the raw value for the step's write, while for other inputs it is
    // the zero shift. The code below has to tell the two apart before using list[1].
    list = parameterList({{mPointType, mPointNumber, 15}, {mPointType, mPointNumber, 18}});
  } else {
    list.push_back({{mPointType, mPointNumber, calparams::LiveValueParameter(mPointType, mCalPoint, mCalType)}, {}});
    const qint16 shift = calparams::ZeroShiftParameter(mPointType, mCalPoint, mKivType, mProtocolVersion);
    if (shift != calparams::kNone) list.push_back({{mPointType, mPointNumber, shift}, {}});
  }
  // Remembered because the list has one or two rows, depending on whether the input has a zero
  // shift.
  const std::size_t asked = list.size();
  bool read = false;
  try {
    read = FormFuncs::tellReadFailure(in_.view->Config()->ReadValues(list)) == 0 && list.size() == asked;
  } catch (const rt::Error&) {
    read = false;
  }
  // The run may have moved on while the timer's reading waited.
  if (byTimer && !mLiveUpdate) {
    pointer(false);
    return;
  }
  if (!read) {
    // The boxes keep their values; no step goes out from them.
    mLiveStale = true;
    KivReadWriteSupport::UpdateStatusBar(kNotUpdating);
    pointer(false);
    notifyChanged();
    return;
  }
  const double offset = list.size() > 1 && mPointType != pointtype::kHart ? number(list[1].value) : 0.0;
  screen.offset = rt::formatNumber(offset, QStringLiteral("0.000"));
  const std::optional<double> value = numberIn(list[0].value);
  double live = 0;
  // A reading that is no number shows as 0 but counts as stale, so that 0 can't be sent as a found
  // value.
  if (value) {
    live = static_cast<float>(*value);
    mLiveStale = false;
    KivReadWriteSupport::UpdateStatusBar(QString());
  } else {
    mLiveStale = true;
    KivReadWriteSupport::UpdateStatusBar(kNotUpdating);
  }
  // A sensor's reading with or without its offset, by the sensor's firmware.
  const bool newer = rt::versionAtLeast(mMvsFirmwareVersion, kVersion112);
  // The 237 adds the offset from firmware 1.12 on, except at point 1 of a sensor other than the
  // 6192B. The flagship subtracts it for the 6192A only, at point 1 from 1.12 on and at point 2
  // before. In all other cases the reading stands as it came.
  if (marlix237(mKivType) && mPointType == pointtype::kSensor && newer && !(mCalPoint == 1 && !mSensor6192B))
    live += offset;
  else if (!marlix237(mKivType) && mPointType == kSensor960 && mSensor6192A &&
           ((newer && mCalPoint == 1) || (!newer && mCalPoint == 2)))
    live -= offset;
  const double reference = number(screen.reference);
  const double span = static_cast<double>(mCalPointValues[1]) - mCalPointValues[0];
  // In a calibrate run the device gives a raw count here, so the live value is computed anew from
  // it. It is clamped before the cast for the same reason as the scale's counts.
  if (value && mCalType == kCalCalibrate && analogOrRtd(mPointType))
    live = CalScale(static_cast<qint32>(std::clamp(std::round(*value), -2147483648.0, 2147483647.0)));
  // The last argument is true for just those runs in which start() removed the percent sign beside
  // the deviation.
  const double deviation = calibrationDeviation(live, reference, span, mTemperatureBias || mStaticPressureOffset);
  screen.live = rt::formatNumber(live, QStringLiteral("0.000"));
  screen.deviation = rt::formatNumber(deviation, QStringLiteral("0.0000"));
  if (mPointType == pointtype::kHart) screen.hartRaw = rt::formatNumber(number(list[1].value), QStringLiteral("0.0000"));
  pointer(false);
  notifyChanged();
}

// --- after the run ------------------------------------------------------------------------

void CalibrationRun::finish() {
  mLiveUpdate = false;
  // A run that was started but never shown saves no configuration, and neither does one without an
  // open report. Live readings are stopped in every case.
  if (!mShown || !in_.createReport || !in_.report || !in_.report->isOpen() || !in_.view) return;
  calreport::SaveMeterConfiguration(*in_.report, *in_.view, in_.meterPointType, in_.meterPointNumber, mInputType,
                                    mInputNumber, QStringLiteral("frmCalibrate_230"));
}
