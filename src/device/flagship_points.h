// FlagshipPointMap: the flagship family's HART channel map and module slots,
// of a device (filled while it is identified) or of a ".960" file.
#pragma once

#include <QtGlobal>
#include <vector>

class FlagshipPointMap {
 public:
  virtual ~FlagshipPointMap() = default;
  virtual qint16 Logical84to85(qint16 iLogical84) = 0;
  virtual qint16 Logical85to84(qint16 iLogical85) = 0;
  virtual bool IsSmartHartPoint960(qint16 iPointNumber) = 0;
  virtual qint16 PT84LogicalXref(qint16 index) = 0;
  virtual qint16 SmartModuleType960(qint16 iSlot) = 0;
  // The module codes (parameter 0 of point type 139) of the slot points 1
  // to `count`, codes[i] of point i + 1, as the device answered them when it
  // was identified; false when they were not all read then, and the caller
  // reads them itself.
  virtual bool IdentifiedModuleCodes(int count, std::vector<qint16>& codes) const {
    (void)count;
    (void)codes;
    return false;
  }
};
