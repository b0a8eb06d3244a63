// What the device's file requests (opcode 203) share: the functions, the
// field widths, the reply positions of a block read, and the read of a whole
// file block by block.
#pragma once

#include "device/cls_kiv.h"
#include "device/cls_kiv_request_support.h"
#include "link/frame.h"
#include "link/link_services.h"
#include "runtime/error.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include "device/device_opcodes.h"

namespace devicefiles {

// The file functions of the device's file system requests.
constexpr std::uint8_t kOpen = 1;
constexpr std::uint8_t kRead = 2;
constexpr std::uint8_t kWrite = 3;
constexpr std::uint8_t kClose = 4;
constexpr std::uint8_t kDelete = 5;
constexpr std::uint8_t kList = 6;
constexpr std::uint8_t kSpace = 7;
constexpr std::uint8_t kSize = 8;

constexpr int kPathField = 100;
constexpr int kNameField = 25;
// An open file's handle (descriptor): four characters.
constexpr int kHandleBytes = 4;

// A block read: the request's offset, and the reply's file size, the
// offset it answers, block length and block.
constexpr int kReadOffset = frame::kPosData + 5;
constexpr int kReadSize = 11;
constexpr int kReadAnswersOffset = 15;
constexpr int kReadCount = 19;
constexpr int kReadBytes = 20;
// A block write: the index of the last byte of the whole, the block's
// offset, its length and its bytes; at most 230 bytes a block.
constexpr int kWriteLast = frame::kPosData + 5;
constexpr int kWriteOffset = frame::kPosData + 9;
constexpr int kWriteCount = frame::kPosData + 13;
constexpr int kWriteBytes = frame::kPosData + 14;
constexpr int kMaxWriteBlock = 230;
// A device that keeps answering empty blocks before the end of its file
// would be asked for the same block for ever.
constexpr int kMaxEmptyBlocks = 3;

inline void put32(frame::Buffer& tx, int position, quint32 value) {
  for (int b = 0; b < 4; ++b) tx[static_cast<std::size_t>(position + b)] = static_cast<std::uint8_t>(value >> (8 * b));
}

inline quint32 get32(const frame::Buffer& rx, int position) {
  quint32 v = 0;
  for (int b = 0; b < 4; ++b) v |= quint32(rx[static_cast<std::size_t>(position + b)]) << (8 * b);
  return v;
}

// Reads an open file whole: `tx` is the block read request with its handle,
// `exchange` sends it (with the next offset) and answers the link's result,
// `progress` (may be empty) hears the bytes read of the file's size after
// each block, the last one too, and answers whether to go on. Nothing when an
// exchange fails or the progress said stop (after the last block as well:
// a stop asked for while the last block came still keeps nothing); a reply
// that does not add up is an error.
inline std::optional<QByteArray> readWhole(frame::Buffer& tx,
                                           const std::function<int(frame::Buffer& tx, frame::Buffer& rx, int& rxLen)>& exchange,
                                           const std::function<bool(quint32 read, quint32 size)>& progress = {},
                                           qint64 maxSize = clsKiv::kMaxDeviceFileSize) {
  QByteArray whole;
  quint32 offset = 0;
  int emptyBlocks = 0;
  for (;;) {
    frame::Buffer rx{};
    int rxLen = 0;
    put32(tx, kReadOffset, offset);
    {
      // A block that answers another offset answers an earlier request that
      // timed out: the link drops it and waits on, and it is never taken
      // for this block.
      const ReplyCheck check([offset](std::span<const std::uint8_t> frame) {
        // The reply of another file function (an open, a close) answers another request.
        if (frame.size() > static_cast<std::size_t>(frame::kPosData) && frame[frame::kPosDataLength] >= 1 &&
            frame[frame::kPosData] != kRead)
          return false;
        if (frame.size() < static_cast<std::size_t>(kReadBytes) || frame[frame::kPosDataLength] < kReadBytes - frame::kPosData)
          return true;
        quint32 answered = 0;
        for (int b = 0; b < 4; ++b) answered |= quint32(frame[static_cast<std::size_t>(kReadAnswersOffset + b)]) << (8 * b);
        return answered == offset;
      });
      if (exchange(tx, rx, rxLen) != 0) return std::nullopt;
    }
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    if (end < kReadBytes) throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds no file block."));
    if (const quint32 answered = get32(rx, kReadAnswersOffset); answered != offset)
      throw rt::Error(rt::kInvalidArgument,
                      QStringLiteral("The device answered the file's block at %1 where %2 was asked for.").arg(answered).arg(offset));
    const quint32 size = get32(rx, kReadSize);
    if (size > std::min<qint64>(maxSize, clsKiv::kMaxDeviceFileSize))
      throw rt::Error(rt::kOverflow, QStringLiteral("The device names a file of %1 bytes.").arg(size));
    const int n = rx[kReadCount];
    if (kReadBytes + n > end)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds fewer bytes than it names."));
    whole.append(reinterpret_cast<const char*>(rx.data()) + kReadBytes, n);
    offset += static_cast<quint32>(n);
    if (offset >= size) {
      if (progress && !progress(offset, size)) return std::nullopt;
      return whole;
    }
    if (progress && !progress(offset, size)) return std::nullopt;
    if (n == 0 && ++emptyBlocks >= kMaxEmptyBlocks)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The device sends no more bytes of the file."));
    if (n != 0) emptyBlocks = 0;
  }
}

}  // namespace devicefiles
