// The flagship devices whose multivariable sensor form shows or offers a
// part by firmware version, one on each side of each such version: a
// Kiv960, a PV4400 and a Kiv960L with two sensors whose inputs move while
// they are scanned, an MVS module in slot point 2 with its flash revision
// and part number texts, and the sensor kind the device keeps.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "mvs-960-1.40" to "mvs-960-3.60", "mvs-pv4400-1.99" to "mvs-pv4400-2.40",
// "mvs-960l-1.00" to "mvs-960l-1.40", and "mvs-960-kind2" (a sensor of kind
// 2 on a module of firmware "1.90") and "mvs-960-part" (a module of the
// part number that names no sensor type).
std::vector<std::pair<QString, Persona>> mvsSensorPersonas();

}  // namespace kivsim
