// kivsim::SteppingValues: what the moving values of a simulated site share.
// They move a step at a time on the program's clock, every interval from
// the start until they are stopped or destroyed, over the points of a
// device kept in a store.
#pragma once

#include <memory>

namespace app {
class Timer;
}

namespace kivsim {

class Device;
class PointStore;

class SteppingValues {
 public:
  virtual ~SteppingValues();
  SteppingValues(const SteppingValues&) = delete;
  SteppingValues& operator=(const SteppingValues&) = delete;

  void stop();
  // One step of the values.
  void step();
  int steps() const { return steps_; }

 protected:
  // `device` and `store` must outlive the values.
  SteppingValues(const Device& device, PointStore& store);
  // Starts a step every `intervalMs` of program time.
  void startSteps(int intervalMs);
  // Moves the values to step `step` (from 1).
  virtual void move(int step) = 0;

  const Device& device_;
  PointStore& store_;

 private:
  std::unique_ptr<app::Timer> timer_;
  int steps_ = 0;
};

}  // namespace kivsim
