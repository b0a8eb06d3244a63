// The device security personas of the small, older and single-box series:
// Marlix 237s on each firmware its security screen tells apart (early,
// standard, the switch to enhanced security offered, long logons, and the
// Measurement Canada firmware), 610s on both sides of their access level
// gate and a Measurement Canada 610, a 523, 524, 233 and the two Lattor
// devices, and 452s (plain and Measurement Canada) on both sides of theirs.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

std::vector<std::pair<QString, Persona>> seriesSecurityPersonas();

}  // namespace kivsim
