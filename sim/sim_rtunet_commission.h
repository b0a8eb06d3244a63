// The RTU network access point's two device lists in a simulated device:
// the devices it hears and has not commissioned (point type 172, one entry
// a point) and its commissioned list (point type 173, one entry a point,
// entry 0 the access point itself). A write of 255 to an entry's state
// (172.3) asks the access point to commission the device into the entry
// its commission index names (172.2, from 0); a write of 255 to an entry's
// state (173.14) decommissions the entry's device, which the access point
// then hears again. The access point carries a request out
// `kRtuNetMoveMs` of program time after it took it, as the next read or
// write finds it due; an entry already in use, the access point's own or
// one beyond the list leaves the heard device where it was. Every other
// value (PassThru, 173.16, among them) is kept as written.
#pragma once

#include <QtGlobal>

namespace kivsim {

class Device;
class PointStore;

constexpr qint64 kRtuNetMoveMs = 1000;

// Wraps the parameter list read and write and the whole-point read (opcodes
// 180, 181 and 167, installed before) of a device with both lists.
void installRtuNetCommissioning(Device& device, PointStore& store);
// The fault of an access point that takes decommission requests and never
// carries them out: the entry's state keeps the 255 written (not 0).
void stallRtuNetDecommissions(Device& device, bool stall = true);

}  // namespace kivsim
