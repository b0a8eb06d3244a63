// kivsim::SensorCalibration: the device's side of a sensor calibration, as
// a single-box or mid-series device does it. Writing the AI calibration
// point's mode (56.15) is confirmed late: the parameter shows the accepted
// mode (0 after modes 1, 4 and 5, 3 after mode 2) from the third read on.
// Writing a calibration command (56.16 for an analog input, 40.28 and 40.29
// for a multivariable sensor) is carried out late as well: the command
// parameters read back 0 from the third read on, and an analog input's step
// then takes the value to apply (56.12) as its engineering value and the
// input's raw count (3.17, of the input on the same I/O place, or of the
// input of that logical number on the types that number the calibration
// points so) as its raw count; mode 4 puts back the table
// kept when mode 1 or 2 entered calibrate mode. The raw count moves a
// little on every read, as a live sensor's does, and the AI calibration
// point's live reading (56.13) and offset-applied reading (56.11) follow it
// through the table. An AI calibration point never written starts with the
// table of a 0 to 100 input over raw counts 800 to 4000.
//
// Faults on demand: a mode never confirmed, a command never cleared; error
// replies and failing reads come from the simulator's fault chooser.
#pragma once

#include <map>
#include <memory>

namespace kivsim {

class Device;
class PointStore;

class SensorCalibration {
 public:
  // Wraps the parameter read and write handlers of `device` (installed
  // before) over `store`; both must outlive it.
  SensorCalibration(Device& device, PointStore& store);
  ~SensorCalibration();
  SensorCalibration(const SensorCalibration&) = delete;
  SensorCalibration& operator=(const SensorCalibration&) = delete;

  // Reads of a mode or command parameter that still see it running (2 at first).
  void setReadsWhileRunning(int reads);
  // The device never shows a mode accepted / never clears a command.
  void setModesConfirmed(bool on);
  void setCommandsCleared(bool on);
  // Steps carried out on an AI calibration point (device point from 0).
  int stepsDone(int point) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kivsim
