// The point types that parts across the program name by number: the device
// point, I/O modules, HART inputs, user programs and the meter runs. A number
// means the same in every family that has the point type; where the families
// keep the same thing in different point types, each has its own name.
#pragma once

#include <QtGlobal>

namespace pointtype {

// The device's own point (its name, address and login settings): older families, the flagship family.
constexpr qint16 kDevice = 15;
constexpr qint16 kDevice960 = 91;
// The I/O modules: older families one point a module, the flagship family one point an I/O slot.
constexpr qint16 kModule = 20;
constexpr qint16 kSlotModule960 = 139;
constexpr qint16 kHartSmart = 84;
constexpr qint16 kHart = 85;
// The older families' multi-variable sensors; the flagship family's
// WirelessHART field devices.
constexpr qint16 kSensor = 40;
constexpr qint16 kWirelessHartDevice = 177;
// The flagship family's comm ports and its I/O backplanes.
constexpr qint16 kCommPort960 = 95;
constexpr qint16 kBackplane960 = 87;
// The meter runs of the mid and small series.
constexpr qint16 kMeterRun = 46;
// The Marlix 237's Zefra kernel.
constexpr qint16 kZefra = 122;
constexpr qint16 kUserProgram = 94;
constexpr qint16 kStation = 112;
constexpr qint16 kOrificeRun = 113;
constexpr qint16 kTurbineRun = 115;

}  // namespace pointtype
