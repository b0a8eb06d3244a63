// Devices with HART channels, on each side of the HART form's firmware
// gates: a Kiv960, a PV4400 and a Kiv960L with a smart HART module (its
// channels' extended data in point type 84) and a legacy one, and a Marlix
// 237 with a HART interface module. Each channel talks to field devices
// whose tags, values and status the device keeps.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "hart-960-3.09", "hart-960-3.10", "hart-pv4400-2.19", "hart-pv4400-2.20",
// "hart-960l-1.01", "hart-960l-1.02" (channels 1 to 4 smart, 5 to 8 legacy),
// "hart-960-legacy" (channels 1 to 4 legacy only), "hart-237" and
// "hart-237-two-modules" (HART modules in slots 5 and 6, with channel faults).
std::vector<std::pair<QString, Persona>> hartPersonas();

}  // namespace kivsim
