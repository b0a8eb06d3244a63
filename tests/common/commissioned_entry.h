// A device's entry of the access point's commissioned list as the network
// window's Update reads it: the record the window keeps of the device (its
// type among the rest), for the tests that reach a device behind the access
// point without the window.
#pragma once

#include <optional>

#include "dictionary/config_source.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_design.h"

namespace testnet {

// Entry `device` (from 1) of the list the access point `ap` keeps; an empty
// record when the entry could not be read.
inline rtunet::RtuNetDeviceRecord commissionedEntry(ConfigSource& ap, qint16 device) {
  rtunet::RtuNetDeviceRecord record;
  if (const std::optional<ParameterList> point = ap.ReadPoint(rtunet::kComListType, device, false))
    rtunet::takeComListEntry(*point, record);
  return record;
}

}  // namespace testnet
