// The history segments the history benchmarks give their simulated flagship
// device: a segment whose points each log an analog input's value.
#pragma once

#include <QByteArray>

#include "sim_history_logs.h"

namespace bench {

// `points` points, tagged "Point 1" onwards, each logging 103.0.21, with
// periodic and daily logs of the given sizes.
inline kivsim::HistorySegmentDef analogSegment(const QByteArray& description, int points, int periodicEntries,
                                               int dailyEntries) {
  kivsim::HistorySegmentDef seg;
  seg.description = description;
  for (int p = 0; p < points; ++p) {
    kivsim::HistoryPointDef point;
    point.point = p;
    point.tag = QByteArray("Point ") + QByteArray::number(p + 1);
    point.tlp[0] = 103;
    point.tlp[1] = 0;
    point.tlp[2] = 21;
    seg.points.push_back(point);
  }
  seg.periodic = kivsim::HistoryLog(periodicEntries);
  seg.daily = kivsim::HistoryLog(dailyEntries);
  return seg;
}

}  // namespace bench
