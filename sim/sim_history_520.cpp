// History logs of the mid and single-box series.
#include "sim_history_520.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

#include <cstring>

namespace kivsim {

namespace {

// Keeps hourly, daily and optional extended logs as rings of packed stamps and point values, fills
// them with predictable numbers and serves them through device handlers. fill and fillDaily write
// the oldest entry first through MidHistoryLog::write, so a ring's pointer ends just past its
// newest entry. install registers handlers that read the logs at request time, so entries written
// later show up in later replies. Those handlers hold a bare pointer to the MidHistory, which must
// stay at its address for as long as the device can call them.
constexpr int kHourlyEntries = 840;
constexpr int kStampPoint = 254;
constexpr int kErrInvalidRequest = 3;

// 14:05 on 3 March packs to 0x03030E05. A valid date has a day and month of at least 1, so its
// stamp cannot equal the 0 of an unused slot.
std::uint32_t packedStamp(const QDateTime& at) {
  const QDate d = at.date();
  const QTime t = at.time();
  return std::uint32_t(t.minute()) | (std::uint32_t(t.hour()) << 8) | (std::uint32_t(d.day()) << 16) |
         (std::uint32_t(d.month()) << 24);
}

// Puts the low byte first whatever the host's byte order: 1.0f (0x3F800000) goes out as 00 00 80
// 3F.
void appendFloat(QByteArray& out, float v) {
  std::uint32_t word = 0;
  std::memcpy(&word, &v, 4);
  for (int b = 0; b < 4; ++b) out.append(static_cast<char>((word >> (8 * b)) & 0xFF));
}

bool usesAreas(int kivType) { return kivType == 2 || kivType == 3 || kivType == 16 || kivType == 18; }

}  // namespace

MidHistoryLog::MidHistoryLog(int entries)
    : stamps_(static_cast<std::size_t>(entries), 0), values_(static_cast<std::size_t>(entries)) {}

void MidHistoryLog::write(const QDateTime& at, const std::map<int, float>& values) {
  // fill writes to the extended log even when it has no entries; without this return the modulo
  // below would divide by zero.
  if (stamps_.empty()) return;
  stamps_[static_cast<std::size_t>(pointer_)] = packedStamp(at);
  values_[static_cast<std::size_t>(pointer_)] = values;
  pointer_ = (pointer_ + 1) % entries();
}

// A slot outside the log throws from at(), while a point the entry lacks reads as 0.
float MidHistoryLog::value(int slot, int point) const {
  const auto& row = values_.at(static_cast<std::size_t>(slot));
  const auto it = row.find(point);
  return it == row.end() ? 0.0f : it->second;
}

void MidHistoryLog::setValue(int slot, int point, float value) {
  values_.at(static_cast<std::size_t>(slot))[point] = value;
}

MidHistory::MidHistory() : hourly(kHourlyEntries), daily(35) {}

void MidHistory::fill(const QDateTime& last, int hours, int points) {
  // Counting down writes the oldest hour first. With hours = 3, point 2 gets 2, 3 and 4, the last
  // of them at `last`.
  for (int h = hours - 1; h >= 0; --h) {
    const QDateTime at = last.addSecs(-3600LL * h);
    std::map<int, float> values;
    for (int p = 0; p < points; ++p) values[p] = static_cast<float>(p + (hours - 1 - h));
    for (const auto& [p, archive] : fstTimePoints) {
      const QDate d = at.date();
      const QTime t = at.time();
      const std::uint32_t word =
          archive == 64 ? std::uint32_t(t.minute()) | (std::uint32_t(t.hour()) << 8) | (std::uint32_t(d.day()) << 16) |
                              (std::uint32_t(d.month()) << 24)
                        : std::uint32_t(t.second()) | (std::uint32_t(t.minute()) << 8) | (std::uint32_t(t.hour()) << 16) |
                              (std::uint32_t((hours - 1 - h) % 30) << 24);
      // The log holds floats, so the word's bits travel unchanged inside one; the entry reply
      // copies them back out the same way.
      float f = 0;
      std::memcpy(&f, &word, 4);
      values[p] = f;
    }
    hourly.write(at, values);
    extended.write(at, values);
    // A four-hour run ending at 02:00 passes midnight as its second entry, so the daily log gets
    // one entry, with values of point number plus 1.
    if (at.time().hour() == 0) daily.write(at, values);
  }
}

void MidHistory::fillDaily(const QDate& lastDay, int entries, int points) {
  // A new log of the same size also puts the pointer back at 0, so the run starts in slot 0.
  daily = MidHistoryLog(daily.entries());
  for (int d = entries - 1; d >= 0; --d) {
    std::map<int, float> values;
    for (int p = 0; p < points; ++p) values[p] = static_cast<float>(p + (entries - 1 - d));
    daily.write(QDateTime(lastDay.addDays(-d), QTime(0, 0), Qt::UTC), values);
  }
}

void MidHistory::install(Device& device, int kivType) {
  // The pointer reply (opcode 120) carries these logs' pointers and sizes.
  Device::Handler pointers = device.handler(opcode::kLogPointers);
  // Builds on the reply of the handler found when install ran, so bytes not set here are kept;
  // without one they are zeros. The hourly size goes out in days, 840 entries as 35.
  device.setHandler(opcode::kLogPointers, [this, pointers](const QByteArray& data) {
    QByteArray reply = pointers ? pointers(data) : QByteArray();
    if (reply.size() < 25) reply.append(QByteArray(25 - reply.size(), '\0'));
    reply[4] = static_cast<char>(hourly.pointer() & 0xFF);
    reply[5] = static_cast<char>(hourly.pointer() >> 8);
    reply[12] = static_cast<char>(daily.pointer());
    reply[20] = static_cast<char>(daily.entries());
    reply[21] = static_cast<char>(hourly.entries() / 24);
    if (extended.entries() > 0) {
      reply[6] = static_cast<char>(extended.pointer() & 0xFF);
      reply[7] = static_cast<char>(extended.pointer() >> 8);
      const int entries = extendedDays > 0 ? 0 : extended.entries();
      reply[8] = static_cast<char>(entries & 0xFF);
      reply[9] = static_cast<char>(entries >> 8);
      if (extendedDays > 0) reply[22] = static_cast<char>(extendedDays);
    }
    return reply;
  });
  device.setHandler(opcode::kMinuteHistory, [this](const QByteArray& data) {
    if (data.size() != 1) return errorReply(kErrInvalidRequest);
    const int point = static_cast<std::uint8_t>(data[0]);
    QByteArray reply = data;
    reply.append(static_cast<char>(minuteIndex));
    for (int k = 0; k < 60; ++k) appendFloat(reply, static_cast<float>(point * 100 + k));
    return reply;
  });
  device.setHandler(opcode::kMinMaxHistory, [this, kivType](const QByteArray& data) {
    const bool areas = usesAreas(kivType);
    if (data.size() != (areas ? 2 : 1)) return errorReply(kErrInvalidRequest);
    const int point = areas ? static_cast<std::uint8_t>(data[0]) * 30 + static_cast<std::uint8_t>(data[1])
                            : static_cast<std::uint8_t>(data[0]);
    // Frame bytes 6 to 51: the request echoed, the current value at 12, today's
    // minimum and maximum at 16 and 20, their times (second, minute, hour, day,
    // month) at 24 and 29, yesterday's at 34 and 38, their times at 42 and 47.
    QByteArray reply = data.leftJustified(6, '\0');
    // The padding above brings one- and two-byte requests to the same six bytes, so the offsets
    // hold for both. Point 34 reports 34.5 now, 34 to 35 today and 33 to 36 yesterday.
    appendFloat(reply, point + 0.5f);
    appendFloat(reply, static_cast<float>(point));
    appendFloat(reply, point + 1.0f);
    const QDate today = minMaxToday;
    const QDate yesterday = today.addDays(-1);
    const auto when = [&reply](const QDate& day, int hour, int minute, int second) {
      for (int v : {second, minute, hour, day.day(), day.month()}) reply.append(static_cast<char>(v));
    };
    when(today, 3, 4, 5);
    when(today, 13, 14, 15);
    appendFloat(reply, point - 1.0f);
    appendFloat(reply, point + 2.0f);
    when(yesterday, 1, 2, 3);
    when(yesterday, 21, 22, 23);
    return reply;
  });
  device.setHandler(opcode::kHistoryEntries, [this, kivType](const QByteArray& data) {
    if (data.size() != 5) return errorReply(kErrInvalidRequest);
    const int area = static_cast<std::uint8_t>(data[0]);
    const int within = static_cast<std::uint8_t>(data[1]);
    const int count = static_cast<std::uint8_t>(data[2]);
    const int first = static_cast<std::uint8_t>(data[3]) | (static_cast<std::uint8_t>(data[4]) << 8);
    // Area 2 is for the types with RAM areas; the others take 0 for the hourly and daily logs and
    // 1 for the extended one.
    if (count < 1 || count > 60 || area > 2 || (area > 1 && !usesAreas(kivType))) return errorReply(kErrInvalidRequest);
    const bool stamps = within == kStampPoint;
    // Without RAM areas the first byte picks the log: 1 the extended one.
    const bool isExtended = !usesAreas(kivType) && area == 1;
    if (isExtended && extended.entries() == 0) return errorReply(kErrInvalidRequest);
    if (stamps && area != 0 && !isExtended) return errorReply(kErrInvalidRequest);
    // Area 1, point 4 reads point 34, the number the logs keep it under.
    const int point = stamps ? kStampPoint : (isExtended ? within : area * 30 + within);
    const bool isDaily = !isExtended && first >= kHourlyEntries;
    const MidHistoryLog& log = isExtended ? extended : (isDaily ? daily : hourly);
    const int slot0 = isDaily ? first - kHourlyEntries : first;
    // Blocks do not wrap: first index 838 with count 3 needs 841 slots of 840 and is refused, so
    // an hourly block cannot run on into the daily indexes. The check also keeps the slot reads
    // below from throwing.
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
