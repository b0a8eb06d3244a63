#include "sim_data_logger.h"

#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <map>
#include <memory>

namespace kivsim {

namespace {

constexpr int kSegments = 156;
constexpr int kFirstHistoryType = 157;
constexpr int kNumPoints = 1, kConfigured = 8;

}  // namespace

void installDataLogger(Device& device, PointStore& store) {
  const Device::Handler write = device.handler(opcode::kWriteList);
  const Device::Handler config = device.handler(opcode::kConfig);
  if (!write || !config) return;
  // The counts written since the last configuration read, by segment (from 0).
  auto pending = std::make_shared<std::map<int, int>>();
  device.setHandler(
      opcode::kWriteList,
      [&store, write, pending](const QByteArray& data) {
        const QByteArray reply = write(data);
        for (const WrittenValue& w : writtenValues(data, store))
          if (w.pointType == kSegments && w.parameter == kNumPoints && !w.value.isEmpty())
            (*pending)[w.point] = static_cast<std::uint8_t>(w.value[0]);
        return reply;
      },
      Access::Write);
  device.setHandler(opcode::kConfig, [&device, &store, config, pending](const QByteArray& data) {
    for (const auto& [segment, count] : *pending) {
      device.setNumPoints(kFirstHistoryType + segment, count);
      store.setValue(kSegments, segment, kConfigured, QByteArray(1, static_cast<char>(count)));
    }
    pending->clear();
    return config(data);
  });
}

void refuseAllocationOf(Device& device, PointStore& store, int segment) {
  const Device::Handler write = device.handler(opcode::kWriteList);
  if (!write) return;
  device.setHandler(
      opcode::kWriteList,
      [&store, write, segment](const QByteArray& data) {
        for (const WrittenValue& w : writtenValues(data, store))
          if (w.pointType == kSegments && w.parameter == kNumPoints && w.point == segment - 1)
            return errorReply(kErrorInvalidRequest);
        return write(data);
      },
      Access::Write);
}

}  // namespace kivsim
