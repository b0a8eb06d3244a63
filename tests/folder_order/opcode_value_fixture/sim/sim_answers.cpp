// The simulator answers by the table's names: lines 4, 5 and 12 do not.
#include "device/device_opcodes.h"
// Neither 190 nor 17 goes by its table name here, although both values have one.
void install(Device& device) {
  device.setHandler(190, [](const QByteArray& data) { return data; });
  if (device.handler(17)) return;
  device.setHandler(opcode::kReadPoint, [](const QByteArray& data) { return data; });
  // The second 190 is compared with a length, so it is no opcode.
  const bool written = entry.opcode == opcode::kModuleMessage && entry.length == 190;
}
constexpr int kHistoryPointRequest = 165;
void installNext(Device& device) {
  device.setHandler(
      kHistoryPointRequest, [](const QByteArray& data) { return data; });
  device.setHandler(
      opcode::kReadPoint, [](const QByteArray& data) { return data; });
}
