// The LCD module's messages and their status polls.
#include "device/lcd_module_messages.h"

#include <algorithm>

#include "app/clock.h"
#include "device/module_flash_guard.h"
#include "dictionary/view_access.h"
#include "device/le_bytes.h"

namespace firmware {

namespace {
constexpr int kLcdSlot = 3;
constexpr int kCommandKind = 0;
constexpr int kPollKind = 1;
// Reply data bytes: the module's state and its flags.
constexpr int kReplyState = 0;
constexpr int kReplyFlags = 5;
constexpr int kDone = 3;
constexpr int kRefused = 2;
constexpr int kBootFlag = 0x80;
constexpr qint64 kPollEveryMs = 250;
constexpr qint64 kPollForMs = 5000;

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

QByteArray lcdCommandRequest(LcdCommand code) {
  QByteArray d = commandHead(code);
  if (code == LcdCommand::EraseFlash) {
    d.append('\0');
    d.append('\4');
    d += moduleflash::guardBytes();
  } else {
    d += QByteArray(2, '\0');
  }
  return d;
}

QByteArray lcdBlockRequest(quint32 address, const QByteArray& bytes) {
  const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), kLcdBlockBytes));
  QByteArray d = commandHead(LcdCommand::ImageBlock);
  appendLe16(d, n + 6);
  appendLe32(d, address);
  appendLe16(d, n);
  d += bytes.left(n);
  // The module's block message carries one byte beyond the image bytes.
  d.append('\0');
  return d;
}

bool exchangeLcdMessage(ViewAccess& view, const QByteArray& request, DeviceReply& reply) {
  DeviceRequests* device = view.as<DeviceRequests>();
  if (!device) return false;
  reply = exchange(*device, opcode::kModuleMessage, request);
  if (!reply.answered()) return false;
  const QByteArray pollData = QByteArray(1, static_cast<char>(kPollKind)) + QByteArray(1, static_cast<char>(kLcdSlot)) +
                              QByteArray(1, '\0');
  const qint64 start = app::msecs();
  while (app::msecs() - start < kPollForMs) {
    app::delay(kPollEveryMs);
    reply = exchange(*device, opcode::kModuleMessage, pollData);
    if (!reply.answered()) continue;
    if (reply.size() <= kReplyState) continue;
    if (reply.at(kReplyState) == kDone) return true;
    if (reply.at(kReplyState) == kRefused) return false;
  }
  return false;
}

bool lcdInBootMode(const DeviceReply& reply) {
  return reply.size() > kReplyFlags && (reply.at(kReplyFlags) & kBootFlag) != 0;
}

}  // namespace firmware
