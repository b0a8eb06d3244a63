// The queue of work that runs while a request is on the wire.
#include "link/wire_work.h"

#include "app/program_context.h"

#include <deque>
#include <memory>
#include <utility>

namespace wirework {
namespace {

using Queue = std::deque<std::function<void()>>;

Queue& queued() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<Queue>;
    static Value initial() { return std::make_unique<Queue>(); }
  };
  return *app::slot<Slot>();
}

}  // namespace

void queue(std::function<void()> work) {
  if (work) queued().push_back(std::move(work));
}

void run() {
  Queue& q = queued();
  // Work may queue more; that runs too, after it.
  while (!q.empty()) {
    std::function<void()> work = std::move(q.front());
    q.pop_front();
    work();
  }
}

void drop() { queued().clear(); }

}  // namespace wirework
