// The sensor calibration's device commands on the dialog's view.
#include "forms/calibration/sensor_calibration_commands.h"

#include <cmath>

#include "app/clock.h"
#include "device/device_logs.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "forms/calibration/calibration_events.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/number_text.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

// AI calibration point parameters.
constexpr qint16 kAiOffsetReading = 11;
constexpr qint16 kAiValueToApply = 12;
constexpr qint16 kAiLiveReading = 13;
constexpr qint16 kAiMode = 15;
constexpr qint16 kAiCommand = 16;
constexpr qint16 kAiRawCount = 17;  // of the analog input itself
// Sensor parameters.
constexpr qint16 kSensorSelector = 28;
constexpr qint16 kSensorCommand = 29;
constexpr qint16 kSensorValueToApply = 30;

constexpr qint64 kAiWaitMs = 20000;
constexpr qint64 kSensorModeWaitMs = 8000;
constexpr qint64 kSensorValueWaitMs = 20000;
constexpr qint64 kSettleMs = 250;
constexpr qint64 kPollMs = 1000;

// Event actions beside the steps (step s is action s - 1).
constexpr int kActionVerify = 5;
// By the step rule step 6 would be action 5, which is the verify action, so an offset is logged
// under a number of its own.
constexpr int kActionOffset = 10;
constexpr int kActionCancel = 29;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// The devices on which a raw count of 32767 marks a calibration point not in use.
bool marksUnusedPoints(qint16 kivType) { return devfamily::isSingleBoxOrKiv610(kivType); }

// The number is held as a qint64, while the type code and length 1 make it a single byte
// parameter.
ParameterValue byteValue(int number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); }
ParameterValue singleValue(float number) { return ParameterValue(ValueType::ofCode(kDataTypeFL, 4), number); }

}  // namespace

// Text that is no number, or no finite one, gives 0, so a caller can't tell it from a real zero.
float SensorCalibrationCommands::numberIn(const QString& text) {
  double v = 0;
  if (!rt::isNumeric(text, &v) || !std::isfinite(v)) return 0;
  return static_cast<float>(v);
}

// A held float, double or integer is used directly. A TIME is held as an integer too, but it goes
// by its text like the remaining types.
float SensorCalibrationCommands::numberIn(const ParameterValue& value) {
  if (const float* f = value.as<float>()) return std::isfinite(*f) ? *f : 0;
  if (const double* d = value.as<double>()) return std::isfinite(*d) ? static_cast<float>(*d) : 0;
  if (const qint64* n = value.as<qint64>(); n && value.type().code != kDataTypeTIME) return static_cast<float>(*n);
  return numberIn(value.fileRowText());
}

// All rows go out in one WriteValues call. A missing view or configuration, a reported failure and
// a thrown rt::Error all come back as false, so callers need no try block of their own.
bool SensorCalibrationCommands::write(const std::initializer_list<std::pair<qint16, ParameterValue>>& rows) {
  ViewAccess* view = calibrationView();
  if (!view || !view->Config()) return false;
  ParameterList list;
  for (const auto& [parameter, value] : rows) list.push_back({{mPointType, mPointNumber, parameter}, value});
  try {
    return FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

// Results are placed by position: values[i] belongs to the i-th parameter asked for, and entries
// past the list keep what they held. When the read fails, nothing in values is changed.
bool SensorCalibrationCommands::read(const std::initializer_list<qint16>& parameters, std::array<float, 11>& values) {
  ViewAccess* view = calibrationView();
  if (!view || !view->Config() || parameters.size() > values.size()) return false;
  ParameterList list;
  for (qint16 parameter : parameters) list.push_back({{mPointType, mPointNumber, parameter}, {}});
  try {
    if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) != 0 || list.size() != parameters.size()) return false;
  } catch (const rt::Error&) {
    return false;
  }
  for (std::size_t i = 0; i < list.size(); ++i) values[i] = numberIn(list[i].value);
  return true;
}

bool SensorCalibrationCommands::readWaiting(const std::initializer_list<qint16>& parameters,
                                            std::array<float, 11>& values, qint64 since) {
  waiting(since);
  const bool ok = read(parameters, values);
  // The exchange cleared the status line: the wait shows again until the next read.
  waiting(since);
  return ok;
}

