// The single-box devices of the Intel hex firmware update and the user
// program administrator: a Marlix 452 ("flash-452") and a Kiv610
// ("flash-610"), each with its flash and two user programs in its program
// memory (one over two code segments with a data segment, one of one code
// and one data segment), their slots enabled and disabled.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

std::vector<std::pair<QString, Persona>> singleBoxFlashPersonas();

}  // namespace kivsim
