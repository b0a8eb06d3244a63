// Flagship devices with an AC I/O module (point type 140) on either side of
// the Failure Action gate, with and without expansion backplanes (point
// type 87, which hold the module scan period to its range), and with relay
// faults on their output channels.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "acio-960-2.02" and "acio-960-2.10" (Kiv960s without backplanes),
// "acio-960-backplanes" (a Kiv960 at 3.30 with two backplanes),
// "acio-pv4400" and "acio-960l". Each has one module of four channels in
// slot 2: channel 1 an input with AC power, channel 2 a latched output,
// channel 3 a TDO output with an over-current fault, channel 4 a momentary
// output whose relay failed.
std::vector<std::pair<QString, Persona>> ioModulePersonas();

// Flagship devices with two advanced pulse module points (point type 141)
// on either side of the module form's firmware gates: "apm-960-3.20" and
// "apm-960-3.60" (Kiv960 series 0), "apm-960s1-3.10", "apm-960s1-3.69" and
// "apm-960s1-3.70" (series 1), "apm-pv4400-2.20", "apm-pv4400-2.40" and
// "apm-960l-1.30".
std::vector<std::pair<QString, Persona>> apmPersonas();

}  // namespace kivsim
