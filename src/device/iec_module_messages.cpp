// The IEC 62591 module's messages through the module pass-through.
#include "device/iec_module_messages.h"

#include "device/device_requests.h"
#include "device/module_message_requests.h"
#include "runtime/error.h"
#include "dictionary/view_access.h"

namespace iecmodule {

namespace {

// Reply data byte 5 (frame byte 11): the first byte of the data read.
constexpr int kReplyData = 5;

}  // namespace

QString IecOperationStatus::text(int status) {
  switch (status) {
    case kGeneralError: return QStringLiteral("General Error");
    case kUsbDriveNotInstalled: return QStringLiteral("USB Drive Not Installed");
    case kUsbMountError: return QStringLiteral("USB Mount Error");
    case kUsbReadError: return QStringLiteral("USB Read Error");
    default: return {};
  }
}

QString IecRunResult::sharedText(qint16 code) {
  switch (code) {
    case kNoResponse: return QStringLiteral("Failed to get response from module.");
    case kIdleTimeout: return QStringLiteral("Timeout - status did not go to Idle as expected.");
    default: return IecOperationStatus::text(code);
  }
}

IecReply sendIecModuleMessage(ViewAccess& view, int slot, const IecModuleMessage& message) {
  IecReply reply;
  DeviceRequests* device = view.as<DeviceRequests>();
  if (!device) throw rt::Error(rt::kObjectDoesNotSupport);
  QByteArray body;
  body.append(static_cast<char>(message.replyBytes));
  body.append(static_cast<char>(message.kind));
  body.append(static_cast<char>(message.item));
  if (message.value >= 0) body.append(static_cast<char>(static_cast<quint8>(message.value)));
  const DeviceReply answer = modulemessage::sendToModule(*device, slot, body);
  reply.sent = answer.result();
  if (reply.sent != 0) return reply;
  reply.accepted = modulemessage::accepted(answer);
  if (answer.size() > kReplyData) reply.data = answer.data().mid(kReplyData);
  return reply;
}

bool statisticsCounter(const QByteArray& data, int i, quint32& counter) {
  const qsizetype at = static_cast<qsizetype>(i) * 4;
  if (i < 0 || i >= kStatisticsCounters || at + 4 > data.size()) return false;
  counter = 0;
  for (int k = 0; k < 4; ++k) counter = (counter << 8) | static_cast<quint8>(data[at + k]);
  return true;
}

}  // namespace iecmodule
