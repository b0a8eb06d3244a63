// kivsim::MonitoredValues: a running site's values for the I/O monitor. The
// floating-point parameters of every point type the monitor can show (the
// I/O points, meters, stations and PID loops of each family) follow slow
// waves of their own while the PID loops change mode and active loop, so
// that every grid of a monitor changes from one update to the next. It
// steps on the program's clock.
#pragma once

#include "sim_stepping_values.h"

#include <vector>

namespace kivsim {

class Device;
class PointStore;

class MonitoredValues : public SteppingValues {
 public:
  // Moves the values of `device`'s points kept in `store` (both must outlive
  // it) every `intervalMs` of program time, from a first step at once.
  MonitoredValues(const Device& device, PointStore& store, int intervalMs = 1000);

  // The point types whose values move.
  static const std::vector<int>& pointTypes();

 private:
  void move(int step) override;
};

}  // namespace kivsim
