// The personas of the device picture: flagship racks of each series and
// type with their modules on the I/O position table, a base unit whose
// expansion racks cannot be read, Marlix 237 base units of two, four,
// six and eight slots with their module records, and Marlix 237s whose
// modules report alarms and faults, with an IEC 62591 module, with more
// module points than marks, and with an empty slot.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> modulePersonas();

}  // namespace kivsim
