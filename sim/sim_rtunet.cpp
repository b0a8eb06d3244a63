// The access point's identify request.
#include "sim_rtunet.h"

#include "sim_bytes.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrInvalidRequest = 4;

}  // namespace

std::optional<quint32> identifyRequestRadio(const QByteArray& data) {
  // Function 2 to the radio module: 0, 98 and 4 fixed, then the identity's 32 bits, low byte first.
  if (data.size() != 9 || byteAt(data, 0) != 2 || byteAt(data, 2) != 0 || byteAt(data, 3) != 98 || byteAt(data, 4) != 4)
    return std::nullopt;
  quint32 id = 0;
  for (int i = 0; i < 4; ++i) id |= static_cast<quint32>(byteAt(data, 5 + i)) << (8 * i);
  return id;
}

void installRtuNetworkIdentify(Device& device) {
  const Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [before](const QByteArray& data) -> QByteArray {
    if (identifyRequestRadio(data)) return QByteArray(1, '\0');
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
}

}  // namespace kivsim
