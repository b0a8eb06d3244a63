// The picks of a form's point list made while the form is still working on
// an earlier pick: they fold into one further pass, made on the list's last
// pick, so that a person clicking through the list waits for one more read
// at the most.
#pragma once

class FoldedPicks {
 public:
  // A pick of the list: true when it starts the passes, false when it folded
  // into the passes under way.
  bool pick() {
    if (pending_ >= 1) {
      ++pending_;
      return false;
    }
    pending_ = 1;
    return true;
  }
  // A pass is due.
  bool due() const { return pending_ > 0; }
  // After a pass: one further pass is due when any pick came meanwhile.
  void passDone() {
    if (pending_ > 0 && --pending_ > 0) pending_ = 1;
  }
  // No further pass, whatever was picked meanwhile.
  void stop() { pending_ = 0; }

 private:
  int pending_ = 0;
};
