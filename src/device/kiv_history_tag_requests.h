// KivHistoryTagRequests: the tags and current history periods of the history
// points of one history memory area (one opcode 107 request), as the history
// selection and display forms of the mid and single-box series show them. A
// request module over the device's request interface, held by the device
// object as its HistoryTagSource.
#pragma once

#include "device/device_request_module.h"
#include "device/history_requests.h"

class KivHistoryTagRequests : public HistoryTagSource, private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // At most 18 points a call; entry i of the two arrays (sized by the caller)
  // receives point i's; nothing is taken from a reply too short for them all.
  rt::Outcome GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList, QStringList& sHistoryTag,
                                       std::vector<qint16>& iHistoryPeriod) override;
};
