// The Modbus configuration screen of the flagship group and the Marlix 237 in
// its screen slot, so that the tree, the menus and the dispatcher open it.
#pragma once

#include "shell/registry.h"

// The slot of the screen.
constexpr int kSlotModbusConfiguration960 = 54;

// Puts the Modbus configuration screen into its slot of `registry`.
void registerModbusForms(WindowRegistry& registry);
