// The messages the controller passes to one of its I/O modules (opcode 190):
// data byte 0 says "to the module", byte 1 is the module's slot, the
// module's own message follows. A module that takes the message answers
// with the accepted code in data byte 0.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "device/device_exchange.h"

namespace modulemessage {

inline constexpr std::uint8_t kToModule = 2;
inline constexpr std::uint8_t kAccepted = 3;

// Sends `message` to the module in `slot` (0 to 255) and returns the reply.
DeviceReply sendToModule(DeviceRequests& device, int slot, const QByteArray& message);

// Whether the module took the message.
inline bool accepted(const DeviceReply& reply) { return reply.size() > 0 && reply.at(0) == kAccepted; }

// The messages of the own modules of the older single-box series, which
// carry no "to the module" byte: data byte 0 is 0 for a message, byte 1
// the module, byte 2 the message's kind. Each message is followed by status
// polls (data 1, the module, the kind) every 250 ms for at most 5 s, module
// 0 first given 1250 ms, until the module reports done (reply data byte 0
// 3, its result in data byte 4: `result`) or failed (2). True when done.
bool exchangeOwnModuleMessage(DeviceRequests& device, const QByteArray& message, int& result);

}  // namespace modulemessage
