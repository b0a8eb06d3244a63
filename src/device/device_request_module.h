// DeviceRequestModule: what a request module of the device object builds on.
// A group of requests only a device answers (its logs, displays, HART map,
// history tags, files) is a small class of its own over the device's request
// interface (`DeviceRequests::SendMessage`, which completes the frame and
// applies the reply policy) and the device's metadata; the device object
// holds it as a part, and callers find it with `as<T>()` on the view or on
// the device object.
#pragma once

#include "device/device_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "link/frame.h"
#include "runtime/error.h"

class DeviceRequestModule {
 public:
  // `device` is the device object that holds the module: its request
  // interface and its Config side (for the metadata).
  template <class Device>
  explicit DeviceRequestModule(Device& device) : requests_(device), source_(device) {}

 protected:
  // Sends a request of `dataLength` data bytes built in txBuf; rxbuf gets the reply.
  qint16 send(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen) {
    txBuf[frame::kPosDataLength] = static_cast<std::uint8_t>(dataLength);
    return requests_.SendMessage(txBuf, frame::kHeaderSize + dataLength, rxbuf, rxLen);
  }
  // The device's metadata; error 91 when none is assigned.
  ConfigDataStore& data() const {
    ConfigDataStore* d = source_.ConfigData().get();
    if (!d) throw rt::Error(rt::kObjectNotSet);
    return *d;
  }
  // The metadata's feature cache T; error 438 when it keeps none.
  template <class T>
  T& cache() const {
    return supported(data().as<T>());
  }
  // The device's Config side: values, points, counts and numbering.
  ConfigSource& device() const { return source_; }

 private:
  DeviceRequests& requests_;
  ConfigSource& source_;
};
