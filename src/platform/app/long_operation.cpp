// The busy flag, cancel, progress and owner check of a long operation.
#include "app/long_operation.h"

#include "app/clock.h"

namespace app {

bool LongOperation::begin() {
  if (busy_) return false;
  busy_ = true;
  cancelled_ = false;
  done_ = 0;
  total_ = 0;
  return true;
}

bool LongOperation::stopped() const { return cancelled_ || (stopAsked_ && stopAsked_()); }

bool LongOperation::goOn() const { return !stopped() && ownerOpen(); }

bool LongOperation::yield() {
  doEvents();
  return goOn();
}

void LongOperation::setTotal(int total) {
  total_ = total < 0 ? 0 : total;
  done_ = 0;
  if (onProgress) onProgress(done_, total_);
}

void LongOperation::step() {
  if (done_ >= total_) return;
  ++done_;
  if (onProgress) onProgress(done_, total_);
}

}  // namespace app
