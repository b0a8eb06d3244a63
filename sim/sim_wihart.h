// The WirelessHART (IEC 62591) module's device tables: the devices it hears
// and has not commissioned (point type 176, one entry a point) and its
// commissioned devices (point type 177, one slot a point). A write of 255 to
// an entry's state (176.5) asks the module to commission the device into the
// slot its commission index names (176.4, from 0); a write of 255 to a
// slot's state (177.9) decommissions the slot's device, which the module
// then hears again. The module carries a request out `kWiHartMoveMs` of
// program time after it took it, as the next read or write finds it due;
// a slot already taken or beyond the table leaves the entry as it was.
#pragma once

#include <QtGlobal>

namespace kivsim {

class Device;
class PointStore;

constexpr qint64 kWiHartMoveMs = 1000;

// Wraps the parameter list read and write (opcodes 180 and 181, installed before).
void installWiHartTables(Device& device, PointStore& store);

// A slower module: a decommission is carried out `decommissionMs` and a
// commission `commissionMs` of program time after it was asked (both
// `kWiHartMoveMs` at first). False when the device has no WirelessHART tables.
bool setWiHartMoveDelays(const Device& device, qint64 decommissionMs, qint64 commissionMs);

}  // namespace kivsim
