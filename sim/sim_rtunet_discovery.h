// The access point's auto discovery and a network device's initialisation
// of its imports and exports, in a simulated radio module (point type 139
// with module type 43, or point type 20 of a Marlix 237 with module type 43
// in parameter 1).
//
// Discovery state: 139.20 (20.31 on the 237) reads 0 idle and 1 running;
// writing 1 starts a discovery, writing 2 stops it. A running discovery
// hears one more device each `kRtuNetDiscoveryStepMs` of program time, put
// into the first free entry of the discovered list (point type 172), and
// ends (state 0) one step after the last, unless the persona's discovery
// never ends. A state of 1 put into the store by hand counts as a discovery
// started then.
//
// Initialisation: a write of 1 to 139.22 (20.22 on the 237) empties the
// device's export and import tables (every data ID 0); the parameter reads
// 0 again.
#pragma once

#include <QtGlobal>

namespace kivsim {

class Device;
class PointStore;

constexpr qint64 kRtuNetDiscoveryStepMs = 1000;

enum class RtuNetDiscovery {
  Ends,         // ends after the devices it hears
  NeverEnds,    // runs until it is stopped
  IgnoresStop,  // runs on whatever it is asked
};

// The devices a discovery hears, in order: their tags and radio IDs.
struct HeardRadio {
  const char* tag;
  int radioId;
};
inline constexpr HeardRadio kRtuNetHeardRadios[] = {{"Well 9", 121}, {"Pump 4", 122}, {"Tank 8", 123}};

// Follows the parameter lists of a device with a radio module.
void installRtuNetDiscovery(Device& device, PointStore& store, RtuNetDiscovery mode);

}  // namespace kivsim
