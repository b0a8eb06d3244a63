// The WirelessHART module's commissioning and decommissioning.
#include "sim_wihart.h"

#include "sim_device.h"
#include "sim_points.h"

#include "app/clock.h"
#include "device/device_opcodes.h"

#include <QByteArray>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kivsim {

namespace {

// Moves devices between the table of those heard (point type 176) and the table of those
// commissioned (177). Writing 255 to 176.5 or 177.9 queues a Move with a due time. No timer runs:
// the wrapped list read and list write handlers carry out the due moves before they do their own
// work, so a move shows at the first list request after its time. The queue and the delays live in
// Tables, kept by the device.
constexpr int kHeard = 176;
constexpr int kCommissioned = 177;
constexpr int kAsk = 255;

struct Move {
  bool commission = true;
  int point = 0;  // from 0: the entry (commission) or the slot (decommission)
  qint64 due = 0;
};

// Refers to the device and the store without owning them, so both must outlive the handlers.
struct Tables {
  Device& device;
  PointStore& store;
  std::vector<Move> pending;
  qint64 decommissionMs = kWiHartMoveMs;
  qint64 commissionMs = kWiHartMoveMs;

  int byteOf(int pointType, int point, int parameter) const {
    const QByteArray v = store.value(pointType, point, parameter);
    return v.isEmpty() ? 0 : static_cast<std::uint8_t>(v[0]);
  }
  void copy(int fromType, int from, int fromParameter, int toType, int to, int toParameter) {
    const QByteArray v = store.value(fromType, from, fromParameter);
    QByteArray target = store.value(toType, to, toParameter);
    // An empty target is a parameter without a value to fill, and is skipped. Otherwise the target
    // keeps its own length, and the source is cut or zero filled to fit.
    if (target.isEmpty()) return;
    target.fill('\0');
    target.replace(0, std::min(v.size(), target.size()), v.left(target.size()));
    store.setValue(toType, to, toParameter, target);
  }
  void setByte(int pointType, int point, int parameter, int value) {
    QByteArray v = store.value(pointType, point, parameter);
    if (v.isEmpty()) return;
    // The number goes in the first byte and the rest is zeroed, so a wider parameter reads as the
    // same small number, low byte first.
    v.fill('\0');
    v[0] = static_cast<char>(value);
    store.setValue(pointType, point, parameter, v);
  }

  void commission(int entry) {
    if (byteOf(kHeard, entry, 5) == 0) return;
    const int slot = byteOf(kHeard, entry, 4);
    // A slot beyond the table or already in use refuses the move, and the entry goes back to 1 so
    // that it no longer holds the request's 255.
    if (slot >= device.numPoints(kCommissioned) || byteOf(kCommissioned, slot, 9) == 1) {
      setByte(kHeard, entry, 5, 1);
      return;
    }
    copy(kHeard, entry, 0, kCommissioned, slot, 0);
    copy(kHeard, entry, 1, kCommissioned, slot, 4);
    copy(kHeard, entry, 2, kCommissioned, slot, 5);
    copy(kHeard, entry, 3, kCommissioned, slot, 6);
    setByte(kCommissioned, slot, 9, 1);
    setByte(kCommissioned, slot, 14, 0);
    setByte(kCommissioned, slot, 24, 5);
    // Only the state is cleared; 0 marks the entry as free for decommission() to fill.
    setByte(kHeard, entry, 5, 0);
  }

  void decommission(int slot) {
    if (byteOf(kCommissioned, slot, 9) == 0) return;
    setByte(kCommissioned, slot, 9, 0);
    // The module hears the device again, in its first free entry.
    for (int e = 0; e < device.numPoints(kHeard); ++e) {
      if (byteOf(kHeard, e, 5) != 0) continue;
      copy(kCommissioned, slot, 0, kHeard, e, 0);
      copy(kCommissioned, slot, 4, kHeard, e, 1);
      copy(kCommissioned, slot, 5, kHeard, e, 2);
      copy(kCommissioned, slot, 6, kHeard, e, 3);
      setByte(kHeard, e, 5, 1);
      break;
    }
    // Wiped only after the loop above has copied these values to the heard entry. Parameter 0 is
    // filled with blanks, the others with zeros.
    for (int parameter : {0, 4, 6})
      if (QByteArray v = store.value(kCommissioned, slot, parameter); !v.isEmpty()) {
        v.fill(parameter == 0 ? ' ' : '\0');
        store.setValue(kCommissioned, slot, parameter, v);
      }
  }

  void carryOutDue() {
    const qint64 now = app::msecs();
    std::vector<Move> later;
    for (const Move& m : pending) {
      // Moves not yet due are kept in their order; the due ones run in the order they were asked
      // for.
      if (m.due > now) {
        later.push_back(m);
        continue;
      }
      if (m.commission) commission(m.point);
      else decommission(m.point);
    }
    pending = std::move(later);
  }
};

}  // namespace

bool setWiHartMoveDelays(const Device& device, qint64 decommissionMs, qint64 commissionMs) {
  const std::shared_ptr<Tables> tables = device.kept<Tables>();
  if (!tables) return false;
  // A negative delay counts as 0. Moves already queued keep the due time they were given.
  tables->decommissionMs = std::max<qint64>(0, decommissionMs);
  tables->commissionMs = std::max<qint64>(0, commissionMs);
  return true;
}

void installWiHartTables(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(opcode::kReadList);
  const Device::Handler write = device.handler(opcode::kWriteList);
  // Both list handlers must be installed first; without either one nothing is changed.
  if (!read || !write) return;
  auto tables = std::make_shared<Tables>(Tables{device, store, {}});
  device.keep(tables);
  device.setHandler(
      opcode::kReadList,
      [tables, read](const QByteArray& data) {
        // Done before the read so that its reply already shows the moves.
        tables->carryOutDue();
        return read(data);
      },
      Access::Read);
  device.setHandler(
      opcode::kWriteList,
      [tables, write, &store](const QByteArray& data) {
        tables->carryOutDue();
        const std::vector<WrittenValue> values = writtenValues(data, store);
        // The write comes before the queueing, so a write that throws queues no move.
        QByteArray reply = write(data);
        for (const WrittenValue& w : values) {
          const int value = w.value.isEmpty() ? 0 : static_cast<std::uint8_t>(w.value[0]);
          if (value != kAsk) continue;
          // Even with a delay of 0 the move waits for the next list request, because the due moves
          // of this one have already run.
          if (w.pointType == kHeard && w.parameter == 5)
            tables->pending.push_back({true, w.point, app::msecs() + tables->commissionMs});
          else if (w.pointType == kCommissioned && w.parameter == 9)
            tables->pending.push_back({false, w.point, app::msecs() + tables->decommissionMs});
        }
        return reply;
      },
      Access::Write);
}

}  // namespace kivsim
