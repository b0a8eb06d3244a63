// Program-wide values that device identification reads and writes: the
// application identity that decides which device types the program accepts,
// the station of every orifice and turbine meter run of the connected device
// (read by the configuration tree), and the services a reconnect needs of the
// windows above the device object (the view's tree and the menus, the
// serial-port scan, the device directory), which the shell installs.
#pragma once

#include "app/program_options.h"
#include "runtime/error.h"
#include "device/connect_services.h"

#include <QtGlobal>
#include <memory>
#include <vector>

class clsKiv;
class ConfigDataStore;
class ViewAccess;

// The application identity; under identity 1 only reported device type 9 is accepted.
qint16 gAppTypeId();

// What clsKiv::Reconnect asks of the program above the device object. The
// defaults do nothing and find no device.
class ReconnectServices {
 public:
  virtual ~ReconnectServices() = default;
  // The view's device was identified again: its protocol version copied from
  // its metadata, its tree rebuilt, the menus enabled.
  virtual void viewIdentified(ViewAccess& /*view*/) {}
  // Hides the active form and shows the connect progress window.
  virtual void beginScan() {}
  // Unloads the connect progress window; `found` shows the hidden form again.
  virtual void endScan(bool /*found*/) {}
  // Tries every PC serial port at each baud rate until the device answers.
  virtual bool directConnect(clsKiv& kiv) { return DirectConnectSearch(kiv); }
  // No device is connected any more (the directory forgets its connected entry).
  virtual void noDeviceConnected() { kivDirectoryLink().setConnectedKivId(-99); }
};

ReconnectServices& reconnectServices();
void setReconnectServices(std::shared_ptr<ReconnectServices> services);

namespace kividentify {

// Whether the program supports the identified device type.
bool supportedType(qint16 kivType);

}  // namespace kividentify
