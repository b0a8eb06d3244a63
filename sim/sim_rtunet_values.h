// kivsim::RtuNetValues: the values an RTU network device's radio module
// exchanges, moving on every poll: each parameter-list read (opcode 180)
// moves every export's value (point type 174, parameter 4), every import's
// value (175, parameter 3) and every import's status code (175, parameter 4,
// going round 0, 1, 2, 3 and 7) one step before it is answered, so a window
// that reads them each second sees them change.
#pragma once

#include "sim_stepping_values.h"

namespace kivsim {

class Device;
class PointStore;

class RtuNetValues : public SteppingValues {
 public:
  // `device` and `store` must outlive the values.
  RtuNetValues(const Device& device, PointStore& store);

  // The values of entry `point` (from 0) after `step` reads.
  static float exportValueAt(int point, int step);
  static float importValueAt(int point, int step);
  static int importStatusAt(int point, int step);

 private:
  void move(int step) override;
};

// Wraps the parameter-list read handler of `device` installed before, so
// that every read first steps the values; nothing when the device has none.
void installRtuNetValues(Device& device, PointStore& store);

}  // namespace kivsim
