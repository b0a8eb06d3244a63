// The device frame: destination address and group, source address and group,
// opcode, data length, data, CRC-16 low byte first. Replies come back with the
// address pairs swapped and the same opcode, or opcode 255 and an error code.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace frame {

constexpr int kFrameSize = 256;       // request and reply buffers
constexpr int kHeaderSize = 6;        // addresses, opcode, length
constexpr int kOverhead = 8;          // header + CRC
constexpr int kMaxDataLength = kFrameSize - kOverhead;  // 248

constexpr int kPosDestAddress = 0;
constexpr int kPosDestGroup = 1;
constexpr int kPosSrcAddress = 2;
constexpr int kPosSrcGroup = 3;
constexpr int kPosOpcode = 4;
constexpr int kPosDataLength = 5;
constexpr int kPosData = 6;

constexpr std::uint8_t kErrorOpcode = 255;  // error reply; the code is the first data byte
constexpr std::uint8_t kLoginOpcode = 17;

using Buffer = std::array<std::uint8_t, kFrameSize>;

// Whether position j of `rx` starts the reply to `request`: the request's
// addresses swapped, and the request's opcode or 255. Needs j + 5 bytes in rx.
inline bool isReplyStart(const std::uint8_t* request, const std::uint8_t* rx, int j) {
  return rx[j] == request[kPosSrcAddress] && rx[j + 1] == request[kPosSrcGroup] &&
         rx[j + 2] == request[kPosDestAddress] && rx[j + 3] == request[kPosDestGroup] &&
         (rx[j + 4] == request[kPosOpcode] || rx[j + 4] == kErrorOpcode);
}

// Builds a complete frame (header, data, CRC). Data beyond 248 bytes is refused by the caller.
QByteArray build(std::uint8_t destAddress, std::uint8_t destGroup, std::uint8_t srcAddress,
                 std::uint8_t srcGroup, std::uint8_t opcode, const QByteArray& data);

}  // namespace frame
