// KivHartMap: the HART channel map and module flags of the flagship family,
// and its module type table, one code per module slot (parameter 0 of point
// type 139), loaded while the device is identified.
#include "device/kiv_hart_map.h"

#include "runtime/convert.h"
#include "dictionary/point_type_numbers.h"

#include <algorithm>

namespace {

// The device has 28 module slots; a count beyond them is not read past the table.
constexpr int kModuleSlots = 28;
// The slots a module type is answered for.
constexpr int kSmartModuleSlots = 27;

}  // namespace

void KivHartMap::clear() {
  pt84Xref_.clear();
  hartModuleFlags_.clear();
  smartModuleTypes_.clear();
  codesRead_ = 0;
}

void KivHartMap::LoadSmartModuleTypes() {
  smartModuleTypes_.assign(kModuleSlots, 0);
  codesRead_ = 0;
  const int n = std::min<int>(device().NumPoints(pointtype::kSlotModule960, true), kModuleSlots);
  if (n <= 0) return;
  ParameterList list;
  for (int i = 0; i < n; ++i) list.push_back({{pointtype::kSlotModule960, static_cast<qint16>(i + 1), 0}, {}});
  if (device().ReadValues(list) != 0) return;
  std::vector<qint16> types(kModuleSlots, 0);
  for (int j = 0; j < n; ++j) types[j] = wholeNumberOf(list[j].value);
  smartModuleTypes_ = std::move(types);
  codesRead_ = n;
}

bool KivHartMap::IdentifiedModuleCodes(int count, std::vector<qint16>& codes) const {
  if (count < 0 || count > codesRead_) return false;
  codes.assign(smartModuleTypes_.begin(), smartModuleTypes_.begin() + count);
  return true;
}

qint16 KivHartMap::PT84LogicalXref(qint16 index) {
  if (index < 0 || index >= static_cast<int>(pt84Xref_.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return pt84Xref_[index];
}

qint16 KivHartMap::Logical84to85(qint16 iLogical84) { return PT84LogicalXref(iLogical84); }

qint16 KivHartMap::Logical85to84(qint16 iLogical85) {
  for (size_t i = 1; i < pt84Xref_.size(); ++i) {
    if (pt84Xref_[i] == iLogical85) return static_cast<qint16>(i);
  }
  return 0;
}

bool KivHartMap::IsSmartHartPoint960(qint16 iPointNumber) {
  // Four HART channels to a module; the division rounds down, also below zero.
  const int module = iPointNumber >= 1 ? (iPointNumber - 1) / 4 : -((4 - iPointNumber) / 4);
  if (module < 0 || module >= static_cast<int>(hartModuleFlags_.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return hartModuleFlags_[module] == 1;
}

qint16 KivHartMap::SmartModuleType960(qint16 iSlot) {
  if (iSlot < 1 || iSlot > kSmartModuleSlots || iSlot >= static_cast<int>(smartModuleTypes_.size())) return 0;
  return smartModuleTypes_[iSlot];
}
