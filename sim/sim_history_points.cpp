// Opcode 165: the history points of the single-box and mid families.
#include "sim_history_points.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

namespace kivsim {

namespace {

constexpr std::uint8_t kHistoryPointRequest = 165;
constexpr int kHistoryPoints = 19;
constexpr int kPointsPerGroup = 30;
constexpr int kGroups = 3;
constexpr int kWriteLength = 7;
constexpr int kReadLength = 4;
constexpr int kErrorConfigurationLocked = 19;  // as every write of a locked device answers

}  // namespace

void installHistoryPointHandlers(Device& device, PointStore& store, HistoryPoints& points) {
  device.setHandler(
      kHistoryPointRequest,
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
        if (group >= kGroups || index >= kPointsPerGroup || point >= device.numPoints(kHistoryPoints) ||
            !store.parameter(kHistoryPoints, 4))
          throw ErrorAnswer{kErrorInvalidRequest};
        QByteArray reply = data.left(3);
        if (write) {
          if (device.configurationLocked()) throw ErrorAnswer{kErrorConfigurationLocked};
          if (!points.neverEchoes())
            for (int v = 1; v <= 4; ++v) store.setValue(kHistoryPoints, point, v, data.mid(2 + v, 1));
          return reply;
        }
        for (int v = 1; v <= 4; ++v) reply.append(store.value(kHistoryPoints, point, v));
        return reply;
      },
      Access::Read);  // the write refuses itself while the configuration is locked
}

}  // namespace kivsim
