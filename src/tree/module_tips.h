// What other windows read of a module position of the device's slot table
// (the view's ModuleSlots): an application module's subtype and the point
// types behind its channels. Both read the table as it stands, with no copy
// of their own; a position outside the table is an error for the caller.
#pragma once

#include <QtGlobal>
#include <array>

#include "views/views.h"

namespace moduletips {

// The application module's subtype of position `module` (from 0); below 1 for none.
qint16 AppModuleSubType(const ModuleSlotTable& modules, int module);
// The point types behind channels 0 to 7 of position `module` (0: no point).
std::array<qint16, 8> AppModulePointType(const ModuleSlotTable& modules, int module);

}  // namespace moduletips
