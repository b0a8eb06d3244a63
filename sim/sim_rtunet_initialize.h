// A network device's request to initialize its network module's imports and
// exports (point type 139 parameter 22 := 1 at the module's point, 20.22 on
// a Marlix 237): the data IDs of every entry of its export table (174.3)
// and import table (175.2) go back to 0. The access point's own comes with
// its discovery (sim_rtunet_discovery.h); this one is for the devices behind it.
#pragma once

namespace kivsim {

class Device;
class PointStore;

// Wraps the parameter list handlers (installed before) of a device with an
// export and an import table.
void installRtuNetInitialize(Device& device, PointStore& store);

}  // namespace kivsim
