// Default link services and the program-wide link flags.
#include "link/link_services.h"

bool gCommMonitorOpen = false;
bool gAuditLogDownload = false;

namespace {

std::shared_ptr<LinkDialogs>& dialogs() {
  static std::shared_ptr<LinkDialogs> d = std::make_shared<LinkDialogs>();
  return d;
}

std::shared_ptr<CommMonitor>& monitor() {
  static std::shared_ptr<CommMonitor> m;
  return m;
}

}  // namespace

LinkDialogs& linkDialogs() { return *dialogs(); }
void setLinkDialogs(std::shared_ptr<LinkDialogs> d) { dialogs() = d ? std::move(d) : std::make_shared<LinkDialogs>(); }

CommMonitor* commMonitor() { return monitor().get(); }
void setCommMonitor(std::shared_ptr<CommMonitor> m) { monitor() = std::move(m); }