void SensorCalibrationCommands::waiting(qint64 since) {
  progress(QStringLiteral("waiting for the device (%1 s)...").arg((app::msecs() - since) / 1000));
}

bool SensorCalibrationCommands::sensorCommandDone(qint64 timeoutMs) {
  // The sensor clears both command parameters when it has done the command.
  return app::pollEverySecond(
      [&, since = app::msecs()] {
        // The array starts at zero, which is also the sign of a finished command, so the read's
        // success has to be tested before the values. A failed read just leads to another poll
        // until the time is up.
        std::array<float, 11> v{};
        return readWaiting({kSensorSelector, kSensorCommand}, v, since) && v[0] == 0 && v[1] == 0 ? app::Poll::Done
                                                                                     : app::Poll::Again;
      },
      timeoutMs, true, kPollMs);
}

// The step indexes an array of 8 columns; CalSetValue has already limited it to 1 to 7. Both apply
// methods call this before their first write, so the pair is kept even when the device then
// refuses the value.
void SensorCalibrationCommands::takeStep(int step) {
  mStepValues[0][step] = mLiveValue;
  mStepValues[1][step] = mReferenceValue;
  mValueFound = mLiveValue;
  mValueLeft = mReferenceValue;
}

// --- current values -------------------------------------------------------------------

bool SensorCalibrationCommands::ReadCalibrationValues() {
  // The step and calibration values are cleared before the read, so after a failure they are zero
  // and not those of an earlier point. The scaling table is replaced only by a successful analog
  // input read.
  for (auto& row : mStepValues)
    for (float& v : row) v = 0;
  mCalValues.fill(0);
  ViewAccess* view = calibrationView();
  ParameterList list;
  if (isSensor()) {
    // Six parameters in a row are read from the base: 12 to 17 for DP and low DP, 17 to 22 for SP,
    // 22 to 27 for temperature.
    const qint16 base = mCalPoint == 2 ? 17 : mCalPoint == 3 ? 22 : 12;
    for (qint16 j = 0; j <= 5; ++j) list.push_back({{mPointType, mPointNumber, static_cast<qint16>(base + j)}, {}});
  } else {
    // Rows 0 to 5 hold parameters 6 to 11 and rows 6 to 10 hold parameters 1 to 5. The code below
    // picks values by row, so this order must not change.
    for (qint16 j = 0; j <= 5; ++j) list.push_back({{mPointType, mPointNumber, static_cast<qint16>(6 + j)}, {}});
    for (qint16 j = 6; j <= 10; ++j) list.push_back({{mPointType, mPointNumber, static_cast<qint16>(j - 5)}, {}});
  }
  bool ok = view && view->Config();
  try {
    // The row count is checked as well as the result, because the lookups below index the list
    // without a check of their own.
    ok = ok && FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0 && list.size() == (isSensor() ? 6u : 11u);
  } catch (const rt::Error&) {
    ok = false;
  }
  if (!ok) {
    warn(QStringLiteral("Read current calibration values FAILED."));
    return false;
  }
  auto at = [&list](int row) { return numberIn(list[static_cast<std::size_t>(row)].value); };
  if (isSensor()) {
    // The device's order differs from that of mCalValues. For DP, the low value comes from
    // parameter 13, the high value from 17, the mid points from 14 to 16, and parameter 12 goes
    // last.
    mCalValues = {at(1), at(5), at(2), at(3), at(4), at(0)};
    return true;
  }
  mCalValues = {at(0), at(4), at(1), at(2), at(3), at(5)};
  for (int i = 0; i < 5; ++i) {
    mScaleEU[static_cast<std::size_t>(i)] = at(i);
    // A raw count beyond 16 bits is kept at the nearest end.
    const double raw = leadingNumberOf(list[static_cast<std::size_t>(6 + i)].value);
    // The clamp has to come before the cast, since a double outside the 16-bit range has no
    // defined conversion to qint16. A count of 40000 becomes 32767.
    mScaleRaw[static_cast<std::size_t>(i)] = static_cast<qint16>(std::clamp(std::round(raw), -32768.0, 32767.0));
  }
  return true;
}

// --- calibrate mode -------------------------------------------------------------------

