// The personas of the device picture: flagship racks of each series and
// type with their modules on the I/O position table, a base unit whose
// expansion racks cannot be read, and Marlix 237 base units of two, four,
// six and eight slots with their module records.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> modulePersonas();

}  // namespace kivsim
