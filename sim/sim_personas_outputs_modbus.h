// The personas of the discrete output screens of the 960 family and the
// Modbus screens of the mid series: flagship devices on both sides of the
// Output frame's firmware, with physical outputs on their I/O places and
// virtual outputs of every DOUT type, and the 523, 524 and 233 on both sides
// of the Modbus screens' firmware, with their Modbus settings, register map
// functions and history access registers.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> outputsModbusPersonas();

}  // namespace kivsim