bool SensorCalibrationCommands::CalSetMode(int mode) { return isSensor() ? CalSetMode_MVS(mode) : CalSetMode_AI(mode); }

// The mode parameter doesn't simply echo the mode written: after mode 2 the device must show 3,
// and after modes 1, 4 and 5 it must show 0.
bool SensorCalibrationCommands::CalSetMode_AI(int mode) {
  int expected = 0;
  if (mode == 2) expected = 3;
  else if (mode != 1 && mode != 4 && mode != 5) return false;
  const QString failed = QStringLiteral("Send 'Set Calibration Mode' ") + QString::number(mode) + QStringLiteral(" FAILED.");
  if (!write({{kAiMode, byteValue(mode)}})) {
    warn(failed);
    return false;
  }
  const bool confirmed = app::pollEverySecond(
      [&, since = app::msecs()] {
        std::array<float, 11> v{};
        if (!readWaiting({kAiMode}, v, since)) {
          // A failed read ends the wait, after the pause.
          app::delay(kPollMs);
          return app::Poll::GiveUp;
        }
        return static_cast<int>(v[0]) == expected ? app::Poll::Done : app::Poll::Again;
      },
      kAiWaitMs, false, kPollMs);
  if (!confirmed) warn(failed);
  return confirmed;
}

// A sensor has no counterpart to mode 1, so that call succeeds without touching the device. The
// other modes are a selector and command pair, and the sensor is done when both read zero again.
bool SensorCalibrationCommands::CalSetMode_MVS(int mode) {
  if (mode == 1) return true;
  QString name;
  int selector = 0, command = 0;
  switch (mode) {
    case 2:
      name = QStringLiteral("Sensor Setup");
      selector = modeSelector();
      command = 6;
      break;
    case 4:
      name = QStringLiteral("Sensor Restore");
      selector = modeSelector();
      command = 7;
      break;
    case 5:
      name = QStringLiteral("Save Calibration");
      // Saving uses a fixed selector, whichever calibration point is open, unlike setup and
      // restore.
      selector = 6;
      command = 1;
      break;
    default:
      return false;
  }
  const QString failed = QStringLiteral("Set calibration mode '") + name + QStringLiteral("' FAILED.");
  showBusy(true);
  if (!write({{kSensorSelector, byteValue(selector)}, {kSensorCommand, singleValue(static_cast<float>(command))}})) {
    // The wait pointer is turned off before the message, here and after the poll, so it doesn't
    // stay on while the message box is open.
    showBusy(false);
    warn(failed);
    mLiveReading = false;
    return false;
  }
  const bool done = sensorCommandDone(kSensorModeWaitMs);
  showBusy(false);
  if (!done) warn(failed);
  return done;
}

// --- applying a value ---------------------------------------------------------------

bool SensorCalibrationCommands::CalSetValue(int step) {
  if (step < 1 || step > 7) return false;
  return isSensor() ? CalSetValue_MVS(step) : CalSetValue_AI(step);
}

bool SensorCalibrationCommands::CalSetValue_AI(int step) {
  // The values are copied at the press because the waits below keep the event loop running and the
  // members may change meanwhile. The event then logs the same pair that was applied.
  const float live = mLiveValue, reference = mReferenceValue;
  float value = reference;
  int action = step - 1;
  if (step == 6) {
    // The offset is the reference's distance from the live reading added to the number in box 5.
    // With reference 102, live 100 and box 5 at 100.5, the value sent is 102.5.
    value = reference - live + numberIn(boxText(5));
    action = kActionOffset;
  }
  takeStep(step);
  if (!write({{kAiValueToApply, singleValue(value)}})) {
    warn(QStringLiteral("Send calibration 'SetValue' ") + rt::singleText(value) + QStringLiteral(" FAILED."));
    return false;
  }
  // The value must be in the device before the command that uses it, so the two are separate
  // writes with a short pause between them.
  app::delay(kSettleMs);
  if (!write({{kAiCommand, byteValue(step)}})) {
    warn(QStringLiteral("Send calibration type ") + QString::number(step) + QStringLiteral(" FAILED."));
    return false;
  }
  const bool done = app::pollEverySecond(
      [&, since = app::msecs()] {
        std::array<float, 11> v{};
        // A failed read is asked again.
        return readWaiting({kAiCommand}, v, since) && v[0] == 0 ? app::Poll::Done : app::Poll::Again;
      },
      kAiWaitMs, false, kPollMs);
  if (!done) {
    warn(QStringLiteral("Send calibration command FAILED."));
    return false;
  }
  // By now the device has applied the value, so a failed event only brings a warning and the step
  // still counts as done.
  if (sendEvent(action, live, reference) != 0) warn(QStringLiteral("Log 'Calibration Set Value' event - FAILED"));
  return true;
}

