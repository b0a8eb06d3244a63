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

}  // namespace kivsim
