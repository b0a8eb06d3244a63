// Refusals chosen by request content, for the simulator's fault chooser:
// the device refuses the whole-point writes (opcode 166) of one chosen
// point, or the list writes of one chosen parameter, or the display heads
// from one display on, with an error reply,
// and carries out every other request. A refused request changes nothing on the device.
#pragma once

#include "kiv_sim.h"
#include "sim_points.h"

#include <cstdint>
#include <functional>

namespace kivsim {

// Refuses with `code` the writes of device point `devicePoint` (from 0) of
// `pointType`.
Simulator::FaultChooser refusePointWrites(int pointType, int devicePoint, int code = 3);

// Refuses with `code` the list writes (opcode 181) whose first row writes
// `parameter` of `pointType` (any point).
Simulator::FaultChooser refuseParameterWrites(int pointType, int parameter, int code = 3);

// Refuses with `code` the list reads (opcode 180) whose first row reads
// `parameter` of `pointType` (any point).
Simulator::FaultChooser refuseParameterReads(int pointType, int parameter, int code = 3);

// Refuses with `code` the whole-point reads (opcode 167) of device point
// `devicePoint` (from 0; below 0: any point) of `pointType`.
Simulator::FaultChooser refusePointReads(int pointType, int devicePoint = -1, int code = 3);

// The line drops (LineDrop) at the device's logout (opcode 17 carrying the
// word "LOGOUT"): a device that goes away as the program leaves it.
Simulator::FaultChooser dropLineAtLogout();

// Both choosers in turn: the first that chooses a fault gives it.
Simulator::FaultChooser eitherOf(Simulator::FaultChooser first, Simulator::FaultChooser second);

// A device that carries out the first row of a list write and then fails:
// the first `times` list writes of two rows or more whose first row writes
// `parameter` of `pointType` store that row's value in `store`, then are
// refused with `code`; the rest of such a request changes nothing.
Simulator::FaultChooser refuseListWritesAfterFirstRow(PointStore& store, int pointType, int parameter, int times = 1,
                                                      int code = 3);

// Refuses with `code` the reads of the display heads (opcode 100, kind 6) of
// display `fromDisplay` (from 0) and every display after it: a device that
// gives its first displays and then refuses the rest.
Simulator::FaultChooser refuseDisplayHeads(int fromDisplay, int code = 3);

// The chooser that also calls `seen` for every request before it chooses
// (a test acts on the request that reaches the device, as a person would at
// that moment: a Cancel pressed during a run).
Simulator::FaultChooser watching(std::function<void(std::uint8_t opcode, const QByteArray& data)> seen,
                                 Simulator::FaultChooser chooser = {});

}  // namespace kivsim
