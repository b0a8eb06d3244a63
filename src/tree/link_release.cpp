#include "tree/link_release.h"

#include "app/timer.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "runtime/error.h"
#include "views/views.h"

#include <vector>

namespace treelink {
namespace {

constexpr qint64 kLinkFreeRetryMs = 50;
constexpr qint16 kOnlineViewType = 1;

struct Pending {
  std::vector<Release> releases;  // in the order the views closed
  std::weak_ptr<frmComm> link;  // the communication form the view used
  app::Timer timer;
  bool active = false;
};

Pending& pending() {
  static Pending p;
  return p;
}

// Another online view reaches a device directly: the link is its own now.
bool linkTakenOver() {
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
    if (v && v->ViewType() == kOnlineViewType && !v->IsRemoteDeviceView()) return true;
  return false;
}

void run(const Release& r) {
  if (r.config && r.logout != LogoutKind::None) {
    // A logout that waited finds its device object without the data object
    // the closed view let go: it has it back for the exchange.
    const bool lent = r.data && !r.config->ConfigData();
    try {
      if (lent) r.config->ConfigData(r.data);
      if (r.logout == LogoutKind::Short)
        r.config->KivLogout(r.operatorId, r.shortPassword, QString(), QStringLiteral("LOGOUT"));
      else
        r.config->KivLogout(r.operatorId, 10000, r.password, QStringLiteral("LOGOUT"));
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
  p.timer.stop();
  p.active = false;
  p.releases.clear();
  p.link.reset();
}

// The same communication form is still loaded and, when a view that reached
// its device directly closed, no new connection has taken the link over.
bool stillOurs() {
  Pending& p = pending();
  const std::shared_ptr<frmComm> link = p.link.lock();
  if (!link || !isCommFormLoaded() || commFormLink() != link) return false;
  for (const Release& r : p.releases)
    if (r.closePort && linkTakenOver()) return false;
  return true;
}

void runAll() {
  Pending& p = pending();
  const std::vector<Release> releases = std::move(p.releases);
  clear();
  for (const Release& r : releases) run(r);
}

// Runs the waiting release when the link is free; drops it when the link is
// no longer the view's.
void runWhenFree() {
  Pending& p = pending();
  if (!p.active) return;
  if (!stillOurs()) {
    clear();
    return;
  }
  if (gComm().IsBusy()) return;
  runAll();
}

void wait(Release release) {
  Pending& p = pending();
  p.releases.push_back(std::move(release));
  if (p.active) return;
  p.link = isCommFormLoaded() ? commFormLink() : std::shared_ptr<frmComm>();
  p.active = true;
  p.timer.setSingleShot(false);
  p.timer.setInterval(kLinkFreeRetryMs);
  p.timer.onTimeout = [] { runWhenFree(); };
  p.timer.start();
}

void runOrWait(Release release) {
  // Behind a release that waits, or behind the exchange that waits.
  if (pending().active || gComm().IsBusy())
    wait(std::move(release));
  else
    run(release);
}

}  // namespace

void logoutWhenFree(Release release) {
  release.closePort = false;
  runOrWait(std::move(release));
}

void closePortWhenFree() {
  Pending& p = pending();
  if (p.active) {
    // After the logout that waits.
    p.releases.back().closePort = true;
    return;
  }
  Release release;
  release.closePort = true;
  runOrWait(std::move(release));
}

bool releasePending() { return pending().active; }

void finishPendingRelease() {
  Pending& p = pending();
  if (!p.active) return;
  if (stillOurs() && !gComm().IsBusy())
    runAll();
  else
    clear();
}

}  // namespace treelink
