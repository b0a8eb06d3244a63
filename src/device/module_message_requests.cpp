#include "device/module_message_requests.h"

#include "app/clock.h"
#include "device/device_opcodes.h"

namespace modulemessage {

namespace {
// Reply data bytes of a poll: the module's state and the message's result.
constexpr int kReplyState = 0;
constexpr int kReplyResult = 4;
constexpr int kDone = 3;
constexpr int kFailed = 2;
// The pulse input module (module 0) needs a pause before its first poll.
constexpr qint64 kModuleZeroPauseMs = 1250;
constexpr qint64 kPollEveryMs = 250;
constexpr qint64 kPollForMs = 5000;
}  // namespace

DeviceReply sendToModule(DeviceRequests& device, int slot, const QByteArray& message) {
  QByteArray data;
  data.append(static_cast<char>(kToModule));
  data.append(static_cast<char>(static_cast<std::uint8_t>(slot)));
  data += message;
  return exchange(device, opcode::kModuleMessage, data);
}

bool exchangeOwnModuleMessage(DeviceRequests& device, const QByteArray& message, int& result) {
  result = 0;
  if (!exchange(device, opcode::kModuleMessage, message).answered()) return false;
  const char module = message.size() > 1 ? message[1] : '\0';
  const char kind = message.size() > 2 ? message[2] : '\0';
  if (module == 0) app::delay(kModuleZeroPauseMs);
  QByteArray poll;
  poll.append('\1');
  poll.append(module);
  poll.append(kind);
  const qint64 start = app::msecs();
  do {
    app::delay(kPollEveryMs);
    const DeviceReply reply = exchange(device, opcode::kModuleMessage, poll);
    if (!reply.answered()) continue;
    if (reply.size() <= kReplyState) continue;
    if (reply.at(kReplyState) == kFailed) return false;
    if (reply.at(kReplyState) == kDone) {
      result = reply.size() > kReplyResult ? reply.at(kReplyResult) : 0;
      return true;
    }
  } while (app::msecs() - start < kPollForMs);
  return false;
}

}  // namespace modulemessage
