// The access point's commissioning and decommissioning.
#include "sim_rtunet_commission.h"

#include <map>
#include <memory>

#include "sim_device.h"
#include "sim_points.h"

#include "app/clock.h"
#include "device/device_opcodes.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace kivsim {

namespace {

// Carries out commission and decommission requests some time after they were written, by wrapping
// the device's list read, list write and point read handlers. The write handler queues a Move for
// a state byte of 255, and all three handlers first run the moves that have fallen due. No timer
// is involved: a move waits in the queue until one of these requests arrives. The handlers share
// one Lists object, which the device also keeps so that the stall switch can find it.
constexpr int kHeard = 172;
constexpr int kMembers = 173;
// A request written over an entry's state, where 1 means in use and 0 means free.
constexpr int kAsk = 255;

struct Move {
  bool commission = true;
  int point = 0;  // from 0: the heard entry (commission) or the member entry (decommission)
  qint64 due = 0;
  bool inUse = false;  // decommission: the entry held a device when the request came
};

// Holds the device and the store by reference, so both must outlive the handlers that share this
// object.
struct Lists {
  Device& device;
  PointStore& store;
  std::vector<Move> pending;
  // Looked at when a move falls due, so it also holds back decommissions queued before it was set.
  bool decommissionsStall = false;

  // An absent value reads as 0, the same as a free entry's state.
  int byteOf(int pointType, int point, int parameter) const {
    const QByteArray v = store.value(pointType, point, parameter);
    return v.isEmpty() ? 0 : static_cast<std::uint8_t>(v[0]);
  }
  // Keeps the target's length: a longer source is cut, a shorter one padded, with spaces for
  // parameter 0 and zeros otherwise.
  void copy(int fromType, int from, int fromParameter, int toType, int to, int toParameter) {
    const QByteArray v = store.value(fromType, from, fromParameter);
    QByteArray target = store.value(toType, to, toParameter);
    if (target.isEmpty()) return;
    target.fill(fromParameter == 0 ? ' ' : '\0');
    target.replace(0, std::min(v.size(), target.size()), v.left(target.size()));
    store.setValue(toType, to, toParameter, target);
  }
  void setByte(int pointType, int point, int parameter, int value) {
    QByteArray v = store.value(pointType, point, parameter);
    if (v.isEmpty()) return;
    v.fill('\0');
    v[0] = static_cast<char>(value);
    store.setValue(pointType, point, parameter, v);
  }
  void clear(int pointType, int point, int parameter) {
    QByteArray v = store.value(pointType, point, parameter);
    if (v.isEmpty()) return;
    v.fill(parameter == 0 ? ' ' : '\0');
    store.setValue(pointType, point, parameter, v);
  }

  void commission(int entry) {
    // Read when the move falls due, so an index rewritten after the request still counts.
    const int member = byteOf(kHeard, entry, 2);
    // The access point's own entry, one beyond the list or one in use: the device stays heard.
    if (member < 1 || member >= device.numPoints(kMembers) || byteOf(kMembers, member, 14) == 1) {
      setByte(kHeard, entry, 3, 1);
      return;
    }
    // Cleared before the copies, so that nothing of the entry's former device remains.
    for (int p = 0; p <= 17; ++p) clear(kMembers, member, p);
    copy(kHeard, entry, 0, kMembers, member, 0);
    copy(kHeard, entry, 1, kMembers, member, 1);
    // Its network, a fair link, and pass-through allowed.
    copy(kMembers, 0, 2, kMembers, member, 2);
    setByte(kMembers, member, 9, 12);
    setByte(kMembers, member, 10, 80);
    setByte(kMembers, member, 11, 20);
    setByte(kMembers, member, 16, 1);
    setByte(kMembers, member, 14, 1);
    // This also sets the heard entry's state to 0, which frees it for a later decommission.
    for (int p = 0; p <= 3; ++p) clear(kHeard, entry, p);
  }

  void decommission(int member, bool inUse) {
    // A stalled access point took the request and never carries it out: the 255 stays.
    if (decommissionsStall) return;
    // The request's 255 stands in the state until the access point carries it out.
    if (!inUse) {
      setByte(kMembers, member, 14, 0);
      return;
    }
    // The access point hears the device again, in its first free entry.
    for (int e = 0; e < device.numPoints(kHeard); ++e) {
      // An entry waiting at 255 counts as taken. If none is free, the member entry is still
      // cleared below.
      if (byteOf(kHeard, e, 3) != 0) continue;
      // The tag and parameter 1 must be copied before the member entry is cleared, or blanks would
      // be copied.
      copy(kMembers, member, 0, kHeard, e, 0);
      copy(kMembers, member, 1, kHeard, e, 1);
      setByte(kHeard, e, 3, 1);
      break;
    }
    for (int p = 0; p <= 17; ++p) clear(kMembers, member, p);
  }

  void carryOutDue() {
    const qint64 now = app::msecs();
    std::vector<Move> later;
    for (const Move& m : pending) {
      // A request taken at 5000 ms is due at 6000: a read at 5999 still shows 255, one at 6000
      // finds the move done.
      if (m.due > now) {
        later.push_back(m);
        continue;
      }
      if (m.commission) commission(m.point);
      else decommission(m.point, m.inUse);
    }
    pending = std::move(later);
  }
};

}  // namespace

void stallRtuNetDecommissions(Device& device, bool stall) {
  if (const std::shared_ptr<Lists> lists = device.kept<Lists>()) lists->decommissionsStall = stall;
}

void installRtuNetCommissioning(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(opcode::kReadList);
  const Device::Handler write = device.handler(opcode::kWriteList);
  const Device::Handler point = device.handler(opcode::kReadPoint);
  // All three handlers must already be installed, otherwise the device is left as it was.
  if (!read || !write || !point) return;
  auto lists = std::make_shared<Lists>(Lists{device, store, {}});
  device.keep(lists);
  device.setHandler(
      opcode::kReadList,
      [lists, read](const QByteArray& data) {
        // Runs before the wrapped read so that its reply already shows the moves that are due.
        lists->carryOutDue();
        return read(data);
      },
      Access::Read);
  device.setHandler(
      opcode::kReadPoint,
      [lists, point](const QByteArray& data) {
        lists->carryOutDue();
        return point(data);
      },
      Access::Read);
  device.setHandler(
      opcode::kWriteList,
      [lists, write, &store](const QByteArray& data) {
        lists->carryOutDue();
        const std::vector<WrittenValue> values = writtenValues(data, store);
        std::vector<bool> inUse;
        // Must be read before write(), which replaces the state with 255. There is one flag for
        // every row, whatever its type, to keep the indexes in step with `values`. A repeated
        // request finds 255 instead of 1 and is queued as not in use.
        for (const WrittenValue& w : values) inUse.push_back(lists->byteOf(kMembers, w.point, 14) == 1);
        // If this throws, no move is queued.
        QByteArray reply = write(data);
        for (size_t i = 0; i < values.size(); ++i) {
          const WrittenValue& w = values[i];
          const int value = w.value.isEmpty() ? 0 : static_cast<std::uint8_t>(w.value[0]);
          if (value != kAsk) continue;
          if (w.pointType == kHeard && w.parameter == 3)
            lists->pending.push_back({true, w.point, app::msecs() + kRtuNetMoveMs, false});
          else if (w.pointType == kMembers && w.parameter == 14)
            lists->pending.push_back({false, w.point, app::msecs() + kRtuNetMoveMs, inUse[i]});
        }
        return reply;
      },
      Access::Write);
}

}  // namespace kivsim
