// The history of a flagship-series device as a collection reads it: the
// history segments (point type 124), the history points configured in each
// selected segment (opcode 139 and the segment's history point type), the
// pointers of each segment's periodic and daily logs, and the entries of the
// selected points (opcode 135), read from the newest backwards until the
// values the EFM file already holds are reached, or within a chosen range.
//
// Every request goes through the device of the collection's own view. What
// the mid and single-box series' reader shares with this one stands here
// too: where a circular log stands, the index search of a time and the
// entries of a chosen range, each over a stamp reader of its family.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "collect/efm_file.h"
#include "dictionary/config_source.h"

class ViewAccess;

namespace collect {

class MeterSelection;

// The text and the number of parameter `parameter` in a point read of point type `pointType`.
QString valueOf(const PointValues& values, qint16 pointType, int parameter);
qint32 numberOf(const PointValues& values, qint16 pointType, int parameter);

// Whether a point type is one of the view's user data point types.
bool isUserDataPointType(ViewAccess& view, qint16 pointType);

// Where a segment's periodic and daily logs stand.
struct HistoryLogPointers {
  qint32 OldestPeriodicIndex = 0;
  qint32 NewestPeriodicIndex = 0;
  qint32 OldestDailyIndex = 0;
  qint32 NewestDailyIndex = 0;
  QDateTime OldestPeriodicTime;
  QDateTime NewestPeriodicTime;
  QDateTime OldestDailyTime;
  QDateTime NewestDailyTime;
};

// Reads the time stamp of an entry of one log from the device (seconds since
// 1970, 0 when the read failed or the stamp is not valid).
using LogStampReader = std::function<quint32(qint32 index)>;

// Sets where log `type` (periodic or daily) of `entries` entries stands when
// the device will write entry `current` next: the oldest entry is `current`
// once the log has wrapped, else entry 0 (the stamp at `current` is then
// `unwritten`); the newest is the one before `current`. A log whose pointer
// lies outside its entries is left alone (false): no entry of it is read.
bool setLogRange(HistoryLogPointers& p, qint16 type, qint32 entries, qint32 current, quint32 unwritten,
                 const LogStampReader& stampAt);

// The chosen history range ("Specify Start && End Times"); none: all archived data.
struct HistoryRange {
  QDateTime start;
  QDateTime end;
};

// The index of the entry of log `type` found for `time`, searched between
// the oldest and newest entries `p` holds: the first entry at or after it
// (`atOrAfter`), else the last at or before it; a failed read ends the search
// where it stands. 0 for a history type other than periodic or daily.
qint32 timeStampIndex(const HistoryLogPointers& p, qint16 type, qint32 entries, const QDateTime& time,
                      bool atOrAfter, const LogStampReader& stampAt);
// The first and last entry index of log `type` within `range`: the oldest
// and newest entries where the range reaches beyond them; none when no
// entry lies within it (before the oldest, after the newest, between two).
std::optional<std::pair<qint32, qint32>> adjustStartEndTimes(const HistoryLogPointers& p, qint16 type,
                                                             qint32 entries, const HistoryRange& range,
                                                             const LogStampReader& stampAt);

// The time stamp of a log entry the device has never written.
inline constexpr quint32 kUnwrittenStamp = 946684800;  // 01/01/2000 00:00:00
// Entries one request asks for at most.
inline constexpr int kEntriesPerRequest = 60;

class History960 {
 public:
  // `goOn` answers false once the collection must stop (its cancel checks);
  // `blockRead` hears each block of entries read (the status line's dots).
  History960(ViewAccess& view, std::function<bool()> goOn, std::function<void()> blockRead = {});

  efm::DeviceHistory history;
  std::vector<HistoryLogPointers> pointers;

  // Rebuilds the segments and their log pointers from the device; a step
  // that fails is reported and the next one goes on.
  bool GetHistoryPointers_960();
  // The configured points of every selected segment; false after a reported failure.
  bool GetHistoryConfiguration_960(const MeterSelection& selection);
  // The time stamp of one entry (seconds since 1970), 0 when the read fails.
  quint32 ReadTimeStamp_960(int segment, qint16 historyType, qint32 index);
  // The index of the entry found for a time: the first entry at or after
  // `time` when no entry stands exactly at it (`atOrAfter`), else the last
  // at or before it; 0 for a history type other than periodic or daily.
  qint32 TimeStampIndex(int segment, qint16 historyType, const QDateTime& time, bool atOrAfter);
  // The first and last entry index of the range; none when it holds no entry.
  std::optional<std::pair<qint32, qint32>> AdjustStartEndTimes(int segment, qint16 historyType,
                                                               const HistoryRange& range);
  // The entries of the points `points` (device point numbers) of one log,
  // newest first, newer than `lastStored` per point; false after a reported
  // failure, with the entries read before it in `block`.
  bool ReadPointHistory_960(int segment, qint16 historyType, const std::vector<qint16>& points,
                            const std::vector<quint32>& lastStored, const std::optional<HistoryRange>& range,
                            efm::HistoryBlock& block);

  // The history points of segment s that the collection covers: those whose
  // archived parameter's point IsPointSelected accepts.
  std::vector<qint16> SelectedHistoryPoints(int segment, const MeterSelection& selection, bool collectUserData);

  // Requests sent (the benchmark counts them).
  int requests() const { return requests_; }

 private:
  bool sendEntries(int segment, int point, int what, qint32 first, int count, std::vector<quint32>& words);

  ViewAccess& view_;
  std::function<bool()> goOn_;
  std::function<void()> blockRead_;
  int requests_ = 0;
};

}  // namespace collect
