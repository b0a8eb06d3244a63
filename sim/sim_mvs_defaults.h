// What the simulated multivariable sensors of both series share about a
// factory-default command: it is carried out a set number of reads of the
// command register after it was given, when the calibration values go back
// to the sensor's defaults over its ranges.
#pragma once

#include <map>

namespace kivsim {

class PointStore;

class MvsDefaultsCountdown {
 public:
  // Reads of the command register until the reset; below 1: never.
  int reads = 3;

  // The command was given on `point`.
  void start(int point) { pending_[point] = reads; }
  // A read of the command register of `point`: true when this read is the
  // one the reset is carried out at.
  bool due(int point);
  // The reset of `point` is carried out.
  void done(int point) { ++done_[point]; }
  // Factory-default commands carried out on `point`.
  int resets(int point) const;

 private:
  std::map<int, int> pending_;  // point: reads left
  std::map<int, int> done_;
};

// The sensor's default calibration values: five each for the differential
// pressure, the static pressure and the temperature, from the parameters given.
void writeDefaultCalibrationValues(PointStore& store, int pointType, int point, int firstDp, int firstSp,
                                   int firstTemperature);

}  // namespace kivsim
