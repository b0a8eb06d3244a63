// Lines 6 to 11 and 13 each write an opcode as a number where the table names it; none after them does.
#include "device/device_exchange.h"
constexpr int kReadPointRequest = 167;
static constexpr quint8 kSignOn = 0x11;
void breaches(DeviceRequests& device, frame::Buffer& tx, const DeviceReply& reply) {
  const DeviceReply a = exchange(device, kReadPointRequest, QByteArray(4, '\0'));
  tx[frame::kPosOpcode] = kSignOn;
  if (reply.opcode() == kReadPointRequest) return;
  const DeviceReply b = exchange(device, 190, {});
  const bool module = reply.opcode() != 190;
  const std::uint8_t opcode = kSignOn;
}
const int lastOpcode = 167;
void allowed(DeviceRequests& device, frame::Buffer& tx, const DeviceReply& reply) {
  constexpr int kPosPointType = 6;
  constexpr qint16 kSegmentPointType = 167;
  constexpr int kPathField = 190;
  tx[kPosPointType] = 17;
  const DeviceReply c = exchange(device, opcode::kReadPoint, QByteArray(kPathField, '\0'));
  readPoint(device, kSegmentPointType, 3);
  // A comment may say that opcode == 167 reads a point.
  const bool read = reply.opcode() == opcode::kReadPoint && reply.size() == 167;
}
