// What the main window asks of windows that are not part of the program yet
// or lie in feature folders above it: the configuration tree window of a view
// (its busy flag at shut-down, its closing, its module view), the user
// display window, the WirelessHART form, the RTU network window and the two
// monitor windows. The windows install their own when they exist; until then
// the defaults below close a view as its tree window's closing would, open
// the communications monitor, and say plainly of the others that they are
// not built yet.
#pragma once

#include <QtGlobal>
#include <memory>

class clsView;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // --- the view's tree window (the view's ConfigTree) ---
  // True once the tree window has received a close request, also one it put off.
  virtual bool treeWindowUnloading(clsView& view);
  // Closes the tree window: its device is logged out and its port closed, the
  // forms of the view are closed and the view leaves the view list.
  virtual void closeTreeWindow(const std::shared_ptr<clsView>& view);
  // The tree window's module view (device type 10).
  virtual void showModuleView(const std::shared_ptr<clsView>& view, bool readOnly, qint16 iPointNumber, qint16 Mode,
                              qint16 iTabIndex);

  // --- other windows ---
  // Opens a user display (mode 2: display number read from the device).
  virtual void OpenUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber,
                               qint16 iPointNumber);
  // The WirelessHART form, modal, and the refresh of the tree's WirelessHART branch after it.
  virtual void showWirelessHart(const std::shared_ptr<clsView>& view, bool readOnly, qint16 iPointNumber,
                                qint16 iTabIndex);
  virtual void UpdateWiHartTree(const std::shared_ptr<clsView>& view);
  // The RTU network window of the view: the one open already is restored and
  // brought to the front; otherwise a new one opens.
  virtual void showRtuNetwork(const std::shared_ptr<clsView>& view, bool readOnly);
  // The communications monitor (one for the program) and the I/O monitor of a view.
  virtual void showCommunicationsMonitor();
  virtual void showIoMonitor(const std::shared_ptr<clsView>& view, bool readOnly);
};

ShellServices& shellServices();
// Installs the windows' own services; null puts the defaults back.
void setShellServices(std::shared_ptr<ShellServices> services);
