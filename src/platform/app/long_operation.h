// app::LongOperation: what every long loop of the one user-interface thread
// needs (a save, a collection, a download, a firmware load, a log read).
//
// Such a loop yields to the event loop between its units of work so that the
// window repaints and Cancel can be pressed; a yield can run anything, the
// closing of the window that owns the loop included. The operation keeps the
// busy flag that refuses a second run while one is under way, the cancel
// that the user asked for, the progress (one step per unit of work), and the
// check, after each yield, that its owner is still there. The operation
// itself is held by the run (or by state the run shares), never only by the
// window that may close during a yield.
#pragma once

#include <QtGlobal>

#include <functional>

namespace app {

class LongOperation {
 public:
  using Check = std::function<bool()>;

  LongOperation() = default;
  Q_DISABLE_COPY(LongOperation)

  // `ownerOpen` answers false once the window that owns the loop has closed
  // or asked to close; none: the loop has no owner to lose.
  void setOwnerCheck(Check ownerOpen) { ownerOpen_ = std::move(ownerOpen); }
  // Stops asked for elsewhere (a program-wide cancel, a caller's stop)
  // count as stops of the loop, not as a cancel of the operation.
  void setStopCheck(Check stopAsked) { stopAsked_ = std::move(stopAsked); }

  // Starts a run: false, changing nothing, while another run is under way.
  // Clears the cancel and the progress.
  bool begin();
  // Ends the run (the busy flag drops).
  void end() { busy_ = false; }
  bool busy() const { return busy_; }

  // Asks the run to stop at its next check.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }
  // Cancelled, or a stop asked for elsewhere.
  bool stopped() const;
  // The owner is still there (true without an owner check).
  bool ownerOpen() const { return !ownerOpen_ || ownerOpen_(); }
  // The loop goes on: not cancelled, no stop asked, the owner still there.
  bool goOn() const;
  // Yields once to the event loop, then says whether the loop goes on.
  bool yield();

  // Progress: `total` units of work, one step each; the callback hears every
  // change (a progress bar follows it).
  void setTotal(int total);
  void step();
  int done() const { return done_; }
  int total() const { return total_; }
  std::function<void(int done, int total)> onProgress;

 private:
  Check ownerOpen_;
  Check stopAsked_;
  bool busy_ = false;
  bool cancelled_ = false;
  int done_ = 0;
  int total_ = 0;
};

// Holds an operation busy for a scope: the flag drops however the scope ends.
class LongOperationRun {
 public:
  explicit LongOperationRun(LongOperation& operation) : operation_(operation), started_(operation.begin()) {}
  ~LongOperationRun() {
    if (started_) operation_.end();
  }
  Q_DISABLE_COPY(LongOperationRun)
  // False when another run was under way: this one must not start.
  bool started() const { return started_; }

 private:
  LongOperation& operation_;
  bool started_;
};

}  // namespace app
