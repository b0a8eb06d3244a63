// DeviceRequests: a request sent to the device of an online view as it is
// built, with the device object's reply policy. Files answer no requests.
#pragma once

#include "link/frame.h"

class DeviceRequests {
 public:
  virtual ~DeviceRequests() = default;
  // txLen is 6 plus the data bytes; the device object completes the frame.
  virtual qint16 SendMessage(frame::Buffer& txBuf, int txLen, frame::Buffer& rxbuf, int& rxLen) = 0;
};
