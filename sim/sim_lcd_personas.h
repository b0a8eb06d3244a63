// The older series' devices with LCD display points (point type 9): a 610
// (device type 3) and a 610 of the Measurement Canada firmware (device type
// 3 on the dictionary of type 18), each with its eight display points, the first
// lines of three carrying texts of their own.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "610-lcd" and "610-mc-lcd".
std::vector<std::pair<QString, Persona>> lcdPersonas();

}  // namespace kivsim
