// The one way every read and write of the RTU network window reaches a
// device of its network by number: device 1 directly through the window's
// own view; another device online through the access point (opcode 205)
// after the pass-through lock check; offline, reads from the device's
// configuration-file view, and writes that change nothing.
#pragma once

#include "device/rtu_net_remote_requests.h"

#include <functional>
#include <optional>

class ViewAccess;

namespace rtunet {

struct RtuNetRoute {
  ViewAccess* parentView = nullptr;  // the window's own view: device 1
  bool online = false;
  // Run before each online access to another device (the pass-through lock).
  std::function<void()> passthruLockCheck;
  // Whether another device may be asked now (none: always); one that may
  // not is not asked, and the access fails at once.
  std::function<bool(qint16 device)> mayAsk;
  // Told of each online access to another device, whether it was answered.
  std::function<void(qint16 device, bool answered)> answered;
};

// The parameters of one point (logical number), keyed as the view numbers them.
std::optional<ParameterList> RtuGetPointData(const RtuNetRoute& route, const ::RtuNetAccessRecord& access,
                                             qint16 pointType, qint16 logicalPoint, const QString& status = {});
qint16 RtuGetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, ParameterList& list,
                             const QString& status = {});
qint16 RtuSetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, const ParameterList& list);

}  // namespace rtunet
