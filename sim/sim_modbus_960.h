// The personas of the Modbus configuration screen of the flagship group and
// the Marlix 237: devices with the Modbus settings of each comm port, several
// register tables, the history table and the history segments it names, the
// master modem and master table points and, on the 237, the history access
// registers and an Enhanced Comm module in slot 6. Each runs its firmware on
// either side of the screen's gates through Persona::firmware.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

// "modbus-960" (Kiv960 series 0, firmware 3.10), "modbus-960-s1" (series 1),
// "modbus-pv4400" (2.20), "modbus-960l" (1.10), "modbus-237" (1.30, an
// Enhanced Comm module in slot 6, three comm ports and five Modbus ports),
// "modbus-237-slot5" (the module in slot 5, four comm ports) and
// "modbus-237-both" (modules in both slots).
std::vector<std::pair<QString, Persona>> modbusPersonas960();

class Device;
class PointStore;

// How the device's master connection tests go.
enum class PassThroughFault {
  None,
  Error,    // the module's status request answers an error reply
  Short,    // its reply holds no status byte
  Missing,  // it is not answered
};
struct ConnectionTests {
  // Flagship group: reads of the running flag (137.174) that still see 1 after a start (below 0: the
  // test never ends), and the status (137.175) the test ends with.
  int runningReads = 2;
  int status960 = 0;
  // Marlix 237: status requests of the pass-through that answer 1 ("in progress") after a start (below 0:
  // every one), the status that follows, and a fault of the status requests.
  int statusPolls237 = 2;
  int status237 = 2;
  PassThroughFault passThroughFault = PassThroughFault::None;
};
// The device runs the master's connection tests as `setup` says: the flagship
// group's through point type 137, the 237's through the pass-through request
// (opcode 190) to the Enhanced Comm module of the slot asked (slot 5 or 6; a
// slot without one answers an error). Installed again on the same device, it
// changes the behaviour of the first install. `store` must outlive the handlers.
void installConnectionTests(Device& device, PointStore& store, const ConnectionTests& setup = {});

}  // namespace kivsim
