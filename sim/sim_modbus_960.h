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
// "modbus-pv4400" (2.20), "modbus-960l" (1.10) and "modbus-237" (1.30, an
// Enhanced Comm module in slot 6, three comm ports and five Modbus ports).
std::vector<std::pair<QString, Persona>> modbusPersonas960();

}  // namespace kivsim
