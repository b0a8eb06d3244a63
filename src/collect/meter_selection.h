// Which meters, stations and history segments a collection covers: the
// device's meter records, the selection tree built from them (stations with
// their meters on the flagship series, a flat meter list on the others), and
// the selection the checked meters give, which every step of a collection
// asks whether a segment or a point belongs to it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <set>
#include <vector>

#include "device/history_records.h"

namespace collect {

// Meter and station point types.
inline constexpr qint16 kStationPointType = 112;
inline constexpr qint16 kOrificeMeterPointType = 113;
inline constexpr qint16 kLinearMeterPointType = 115;

// The meter point type of a device type outside the flagship series.
qint16 meterPointTypeOf(qint16 kivType);

struct MeterRecord {
  qint16 PointType = 0;
  qint16 PointNumber = 0;     // from 1
  qint16 IsMass = 0;          // 1: a linear meter that measures mass
  qint16 StationIndex = 0;    // from 0; flagship series only
  qint16 SegmentNumber = 0;   // the history segment of the meter's history
};

// What the tree is built from: the meters in their order (the flagship's
// orifice meters before its linear meters) and, on the flagship series, each
// station's history segment by station index.
struct MeterData {
  std::vector<MeterRecord> meters;
  std::vector<qint16> stationSegments;
};

struct MeterNode {
  QString key;   // "stn<k>", "mtr<m>" or "none"
  QString text;
  int parent = -1;  // index of the station node; -1 at the top
};

struct MeterTree {
  std::vector<MeterNode> nodes;
  bool checkBoxes = true;  // off when the tree holds only its placeholder
};

inline constexpr char kNoGasMeterText[] = "No Gas Meter History Points Configured";

// The tags of a point type's points, by point number from 1 (element 0 for point 1).
using TagsOf = std::function<QStringList(qint16 pointType)>;

// Stations whose history segment has configured points, each with its
// meters; the placeholder alone, without check boxes, when none is shown. A
// station whose segment the device did not report, or a meter whose station is
// not shown, is left out.
MeterTree buildMeterTree960(const MeterData& data, const std::vector<HistorySegmentRecord>& segments,
                            const TagsOf& tagsOf);

// One node per meter point of the other series.
MeterTree buildMeterTreeOther(qint16 meterPointType, int meterCount, const TagsOf& tagsOf);

// The check marks (by node) after the user set `node`'s: checking a station
// checks its meters; nothing else changes another node.
void checkNode(const MeterTree& tree, int node, bool checked, std::vector<bool>& checks);

class MeterSelection {
 public:
  MeterSelection() = default;
  // The meters whose nodes are checked, with their stations (flagship series)
  // and segments; station check marks themselves are not read.
  MeterSelection(const MeterData& data, bool flagship, const std::set<QString>& checkedKeys);

  bool isSegmentSelected(int segment) const { return segments_.count(segment) > 0; }
  bool isMeterSelected(int meterIndex) const { return meters_.count(meterIndex) > 0; }
  bool isStationSelected(int stationIndex) const { return stations_.count(stationIndex) > 0; }
  bool empty() const { return meters_.empty(); }

  // Whether a point (number from 1) belongs to the collection: station and
  // meter points follow the check marks, user data point types the user's
  // choice, every other point type always.
  bool isPointSelected(qint16 pointType, qint16 pointNumber, bool userDataPointType, bool collectUserData) const;

 private:
  std::set<int> meters_;
  std::set<int> stations_;
  std::set<int> segments_;
  int orificeCount_ = 0;
};

}  // namespace collect
