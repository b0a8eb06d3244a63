// The access point's pass-through lock, held or refused on demand.
#include "sim_rtunet_netcfg.h"

#include "sim_points.h"
#include "sim_refusals.h"

namespace kivsim {

namespace {

// Finds where a device keeps its pass-through lock, then fills in a holder there or builds a
// refusal of list writes to it. Device type 10 has a fixed place; for the others the first point
// whose type byte is 43 is taken.
constexpr int kSmallSeries = 10;
constexpr int kModuleType = 43;
// The module points a flagship holds at most.
constexpr int kModulePoints = 64;

}  // namespace

PassthruLockPlace passthruLockPlace(const PointStore& store, int kivType) {
  if (kivType == kSmallSeries) return {20, 0, 31};
  for (int point = 0; point < kModulePoints; ++point) {
    const QByteArray type = store.value(139, point, 0);
    if (!type.isEmpty() && static_cast<quint8>(type[0]) == kModuleType) return {139, point, 26};
  }
  return {139, -1, 26};
}

bool holdPassthruLock(PointStore& store, int kivType, int value) {
  const PassthruLockPlace at = passthruLockPlace(store, kivType);
  if (at.point < 0) return false;
  QByteArray bytes = store.value(at.pointType, at.point, at.parameter);
  if (bytes.isEmpty()) return false;
  // The value takes the width already stored, low byte first: address 4 with group 1 is 1025, so a
  // two-byte lock becomes 01 04.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return store.setValue(at.pointType, at.point, at.parameter, bytes);
}

Simulator::FaultChooser refusePassthruLockWrites(int kivType, int code) {
  return kivType == kSmallSeries ? refuseParameterWrites(20, 31, code) : refuseParameterWrites(139, 26, code);
}

}  // namespace kivsim
