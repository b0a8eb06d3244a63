// KivDeviceInformation: the reads that follow a device's login during
// identification (user programs, user data, the device's own address, group
// and station name, log sizes, the long-login flag, meter stations and the
// flagship family's HART tables), into the device's metadata. A request
// module over the device's request interface; identification makes one when
// it reads them.
#pragma once

#include "device/device_notes.h"
#include "device/device_request_module.h"

#include <QStringList>

class clsKiv;

class KivDeviceInformation : private DeviceRequestModule {
 public:
  explicit KivDeviceInformation(clsKiv& kiv);

  // Every read in order; a run-time failure of one is noted and the next
  // read runs. Shows nothing: what failed on the way (the user data reads
  // that failed said together, in one note) is given back, for the window
  // that connected to say.
  DeviceNotes read();

 private:
  void readUserProgramConfiguration();
  void readDeviceInformation960();
  void readDeviceInformationOther();

  clsKiv& kiv_;
  DeviceNotes notes_;
};
