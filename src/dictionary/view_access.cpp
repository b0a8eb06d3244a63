// Access to the view list from below it.
#include "dictionary/view_access.h"

namespace {
std::function<ViewAccess*()>& activeFn() {
  static std::function<ViewAccess*()> f;
  return f;
}
std::function<int()>& countFn() {
  static std::function<int()> f;
  return f;
}
}  // namespace

ViewAccess* activeView() { return activeFn() ? activeFn()() : nullptr; }
int viewCount() { return countFn() ? countFn()() : 0; }

void setViewListAccess(std::function<ViewAccess*()> active, std::function<int()> count) {
  activeFn() = std::move(active);
  countFn() = std::move(count);
}
