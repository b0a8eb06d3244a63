// Devices for the flagship meter values and linear meter setup forms: three
// stations in US, metric (kPa) and metric (bar) units with their base
// compressibility and maintenance locks, two orifice runs and two linear
// runs (the second linear run a mass meter on an accumulator) with their
// values points, and the inputs the setup's pickers offer; the runs' values
// (point types 114 and 116) move on every parameter read, as a flowing
// meter's do.
#pragma once

#include <QString>

#include "sim_personas.h"

namespace kivsim {

class Device;
class PointStore;

// The device of `type` (6, 11 or 15) at protocol version `version`, series `series`.
Persona meterValuesPersona(int type, const QString& version, int series = 0);

// The named personas ("meters-960-3.10-s1", "meters-pv4400-2.20", "meters-960l-1.50", ...).
std::vector<std::pair<QString, Persona>> meterValuesPersonas();

// Every parameter read (opcode 180) first moves each float value of the
// meter runs' values points (114 and 116; of 47, 10 and 42 the rates,
// inputs and accumulations): parameter p of point n (from 0) reads
// 100 (n + 1) + p + reads / 4.
void installMovingMeterValues(Device& device, PointStore& store);
// The value that installMovingMeterValues gives a parameter after `reads` reads.
float movingMeterValue(int point, int parameter, int reads);

}  // namespace kivsim
