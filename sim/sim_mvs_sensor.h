// The device's side of a multivariable sensor's reset (point type 108): a
// write of poll mode 4 has the device read the sensor's configuration and
// leave poll mode 4 a few reads later; the factory-default command (59 = 7,
// 60 = 6) is carried out a few reads later, when the device puts the
// calibration values (and, unless the sensor's configuration code is 2, its
// tag and address) back to the sensor's defaults and clears 60. Either can
// be made to never finish.
#pragma once

#include "sim_mvs_defaults.h"

#include <memory>

namespace kivsim {

class Device;
class PointStore;

class MvsSensor : public MvsSensorDefaults {
 public:
  // Wraps the parameter-list handlers of `device` (installed before); both
  // must outlive the simulator's use of them.
  MvsSensor(Device& device, PointStore& store);
  ~MvsSensor();

  // The reads of poll mode (108.2) after a write of 4 until it reads 1
  // again; below 1: it stays 4.
  void setConfigurationReads(int reads);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kivsim
