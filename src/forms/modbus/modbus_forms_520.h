// The mid series' Modbus screens in their slots of the screen-form
// registry: the Modbus configuration (slot 76) and the register map (77)
// that screen functions 38 and 39 open on device types 4, 5 and 8.
#pragma once

#include "forms/points/point_forms.h"
#include "shell/registry.h"

#include <vector>

const std::vector<PointFormEntry>& modbusFormEntries520();
void registerModbusForms520(WindowRegistry& registry);
