// The personas of the Lattor application forms: "lattor-lpp", a
// low-pressure point (device type 13) with two regulator links (point type
// 32: the first calling well and within limits, the second failed, at its
// maximum-less limit state 3 and reporting adaptive mode with its PID
// calculation disabled) and its low-pressure control (33) with an unnamed
// alarm bit set; "lattor-dr", the district regulator "lattor" with a
// discrete output, position feedback, a mode with bit 7 set, holidays on
// both holiday points (one a date no calendar has) and an unnamed alarm.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> lattorPersonas();

}  // namespace kivsim
