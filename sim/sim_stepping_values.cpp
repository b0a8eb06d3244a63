// The program-clock steps of a simulated site's moving values.
#include "sim_stepping_values.h"

#include "app/timer.h"

namespace kivsim {

SteppingValues::SteppingValues(const Device& device, PointStore& store)
    : device_(device), store_(store), timer_(std::make_unique<app::Timer>()) {}

SteppingValues::~SteppingValues() = default;

void SteppingValues::startSteps(int intervalMs) {
  timer_->setInterval(intervalMs);
  timer_->onTimeout = [this] { step(); };
  timer_->start();
}

void SteppingValues::stop() { timer_->stop(); }

void SteppingValues::step() {
  ++steps_;
  move(steps_);
}

}  // namespace kivsim
