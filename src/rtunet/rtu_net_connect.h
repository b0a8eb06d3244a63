// What the device picture's popup checks before it acts on a network device:
// whether the device's unit address and group are its own in the design,
// which view of the view list is a connected one of it, and the texts it
// says when it refuses or fails.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace rtunet {

struct RtuNetDeviceRecord;

// False when another device of `devices` (elements 1 and up, element 0
// unused) whose entry is in use (Commissioned 1) has the same unit address
// and group as device `device`; the device's own entry is not looked at.
// True for a device outside the array.
bool deviceAddressUnique(const std::vector<RtuNetDeviceRecord>& devices, qint16 device);

// The view key of a full view opened by Connect To Device for `device`:
// "On Line - Remote Device " and the number.
QString connectedViewKey(qint16 device);
// True when `key` (as the view list made it: the key given, " - " and the
// seconds of the opening) is that of device `device`'s connected view: the
// key given ends with "Remote Device " and exactly that number.
bool isConnectedViewKey(const QString& key, qint16 device);

// "Unable to connect to device 3 - Tag.", a line break, and "Device unit 5,
// group 2 address is not unique."
QString addressNotUniqueText(qint16 device, const RtuNetDeviceRecord& record);
// The connection was not made (the device did not answer through the access point).
QString connectFailedText(qint16 device, const RtuNetDeviceRecord& record);
// A device without a radio in the network has nothing to identify.
QString noRadioText(qint16 device, const RtuNetDeviceRecord& record);

// True when `radioId` names a radio (the identify request can be sent for it).
bool hasRadio(double radioId);

}  // namespace rtunet
