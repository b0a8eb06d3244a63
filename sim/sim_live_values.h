// kivsim::MovingAnalogInputs: the live value of the simulated device's
// analog inputs follows a slowly moving signal while the point is on scan,
// as a sensor does, and holds while it is off scan (the scan mode of the
// flagship family's point type 103 is parameter 2, 1 on scan, its live value
// parameter 21; the older series' point type 3 keeps the scan mode in bit
// 128 of parameter 15, set off scan, and its live value in parameter 14).
// It steps on the program's clock.
#pragma once

#include "sim_stepping_values.h"

#include <vector>

namespace kivsim {

class Device;
class PointStore;
class Simulator;

// Each step moves every analog input on scan.
class MovingAnalogInputs : public SteppingValues {
 public:
  // Moves the analog inputs that `device` reports, kept in `store` (both
  // must outlive it), every `intervalMs` of program time until it is
  // destroyed or stopped.
  MovingAnalogInputs(const Device& device, PointStore& store, int intervalMs = 500);

  // The live value of an input at a step (points from 0).
  static float valueAt(int point, int step);

 private:
  void move(int step) override;
};

// One write of an analog input's scan mode that the device was asked for.
struct ScanModeWrite {
  int pointType = 0;  // 103 or 3
  int point = 0;      // as the device counts them, from 0
  long long value = 0;
  friend bool operator==(const ScanModeWrite&, const ScanModeWrite&) = default;
};

// The scan-mode writes of analog inputs among the parameter-list writes
// (opcode 181) that `sim` received, in order, the refused ones included;
// `store` gives the parameters' sizes.
std::vector<ScanModeWrite> scanModeWrites(const Simulator& sim, const PointStore& store);

}  // namespace kivsim
