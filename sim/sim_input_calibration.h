// kivsim::InputCalibration: the device's side of calibrating an input that
// calibrates itself from a reference value: the analog inputs of the 237
// (point type 3), the flagship family's analog and RTD inputs (103, 106) and
// its HART channels (85).
//
// - Calibrate mode (3.34, 103.34, 106.35): a written 1 or 2 shows 2 once
//   the mode delay has passed, and the input keeps its calibration table; a
//   3 puts the kept table back and shows 0 after the delay; a 4 shows 0
//   after the delay and keeps the new table.
// - Calibration type (3.35, 103.35, 106.36): a written step 1 to 5 takes the
//   value to set (3.31, 103.19, 106.20) as the step's engineering value and
//   the input's raw count as its raw count, a 6 takes it as the zero shift
//   (3.30); the type reads 0 once the type delay has passed.
// - HART channel mode (85.5): a written 3 (calibrate) shows at once, a 4
//   (cancel) shows 0 after the mode delay; other values are the scan mode.
// - The raw count (3.17, 103.7, 106.8, 85.18) moves a little on every read,
//   and the value (3.32, 103.20, 106.21, 85.15) follows it through the table
//   with the zero shift added.
// - Multivariable sensors (108: value 61, code 59, command 60; 40: value 30,
//   code 28, command 29): a command is carried out once the sensor delay
//   has passed: a step takes the value as its quantity's calibration value,
//   an offset command keeps it as the zero shift, and code and command read 0.
// Delays run on the program's clock. Faults on demand: a mode never shown,
// a type cleared late, a value that is no number; refusals and failing
// reads come from the simulator's fault chooser.
#pragma once

#include <memory>

namespace kivsim {

class Device;
class PointStore;

class InputCalibration {
 public:
  // Wraps the parameter read and write handlers of `device` (installed
  // before) over `store`; both must outlive it.
  InputCalibration(Device& device, PointStore& store);
  ~InputCalibration();
  InputCalibration(const InputCalibration&) = delete;
  InputCalibration& operator=(const InputCalibration&) = delete;

  // Milliseconds before a calibrate mode shows (1500 at first).
  void setModeDelay(int ms);
  // Milliseconds before a calibration type is cleared (1500 at first).
  void setTypeDelay(int ms);
  // Milliseconds before a sensor has carried out a command (1500 at first).
  void setSensorDelay(int ms);
  // The device never shows a calibrate mode it was given.
  void setModesReached(bool on);
  // The value readings answer a value that is no number.
  void setValuesNumeric(bool on);
  // The raw count of an input (point as the request names it) holds still
  // at `raw`: its value reads as that count through the input's table.
  void holdRawCount(int pointType, int point, double raw);
  // Steps carried out on an input (point type, point as the request names it).
  int stepsDone(int pointType, int point) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kivsim
