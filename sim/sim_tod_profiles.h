// The time-of-day setpoint profiles of a simulated Lattor district regulator
// (device type 12): a weekday and a weekend profile, each one setpoint
// change for every minute of the day. Opcode 88 reads one hour of one
// profile: the request's data are the profile (0 weekday, 1 weekend), the
// hour (0 to 23) and 1 (read); the reply's data are the profile and the hour
// echoed, then the hour's 60 values, minute 0 first, each an IEEE single
// low byte first. A write carries the profile, the hour, 2 and the hour's
// 240 value bytes; the device can be made to refuse one hour's write.
#pragma once

#include <array>
#include <vector>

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
  // Answers the reads and writes of opcode 88 on `device`.
  void install(Device& device);

  // A write of this profile's hour is refused (-1: none).
  int refusedProfile = -1;
  int refusedHour = -1;
  // The writes taken: profile * 24 + hour, in order.
  std::vector<int> written;

 private:
  std::array<std::array<float, kMinutes>, 2> values_{};
};

}  // namespace kivsim
