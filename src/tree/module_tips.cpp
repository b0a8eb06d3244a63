/*
 * Both lookups go through slotAt, which checks the position against both ends of the table before
 * indexing, so a negative or too large one raises the subscript error instead of reading outside
 * it.
 */
#include "tree/module_tips.h"

#include "runtime/error.h"

namespace moduletips {

namespace {

const ModuleSlot& slotAt(const ModuleSlotTable& modules, int module) {
  if (module < 0 || module >= static_cast<int>(modules.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return modules[static_cast<size_t>(module)];
}

}  // namespace

qint16 AppModuleSubType(const ModuleSlotTable& modules, int module) { return slotAt(modules, module).applicationNumber; }

std::array<qint16, 8> AppModulePointType(const ModuleSlotTable& modules, int module) {
  return slotAt(modules, module).channelPointTypes;
}

}  // namespace moduletips
