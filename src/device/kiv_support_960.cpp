// Support of the flagship family used while a device is identified: the user
// point type ranges and the HART module flags and point type 84 to 85 cross
// reference.
#include "device/kiv_support_960.h"

#include "device/cls_kiv.h"
#include "runtime/convert.h"

#include <algorithm>

namespace {

constexpr qint16 kHartSmartPointType = 84;
constexpr qint16 kHartPointType = 85;
constexpr qint16 kModulePointType = 139;
constexpr int kChannelsPerModule = 4;
constexpr int kModuleSlots = 28;
constexpr qint16 kSmartHartModule = 33;

}  // namespace

namespace KivSupport_960 {

bool IsUserPointType_960(qint16 pointType) {
  return (pointType >= 60 && pointType <= 77) || (pointType >= 196 && pointType <= 255);
}

bool GetHartModuleInfo_960(clsKiv& kiv, std::vector<qint16>& smartModules, std::vector<qint16>& pt84Xref) {
  const int a = std::max<int>(kiv.NumPoints(kHartPointType, true), 0);
  const int b = std::max<int>(kiv.NumPoints(kHartSmartPointType, true), 0);
  const int modules = a / kChannelsPerModule;
  smartModules.assign(static_cast<std::size_t>(modules), 0);
  pt84Xref.assign(static_cast<std::size_t>(a) + 1, 0);
  if (a == 0) return false;
  if (b == 0) return true;
  if (b == a) {
    std::fill(smartModules.begin(), smartModules.end(), 1);
    for (int i = 0; i <= a; ++i) pt84Xref[i] = static_cast<qint16>(i);
    return true;
  }
  // Some modules are smart: their type codes say which. Only the module slots
  // the device has are read, never more than the table holds.
  const int known = std::min({modules, kModuleSlots, std::max<int>(kiv.NumPoints(kModulePointType, true), 0)});
  if (known <= 0) return true;
  TLP_List list;
  for (int m = 0; m < known; ++m) list.push_back({kModulePointType, static_cast<qint16>(m + 1), 0, {}});
  if (kiv.GetParameterValues(list) != 0) return true;
  int next84 = 1;
  for (int m = 0; m < known; ++m) {
    if (rt::cInt(list[m].Value) != kSmartHartModule) continue;
    smartModules[m] = 1;
    for (int c = 1; c <= kChannelsPerModule && next84 <= std::min(a, b); ++c, ++next84)
      pt84Xref[next84] = static_cast<qint16>(kChannelsPerModule * m + c);
  }
  return true;
}

}  // namespace KivSupport_960
