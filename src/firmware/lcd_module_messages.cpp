// The LCD module's messages and their status polls.
#include "firmware/lcd_module_messages.h"

#include <algorithm>

#include "app/clock.h"
#include "device/cls_kiv_request_support.h"
#include "device/device_requests.h"
#include "device/module_flash_guard.h"
#include "dictionary/view_access.h"
#include "firmware/le_bytes.h"

namespace firmware {

namespace {

constexpr std::uint8_t kOpModule = 190;
constexpr int kLcdSlot = 3;
constexpr int kCommandKind = 0;
constexpr int kPollKind = 1;
constexpr int kPollLength = 9;
// Reply bytes (frame positions).
constexpr int kReplyState = 6;
constexpr int kReplyFlags = 11;
constexpr int kDone = 3;
constexpr int kRefused = 2;
constexpr int kBootFlag = 0x80;
constexpr qint64 kPollEveryMs = 250;
constexpr qint64 kPollForMs = 5000;

// The request of `data` after the opcode and length bytes; its total length.
int fill(frame::Buffer& b, const QByteArray& data) {
  b = frame::Buffer{};
  b[frame::kPosOpcode] = kOpModule;
  b[frame::kPosDataLength] = static_cast<std::uint8_t>(data.size());
  for (int i = 0; i < data.size(); ++i) b[static_cast<std::size_t>(frame::kPosData + i)] = static_cast<std::uint8_t>(data[i]);
  return frame::kHeaderSize + static_cast<int>(data.size());
}

QByteArray commandHead(LcdCommand code) {
  QByteArray d;
  d.append(static_cast<char>(kCommandKind));
  d.append(static_cast<char>(kLcdSlot));
  d.append('\0');
  d.append('\1');
  d.append(static_cast<char>(code));
  return d;
}

}  // namespace

int lcdCommandRequest(frame::Buffer& b, LcdCommand code) {
  QByteArray d = commandHead(code);
  if (code == LcdCommand::EraseFlash) {
    d.append('\0');
    d.append('\4');
    d += moduleflash::guardBytes();
  } else {
    d += QByteArray(2, '\0');
  }
  return fill(b, d);
}

int lcdBlockRequest(frame::Buffer& b, quint32 address, const QByteArray& bytes) {
  const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), kLcdBlockBytes));
  QByteArray d = commandHead(LcdCommand::ImageBlock);
  appendLe16(d, n + 6);
  appendLe32(d, address);
  appendLe16(d, n);
  d += bytes.left(n);
  // The module's block message carries one byte beyond the image bytes.
  d.append('\0');
  return fill(b, d);
}

bool exchangeLcdMessage(ViewAccess& view, frame::Buffer& request, int length, frame::Buffer& reply, int& replyLength) {
  DeviceRequests* device = view.as<DeviceRequests>();
  if (!device) return false;
  if (device->SendMessage(request, length, reply, replyLength) != 0) return false;
  frame::Buffer poll{};
  const QByteArray pollData = QByteArray(1, static_cast<char>(kPollKind)) + QByteArray(1, static_cast<char>(kLcdSlot)) +
                              QByteArray(1, '\0');
  const qint64 start = app::msecs();
  while (app::msecs() - start < kPollForMs) {
    app::delay(kPollEveryMs);
    // SendMessage fills the addresses and check value of the buffer it is given.
    fill(poll, pollData);
    if (device->SendMessage(poll, kPollLength, reply, replyLength) != 0) continue;
    if (kivrequest::replyDataEnd(reply, replyLength) <= kReplyState) continue;
    if (reply[kReplyState] == kDone) return true;
    if (reply[kReplyState] == kRefused) return false;
  }
  return false;
}

bool lcdInBootMode(const frame::Buffer& reply, int replyLength) {
  return kivrequest::replyDataEnd(reply, replyLength) > kReplyFlags && (reply[kReplyFlags] & kBootFlag) != 0;
}

}  // namespace firmware
