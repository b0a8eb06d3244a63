// The history of a simulated flagship device: its history segments (point
// type 124, one point per segment), the history points configured in each
// (point types 125 to 135, 142 and 143) and each segment's periodic and
// daily logs. A log is circular: its current index is the slot written
// next, and a slot never written carries the time stamp 01/01/2000
// 00:00:00. The device answers the configured point list of a segment
// (opcode 139, command 0) and the entries of one history point (opcode 135:
// values, or the time stamps of the log).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

// The time stamp of a log slot the device has never written (01/01/2000 00:00:00).
inline constexpr quint32 kUnwrittenStamp = 946684800;

class HistoryLog {
 public:
  explicit HistoryLog(int entries = 0);
  int entries() const { return static_cast<int>(stamps_.size()); }
  // The slot written next.
  int index() const { return index_; }
  quint32 stamp(int slot) const { return stamps_.at(static_cast<std::size_t>(slot)); }
  // The value of a history point (by its device point number) at a slot; 0 where none was written.
  float value(int slot, int point) const;
  // Writes one entry at the current index, which then moves on (round the log).
  void write(quint32 stamp, const std::map<int, float>& values);
  // Starts the log at a slot (as a device whose log began there).
  void setIndex(int slot) { index_ = slot; }

 private:
  std::vector<quint32> stamps_;
  std::vector<std::map<int, float>> values_;
  int index_ = 0;
};

struct HistoryPointDef {
  int point = 0;        // the device's history point number, from 0
  QByteArray tag;       // parameter 0
  std::uint8_t tlp[3];  // parameter 2: point type, logical number, parameter
  std::uint8_t archiveType = 1;
  std::uint8_t averaging = 0;
};

struct HistorySegmentDef {
  QByteArray description;
  std::vector<HistoryPointDef> points;
  HistoryLog periodic;
  HistoryLog daily;
  int sampleMinutes = 60;
  int contractHour = 0;
  // The minute log: slot k holds the entry of minute k (see HistoryArchive::minuteClock).
  HistoryLog minute{60};
};

class HistoryArchive {
 public:
  // The history point type of segment s.
  static int pointTypeOf(int segment);
  // The value the device logs for a history point of a segment at a time stamp.
  static float valueAt(int segment, int point, quint32 stamp);

  // Segments by number, from 0.
  std::map<int, HistorySegmentDef> segments;

  // Writes `count` entries into a log (history type 1 periodic, 2 daily),
  // one every `stepSeconds`, the last at `newest`.
  void fill(int segment, int historyType, int count, const QDateTime& newest, int stepSeconds);
  // One more entry at `stamp`.
  void append(int segment, int historyType, const QDateTime& stamp);
  HistoryLog& log(int segment, int historyType);
  const HistoryLog& log(int segment, int historyType) const;

  // The device clock the minute logs follow: when set, slot k of every
  // segment's minute log holds the latest minute k up to the clock's minute,
  // valued as valueAt gives (the clock's minute plus 1 is then the slot the
  // device writes next).
  std::function<QDateTime()> minuteClock;
  // Raw value bits a point of a segment answers in every entry of a block
  // read (opcode 139, command 1) instead of its logged value: NaN, say.
  std::map<std::pair<int, int>, quint32> rawValues;

  // Brings the segment and history points in the point store up to date
  // (sizes, entry counts, current indexes, configured points and the points'
  // tags, TLPs, archive and averaging types); the handlers' install and every
  // write call it.
  void syncPoints();

 private:
  friend void installHistoryArchive(Device& device, PointStore& store, HistoryArchive& archive);
  PointStore* store_ = nullptr;
};

// Makes `device` answer opcodes 139 (command 0) and 135 from `archive`, whose
// segments and points it also keeps in `store`. Both must outlive the
// simulator's use of the handlers.
void installHistoryArchive(Device& device, PointStore& store, HistoryArchive& archive);

// The history of a small metering site as a flagship device keeps it: segment
// 0 ("General") logs the analog inputs, segment 1 the station's two orifice
// meters and its mass meter, segment 2 holds no points. The station uses
// segment 1; the linear meter measures mass. The periodic logs (840
// entries, hourly) have never wrapped; segment 1's daily log (35 entries)
// has. The newest entries stand at the hour before `now`. The archive must
// be installed on the device first.
void fillHistorySite(const Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now);

// The same site whose station segment (1) logs, in place of its own points,
// the eight values the EFM report's standard daily and hourly tables print
// for an orifice run, for the station's first one: its flow minutes, the
// averaged differential pressure, static pressure, temperature,
// multiplier value and pressure extension, its volume and energy totals;
// after them the values the device's meter history templates give the
// station's second orifice run and its turbine run, where it has them.
void fillEfmHistorySite(const Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now);

}  // namespace kivsim
