// The time-of-day setpoint profiles of a simulated Lattor district regulator
// (device type 12): a weekday and a weekend profile, each one setpoint
// change for every minute of the day. Opcode 88 reads one hour of one
// profile: the request's data are the profile (0 weekday, 1 weekend), the
// hour (0 to 23) and 1 (read); the reply's data are the profile and the hour
// echoed, then the hour's 60 values, minute 0 first, each an IEEE single
// low byte first.
#pragma once

#include <array>

namespace kivsim {

class Device;

class TodProfiles {
 public:
  static constexpr int kMinutes = 24 * 60;
  // Both profiles filled with their sample values: the weekday profile
  // steps down from 0 in quarters, -1.5 at every minute whose number ends a
  // group of seven, the weekend profile climbs from 2 by thousandths.
  TodProfiles();
  float value(int profile, int minuteOfDay) const;
  void setValue(int profile, int minuteOfDay, float value);
  // Answers the reads of opcode 88 on `device`.
  void install(Device& device);

 private:
  std::array<std::array<float, kMinutes>, 2> values_{};
};

}  // namespace kivsim
