// kivsim::PolledAnalogInputs: the flagship family's analog inputs whose live
// value (point type 103, parameter 21) moves on every poll, not on a clock:
// each parameter-list read (opcode 180) moves the value of every input one
// step before it is answered, so two reads never see the same value, as a
// window that shows fresh values on each of its reads needs.
#pragma once

#include "sim_stepping_values.h"

namespace kivsim {

class Device;
class PointStore;

class PolledAnalogInputs : public SteppingValues {
 public:
  // `device` and `store` must outlive the values.
  PolledAnalogInputs(const Device& device, PointStore& store);

  // The live value of an input (points from 0) after `step` reads.
  static float valueAt(int point, int step);

 private:
  void move(int step) override;
};

// Wraps the parameter-list read handler of `device` installed before, so
// that every read first steps the inputs; the handler keeps the values.
// Nothing is wrapped when the device has no such handler.
void installPolledAnalogInputs(Device& device, PointStore& store);

}  // namespace kivsim
