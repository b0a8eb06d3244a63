// Access to the view list from below it.
#include "dictionary/view_access.h"
#include "app/program_context.h"

namespace {
std::function<ViewAccess*()>& activeFn() {
  // Held by the program context.
  struct Slot {
    using Value = std::function<ViewAccess*()>;
    static const char* service() { return "ActiveView"; }
  };
  return app::slot<Slot>();
}
std::function<int()>& countFn() {
  // Held by the program context.
  struct Slot {
    using Value = std::function<int()>;
    static const char* service() { return "ViewCount"; }
  };
  return app::slot<Slot>();
}
}  // namespace

ViewAccess* activeView() { return activeFn() ? activeFn()() : nullptr; }
int viewCount() { return countFn() ? countFn()() : 0; }

void setViewListAccess(std::function<ViewAccess*()> active, std::function<int()> count) {
  activeFn() = std::move(active);
  countFn() = std::move(count);
}
