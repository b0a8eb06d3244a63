// Lines 4 to 7, 9 and 10 each do what only the device object may; none after them does.
#include "device/device_exchange.h"
void breaches(DeviceRequests& device, frame::Buffer& tx, frame::Buffer& rx, int& rxLen) {
  device.SendMessage(tx, 7, rx, rxLen);
  tx[frame::kPosOpcode] = 167;
  tx[ frame::kPosDataLength ] = 4;
  const QByteArray f = frame::build(1, 2, 3, 4, 167, {});
}
constexpr std::uint8_t kOpReadPoint = 167;
static constexpr int kWriteOpcode = 181;
void allowed(DeviceRequests& device, const frame::Buffer& rx) {
  const DeviceReply reply = exchange(device, opcode::kReadPoint, QByteArray(4, '\0'));
  // A comment may say that SendMessage( completes the frame.
  const bool error = rx[frame::kPosOpcode] == frame::kErrorOpcode;
  constexpr int kOpenOutput = 35;
  constexpr std::uint8_t kReadAgain = opcode::kReadPoint;
  const int length = rx[frame::kPosDataLength];
}
