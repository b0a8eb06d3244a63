// The history of a mid-series (types 4, 5, 8, 10) or single-box series
// (types 2, 3, 16, 18) device as a collection reads it: one history segment,
// the hourly and daily log pointers (opcode 120), the configured history
// points (point type 8 on the mid series, 19 on the single-box series), and
// the entries of the selected points (opcode 130), read from the newest
// backwards until the values the EFM file already holds are reached, or
// within a chosen range found by index.
//
// It fills the same segment, point and pointer records the flagship reader
// keeps, so the rest of the collection stores them alike.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "collect/efm_file.h"
#include "collect/history_960.h"
#include "dictionary/device_families.h"

class ViewAccess;

namespace collect {

// Whether a device type belongs to the single-box (2, 3, 16, 18) or mid (4, 5, 8, 10) series.
inline constexpr auto& isSingleBoxFamily = devfamily::isSingleBoxOrKiv610;
inline constexpr auto& isMidFamily = devfamily::isMidOrSmallSeries;

class History520 {
 public:
  History520(ViewAccess& view, efm::DeviceHistory& history, std::vector<HistoryLogPointers>& pointers,
             std::function<void()> blockRead = {});

  // The segment and its log pointers; false after a reported failure, or for
  // a device type of the other family.
  bool GetHistoryPointers_520();
  bool GetHistoryPointers_452();
  // The configured history points; false when a point read failed.
  bool GetHistoryConfiguration_520();
  bool GetHistoryConfiguration_452();
  // The time stamp of entry `index` of the hourly (1) or daily (2) log, 0
  // when the read fails or the stamp is not valid.
  quint32 ReadTimeStamp_xxx(qint16 historyType, qint32 index);
  // The index search and the range of entries within a chosen range, as
  // the flagship reader has them, over this device's hourly or daily log.
  qint32 TimeStampIndex(qint16 historyType, const QDateTime& time, bool atOrAfter);
  std::optional<std::pair<qint32, qint32>> AdjustStartEndTimes(qint16 historyType, const HistoryRange& range);
  // The entries of `points` newest first, newer than `lastStored` per point;
  // false after a reported failure, with the entries read before it in `block`.
  // With a range only its entries are read (found by index) and kept.
  bool ReadPointHistory_520(qint16 historyType, const std::vector<qint16>& points,
                            const std::vector<quint32>& lastStored, const std::optional<HistoryRange>& range,
                            efm::HistoryBlock& block);

  // The clock the stamps' years are counted back from (the header's upload time).
  QDateTime clock;

 private:
  bool pointers(qint16 segmentSize);
  LogStampReader stampReader(qint16 historyType);
  bool readPointHistory(qint16 historyType, const std::vector<qint16>& points, const std::vector<quint32>& lastStored,
                        const std::optional<HistoryRange>& range, efm::HistoryBlock& block);

  ViewAccess& view_;
  efm::DeviceHistory& history_;
  std::vector<HistoryLogPointers>& pointers_;
  std::function<void()> blockRead_;
};

}  // namespace collect
