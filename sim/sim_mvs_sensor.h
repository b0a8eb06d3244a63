// The device's side of a multivariable sensor of the flagship series (point
// type 108). Its poll mode (108.2) is also the command register of the
// sensor's configuration transfer: a write of 4 has the device read the
// configuration from the sensor and go back to 1 (normal polling); a write
// of 5 has it write the configuration to the sensor through 7 and 8 and back
// to 1; each step a set number of reads of the poll mode after the one
// before, or never. While the poll mode is 2 (Input Freeze) the device holds
// the sensor's three inputs; otherwise they may move a step at every read.
// The factory-default command (59 = 7, 60 = 6) is carried out a few reads
// later, when the device puts the calibration values (and, unless the
// sensor's configuration code is 2, its tag and address) back to the
// sensor's defaults and clears 60.
#pragma once

#include "kiv_sim.h"
#include "sim_mvs_defaults.h"

#include <memory>

namespace kivsim {

class Device;
class PointStore;

class MvsSensor : public MvsSensorDefaults {
 public:
  // Wraps the parameter-list handlers of `device` (installed before); both
  // must outlive the simulator's use of them.
  MvsSensor(Device& device, PointStore& store);
  ~MvsSensor();

  // The reads of poll mode (108.2) that see each step of a command before
  // the next; below 1: the command stays at its first mode.
  void setConfigurationReads(int reads);
  // What a read of an input (108.19, 35, 50) adds to it first while the
  // sensor is not frozen (0: the inputs stay as they are).
  void setInputStep(float step);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A device whose reads (opcode 180) of `parameter` of `pointType` answer
// `reads` times and are then refused with `code`: a sensor that stops
// answering during a wait.
Simulator::FaultChooser refuseParameterReadsAfter(int pointType, int parameter, int reads, int code = 3);

}  // namespace kivsim
