// History logs of the mid and single-box series.
#include "sim_history_520.h"

#include "kiv_sim.h"
#include "sim_device.h"

#include <cstring>

namespace kivsim {

namespace {

constexpr int kHourlyEntries = 840;
constexpr int kStampPoint = 254;
constexpr int kErrInvalidRequest = 3;

std::uint32_t packedStamp(const QDateTime& at) {
  const QDate d = at.date();
  const QTime t = at.time();
  return std::uint32_t(t.minute()) | (std::uint32_t(t.hour()) << 8) | (std::uint32_t(d.day()) << 16) |
         (std::uint32_t(d.month()) << 24);
}

bool usesAreas(int kivType) { return kivType == 2 || kivType == 3 || kivType == 16 || kivType == 18; }

}  // namespace

MidHistoryLog::MidHistoryLog(int entries)
    : stamps_(static_cast<std::size_t>(entries), 0), values_(static_cast<std::size_t>(entries)) {}

void MidHistoryLog::write(const QDateTime& at, const std::map<int, float>& values) {
  if (stamps_.empty()) return;
  stamps_[static_cast<std::size_t>(pointer_)] = packedStamp(at);
  values_[static_cast<std::size_t>(pointer_)] = values;
  pointer_ = (pointer_ + 1) % entries();
}

float MidHistoryLog::value(int slot, int point) const {
  const auto& row = values_.at(static_cast<std::size_t>(slot));
  const auto it = row.find(point);
  return it == row.end() ? 0.0f : it->second;
}

MidHistory::MidHistory() : hourly(kHourlyEntries), daily(35) {}

void MidHistory::fill(const QDateTime& last, int hours, int points) {
  for (int h = hours - 1; h >= 0; --h) {
    const QDateTime at = last.addSecs(-3600LL * h);
    std::map<int, float> values;
    for (int p = 0; p < points; ++p) values[p] = static_cast<float>(p + (hours - 1 - h));
    hourly.write(at, values);
    if (at.time().hour() == 0) daily.write(at, values);
  }
}

void MidHistory::install(Device& device, int kivType) {
  // The pointer reply (opcode 120) carries these logs' pointers and sizes.
  Device::Handler pointers = device.handler(120);
  device.setHandler(120, [this, pointers](const QByteArray& data) {
    QByteArray reply = pointers ? pointers(data) : QByteArray();
    if (reply.size() < 25) reply.append(QByteArray(25 - reply.size(), '\0'));
    reply[4] = static_cast<char>(hourly.pointer() & 0xFF);
    reply[5] = static_cast<char>(hourly.pointer() >> 8);
    reply[12] = static_cast<char>(daily.pointer());
    reply[20] = static_cast<char>(daily.entries());
    reply[21] = static_cast<char>(hourly.entries() / 24);
    return reply;
  });
  device.setHandler(130, [this, kivType](const QByteArray& data) {
    if (data.size() != 5) return errorReply(kErrInvalidRequest);
    const int area = static_cast<std::uint8_t>(data[0]);
    const int within = static_cast<std::uint8_t>(data[1]);
    const int count = static_cast<std::uint8_t>(data[2]);
    const int first = static_cast<std::uint8_t>(data[3]) | (static_cast<std::uint8_t>(data[4]) << 8);
    if (count < 1 || count > 60 || area > 2 || (area > 0 && !usesAreas(kivType))) return errorReply(kErrInvalidRequest);
    const bool stamps = within == kStampPoint;
    if (stamps && area != 0) return errorReply(kErrInvalidRequest);
    const int point = stamps ? kStampPoint : area * 30 + within;
    const bool isDaily = first >= kHourlyEntries;
    const MidHistoryLog& log = isDaily ? daily : hourly;
    const int slot0 = isDaily ? first - kHourlyEntries : first;
    if (slot0 + count > log.entries()) return errorReply(kErrInvalidRequest);
    QByteArray reply = data.left(3);
    for (int k = 0; k < count; ++k) {
      std::uint32_t word = 0;
      if (stamps) {
        word = log.stamp(slot0 + k);
      } else {
        const float v = log.value(slot0 + k, point);
        std::memcpy(&word, &v, 4);
      }
      for (int b = 0; b < 4; ++b) reply.append(static_cast<char>((word >> (8 * b)) & 0xFF));
    }
    return reply;
  });
}

}  // namespace kivsim
