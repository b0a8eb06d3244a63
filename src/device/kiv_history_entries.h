// The hourly and daily history entries of the mid and single-box series
// (opcode 130): where a history point is kept (RAM areas of 30 points on the
// single-box series), the request for a block of entries, and the four-byte
// time stamps (minute, hour, day, month) whose year is inferred by walking
// the entries from the newest backwards.
#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class ViewAccess;

namespace KivReadWriteSupport {

// Both logs share one index space: hourly entries 0 to 839, daily entry d at 840 + d.
inline constexpr int kHourlyHistoryEntries = 840;
inline constexpr int kDailyHistoryBase = 840;
// The point number that asks for the time stamps of the entries.
inline constexpr int kHistoryStampPoint = 254;
// Entries one request asks for at most.
inline constexpr int kHistoryEntriesPerRequest = 60;

// Whether a device type keeps its history points in RAM areas of 30
// (the single-box series: types 2, 3, 16 and 18).
bool usesHistoryRamAreas(qint16 kivType);

// The RAM area and the point number within it of history point `point`
// (counted from 0); the time stamps always come from area 0.
struct HistoryLocation {
  int area = 0;
  int point = 0;
};
HistoryLocation historyLocationOf(qint16 kivType, int point);

// One time stamp as the device sends it.
struct HistoryStamp {
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  // Day and month 0: an entry the device has never written.
  bool unwritten() const { return day == 0 && month == 0; }
};

// Gives the year of each stamp as entries are walked from the newest
// backwards: a month later than the one walked before means the walk crossed
// New Year. The walk starts at the device clock's year and month. A stamp is
// valid when its fields are in range and its year lies from 1970 to the
// clock's year.
class HistoryStampWalk {
 public:
  explicit HistoryStampWalk(const QDateTime& clock);
  // Seconds since 1970 of the next (older) stamp, 0 when it is not valid.
  // An unwritten stamp gives 0 and leaves the walk where it was.
  quint32 next(const HistoryStamp& stamp);

 private:
  int clockYear_;
  int year_;
  int month_;
};

// The time of one stamp on its own (as the first step of a walk).
quint32 historyStampSeconds(const HistoryStamp& stamp, const QDateTime& clock);

// Reads `count` (1 to 60) entries of a history point (kHistoryStampPoint:
// the time stamps) from index `first` through `view`'s device. Each entry is
// four bytes in index order. Nothing when the request failed; a reply
// shorter than its entries throws rt::Error 9.
std::optional<std::vector<std::array<std::uint8_t, 4>>> ReadHistoryEntries(ViewAccess& view, int point, int count,
                                                                         int first);

// An entry's four bytes as a stamp and as a value.
HistoryStamp stampOf(const std::array<std::uint8_t, 4>& entry);
double valueOf(const std::array<std::uint8_t, 4>& entry);

}  // namespace KivReadWriteSupport
