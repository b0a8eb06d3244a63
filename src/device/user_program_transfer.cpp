#include "device/user_program_transfer.h"

#include <algorithm>

#include "device/device_opcodes.h"
#include "runtime/ansi.h"
#include "runtime/error.h"

namespace firmware {

namespace {

// The reply carries the next handle at frame bytes 7 to 10.
constexpr int kReplyHandle = 7;
const QString kFailed = QStringLiteral("Download User Program FAILED.");
const QString kCancelled = QStringLiteral("Download User Program CANCELLED.");

void put32(frame::Buffer& tx, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) tx[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::function<qint16(frame::Buffer&, int, frame::Buffer&, int&)> transferSender(TransferDevice device) {
  return [device = std::move(device)](frame::Buffer& tx, int txLen, frame::Buffer& rx, int& rxLen) -> qint16 {
    DeviceRequests* d = device ? device() : nullptr;
    return d ? d->SendMessage(tx, txLen, rx, rxLen) : static_cast<qint16>(-2);
  };
}

int buildTransferRequest(frame::Buffer& tx, int slotIndex, quint32 fileLength, quint32 handle, quint32 offset,
                         const QByteArray& bytes) {
  const int count = static_cast<int>(bytes.size());
  if (count > kLongestTransferName)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("%1 bytes do not fit one request.").arg(count));
  tx[frame::kPosOpcode] = opcode::kUserData;
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(count + 15);
  tx[6] = kTransferFunction;
  tx[7] = static_cast<std::uint8_t>(slotIndex);
  put32(tx, 8, fileLength);
  put32(tx, 12, handle);
  put32(tx, 16, offset);
  tx[20] = static_cast<std::uint8_t>(count);
  for (int i = 0; i < count; ++i) tx[static_cast<std::size_t>(21 + i)] = static_cast<std::uint8_t>(bytes[i]);
  return count + 21;
}

int DownloadUserProgram_960(TransferHost& host, const QByteArray& file, const QString& name, int slotIndex) {
  const QByteArray nameBytes = rt::toAnsi(name);
  if (nameBytes.size() > kLongestTransferName)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The file name has %1 characters; at most %2 fit the request.")
                        .arg(nameBytes.size())
                        .arg(kLongestTransferName));
  const auto say = [&host](const QString& text) {
    if (host.status) host.status(text);
  };
  const auto fail = [&host](const QString& text, int result) {
    if (host.warn) host.warn(text);
    return result;
  };
  say(QStringLiteral("Reading User Program File ..."));
  if (host.wait) host.wait(200);
  const int maximum = static_cast<int>(file.size() / kTransferChunk) + 1;
  int value = 0;
  if (host.progress) host.progress(value, maximum);
  say(QStringLiteral("Downloading User Program ..."));
  const quint32 length = static_cast<quint32>(file.size());
  frame::Buffer tx{};
  frame::Buffer rx{};
  int rxLen = 0;
  // The handle each reply gives goes unchanged into the next request.
  const auto exchange = [&](int txLen, quint32& handle) {
    rx.fill(0);
    rxLen = 0;
    if (host.send(tx, txLen, rx, rxLen) != 0) return false;
    // A reply too short to hold the handle is no valid reply.
    if (rxLen < kReplyHandle + 4 || rx[frame::kPosDataLength] < 5) return false;
    handle = static_cast<quint32>(rx[kReplyHandle]) | (static_cast<quint32>(rx[kReplyHandle + 1]) << 8) |
             (static_cast<quint32>(rx[kReplyHandle + 2]) << 16) | (static_cast<quint32>(rx[kReplyHandle + 3]) << 24);
    return true;
  };
  quint32 handle = 0;
  if (!exchange(buildTransferRequest(tx, slotIndex, length, 0, 0, nameBytes), handle)) return fail(kFailed, 2);
  quint32 offset = 0;
  while (offset < length) {
    const int count = static_cast<int>(std::min<quint32>(length - offset, kTransferChunk));
    if (host.cancelRequested && host.cancelRequested()) return fail(kCancelled, 1);
    tx.fill(0);
    const int txLen = buildTransferRequest(tx, slotIndex, length, handle, offset, file.mid(offset, count));
    if (!exchange(txLen, handle)) return fail(kFailed, 2);
    if (maximum > value && host.progress) host.progress(++value, maximum);
    offset += static_cast<quint32>(count);
  }
  if (host.wait) host.wait(5000);
  return 0;
}

}  // namespace firmware
