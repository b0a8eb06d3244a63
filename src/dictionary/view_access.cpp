// Access to the view list from below it.
#include "dictionary/view_access.h"
#include "app/service_slot.h"

namespace {
std::shared_ptr<ViewListAccess>& installed() { return app::service<ViewListAccess, "ViewList">(); }
}  // namespace

ViewAccess* activeView() {
  const std::shared_ptr<ViewListAccess> access = installed();
  return access ? access->activeView() : nullptr;
}
int viewCount() {
  const std::shared_ptr<ViewListAccess> access = installed();
  return access ? access->viewCount() : 0;
}

void setViewListAccess(std::shared_ptr<ViewListAccess> access) { installed() = std::move(access); }
