// The module type codes the tree's parts name: the code a slot's module
// reports (its module point's parameter 0), the same in every family that
// has the module.
#pragma once

#include <QtGlobal>

namespace moduletype {

constexpr qint16 kLcdController = 20;
constexpr qint16 kApplication = 27;
constexpr qint16 kHartInterface = 33;
constexpr qint16 kWirelessHart = 36;
constexpr qint16 kNetwork = 43;

}  // namespace moduletype
