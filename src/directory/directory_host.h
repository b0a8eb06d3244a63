// What the device directory and its entry editor ask of the main window: its
// connect command, the closing of the online view's window, the enabling of
// its menus, its Connect command's menu item and toolbar button, and the
// showing of the directory's pop-up menus. The main window installs its own;
// until then the default below connects the global device object without
// creating a view, closes a window of its own that names itself ON LINE,
// changes no menu and shows the pop-up menus at the pointer.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class clsKiv;
namespace ui { class Menu; }

class DirectoryHost {
 public:
  virtual ~DirectoryHost() = default;

  // The connect command: connects to a directory entry (1 and up), to the link
  // gComm holds (0, with the device address and group given), or by direct
  // connect (below 0). True when the device is connected and ready.
  virtual bool ConnectToKiv(qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup);
  // Closes the first open window whose caption, upper-cased, holds "ON LINE"
  // (the online view's tree window: its closing logs out and closes the
  // port). False when there is none.
  virtual bool closeOnlineWindow();
  // Sets every menu item and toolbar button from the active view.
  virtual void EnableMenuItems() {}
  // The Connect command: its menu item (enabled, caption "&Connect" or
  // "Dis&connect") and its toolbar button (enabled, tool tip).
  virtual void setConnectCommand(bool menuEnabled, const QString& menuCaption, bool buttonEnabled,
                                 const QString& toolTip) {}
  // Shows a pop-up menu of the directory at the pointer; returns at once.
  virtual void showPopupMenu(ui::Menu& menu);
};

DirectoryHost& directoryHost();
// Installs the main window's hooks; null puts the default back.
void setDirectoryHost(std::shared_ptr<DirectoryHost> host);

// The connect command's work on a device object: refuses while a connect
// runs, reloads the communication form, gives the device object a new empty
// metadata cache (with the address and group given when lKivId is 0) and
// connects. True when the device was connected and identified; false also
// for a modem call that the telephony service is still dialling.
bool connectDeviceObject(clsKiv& kiv, qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup);
