// KivParameterListRequests: the device's reads and writes of any list of
// typed values (opcodes 180 and 181), as many rows to a request as its bounds
// allow, every row looked up before anything is sent; a write of point tags
// shows the tags the device took in its view's configuration tree. A request
// module over the device's request interface; the device object's
// ReadValues and WriteValues make one.
#pragma once

#include "device/device_request_module.h"
#include "runtime/failure.h"

class KivParameterListRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // As ConfigSource::ReadValues; a failure is reported here and its number
  // given.
  rt::Outcome ReadValues(ParameterList& list);
  // As ConfigSource::WriteValues: a failure is returned, never shown.
  rt::Outcome WriteValues(const ParameterList& list);
};
