// kivsim: the data logger module's allocation. A new Number of Points of a
// segment (156.1 of the segment's point) is taken when it is written, but the
// segment's history points (point type 157 + segment) are laid out again only
// at the next read of the configuration, the program's reconnect: until then
// the device keeps reporting the old counts.
#pragma once

namespace kivsim {

class Device;
class PointStore;

void installDataLogger(Device& device, PointStore& store);

// The module refuses (an error reply) every write of a new Number of Points
// for `segment` (from 1), as a module that stops halfway through a new
// allocation. Installed after installDataLogger.
void refuseAllocationOf(Device& device, PointStore& store, int segment);

}  // namespace kivsim
