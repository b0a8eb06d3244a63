// What an online view leaves on its link when it closes: the logout of its
// device (clsView::Logout) and the closing of the port.
//
// A view may close while another window's exchange waits for its reply (the
// close arrived in that exchange's wait). The link then refuses a logout and
// closing the port would cut the exchange off, so both wait until the
// exchange has ended: the view closes at once, and the link follows when it
// is free. A new connection made meanwhile takes the link over; the waiting
// logout is then dropped, since it would reach another device. What waits is
// held by the program context, so it ends with the program.
#pragma once

#include <QString>

#include <memory>

class ConfigDataStore;
class ConfigSource;

namespace viewlink {

enum class LogoutKind { None, Short, Long };

// The logout a closing online view sends: by device type and protocol
// version (compared as text) and, above the upper version threshold, by the
// program user's credentials (a 3-letter operator with a 4-digit password
// logs out the short way).
LogoutKind logoutFor(qint16 kivType, const QString& protocolVersion, const QString& operatorId,
                     const QString& password);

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

// True while a release waits for the link (the shut-down, and tests, ask).
bool releasePending();

// Runs a waiting release now when the link is free, and drops it otherwise;
// the program calls it as it ends.
void finishPendingRelease();

}  // namespace viewlink
