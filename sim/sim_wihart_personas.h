// Devices with an IEC 62591 (WirelessHART) module for the WirelessHART form,
// on both sides of its firmware gates: "wihart-960-3.59", "wihart-960-3.60",
// "wihart-960-3.83" (Kiv960), "wihart-237-1.70", "wihart-237-1.83" (Marlix
// 237, the module in slot 5), "wihart-960l-1.40", "wihart-960l-1.63"
// (Kiv960L) and "wihart-pv4400" (a PV4400 on 2.20). Each module has six
// commissioned slots (two taken, on the 237 twenty slots with two taken) and
// four devices heard but not commissioned; the Kiv960s' and the 237's
// modules run revision 1.20, the others 1.19. "wihart-237-full" has 25
// devices heard and 20 free slots. The first commissioned device (slot 2) is
// a temperature transmitter with process variables of status bytes 192, 48,
// 80 and 160, discrete variables and two burst messages; the second (slot 5)
// the wireless adapter (device type 9807) with one. Two of the heard devices
// sit behind adapters.
#pragma once

#include "sim_personas.h"

#include <QString>
#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> wiHartPersonas();

}  // namespace kivsim
