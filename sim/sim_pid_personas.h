// The personas of the Marlix 237's PID loops and of the Marlix 234's pulse
// interface module: "pid-237-1.09", a 237 on the firmware just below the
// loops' EU range, with four loops (one of each loop status: primary,
// override, disabled and one no release names, the last on a discrete
// output), and "pid-237-1.20", the same loops on the 237's own firmware,
// which keeps the EU range; "pim-234-2.00", a 234 on
// the firmware from which the main window offers the module's diagnostic.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

std::vector<std::pair<QString, Persona>> pidAndPimPersonas();

}  // namespace kivsim
