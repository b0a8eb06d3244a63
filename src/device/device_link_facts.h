// What only an online device's metadata keeps: the addresses of the requests
// sent to it, its link facts (firmware-update mode, the device port, the long
// login) and the user displays cached in temporary files during the
// connection. All three are plain structs the device's metadata holds as its
// parts; a view's metadata gives them with as<T>(), a file's gives null.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

struct RequestAddresses {
  // Host (source) address and group of every request.
  qint16 AppAddress() const { return appAddress_; }
  void AppAddress(qint16 address) { appAddress_ = address; }
  qint16 AppGroup() const { return appGroup_; }
  void AppGroup(qint16 group) { appGroup_ = group; }
  // Reserved directory-entry id; nothing writes or reads it.
  qint32 KivID() const { return kivId_; }
  void KivID(qint32 id) { kivId_ = id; }

 private:
  qint16 appAddress_ = 3;
  qint16 appGroup_ = 1;
  qint32 kivId_ = 0;
};

struct DeviceLinkFacts {
  bool InFirmwareUpdateMode() const { return inFirmwareUpdateMode_; }
  void InFirmwareUpdateMode(bool on) { inFirmwareUpdateMode_ = on; }
  // The device comm port the program is connected through: kept in 32 bits,
  // answered as 16-bit.
  qint16 KivCommPort() const { return static_cast<qint16>(kivCommPort_); }
  void KivCommPort(qint16 port) { kivCommPort_ = port; }
  // The device uses the long (enhanced security) logon.
  bool IsLongLogons() const { return isLongLogons_; }
  void IsLongLogons(bool on) { isLongLogons_ = on; }
  // The device has just been switched to the long logons: the login the
  // program holds is gone, and closing the view sends no logout.
  bool SkipLogout() const { return skipLogout_; }
  void SkipLogout(bool on) { skipLogout_ = on; }

 private:
  bool inFirmwareUpdateMode_ = false;
  qint32 kivCommPort_ = 0;
  bool isLongLogons_ = false;
  bool skipLogout_ = false;
};

// The displays whose bytes lie in a temporary file during this connection.
struct CachedDisplays {
  bool IsCachedDisplay(int iDisplayNumber) const;
  // Adding a number already present is error 457 (the key is already in the list).
  void CachedDisplayAdd(int iDisplayNumber);
  // Takes the number out of the set and deletes its file (both passed over when missing).
  void CachedDisplayRemove(int iDisplayNumber);
  // Deletes the file of every cached display, in the order they were added, and empties the set.
  void ClearCachedDisplays();
  // The temporary file of a cached display: n + ".tmp" in the private per-user scratch folder.
  static QString cachedDisplayFile(int iDisplayNumber);

 private:
  QList<int> cachedDisplays_;  // in the order they were added
};
