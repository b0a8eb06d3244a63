// DeviceIdentity: what identifying a device fills besides its type and
// versions (its own address and group, its series byte), as a device's
// metadata or a ".960" file keeps it. One plain struct serves both, each
// holding it as a part.
#pragma once

#include "runtime/error.h"

#include <QtGlobal>
#include <cstdint>

struct DeviceIdentity {
  qint16 RealKivAddress() const { return realKivAddress_; }
  void RealKivAddress(qint16 address) { realKivAddress_ = address; }
  qint16 RealKivGroup() const { return realKivGroup_; }
  void RealKivGroup(qint16 group) { realKivGroup_ = group; }
  // Device series byte. Kept as a byte: a value outside 0 to 255 is error 6
  // and keeps the old value.
  qint16 KivSeries() const { return kivSeries_; }
  void KivSeries(qint16 series) {
    if (series < 0 || series > 255) throw rt::Error(rt::kOverflow);
    kivSeries_ = static_cast<std::uint8_t>(series);
  }

 private:
  qint16 realKivAddress_ = 0;
  qint16 realKivGroup_ = 0;
  std::uint8_t kivSeries_ = 0;
};
