// Time-of-day profiles of the district regulator.
#include "sim_tod_profiles.h"

#include "sim_device.h"
#include "device/device_opcodes.h"

#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace kivsim {

namespace {

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kValueBytes = 240;
constexpr int kErrInvalidRequest = 3;

void appendFloat(QByteArray& out, float v) {
  std::uint32_t word = 0;
  std::memcpy(&word, &v, 4);
  for (int b = 0; b < 4; ++b) out.append(static_cast<char>((word >> (8 * b)) & 0xFF));
}

}  // namespace

TodProfiles::TodProfiles() {
  for (int m = 0; m < kMinutes; ++m) {
    values_[0][static_cast<std::size_t>(m)] = m % 7 == 6 ? -1.5f : -0.25f * static_cast<float>(m % 7);
    values_[1][static_cast<std::size_t>(m)] = 2.0f + 0.001f * static_cast<float>(m);
  }
}

float TodProfiles::value(int profile, int minuteOfDay) const {
  return values_.at(static_cast<std::size_t>(profile)).at(static_cast<std::size_t>(minuteOfDay));
}

void TodProfiles::setValue(int profile, int minuteOfDay, float value) {
  values_.at(static_cast<std::size_t>(profile)).at(static_cast<std::size_t>(minuteOfDay)) = value;
}

void TodProfiles::install(Device& device) {
  device.setHandler(opcode::kTodProfile, [this](const QByteArray& data) {
    if (data.size() == 3 + kValueBytes && static_cast<std::uint8_t>(data[2]) == kWrite) {
      const int profile = static_cast<std::uint8_t>(data[0]);
      const int hour = static_cast<std::uint8_t>(data[1]);
      if (profile > 1 || hour > 23 || (profile == refusedProfile && hour == refusedHour))
        return errorReply(kErrInvalidRequest);
      for (int m = 0; m < 60; ++m) {
        float v = 0;
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b) word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[3 + 4 * m + b])) << (8 * b);
        std::memcpy(&v, &word, 4);
        setValue(profile, hour * 60 + m, v);
      }
      written.push_back(profile * 24 + hour);
      return QByteArray(data.left(2));
    }
    if (data.size() != 3) return errorReply(kErrInvalidRequest);
    const int profile = static_cast<std::uint8_t>(data[0]);
    const int hour = static_cast<std::uint8_t>(data[1]);
    if (profile > 1 || hour > 23 || static_cast<std::uint8_t>(data[2]) != kRead) return errorReply(kErrInvalidRequest);
    QByteArray reply;
    reply.append(static_cast<char>(profile));
    reply.append(static_cast<char>(hour));
    for (int m = 0; m < 60; ++m) appendFloat(reply, value(profile, hour * 60 + m));
    return reply;
  });
}

}  // namespace kivsim