bool SensorCalibrationCommands::CalSetValue_MVS(int step) {
  const float live = mLiveValue, reference = mReferenceValue;
  float value = reference;
  qint16 selector = mCalPoint;
  qint16 command = static_cast<qint16>(step);
  int action = step - 1;
  // The three kinds of offset share command 1 and differ by selector: 5 for RTD bias, 8 for SP
  // offset and 4 otherwise. RTD bias wins if both flags are set.
  if (step == 6) {
    if (mRtdBiasMode) {
      selector = 5;
      value = reference - live;
    } else if (mSpOffsetMode) {
      selector = 8;
      value = reference - live;
    } else {
      selector = 4;
      // Here the number in box 5 takes the place of the reference: 12.5 in the box with a live
      // value of 10 sends 2.5. The reference still goes into the step values and the event.
      value = numberIn(boxText(5)) - live;
    }
    command = 1;
    action = kActionOffset;
  }
  takeStep(step);
  if (!write({{kSensorValueToApply, singleValue(value)}})) {
    warn(QStringLiteral("Send 'Set Calibration Value' FAILED."));
    return false;
  }
  app::delay(kSettleMs);
  if (!write({{kSensorSelector, byteValue(selector)}, {kSensorCommand, singleValue(static_cast<float>(command))}})) {
    warn(QStringLiteral("Set calibration value FAILED."));
    return false;
  }
  const bool done = sensorCommandDone(kSensorValueWaitMs);
  if (!done) {
    warn(QStringLiteral("Set calibration value FAILED."));
    return false;
  }
  // The sensor took the value: a missing event is told, the value stays applied.
  if (sendEvent(action, live, reference) != 0) warn(QStringLiteral("Log 'Calibration Set Value' Event - FAILED"));
  return true;
}

// --- events ---------------------------------------------------------------------------

qint16 SensorCalibrationCommands::sendEvent(int action, float found, float left) {
  ViewAccess* view = calibrationView();
  // The result is -1 for everything that stops the event before it is sent, so callers need only
  // compare with 0.
  if (!view || !view->Config() || !view->as<DeviceLogs>()) return -1;
  // The input's I/O place on the dialog's own device.
  qint16 ioPoint = -1;
  try {
    // An analog input is looked up by its logical number, because mPointNumber is then the number
    // of its AI calibration point.
    ioPoint = isSensor() ? view->Config()->IoPointNumber(kSensorType, mPointNumber)
                         : view->Config()->IoPointNumber(kAnalogInputType, mAiLogical);
  } catch (const rt::Error&) {
    ioPoint = -1;
  }
  // An input without a place the byte can hold gets no event.
  const std::optional<CalibrationEventEntry> entry = calibrationEntry237(
      action, ioPoint, isSensor() ? kSensorType : kAnalogInputType, isSensor() ? mCalPoint : 0, found, left);
  return entry ? logCalibrationEvent(view, *entry) : -1;
}

bool SensorCalibrationCommands::LogVerifyEvent() {
  if (sendEvent(kActionVerify, mLiveValue, mReferenceValue) == 0) return true;
  warn(QStringLiteral("Log 'Calibration Verify' Event FAILED."));
  return false;
}

// The values come from the texts of the boxes, not from the live and reference members. If the
// event can't be logged, the step and its stored values stay as they were.
void SensorCalibrationCommands::LogCancelEvent() {
  const float found = numberIn(boxText(1)), left = numberIn(boxText(0));
  if (sendEvent(kActionCancel, found, left) != 0) {
    warn(QStringLiteral("Log 'Calibration Cancel' Event FAILED."));
    return;
  }
  if (mCalStep >= 0 && mCalStep <= 7) {
    mStepValues[0][mCalStep] = found;
    mStepValues[1][mCalStep] = left;
  }
  mCalStep = 0;
}

