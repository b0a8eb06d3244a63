// The user program and user display frames shared by the device requests,
// the configuration download and the user program downloads.
#include "device/user_program_frames.h"

#include <algorithm>

#include "device/cls_kiv_request_support.h"
#include "device/frame_fields.h"
#include "runtime/error.h"
#include "device/device_opcodes.h"

namespace userprogram {

namespace {

// Data of a display frame: function, display, total (4), offset (4), length, [owner].
constexpr int kDisplayHeaderBytes = 11;

using framefield::le32;
using framefield::putLe32;

}  // namespace

int buildDisplayFrame(frame::Buffer& tx, std::uint8_t function, std::uint8_t displayNumber, quint32 total,
                      quint32 offset, std::span<const std::uint8_t> piece, std::optional<std::uint8_t> ownerSlot) {
  const int header = kDisplayHeaderBytes + (ownerSlot ? 1 : 0);
  const auto count = static_cast<int>(piece.size());
  if (count > 255 || frame::kHeaderSize + header + count > frame::kFrameSize - 2)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("A display piece of %1 bytes does not fit a request.").arg(count));
  tx[frame::kPosOpcode] = opcode::kUserData;
  tx[frame::kPosData] = function;
  tx[frame::kPosData + 1] = displayNumber;
  putLe32(tx, frame::kPosData + 2, total);
  putLe32(tx, frame::kPosData + 6, offset);
  tx[frame::kPosData + 10] = static_cast<std::uint8_t>(count);
  if (ownerSlot) tx[frame::kPosData + 11] = *ownerSlot;
  std::copy(piece.begin(), piece.end(), tx.begin() + frame::kPosData + header);
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(header + count);
  return frame::kHeaderSize + header + count;
}

int buildRemoveDisplayFrame(frame::Buffer& tx, std::uint8_t displayNumber) {
  return buildDisplayFrame(tx, kFunctionDisplay, displayNumber, 0, 0, {}, std::nullopt);
}

int buildSlotRequest(frame::Buffer& tx, int slot) {
  tx[frame::kPosOpcode] = opcode::kProgramSlot;
  kivrequest::putByte(tx, frame::kPosData, slot, "User program slot");
  tx[frame::kPosDataLength] = 1;
  return frame::kHeaderSize + 1;
}

qint16 sendDisplayPiece(DeviceRequests& device, std::uint8_t function, std::uint8_t displayNumber, quint32 total,
                        quint32 offset, std::span<const std::uint8_t> piece, std::optional<std::uint8_t> ownerSlot) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  const int length = buildDisplayFrame(tx, function, displayNumber, total, offset, piece, ownerSlot);
  return device.SendMessage(tx, length, rx, rxLen);
}

qint16 sendRemoveDisplay(DeviceRequests& device, std::uint8_t displayNumber) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  const int length = buildRemoveDisplayFrame(tx, displayNumber);
  return device.SendMessage(tx, length, rx, rxLen);
}

qint16 requestSlot(DeviceRequests& device, int slot, std::optional<SlotInfo>& info) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  const int length = buildSlotRequest(tx, slot);
  const qint16 result = device.SendMessage(tx, length, rx, rxLen);
  info = result == 0 ? readSlotReply(rx, rxLen) : std::nullopt;
  return result;
}

std::optional<SlotInfo> readSlotReply(const frame::Buffer& rx, int rxLen) {
  if (rx[frame::kPosDataLength] < kSlotReplyBytes) return std::nullopt;
  if (kivrequest::replyDataEnd(rx, rxLen) < frame::kPosData + kSlotReplyBytes) return std::nullopt;
  constexpr int d = frame::kPosData;
  SlotInfo s;
  s.inUse = rx[d];
  s.present = rx[d] != 0;
  s.codeBase = le32(rx, d + 1);
  s.codeSegmentSize = le32(rx, d + 5);
  s.firstCodeSegment = rx[d + 10];
  s.codeSegments = rx[d + 11];
  s.dataBase = le32(rx, d + 12);
  s.dataSegmentSize = le32(rx, d + 16);
  s.firstDataSegment = rx[d + 21];
  s.dataSegments = rx[d + 22];
  s.name = QByteArray(reinterpret_cast<const char*>(rx.data()) + d + 23, 32);
  return s;
}

}  // namespace userprogram
