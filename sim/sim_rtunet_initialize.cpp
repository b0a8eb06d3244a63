// A network device's initialisation of its module's imports and exports.
#include "sim_rtunet_initialize.h"

#include <algorithm>

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

namespace kivsim {

namespace {

// Clears a radio module's export and import data IDs when a 1 is written to its initialise
// parameter. The installer hooks a callback into the device's parameter lists; it acts on the
// written value alone and keeps no state, and reads are ignored.
constexpr int kModule = 43;
constexpr int kExports = 174;
constexpr int kImports = 175;
constexpr int kInitialize = 22;

// The module type sits in parameter 0 for point type 139 and in parameter 1 for 20; its first byte
// is compared.
bool moduleAt(const PointStore& store, int pointType, int point) {
  if (pointType == 139) return numberOf(store.value(139, point, 0).left(1)) == kModule;
  if (pointType == 20) return numberOf(store.value(20, point, 1).left(1)) == kModule;
  return false;
}

// Overwrites the bytes at their present length, and skips a parameter that has no value.
void zero(PointStore& store, int pointType, int point, int parameter) {
  QByteArray v = store.value(pointType, point, parameter);
  if (v.isEmpty()) return;
  v.fill('\0');
  store.setValue(pointType, point, parameter, v);
}

}  // namespace

// The callback holds `device` and `store` by reference, so both must outlive it.
void installRtuNetInitialize(Device& device, PointStore& store) {
  watchParameterLists(
      device, store,
      [&device, &store](const WrittenValue& w) {
        if ((w.pointType != 139 && w.pointType != 20) || w.parameter != kInitialize) return;
        if (!moduleAt(store, w.pointType, w.point) || numberOf(w.value) != 1) return;
        for (int e = 0; e < device.numPoints(kExports); ++e) zero(store, kExports, e, 3);
        for (int e = 0; e < device.numPoints(kImports); ++e) zero(store, kImports, e, 2);
        // The request is carried out: the parameter reads 0 again.
        zero(store, w.pointType, w.point, w.parameter);
      },
      [](const ReadParameter&) {});
}

}  // namespace kivsim
