// A device's history configuration and the values read from it, as the data
// collection, the history selection and the history display hold them: one
// record per history segment, one per configured history point.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// History type codes: the HistoryTypeID of data files' history tables and the
// index of a segment's per-log fields.
namespace historytype {
inline constexpr qint16 kMinute = 0;
inline constexpr qint16 kPeriodic = 1;
inline constexpr qint16 kDaily = 2;
inline constexpr qint16 kMinMax = 3;
inline constexpr qint16 kExtended = 4;
inline constexpr int kCount = 5;
}  // namespace historytype

// The most history points a segment holds.
inline constexpr int kMaxHistoryPointsPerSegment = 240;

struct HistorySegmentRecord {
  qint32 HistorySegmentID = 0;  // its row in the data file, once stored
  QString Description;
  qint16 SegmentSize = 0;
  std::array<qint32, historytype::kCount> Entries{};  // entries of each log, by history type
  std::array<qint32, historytype::kCount> Index{};    // the slot the device writes next, by history type
  qint16 PeriodicSampleRate = 0;
  qint16 ContractHour = 0;
  qint16 NumConfiguredPoints = 0;
};

struct HistoryPointRecord {
  qint32 HistoryPointID = 0;  // its row in the data file, once stored
  bool Selected = false;      // chosen for viewing
  qint16 PointNumber = 0;
  QString PointTag;
  QString UserTag;
  QString TLP;  // the archived parameter as the device object gives it
  qint16 ArchiveType = 0;
  qint16 AvgRateType = 0;
  qint16 HistoryPeriod = 0;  // a 520-series standard point's period
  QString ArchiveTypeName;
  QString ParameterName;
};
