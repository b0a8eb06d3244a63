// The logout and the port close of closed device views, run on the link's turn.
#include "views/view_release.h"

#include "app/program_context.h"
#include "device/device_link_facts.h"
#include "device/device_session.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "link/cls_comm.h"
#include "link/link_turn.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "views/views.h"

#include <vector>

namespace viewlink {
namespace {

struct Pending {
  std::vector<Release> releases;  // in the order the views closed
  LinkTurn turn;                  // on the link the views used
};

Pending& pending() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<Pending>;
  };
  std::unique_ptr<Pending>& p = app::slot<Slot>();
  if (!p) p = std::make_unique<Pending>();
  return *p;
}

// Another online view reaches a device directly: the link is its own now.
bool linkTakenOver() {
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
    if (v && v->ViewType() == kViewOnline && !v->IsRemoteDeviceView()) return true;
  return false;
}

void run(const Release& r) {
  if (r.config && r.logout != LogoutKind::None) {
    // A logout that waited finds its device object without the data object
    // the closed view let go: it has it back for the exchange.
    const bool lent = r.data && !r.config->ConfigData();
    try {
      if (lent) r.config->ConfigData(r.data);
      // Only a device session has a login to end.
      if (DeviceSession* session = r.config->as<DeviceSession>()) {
        if (r.logout == LogoutKind::Short)
          session->KivLogout(r.operatorId, r.shortPassword, QString(), QStringLiteral("LOGOUT"));
        else
          session->KivLogout(r.operatorId, 10000, r.password, QStringLiteral("LOGOUT"));
      }
    } catch (const rt::Error&) {
      // The view is closed whether or not the device heard the logout.
    }
    try {
      if (lent) r.config->ConfigData(nullptr);
    } catch (const rt::Error&) {
    }
  }
  if (r.closePort) {
    try {
      gComm().ClosePort();
    } catch (const rt::Error&) {
    }
  }
}

void clear() {
  Pending& p = pending();
  p.turn.cancel();
  p.releases.clear();
}

void runAll() {
  Pending& p = pending();
  const std::vector<Release> releases = std::move(p.releases);
  clear();
  for (const Release& r : releases) run(r);
}

// The link is free: the releases run unless a view that reached its device
// directly closed and a new connection has taken the link over meanwhile.
void runUnlessTakenOver() {
  for (const Release& r : pending().releases)
    if (r.closePort && linkTakenOver()) {
      clear();
      return;
    }
  runAll();
}

void wait(Release release) {
  Pending& p = pending();
  p.releases.push_back(std::move(release));
  if (p.turn.waiting()) return;
  // A link that closes meanwhile needs neither logout nor close.
  p.turn.whenFree(runUnlessTakenOver, clear);
}

void runOrWait(Release release) {
  // Behind a release that waits, or behind the exchange that waits.
  if (pending().turn.waiting() || LinkTurn::busy())
    wait(std::move(release));
  else
    run(release);
}

}  // namespace

LogoutKind logoutFor(qint16 kivType, const QString& v, const QString& operatorId, const QString& password) {
  const char* upper = nullptr;
  const char* lower = nullptr;
  switch (kivType) {
    case 6: upper = "3.90"; lower = "3.20"; break;
    case 15: upper = "1.70"; lower = "1.10"; break;
    case 11: upper = "2.60"; lower = "2.20"; break;
    case 10: upper = "1.90"; lower = "1.33"; break;
    default: return LogoutKind::None;
  }
  if (rt::versionAtLeast(v, QString::fromLatin1(upper)))
    return operatorId.size() == 3 && password.size() == 4 ? LogoutKind::Short : LogoutKind::Long;
  if (rt::versionAtLeast(v, QString::fromLatin1(lower))) return LogoutKind::Short;
  return LogoutKind::None;
}

void logoutWhenFree(Release release) {
  release.closePort = false;
  runOrWait(std::move(release));
}

void closePortWhenFree() {
  Pending& p = pending();
  if (p.turn.waiting()) {
    // After the logout that waits.
    p.releases.back().closePort = true;
    return;
  }
  Release release;
  release.closePort = true;
  runOrWait(std::move(release));
}

bool releasePending() { return pending().turn.waiting(); }

void finishPendingRelease() { pending().turn.finishNow(); }

}  // namespace viewlink

void clsView::Logout() {
  if (ViewType() != kViewOnline) return;
  viewlink::Release release;
  if (const DeviceLinkFacts* facts = as<DeviceLinkFacts>(); facts && facts->SkipLogout()) {
    viewlink::logoutWhenFree(std::move(release));
    return;
  }
  try {
    release.config = ConfigShared();
    release.data = ConfigDataShared();
    const viewlink::LogoutKind kind = viewlink::logoutFor(KivType(), KivProtocolVersion(), gUserName(), gPassword());
    if (kind == viewlink::LogoutKind::Short) {
      // A password that is not a number sends no logout.
      bool ok = false;
      const int value = gPassword().trimmed().toInt(&ok);
      if (ok && value >= -32768 && value <= 32767) {
        release.logout = viewlink::LogoutKind::Short;
        release.operatorId = gUserName();
        release.shortPassword = static_cast<qint16>(value);
      }
    } else if (kind == viewlink::LogoutKind::Long) {
      release.logout = viewlink::LogoutKind::Long;
      release.operatorId = gUserName();
      release.password = gPassword();
    }
  } catch (const rt::Error&) {
    // The view closes whether or not the device hears a logout.
    release.logout = viewlink::LogoutKind::None;
  }
  viewlink::logoutWhenFree(std::move(release));
}
