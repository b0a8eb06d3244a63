// The flagship administrator's program files, slot status texts and the
// transfer of a program file into a slot.
#include "firmware/user_program_files.h"

#include <cmath>

#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace firmware {

namespace {

constexpr int kBlock = 512;
constexpr int kDisplayNumberByte = 9;
constexpr int kHeaderLength = 192;
constexpr int kOpTransfer = 100;
// The reply carries the next handle at frame bytes 7 to 10.
constexpr int kReplyHandle = 7;
const QString kFailed = QStringLiteral("Download User Program FAILED.");
const QString kCancelled = QStringLiteral("Download User Program CANCELLED.");

quint32 le32(const QByteArray& b, int at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[at + i]);
  return v;
}

void put32(frame::Buffer& tx, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) tx[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

int userProgramStatusCode(const QString& text) {
  try {
    return rt::cInt(rt::val(text));
  } catch (const rt::Error&) {
    return 0;
  }
}

QString UserProgramStatusCode(int code) {
  if (code & 0x80) return QStringLiteral("Internal Error");
  switch (code) {
    case 0: return QStringLiteral("Empty");
    case 1: return QStringLiteral("Loaded");
    case 2: return QStringLiteral("Running");
    case 3: return QStringLiteral("Shutting Down");
    case 4: return QStringLiteral("Version Error");
    default: return QString::number(code);
  }
}

QString hexText32(quint32 value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

std::vector<int> ListFileDisplays(const QByteArray& file) {
  std::vector<int> numbers;
  // Whole blocks, a last part of more than half a block counting as one.
  const qint64 blocks = std::llrint(static_cast<double>(file.size()) / kBlock);
  for (qint64 i = 0; i < blocks;) {
    const QByteArray block = file.mid(i * kBlock, kBlock);
    if (!block.contains(".dsp") && !block.toLower().contains(".dsp")) {
      ++i;
      continue;
    }
    const qint64 at = (i + 1) * kBlock + kDisplayNumberByte;
    if (at < file.size()) numbers.push_back(static_cast<quint8>(file[at]));
    i += 2;
  }
  return numbers;
}

std::optional<UserProgramHeader230> readUserProgramHeader230(const QByteArray& file) {
  if (file.size() < kHeaderLength) return std::nullopt;
  UserProgramHeader230 h;
  h.productId = le32(file, 0);
  h.imageType = le32(file, 4);
  h.revision = file.mid(12, 10);
  h.slotIndex = static_cast<qint16>(static_cast<quint8>(file[42]) | (static_cast<quint8>(file[43]) << 8));
  h.imageSize = le32(file, 128);
  h.imageChecksum = le32(file, 132);
  h.buildTime = static_cast<qint32>(le32(file, 158));
  h.name = file.mid(172, 20);
  return h;
}

int buildTransferRequest(frame::Buffer& tx, int slotIndex, quint32 fileLength, quint32 handle, quint32 offset,
                         const QByteArray& bytes) {
  const int count = static_cast<int>(bytes.size());
  if (count > kLongestTransferName)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("%1 bytes do not fit one request.").arg(count));
  tx[frame::kPosOpcode] = kOpTransfer;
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
