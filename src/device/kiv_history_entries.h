// The hourly and daily history entries of the mid and single-box series
// (opcode 130): where a history point is kept (RAM areas of 30 points on the
// single-box series), the request for a block of entries, and the four-byte
// time stamps (minute, hour, day, month) whose year is inferred by walking
// the entries from the newest backwards.
#pragma once

#include <QDateTime>
#include <QString>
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

// Newer firmware stamps an entry with seconds since 1970 instead: any
// four-byte value from this one up (one more than the packed form of
// 12/31 23:59) is such a count.
inline constexpr quint32 kFirstSecondsStamp = 203364156u;
// An entry's stamp as a walk from the newest backwards reads it: seconds
// stamps as they stand (they move neither the walk's year nor its month),
// packed ones by `walk`. Nothing for an unwritten entry (it ends a log).
std::optional<quint32> entrySeconds(HistoryStampWalk& walk, const std::array<std::uint8_t, 4>& entry);

// The log a read addresses by its first data byte on the series without RAM
// areas: 0 the hourly and daily logs, 1 the extended log (types 8 and 10).
inline constexpr int kStandardLogSelector = 0;
inline constexpr int kExtendedLogSelector = 1;

// Reads `count` (1 to 60) entries of a history point (kHistoryStampPoint:
// the time stamps) from index `first` through `view`'s device, of the log
// `selector` names. Each entry is four bytes in index order. Nothing when
// the request failed (its result in `sendResult` where given); a reply
// shorter than its entries throws rt::Error 9.
std::optional<std::vector<std::array<std::uint8_t, 4>>> ReadHistoryEntries(ViewAccess& view, int point, int count,
                                                                         int first, int selector = kStandardLogSelector,
                                                                         qint16* sendResult = nullptr);
// Whether a request's result was the device's own refusal (an error reply),
// rather than no reply or a reply that failed its checks.
bool isDeviceRefusal(qint16 sendResult);

// One history request of `opcode` with `data` (the bytes from frame
// position 6), answered by a whole reply: the reply's bytes from the frame's
// start to the end of its data, so that callers read it by frame position.
// Nothing when the device gave an error reply or none.
std::optional<std::vector<std::uint8_t>> HistoryRequest(ViewAccess& view, std::uint8_t opcode,
                                                        const std::vector<std::uint8_t>& data);

// An entry's four bytes as a stamp and as a value.
HistoryStamp stampOf(const std::array<std::uint8_t, 4>& entry);
double valueOf(const std::array<std::uint8_t, 4>& entry);
std::uint32_t wordOf(const std::array<std::uint8_t, 4>& entry);

// An entry as a history grid shows it, by the point's archive type: 64
// (FST minute) "m/dd hh:nn:ss" from bytes month, day, hour, minute; 66 (FST
// second) "d, hh:nn:ss" from bytes days, hour, minute, second; both empty
// when all four bytes are 0; any other type the float "0.0000" with a point
// whatever the locale (the history file parses it back), and a float that is
// no number as its own text ("NaN", "inf").
QString entryText(int archiveType, const std::array<std::uint8_t, 4>& entry);

}  // namespace KivReadWriteSupport
