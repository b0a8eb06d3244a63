// The logout and the closing of the port when a device view closes.
//
// A view's tree window may close while another window's exchange waits for
// its reply (the close arrived in that exchange's wait). The link then
// refuses a logout and closing the port would cut the exchange off, so both
// wait until the exchange has ended: the window closes at once, and the link
// follows when it is free. A new connection made meanwhile takes the link
// over; the waiting logout is then dropped, since it would reach another
// device.
#pragma once

#include <QString>

#include <memory>

class ConfigDataStore;
class ConfigSource;

namespace treelink {

enum class LogoutKind { None, Short, Long };

struct Release {
  std::shared_ptr<ConfigSource> config;  // the device object the logout goes through
  std::shared_ptr<ConfigDataStore> data;  // its data object, which the closed view let go
  LogoutKind logout = LogoutKind::None;
  QString operatorId;
  qint16 shortPassword = 0;  // Short: the password as a number
  QString password;          // Long: the password itself (never logged)
  bool closePort = false;    // set by closePortWhenFree
};

// Sends the logout now when the link is free, or once it is free otherwise.
// Failures are quiet: the view is closed either way.
void logoutWhenFree(Release release);

// Closes the port now when the link is free and no logout waits, or after
// the waiting logout otherwise.
void closePortWhenFree();

// True while a release waits for the link (for tests and the shut-down).
bool releasePending();

// Runs a waiting release now when the link is free, and drops it otherwise;
// the program calls it as it ends.
void finishPendingRelease();

}  // namespace treelink
