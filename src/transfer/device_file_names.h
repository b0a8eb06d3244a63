// The device files a configuration carries, told by their names: the
// programming suite's resource files (a name beginning "ISP" or "IDS" in any
// case), the soft point description files ("d", the soft point's number,
// ".sfp", exactly so) and the network file "net.cfg" with its folder.
#pragma once

#include <QString>

#include "device/device_file_support.h"

namespace transfer {

enum class DeviceFileKind { Resource, SoftPointDescription };

bool isResourceFileName(const QString& name);
bool isSoftPointFileName(const QString& name);
// The soft point a description file belongs to: the number at the start of
// the name from its second character on, rounded to the nearest integer
// (halves to even); 0 when no number stands there.
int softPointFileId(const QString& name);
// True when a name that a configuration file gives may be opened for
// writing on the device: a name of its kind, at most 25 characters (what
// the open request carries), without a folder ("/", "\", "..") or a control
// character.
bool mayWriteDeviceFile(const QString& name, DeviceFileKind kind);

// The network configuration file and its folder: the device's default
// folder on device type 10, "/flash/data/" on every other type.
using DeviceFileSupport::kNetConfigFileName;
using DeviceFileSupport::netConfigFolder;

}  // namespace transfer
