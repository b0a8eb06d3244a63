#include "device/device_exchange.h"

#include <algorithm>

#include "device/cls_kiv_request_support.h"
#include "runtime/error.h"

int DeviceReply::size() const { return kivrequest::replyDataEnd(frame_, received_) - frame::kPosData; }

std::uint8_t DeviceReply::at(int i) const {
  const int position = frame::kPosData + i;
  if (i < 0 || position >= frame::kFrameSize) return 0;
  return frame_[static_cast<std::size_t>(position)];
}

QByteArray DeviceReply::data() const {
  return QByteArray(reinterpret_cast<const char*>(frame_.data()) + frame::kPosData, size());
}

QByteArray DeviceReply::frameBytes() const {
  return QByteArray(reinterpret_cast<const char*>(frame_.data()), frame::kPosData + size());
}

DeviceReply exchange(DeviceRequests& device, std::uint8_t opcode, const QByteArray& data) {
  if (data.size() > frame::kMaxDataLength)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("%1 data bytes do not fit one request.").arg(data.size()));
  frame::Buffer tx{};
  tx[frame::kPosOpcode] = opcode;
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), tx.begin() + frame::kPosData);
  DeviceReply reply;
  reply.result_ = device.SendMessage(tx, frame::kHeaderSize + static_cast<int>(data.size()), reply.frame_,
                                     reply.received_);
  return reply;
}
