// FlagshipPointMap: the flagship family's HART channel map and module slots,
// of a device (filled while it is identified) or of a ".960" file.
#pragma once

#include <QtGlobal>

class FlagshipPointMap {
 public:
  virtual ~FlagshipPointMap() = default;
  virtual qint16 Logical84to85(qint16 iLogical84) = 0;
  virtual qint16 Logical85to84(qint16 iLogical85) = 0;
  virtual bool IsSmartHartPoint960(qint16 iPointNumber) = 0;
  virtual qint16 PT84LogicalXref(qint16 index) = 0;
  virtual qint16 SmartModuleType960(qint16 iSlot) = 0;
};
