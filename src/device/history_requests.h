// The history features only some views answer: the tags and current periods
// of a device's history points, and the stored point counts of a
// configuration file's history segments.
#pragma once

#include "runtime/failure.h"

#include <QStringList>
#include <vector>

class HistoryTagSource {
 public:
  virtual ~HistoryTagSource() = default;
  // History point tags and current periods of a history memory area (mid
  // and single-box series): 0 when they were read; else the exchange's
  // result, with the failure of a reply that does not hold them or of a
  // request that cannot be made. Shows nothing.
  virtual rt::Outcome GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList,
                                               QStringList& sHistoryTag, std::vector<qint16>& iHistoryPeriod) = 0;
};

class HistorySegmentCounts {
 public:
  virtual ~HistorySegmentCounts() = default;
  // Makes the stored point counts of the history segments (one count per
  // segment from segment 0) and their history point rows agree with the
  // counts given.
  virtual void UpdateSegmentNumPoints(const std::vector<qint16>& iNumPoints) = 0;
};
