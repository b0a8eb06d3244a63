// Waiting for a free link: a short poll of the exchange's busy flag, and the
// closing count of the communication form the wait began on.
#include "link/link_turn.h"

#include "link/cls_comm.h"
#include "link/frm_comm.h"

namespace {

// How often a waiting action looks again: short beside any exchange, long
// enough to cost no processor time.
constexpr qint64 kLinkFreeRetryMs = 50;

}  // namespace

LinkTurn::LinkTurn() {
  timer_.setSingleShot(false);
  timer_.setInterval(kLinkFreeRetryMs);
  timer_.onTimeout = [this] { check(); };
}

LinkTurn::~LinkTurn() = default;

bool LinkTurn::busy() { return gComm().IsBusy(); }

void LinkTurn::whenFree(Action action, Action failed) {
  if (!busy()) {
    cancel();
    action();
    return;
  }
  action_ = std::move(action);
  failed_ = std::move(failed);
  const std::shared_ptr<frmComm> form = isCommFormLoaded() ? commFormLink() : nullptr;
  link_ = form;
  closings_ = form ? form->closings() : 0;
  timer_.start();
}

void LinkTurn::cancel() {
  timer_.stop();
  action_ = nullptr;
  failed_ = nullptr;
  link_.reset();
}

bool LinkTurn::linkClosed() const {
  const std::shared_ptr<frmComm> form = link_.lock();
  if (!form) return true;
  return !form->loaded() || !isCommFormLoaded() || commFormLink() != form || form->closings() != closings_;
}

void LinkTurn::check() {
  if (!action_) {
    timer_.stop();
    return;
  }
  const bool closed = linkClosed();
  if (!closed && busy()) return;
  end(!closed);
}

void LinkTurn::finishNow() {
  if (action_) end(!linkClosed() && !busy());
}

void LinkTurn::end(bool free) {
  // Out of the turn first: the callback may start a new wait on it, or end
  // the object that holds the turn.
  Action run = free ? std::move(action_) : std::move(failed_);
  cancel();
  if (run) run();
}
