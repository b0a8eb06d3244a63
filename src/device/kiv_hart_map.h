// KivHartMap: the flagship family's HART channel map (the logical channel of
// each HART input), the HART flags of its modules and the module type of
// every module slot, filled while the device is identified. A request module
// over the device's request interface, held by the device object as its
// FlagshipPointMap.
#pragma once

#include "device/device_request_module.h"
#include "device/flagship_points.h"

#include <vector>

class KivHartMap : public FlagshipPointMap, private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  qint16 Logical84to85(qint16 iLogical84) override;
  qint16 Logical85to84(qint16 iLogical85) override;
  bool IsSmartHartPoint960(qint16 iPointNumber) override;
  qint16 PT84LogicalXref(qint16 index) override;
  qint16 SmartModuleType960(qint16 iSlot) override;
  bool IdentifiedModuleCodes(int count, std::vector<qint16>& codes) const override;

  // The HART channel map (entry 0 unused) and module flags, as identification fills them.
  std::vector<qint16>& hartChannelMap() { return pt84Xref_; }
  std::vector<qint16>& hartModuleFlags() { return hartModuleFlags_; }
  std::vector<qint16>& smartModuleTypes() { return smartModuleTypes_; }
  // Forgets the tables of a device identified before.
  void clear();
  // The module type of every module slot (parameter 0 of point type 139).
  void LoadSmartModuleTypes();

 private:
  std::vector<qint16> pt84Xref_;
  std::vector<qint16> hartModuleFlags_;
  std::vector<qint16> smartModuleTypes_;
  // The slot points whose codes the identification read (0: none).
  int codesRead_ = 0;
};
