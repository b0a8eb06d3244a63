// The messages of the Marlix 233's own modules and their status polls.
#include "firmware/module_messages_233.h"

#include "app/clock.h"
#include "device/cls_kiv_request_support.h"
#include "device/device_requests.h"
#include "device/module_flash_guard.h"
#include "dictionary/view_access.h"

namespace firmware {

namespace {

constexpr std::uint8_t kOpModule = 190;
constexpr int kCommandLength = 32;
constexpr int kBlockLength = 113;
constexpr int kPollLength = 9;
constexpr int kCommandData = 26;
constexpr int kBlockData = 107;
constexpr int kCommandKind = 27;
constexpr int kBlockKind = 28;
constexpr int kBlockBytes = 100;
// Reply bytes (frame positions): the module's state and the command's result.
constexpr int kReplyState = 6;
constexpr int kReplyResult = 10;
constexpr int kDone = 3;
constexpr int kFailed = 2;
// The pulse input module (module 0) needs a pause before its first poll.
constexpr qint64 kModuleZeroPauseMs = 1250;
constexpr qint64 kPollEveryMs = 250;
constexpr qint64 kPollForMs = 5000;

void put16(frame::Buffer& b, int at, int value) {
  b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
  b[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A header value sent in 16 bits: outside 0 to 65535 it goes as 0.
int as16(qint32 v) { return v >= 0 && v <= 0xFFFF ? v : 0; }

void head(frame::Buffer& b, int dataLength, int module, int kind) {
  b[frame::kPosOpcode] = kOpModule;
  b[frame::kPosDataLength] = static_cast<std::uint8_t>(dataLength);
  b[6] = 0;
  b[7] = static_cast<std::uint8_t>(module);
  b[8] = static_cast<std::uint8_t>(kind);
  b[9] = 0;
}

}  // namespace

ModuleMessages233::ModuleMessages233(std::shared_ptr<ViewAccess> view, int module)
    : view_(std::move(view)), module_(module) {}

bool ModuleMessages233::ExchangeModuleMessage_233(frame::Buffer& message, int length, int& result) {
  result = 0;
  DeviceRequests* device = view_ ? view_->as<DeviceRequests>() : nullptr;
  if (!device) return false;
  frame::Buffer reply{};
  int received = 0;
  if (device->SendMessage(message, length, reply, received) != 0) return false;
  if (message[7] == 0) app::delay(kModuleZeroPauseMs);
  // The poll: the message's module and kind behind the poll code.
  message[frame::kPosDataLength] = 3;
  message[6] = 1;
  const qint64 start = app::msecs();
  do {
    app::delay(kPollEveryMs);
    frame::Buffer poll = message;
    if (device->SendMessage(poll, kPollLength, reply, received) != 0) continue;
    if (kivrequest::replyDataEnd(reply, received) <= kReplyState) continue;
    if (reply[kReplyState] == kFailed) return false;
    if (reply[kReplyState] == kDone) {
      result = kivrequest::replyDataEnd(reply, received) > kReplyResult ? reply[kReplyResult] : 0;
      return true;
    }
  } while (app::msecs() - start < kPollForMs);
  return false;
}

bool ModuleMessages233::SendModuleCommand_233(ModuleCommand233 code, const ModuleImageHeader_233& h) {
  frame::Buffer b{};
  head(b, kCommandData, module_, kCommandKind);
  put16(b, 10, static_cast<int>(code));
  if (code == ModuleCommand233::VerifyCrc) {
    put16(b, 12, as16(h.MainImageSize));
    put16(b, 14, as16(h.MainImageCRC));
    put16(b, 16, as16(h.VectorImageCRC));
    put16(b, 18, as16(h.BootImageSize));
    put16(b, 20, as16(h.BootImageCRC));
  }
  const QByteArray guard = moduleflash::guardBytes();
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(22 + i)] = static_cast<std::uint8_t>(guard[i]);
  int result = 0;
  const bool done = ExchangeModuleMessage_233(b, kCommandLength, result);
  return done && (code != ModuleCommand233::ReadCrc || result == 0);
}

bool ModuleMessages233::SendModuleImage_233(int kind, const QByteArray& image) {
  static constexpr int kFirstAddress[] = {0xFC00, 0xFE00, 0x1100};
  if (kind < 0 || kind > 2) return false;
  quint16 address = static_cast<quint16>(kFirstAddress[kind]);
  frame::Buffer b{};
  qsizetype position = 0;
  while (position < image.size() && !(cancelled && cancelled())) {
    const int n = static_cast<int>(std::min<qsizetype>(image.size() - position, kBlockBytes));
    // Every block starts from the message head again: a poll and the
    // message's check value changed the bytes after it.
    head(b, kBlockData, module_, kBlockKind);
    put16(b, 10, address);
    b[12] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(13 + i)] = static_cast<std::uint8_t>(image[position + i]);
    int result = 0;
    if (!ExchangeModuleMessage_233(b, kBlockLength, result)) return false;
    if (progress) progress(n);
    position += n;
    address = static_cast<quint16>(address + n);
  }
  return true;
}

}  // namespace firmware
