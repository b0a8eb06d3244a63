// The hourly and daily history of a simulated mid or single-box series
// device: one index space, hourly entries 0 to 839 and daily entry d at
// 840 + d, each circular with its pointer the slot written next. A time stamp
// is four bytes (minute, hour, day, month) without a year; a slot never
// written has day and month 0. Values are kept by history point number; the
// single-box series (types 2, 3, 16, 18) address points in RAM areas of 30.
// The device answers opcode 130 (a block of entries of one point, or of the
// time stamps as point 254; on types without RAM areas a first data byte of
// 1 asks the extended log instead), the minute log of a point (126: its
// minute index and 60 values) and today's and yesterday's minimum and
// maximum of a point (105).
#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <map>
#include <vector>

namespace kivsim {

class Device;

class MidHistoryLog {
 public:
  explicit MidHistoryLog(int entries = 0);
  int entries() const { return static_cast<int>(stamps_.size()); }
  int pointer() const { return pointer_; }
  void setPointer(int slot) { pointer_ = slot; }
  // Writes one entry at the pointer, which then moves on (round the log).
  void write(const QDateTime& at, const std::map<int, float>& values);
  std::uint32_t stamp(int slot) const { return stamps_.at(static_cast<std::size_t>(slot)); }
  float value(int slot, int point) const;
  // Sets one value of an entry already written.
  void setValue(int slot, int point, float value);

 private:
  std::vector<std::uint32_t> stamps_;  // minute | hour << 8 | day << 16 | month << 24
  std::vector<std::map<int, float>> values_;
  int pointer_ = 0;
};

class MidHistory {
 public:
  MidHistory();
  MidHistoryLog hourly;
  MidHistoryLog daily;
  // Types 8 and 10 only; none until given entries.
  MidHistoryLog extended;
  // Gives the daily log `days` entries (all unwritten).
  void setDailyDays(int days) { daily = MidHistoryLog(days); }
  void setExtendedEntries(int entries) { extended = MidHistoryLog(entries); }
  // Above 0: the pointer reply gives the extended log's size as this many
  // days (its entry count 0), as devices whose size follows the interval do.
  int extendedDays = 0;
  // The minute log: the index the reply reports, and each point's value at
  // minute slot k is its number times 100 plus k.
  int minuteIndex = 0;
  // History points that the FST archives as times (archive type 64: month,
  // day, hour and minute of the entry; 66: a day count and the entry's time
  // of day); their entries hold those bytes instead of a float.
  std::map<int, int> fstTimePoints;
  // The day the min/max reply calls today (its times on that day and the one before).
  QDate minMaxToday = QDate(2026, 1, 1);
  // Writes `hours` hourly entries ending at `last` (one an hour) and a daily
  // entry at each midnight among them, each point's value its number plus
  // the entry's hour of the run; the extended log, where it has entries,
  // gets the same entries.
  void fill(const QDateTime& last, int hours, int points);
  // Writes `entries` daily entries, one a day at midnight, ending at `lastDay`
  // (each point's value its number plus the day of the run), after the daily
  // log was emptied.
  void fillDaily(const QDate& lastDay, int entries, int points);
  // Answers opcode 130 on `device` (a device of type `kivType`).
  void install(Device& device, int kivType);
};

}  // namespace kivsim
