// A device of the radio network as the RTU network window reads it: its
// configuration, point-type positions and firmware (DoOpcode6), read from
// the access point's own view for device 1, from the device's configuration
// file offline, or through the access point (opcode 205) online; and the
// online view of a remote device ("RemoteView" and its number), whose
// identity and dictionary come from those reads.
#pragma once

#include "device/rtu_net_remote_requests.h"

#include <QString>
#include <functional>
#include <memory>

class clsView;
class ViewAccess;
namespace rtunet {

struct RtuNetDeviceRecord;

// Where DoOpcode6 takes a device's configuration from.
struct DeviceReadSource {
  qint16 device = 0;              // its number in the network
  ViewAccess* parentView = nullptr;  // the window's own view (device 1)
  qint16 viewType = 0;            // the window's: 1 online, 3 an offline design
  bool buildingLayout = false;    // a layout is rebuilt from the network file
  ViewAccess* fileView = nullptr; // offline: the device's configuration-file view
  ::RtuNetAccessRecord access;      // online: the way through the access point
  // Online, run before each request through the access point (its pass-through lock).
  std::function<void()> passthruLockCheck;
  // Online, sends one inner request through the access point (the window's
  // RtuSendMessage, which claims the lock first); empty: sent here after the check above.
  std::function<qint16(int opcode, const QByteArray& data, QByteArray& reply)> send;
};

// Fills the record's configuration, positions and firmware; true when all
// three are present afterwards. Failures are reported here, one message a
// read, and leave what was not read as it was.
bool DoOpcode6(const DeviceReadSource& source, RtuNetDeviceRecord& record);

// The online view of a remote device: keyed "RemoteView" and the number,
// addressed to it, typed by its own dictionary: the device type from the
// configuration read and the dictionary version from the firmware read
// (the record must have been read by DoOpcode6). Null when the record holds
// no configuration.
std::shared_ptr<clsView> CreateRemoteView(qint16 device, const RtuNetDeviceRecord& record);

// The access to device `device` through the access point's view.
::RtuNetAccessRecord accessTo(qint16 device, qint16 networkId, const std::shared_ptr<clsView>& accessPoint,
                            const std::shared_ptr<clsView>& deviceView);

}  // namespace rtunet