// --- scaling and readings -------------------------------------------------------------

float SensorCalibrationCommands::CalScale(qint16 raw) {
  try {
    const auto& R = mScaleRaw;
    const auto& E = mScaleEU;
    // The table may run upward or downward; its first and last raw counts decide which way the
    // search compares.
    const bool ascending = R[0] < R[4];
    // The search stops at the first point beyond the raw count, or at 4. With counts 0, 1000,
    // 2000, 3000 and 4000, a raw 2500 stops at 3, and 4500 stops at 4 and is extended along the
    // last segment.
    int i = 0;
    while (i <= 3 && !(ascending ? raw < R[static_cast<std::size_t>(i)] : raw > R[static_cast<std::size_t>(i)])) ++i;
    ViewAccess* view = calibrationView();
    const qint16 kivType = view ? view->KivType() : 0;
    if (i == 0) {
      // A count before the first point is extended along the first segment, which also keeps the
      // lower index from going below 0.
      i = 1;
    } else if (marksUnusedPoints(kivType)) {
      // With counts 0, 1000, 2000, 32767 and 32767, a raw 2500 stops at 3, an unused point, and
      // steps back to 2, so the line from 1000 to 2000 is extended.
      if (R[static_cast<std::size_t>(i)] == 32767 && i > 1) --i;
    } else {
      while (i >= 2 && R[static_cast<std::size_t>(i)] == R[static_cast<std::size_t>(i - 1)]) --i;
    }
    const std::size_t hi = static_cast<std::size_t>(i), lo = hi - 1;
    const double d = static_cast<double>(R[hi]) - R[lo];
    // Two equal raw counts give no slope, so the lower point's engineering value is returned
    // instead of dividing by zero.
    if (d == 0) return E[lo];
    // Between 2000 and 3000 counts standing for 50 and 75, a raw 2500 gives 25 * 500 / 1000 + 50 =
    // 62.5.
    return rt::cSng((static_cast<double>(E[hi]) - E[lo]) * (raw - R[lo]) / d + E[lo]);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmCalibrate_452:CalScale Error "), e, ui::Icon::Warning);
    return 0;
  }
}

SensorCalibrationCommands::ReadingPoint SensorCalibrationCommands::LiveReadingPoint(qint16 pointType,
                                                                                      qint16 pointNumber) const {
  if (pointType == kSensorType) {
    // Low DP is read from the same parameter as DP. A calibration point outside 1 to 4 gives
    // parameter 0.
    const qint16 parameter = (mCalPoint == 1 || mCalPoint == 4) ? 31 : mCalPoint == 2 ? 32 : mCalPoint == 3 ? 33 : 0;
    return {pointType, pointNumber, parameter};
  }
  if (pointType == kAiCalibrationType) {
    // While calibrating, the raw count of the input itself is read, which CalScale can turn into
    // engineering units. Offset and verify use the live reading of the calibration point.
    if (mRequestType == 0) return {kAnalogInputType, mAiLogical, kAiRawCount};
    return {pointType, pointNumber, kAiLiveReading};
  }
  return {pointType, pointNumber, 0};
}

qint16 SensorCalibrationCommands::OffsetReadingParameter() const {
  // A point type that is neither sensor nor AI calibration keeps this value and returns before the
  // dictionary is asked.
  qint16 parameter = kNoParameter;
  if (mPointType == kSensorType)
    parameter = (mCalPoint == 1 || mCalPoint == 4) ? 12 : mCalPoint == 2 ? 53 : mCalPoint == 3 ? 52 : 0;
  else if (mPointType == kAiCalibrationType)
    parameter = kAiOffsetReading;
  if (parameter == kNoParameter) return parameter;
  // The candidate counts only if the device's dictionary defines it. The data type and length are
  // filled in by the lookup but not used; its success is the answer.
  ViewAccess* view = calibrationView();
  QString dataType;
  qint16 length = 0;
  if (!view || !DbSupport::GetParameterDataDef(view->ConfigData(), mPointType, parameter, dataType, length))
    return kNoParameter;
  return parameter;
}
