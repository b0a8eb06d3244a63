// The showroom: one whole Kiv960 on a current firmware that holds what the
// feature personas hold, each feature's points taken from its own persona
// and its modules seated on slots of their own, so that every flagship
// window has something to show on one device.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// "showroom-960": a Kiv960 of series 1 on firmware 3.90 with four expansion
// racks (eight I/O places a module). Slot by slot: the comm modules (1 to 3),
// the I/O rack's discrete, analog, pulse, RTD and thermocouple modules (4 to
// 11) with the multivariable sensors on the rack's MVS module (9), a smart
// and a legacy HART module (12, 13), an AC I/O module (14), an advanced
// pulse module (15), the system analog inputs on the CPU (0), the IEC 62591
// module with its field devices (16), the network radio module (17); beside
// them the network radio points, the Modbus configuration, the
// station with its orifice and turbine runs, their history and EFM data,
// FSTs, PID loops, soft points, samplers, user programs and their displays,
// user displays and the keypad display, device users and their groups.
std::vector<std::pair<QString, Persona>> showroomPersonas();

// A part of a persona taken into another (exposed for the tests of the
// composition): `placed` are I/O point types whose points move, with their
// slots' module records, onto the slots `onSlots` (in the order of the part's
// own slots); `placedBeside` point types whose points sit on the same places
// (a HART channel's extended data); `whole` point types taken whole (count,
// tags and values, the receiver's own values of them dropped); `valuesOf`
// point types whose values are added over the receiver's.
struct PersonaPart {
  QString persona;
  std::vector<int> placed;
  std::vector<int> onSlots;
  std::vector<int> placedBeside;
  std::vector<int> whole;
  std::vector<int> valuesOf;
  // Module records (point type 139) of slots the part keeps no I/O places
  // for: (the part's slot, the receiver's slot).
  std::vector<std::pair<int, int>> moduleSlots;
  bool displays = false;        // its user displays, into slots still free
  bool fsts = false;            // its FSTs and their steps
  bool userPointTypes = false;  // its user point types
  bool sensors = false;         // its sensors' poll-mode behaviour
};

// The showroom's parts, in the order they are taken into the I/O rack of
// "960-s1-modules" on firmware 3.90: a later part's values stand over an
// earlier one's.
const std::vector<PersonaPart>& showroomParts();

// `into` with `part` taken in; false, and `into` unchanged, when the part's
// persona is unknown or its placed points need more slots than it is given.
bool takePart(Persona& into, const PersonaPart& part);

}  // namespace kivsim
