// The history point selection: which history points of which segment the
// person chose to view, as the history selection windows fill it and the
// history viewers read it. One table for the whole program run (a new
// program context starts with an empty one); a later read overwrites slots
// from 0 and sets its segment's count, and the slots beyond the count keep
// old contents that nobody reads.
#pragma once

#include "device/history_records.h"

#include <array>

// One slot of the table: the history point, its archived parameter and
// whether it is chosen.
using HistoryPointSelectionRecord = HistoryPointRecord;

inline constexpr int kHistorySelectionSegments = 13;

struct HistoryPointSelectionTable {
  // By history segment (0 to 12) and slot (0 to 239).
  std::array<std::array<HistoryPointSelectionRecord, kMaxHistoryPointsPerSegment>, kHistorySelectionSegments> points;
  // The slots in use of each segment, from slot 0.
  std::array<qint16, kHistorySelectionSegments> counts{};
};

// The program's table, held by the program context.
HistoryPointSelectionTable& gHistoryPointSelectionTable();

// The slots of each segment and their counts, as the windows address them.
inline auto& gHistoryPointSelection() { return gHistoryPointSelectionTable().points; }
inline auto& gHistoryPointCount() { return gHistoryPointSelectionTable().counts; }
