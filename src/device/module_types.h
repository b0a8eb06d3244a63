// The module type codes: the code a slot's module reports (its module
// point's parameter 0), the same in every family that has the module. The
// configuration tree names its modules by them, and a module image file
// names the module it is for by the same code.
#pragma once

#include <QtGlobal>

namespace moduletype {

constexpr qint16 kLcdController = 20;
constexpr qint16 kApplication = 27;
constexpr qint16 kHartInterface = 33;
constexpr qint16 kWirelessHart = 36;
// The comm modules: RS-232, RS-485, modem; the enhanced comm module.
constexpr qint16 kRs232 = 40;
constexpr qint16 kRs485 = 41;
constexpr qint16 kModem = 42;
constexpr qint16 kNetwork = 43;
constexpr qint16 kEnhancedComm = 45;

}  // namespace moduletype
