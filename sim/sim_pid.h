// The simulated device's PID loops: loops of point types 6, 48 and 110 with
// input and output definitions that read as real TLPs, "Undefined" or
// "Local", and process values that move with each parameter-list read of a
// running (Auto) loop, so that a trend of the loop shows something.
#pragma once

namespace kivsim {

class Device;
class PointStore;

// Sets up the first loops of each PID point type the store defines, and
// makes every parameter-list read that names a running loop move its values
// one step first. Call after installPointHandlers().
void installPidLoops(Device& device, PointStore& store);

}  // namespace kivsim
