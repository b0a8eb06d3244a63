// KivUserDataRequests: the user data of a device that identification reads
// into its metadata: the user display information (which display slots are
// in use, each display's name, point type, menu and tree definitions), the
// two kind bytes of every point type, and the definitions of the user point
// types that user programs add. A request module over the device's request
// interface; identification makes one when it reads them.
#pragma once

#include "device/device_request_module.h"

#include <cstdint>
#include <vector>

class KivUserDataRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // Reads the user display slots, names, menu and tree definitions and the
  // point-type kinds into the metadata; false only after a run-time error.
  bool ReadUserDisplayInfo(qint16 iKivType);
  // User point definitions of the older families and of the flagship family.
  void ReadUserPointDef_230_452(ConfigDataStore& configData);
  bool ReadUserPointDef_960(ConfigDataStore& configData);

 private:
  // Point-type kind tables of the small series, from the user template points.
  bool ReadPointTypePointType(qint16 iKivType, std::vector<std::uint8_t>& table);
  bool ReadPointTypeType(qint16 iKivType, std::vector<std::uint8_t>& table);
};
