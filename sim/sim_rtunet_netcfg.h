// The RTU network access point's pass-through lock as a test sets it up: a
// lock another host holds (its value address x 256 + group), and an access
// point that refuses every write of the lock. The lock is parameter 26 of the
// network interface module's point (point type 139, module type 43); on the
// Marlix 237 (device type 10) parameter 31 of point 0 of point type 20. The
// access point's net.cfg itself lies in its DeviceFiles (sim_files.h).
#pragma once

#include "kiv_sim.h"

namespace kivsim {

class PointStore;

// Where the lock lies on a device of `kivType`: point type, device point
// (from 0), parameter; point -1 when the store holds no network interface module.
struct PassthruLockPlace {
  int pointType = 0;
  int point = -1;
  int parameter = 0;
};
PassthruLockPlace passthruLockPlace(const PointStore& store, int kivType);

// The lock shows `value`; false when the device has no lock.
bool holdPassthruLock(PointStore& store, int kivType, int value);

// Refuses with `code` every list write whose first row is the lock.
Simulator::FaultChooser refusePassthruLockWrites(int kivType, int code = 3);

}  // namespace kivsim
