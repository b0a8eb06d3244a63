// The simulator answers by the table's names: lines 4 and 5 do not.
#include "device/device_opcodes.h"
void install(Device& device) {
  device.setHandler(190, [](const QByteArray& data) { return data; });
  if (device.handler(17)) return;
  device.setHandler(opcode::kReadPoint, [](const QByteArray& data) { return data; });
  const bool written = entry.opcode == opcode::kModuleMessage && entry.length == 190;
}
