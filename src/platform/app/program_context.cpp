// The one program context and the program's current one.
#include "app/program_context.h"

namespace app {

namespace {

// The program's context is never destroyed by the program's exit: its view
// list may hold objects that other statics own, whose order of destruction
// is not known. Shut-down releases the views and the link before it ends.
std::unique_ptr<ProgramContext>& current() {
  static auto* c = new std::unique_ptr<ProgramContext>();
  return *c;
}

// Filled while the program's statics are made, in whatever order they are.
std::vector<ServiceSlot>& services() {
  static auto* list = new std::vector<ServiceSlot>();
  return *list;
}

}  // namespace

const std::vector<ServiceSlot>& serviceSlots() { return services(); }

namespace detail {
bool enterServiceSlot(const ServiceSlot& slot) {
  services().push_back(slot);
  return true;
}
}  // namespace detail

ProgramContext::~ProgramContext() {
  // A release may reach the context again (a view's closing reads the view
  // list); it finds the slots not yet released, and what it makes anew is
  // released in turn.
  while (!entries_.empty()) {
    std::shared_ptr<void> holder = std::move(entries_.back().holder);
    entries_.pop_back();
    holder.reset();
  }
}

ProgramContext& programContext() {
  auto& c = current();
  if (!c) c = std::make_unique<ProgramContext>();
  return *c;
}

std::unique_ptr<ProgramContext> replaceProgramContext(std::unique_ptr<ProgramContext> next) {
  std::unique_ptr<ProgramContext> previous = std::move(current());
  current() = std::move(next);
  return previous;
}

}  // namespace app
