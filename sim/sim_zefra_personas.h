// The personas of the programming-suite resource status: a Kiv960 on each
// side of its resources' version ("zefra-960-2.05", "zefra-960-2.10"), a
// PV4400 on each side of its own ("zefra-pv4400-1.90", "zefra-pv4400-2.00")
// and a Kiv960L ("zefra-960l"), each with a kernel running two resources
// (one in real time, one with a fatal error) on point 1 of type 122.
// The Marlix 237's administrator: "zefra-237" (firmware 1.20, its kernel
// running the same two resources), "zefra-237-stopped" (a kernel loaded and
// stopped, no resources, the CPU speed below its maximum) and
// "zefra-237-empty" (no kernel); each downloads a kernel and keeps the
// resource files written into its files.
#pragma once

#include "sim_personas.h"

#include <utility>
#include <vector>

namespace kivsim {

class PointStore;

std::vector<std::pair<QString, Persona>> zefraPersonas();

// The kernel acts on its clear command as a device does: a 1 written (by a
// list or a whole-point write) to parameter 7 of point 1 of type 122 empties
// the resources (names blank, status codes and cycle times 0), and the
// command reads 0 again.
void installZefraKernel(PointStore& store);

}  // namespace kivsim
