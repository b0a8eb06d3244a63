// Access to the view list from below it.
#include "dictionary/view_access.h"
#include "app/program_context.h"

namespace {
std::shared_ptr<ViewListAccess>& installed() {
  // Held by the program context.
  struct Slot {
    using Value = std::shared_ptr<ViewListAccess>;
    static const char* service() { return "ViewList"; }
  };
  return app::slot<Slot>();
}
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
