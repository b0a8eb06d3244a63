// The device's side of an older-series multivariable sensor (point type
// 40), whose poll mode (40.3) is also the command register of the sensor's
// configuration transfer: a write of 5 ("Set Tag/Address") goes through 7
// and 8 and back to 1 (normal polling), a write of 4 ("Poll Config")
// through 9 and back to 1, one step every few reads of the poll mode; the
// configuration read may bring the sensor's own tag, which shows once the
// device has left mode 4. A factory-default
// command (40.28 = 7 with 40.29 = 6) is carried out a set number of reads
// of 40.29 later: the calibration values go back to the sensor's defaults
// (its tag and address too, unless its sensor type is 2) and 40.28 and
// 40.29 read 0 again. The write can be held at a mode or the command never
// cleared.
#pragma once

#include "sim_mvs_defaults.h"

#include <QString>
#include <memory>

namespace kivsim {

class Device;
class PointStore;

class MvsPollModes : public MvsSensorDefaults {
 public:
  // Wraps the parameter-list handlers of `device` (installed before); both
  // must outlive the simulator's use of them.
  MvsPollModes(Device& device, PointStore& store);
  ~MvsPollModes();

  // Reads of the poll mode that see each step before the next (1 at least).
  void setReadsPerStep(int reads);
  // A write stays at this mode (7: never done); 0: it runs to the end.
  void holdWriteAt(int mode);
  // The tag the sensor reports on its configuration read (sensor point from
  // 0); empty: the tag stays.
  void setSensorTag(int point, const QString& tag);
  // The mode a configuration read ends at (1 unless set).
  void endConfigurationAt(int mode);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kivsim
