// Opcode 165: the history points of the single-box and mid families.
#include "sim_history_points.h"

#include "device/device_opcodes.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

#include <algorithm>

namespace kivsim {

namespace {

constexpr int kHistoryPoints = 19;
constexpr int kPointsPerGroup = 30;
constexpr int kGroups = 3;
constexpr int kWriteLength = 7;
constexpr int kReadLength = 4;
constexpr int kErrorConfigurationLocked = 19;  // as every write of a locked device answers

}  // namespace

void installHistoryPointHandlers(Device& device, PointStore& store, HistoryPoints& points) {
  device.setHandler(
      opcode::kHistoryPoint,
      [&device, &store, &points](const QByteArray& data) {
        points.requests_.append(data);
        const auto byte = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(data[i])); };
        if (data.size() < kReadLength) throw ErrorAnswer{kErrorInvalidRequest};
        const bool write = byte(0) == 1;
        if ((write && data.size() != kWriteLength) || (!write && (byte(0) != 0 || data.size() != kReadLength)))
          throw ErrorAnswer{kErrorInvalidRequest};
        const int group = byte(1);
        const int index = byte(2);
        const int point = group * kPointsPerGroup + index;
        if (group >= kGroups || index >= kPointsPerGroup || !store.parameter(kHistoryPoints, 4))
          throw ErrorAnswer{kErrorInvalidRequest};
        const int numPoints = device.numPoints(kHistoryPoints);
        if (write) {
          if (point >= numPoints) throw ErrorAnswer{kErrorInvalidRequest};
          if (device.configurationLocked()) throw ErrorAnswer{kErrorConfigurationLocked};
          if (!points.neverEchoes()) {
            for (int v = 1; v <= 4; ++v) store.setValue(kHistoryPoints, point, v, data.mid(2 + v, 1));
            // A point archiving nothing keeps no archive type.
            if (byte(4) == 0 && byte(5) == 0 && byte(6) == 0)
              store.setValue(kHistoryPoints, point, 1, QByteArray(1, '\0'));
          }
          return data.left(3);
        }
        // A read lists the group's points from the index asked to the group's
        // last: their count, then each point's four values.
        const int last = std::min(numPoints, (group + 1) * kPointsPerGroup);
        const int count = std::max(0, last - point);
        QByteArray reply = data.left(2);
        reply.append(static_cast<char>(count));
        for (int q = point; q < point + count; ++q)
          for (int v = 1; v <= 4; ++v) reply.append(store.value(kHistoryPoints, q, v));
        return reply;
      },
      Access::Read);  // the write refuses itself while the configuration is locked
}

}  // namespace kivsim
