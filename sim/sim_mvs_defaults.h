// What the simulated multivariable sensors of both series share about a
// factory-default command: it is carried out a set number of reads of the
// command register after it was given, when the calibration values go back
// to the sensor's defaults over its ranges, the manual values, effects,
// offsets and biases to 0, and the sensor's tag and address to its own
// unless the sensor keeps them.
#pragma once

#include <map>
#include <memory>
#include <vector>

namespace kivsim {

class PointStore;

// Where a sensor's point type keeps what the factory-default command reads and resets.
struct MvsDefaultsLayout {
  int pointType = 0;
  int tag = 0;
  int address = 0;
  int sensorCode = 0;
  int command = 0;
  // The parameter whose value 2 keeps the tag and the address.
  int keepsTagAndAddress = 0;
  // The first of five calibration values each for the differential
  // pressure, the static pressure and the temperature.
  int firstDp = 0;
  int firstSp = 0;
  int firstTemperature = 0;
  // The floats set to 0 (those the store defines).
  std::vector<int> zeroed;
};

class MvsFactoryDefaults {
 public:
  MvsFactoryDefaults(PointStore& store, MvsDefaultsLayout layout);

  // Reads of the command register until the reset; below 1: never.
  void setReads(int reads) { reads_ = reads; }
  // The command register of `point` was written `command`: the countdown
  // starts when it is the sensor-setup command with the factory-default code.
  void commandWritten(int point, int command);
  // A read of the command register of `point` (before it is answered): the
  // reset is carried out at the read the countdown ends at.
  void commandRead(int point);
  // Factory-default commands carried out on `point`.
  int resets(int point) const;

 private:
  void reset(int point);

  PointStore& store_;
  MvsDefaultsLayout layout_;
  int reads_ = 3;
  std::map<int, int> pending_;  // point: reads left
  std::map<int, int> done_;
};

// What both simulated sensors offer a test or persona about the factory-default command.
class MvsSensorDefaults {
 public:
  // Reads of the command register after the factory-default command until
  // it reads 0; below 1: it is never cleared.
  void setDefaultsReads(int reads) { defaults_->setReads(reads); }
  // Factory-default commands carried out on sensor point `point` (from 0).
  int resets(int point) const { return defaults_->resets(point); }

 protected:
  MvsSensorDefaults(PointStore& store, MvsDefaultsLayout layout)
      : defaults_(std::make_shared<MvsFactoryDefaults>(store, std::move(layout))) {}
  ~MvsSensorDefaults() = default;

  // Shared with the device handlers, which outlive this object.
  std::shared_ptr<MvsFactoryDefaults> defaults_;
};

}  // namespace kivsim
