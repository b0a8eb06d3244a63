// Devices for the flagship user program administrator: a Kiv960 on each
// side of the firmware that reports the process ID ("up-960",
// "up-960-3.01"), a Kiv960L ("up-960l"), a PV4400 unlocked, locked and on
// the firmware before the process ID ("up-pv4400", "up-pv4400-locked",
// "up-pv4400-2.10"), and a Marlix 237 with seven program slots on each side
// of the firmware that runs a program in its seventh ("up-237",
// "up-237-1.33"). Each holds running, loaded and empty slots, displays
// owned by its programs and one of the user's own. For the small series'
// administrator a Marlix 233 with two programs on each side of the firmware
// that takes the programs' displays ("up-233-2.00", "up-233-2.11") and on
// the firmware whose display table the program reads ("up-233-2.12").
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

std::vector<std::pair<QString, Persona>> userProgramPersonas();

}  // namespace kivsim
