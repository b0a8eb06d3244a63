#include "device/history_point_requests.h"

#include "device/device_opcodes.h"

namespace historypoint {

namespace {
QByteArray address(std::uint8_t write, std::uint8_t group, std::uint8_t index) {
  QByteArray data;
  data.append(static_cast<char>(write));
  data.append(static_cast<char>(group));
  data.append(static_cast<char>(index));
  return data;
}
}  // namespace

DeviceReply writeSetup(DeviceRequests& device, std::uint8_t group, std::uint8_t index, const Setup& setup) {
  QByteArray data = address(1, group, index);
  for (std::uint8_t b : setup) data.append(static_cast<char>(b));
  return exchange(device, opcode::kHistoryPoint, data);
}

DeviceReply readSetup(DeviceRequests& device, std::uint8_t group, std::uint8_t index) {
  QByteArray data = address(0, group, index);
  data.append('\0');
  return exchange(device, opcode::kHistoryPoint, data);
}

}  // namespace historypoint
