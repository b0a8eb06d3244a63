// clsKiv: the module type table of the flagship family, one code per module
// slot (parameter 0 of point type 139), loaded while the device is identified.
#include "device/cls_kiv.h"

#include "runtime/convert.h"
#include "dictionary/point_type_numbers.h"

#include <algorithm>

namespace {

// The device has 28 module slots; a count beyond them is not read past the table.
constexpr int kModuleSlots = 28;

}  // namespace

void clsKiv::LoadSmartModuleTypes() {
  smartModuleTypes_.assign(kModuleSlots, 0);
  const int n = std::min<int>(NumPoints(pointtype::kSlotModule960, true), kModuleSlots);
  if (n <= 0) return;
  TLP_List list;
  for (int i = 0; i < n; ++i) list.push_back({pointtype::kSlotModule960, static_cast<qint16>(i + 1), 0, {}});
  if (GetParameterValues(list) != 0) return;
  std::vector<qint16> types(kModuleSlots, 0);
  for (int j = 0; j < n; ++j) types[j] = rt::cInt(list[j].Value);
  smartModuleTypes_ = std::move(types);
}
