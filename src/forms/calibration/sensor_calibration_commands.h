// The device side of the single-box sensor calibration: reading a sensor's
// current calibration values, switching it into and out of calibrate mode,
// applying one calibration value, logging calibration actions in the
// device's event log, choosing the parameters of the live readings and
// scaling an analog input's raw count with the device's calibration table.
// Two kinds of input: analog inputs (point type 3), calibrated through their
// AI calibration point (point type 56, numbered by the input's I/O place
// plus one on most device types), and multivariable sensor points (40).
//
// A command the device carries out on its own is followed by polling its
// parameter once a second until the device shows it done or the command's
// time (8 or 20 seconds) has passed; the waits keep the event loop running.
#pragma once

#include "dictionary/parameter_value.h"

#include <QString>
#include <QtGlobal>
#include <array>

class ViewAccess;

class SensorCalibrationCommands {
 public:
  virtual ~SensorCalibrationCommands() = default;

  // The device point of the calibration point type (56 for an analog input,
  // 40 for a sensor).
  static constexpr qint16 kAiCalibrationType = 56;
  static constexpr qint16 kSensorType = 40;
  static constexpr qint16 kAnalogInputType = 3;
  // The offset parameter a device does not have.
  static constexpr qint16 kNoParameter = 255;

  // --- the run, as the dialog keeps it ----------------------------------------------
  qint16 mPointType = 0;    // 56 or 40
  qint16 mPointNumber = 0;  // the AI calibration point or the sensor point
  qint16 mAiLogical = 0;    // the analog input's logical number
  qint16 mCalPoint = 0;     // 1 DP, 2 SP, 3 temperature, 4 low DP, 5 analog input
  qint16 mRequestType = 0;  // 0 calibrate, 1 offset, 2 verify
  qint16 mCalStep = 0;      // 0 none, 1 Set Zero ... 5 Set Mid 3, 6 offset, 7 verify
  bool mRtdBiasMode = false;
  bool mSpOffsetMode = false;
  bool mLiveReading = false;
  float mValueFound = 0, mValueLeft = 0;
  float mLiveValue = 0, mReferenceValue = 0;
  // 0 the calibrated low value, 1 the high value, 2 to 4 the mid points, 5 read with them.
  std::array<float, 6> mCalValues{};
  // (0, step) the value found, (1, step) the value left at each step.
  float mStepValues[2][8]{};
  // The analog input's calibration table: engineering value and raw count of its five points.
  std::array<float, 5> mScaleEU{};
  std::array<qint16, 5> mScaleRaw{};

  // --- the commands --------------------------------------------------------------------
  bool ReadCalibrationValues();
  // 1 and 2 enter calibrate mode (in this order), 4 restores the previous
  // calibration, 5 leaves calibrate mode keeping the new one.
  bool CalSetMode(int mode);
  // Applies the step's value and logs its event.
  bool CalSetValue(int step);
  bool LogVerifyEvent();
  void LogCancelEvent();
  // The engineering value of an analog input's raw count.
  float CalScale(qint16 raw);

  struct ReadingPoint {
    qint16 pointType = 0, pointNumber = 0, parameter = 0;
  };
  // The point and parameter of the live reading.
  ReadingPoint LiveReadingPoint(qint16 pointType, qint16 pointNumber) const;
  // The parameter of (mPointType, mPointNumber) with the offset-applied
  // reading, kNoParameter where the device has none.
  qint16 OffsetReadingParameter() const;

  // The number a box's text holds, 0 when it holds none.
  static float numberIn(const QString& text);
  // The same number of a value as read: a finite number as it is held, any
  // other value by the text a file keeps of it.
  static float numberIn(const ParameterValue& value);

 protected:
  // The view whose device is calibrated.
  virtual ViewAccess* calibrationView() const = 0;
  // The texts of the dialog's reference box (0), live reading box (1) and
  // offset-applied reading box (5).
  virtual QString boxText(int index) const = 0;
  // The wait pointer on or off while a sensor's mode command runs.
  virtual void showBusy(bool busy) { (void)busy; }
  // What a press is doing, for the status line ("waiting for the device (3 s)...").
  virtual void progress(const QString& what) { (void)what; }
  bool isSensor() const { return mPointType == kSensorType; }

 private:
  // A wait for the device begun at `since`: its seconds on the status line.
  void waiting(qint64 since);
  // A read of a wait begun at `since`, the wait shown before and after it.
  bool readWaiting(const std::initializer_list<qint16>& parameters, std::array<float, 11>& values, qint64 since);
  bool CalSetMode_AI(int mode);
  bool CalSetMode_MVS(int mode);
  bool CalSetValue_AI(int step);
  bool CalSetValue_MVS(int step);
  // Waits until the sensor has done its command; false when the time passed first.
  bool sensorCommandDone(qint64 timeoutMs);
  // The step's values found and left: the live and reference values of the press.
  void takeStep(int step);
  // Sends the calibration event; the exchange's result (0 when sent).
  qint16 sendEvent(int action, float found, float left);
  // The calibration point as the sensor's mode commands name it (low DP as DP).
  qint16 modeSelector() const { return mCalPoint == 4 ? 1 : mCalPoint; }
  bool write(const std::initializer_list<std::pair<qint16, ParameterValue>>& rows);
  bool read(const std::initializer_list<qint16>& parameters, std::array<float, 11>& values);
};
