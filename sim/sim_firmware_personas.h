// The flagship devices of the firmware update form: reached through device
// port 2 (the CPU tab is not offered over the Ethernet port 1), a Kiv960 of
// each series code, and the devices whose lock refuses the update.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "fw-960-s0", "fw-960-s1", "fw-960-s2" (series codes 0, 1, 2),
// "fw-pv4400-1.00-locked" (locked, on a firmware before the lock),
// "fw-pv4400-1.10-locked", "fw-pv4400-1.10" (the lock off), "fw-960l", and
// "fw-960-1.40" and "fw-960-1.50": a Kiv960 with device images, modules,
// expansions and application modules on each side of the device image tabs,
// and "fw-960-module-in-boot": the same with the application module of slot
// 5 left in boot mode.
// The module tabs of the small series: "fw-237-modules-1.70" and
// "fw-237-modules-1.80" (the on-board I/O, three I/O modules, a network
// radio module of firmware 1.10, a HART interface and an Enhanced Comm
// module), "fw-237-app-modules-1.80" (two application modules of sub-type
// 5), "fw-237-seven-io-1.80" (seven I/O modules), "fw-233-board-2.12" and
// "fw-233-board-2.11" (a termination board of revision 1.01 and a pulse
// input module), "fw-233-old-board-2.12" (the board of revision 1.00).
// The IEC 62591 module's upgrade from its USB flash drive: "fw-960-iec-1.50"
// (a Kiv960 with the module in the first free slot from 3) and
// "fw-237-iec-1.80" (a Marlix 237 with the module in slot 5).
// A Kiv960L with its lock set stays no persona: its save asks whether to go
// on, so it is no device a save without a person completes.
std::vector<std::pair<QString, Persona>> firmwarePersonas();
// The RTU network's devices: "rtunet-ap-960-3.70", "rtunet-ap-960l-1.50" and
// "rtunet-ap-237-1.90", access points with their radio module and a network
// of 25 entries, and "rtunet-node-960-3.70", a network device that is not
// the access point, its own export and import tables with entries in use
// here and there. The Kiv960's access point keeps a 128-bit network key,
// the Kiv960L's a 256-bit one (the test key of sim_rtunet_key.h).
// "rtunet-ap-960-3.70-fewer" is the Kiv960's access point with device 3's
// entry free: fewer members in use than a network file of devices 1 to 3 lists.
// "rtunet-ap-960-3.70-new" has the entries of devices 2 and 3 free too: a new
// network with no remote device in use.
std::vector<std::pair<QString, Persona>> rtunetPersonas();

}  // namespace kivsim
