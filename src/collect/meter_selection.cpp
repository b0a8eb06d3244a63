#include "collect/meter_selection.h"

#include <map>

namespace collect {

namespace {

QString tagOf(const QStringList& tags, int pointNumber) {
  return pointNumber >= 1 && pointNumber <= tags.size() ? tags[pointNumber - 1] : QString();
}

QString meterKind(const MeterRecord& m) {
  if (m.PointType == kOrificeMeterPointType) return QStringLiteral("Orifice");
  if (m.IsMass == 1) return QStringLiteral("Mass");
  if (m.PointType == kLinearMeterPointType) return QStringLiteral("Linear");
  return {};
}

}  // namespace

qint16 meterPointTypeOf(qint16 kivType) {
  switch (kivType) {
    case 2:
    case 3:
    case 16:
    case 18:
      return 7;
    default:
      return 46;
  }
}

MeterTree buildMeterTree960(const MeterData& data, const std::vector<HistorySegmentRecord>& segments,
                            const TagsOf& tagsOf) {
  MeterTree tree;
  const QStringList stationTags = tagsOf(kStationPointType);
  std::vector<int> stationNode(data.stationSegments.size(), -1);
  for (size_t k = 0; k < data.stationSegments.size(); ++k) {
    const int seg = data.stationSegments[k];
    if (seg < 0 || seg >= static_cast<int>(segments.size()) || segments[seg].NumConfiguredPoints < 1) continue;
    stationNode[k] = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back({QStringLiteral("stn%1").arg(k),
                          QStringLiteral("Station %1 - %2").arg(k + 1).arg(tagOf(stationTags, static_cast<int>(k) + 1)),
                          -1});
  }
  if (!tree.nodes.empty()) {
    // Each meter point type's tags, read once.
    std::map<qint16, QStringList> tags;
    for (size_t m = 0; m < data.meters.size(); ++m) {
      const MeterRecord& meter = data.meters[m];
      if (meter.StationIndex < 0 || meter.StationIndex >= static_cast<int>(stationNode.size())) continue;
      const int parent = stationNode[meter.StationIndex];
      if (parent < 0) continue;
      auto found = tags.find(meter.PointType);
      if (found == tags.end()) found = tags.emplace(meter.PointType, tagsOf(meter.PointType)).first;
      tree.nodes.push_back({QStringLiteral("mtr%1").arg(m),
                            QStringLiteral("%1 Meter %2 - %3")
                                .arg(meterKind(meter))
                                .arg(meter.PointNumber)
                                .arg(tagOf(found->second, meter.PointNumber)),
                            parent});
    }
  }
  if (tree.nodes.empty()) {
    tree.checkBoxes = false;
    tree.nodes.push_back({QStringLiteral("none"), QString::fromLatin1(kNoGasMeterText), -1});
  }
  return tree;
}

MeterTree buildMeterTreeOther(qint16 meterPointType, int meterCount, const TagsOf& tagsOf) {
  MeterTree tree;
  if (meterCount <= 0) return tree;
  const QStringList tags = tagsOf(meterPointType);
  for (int i = 0; i < meterCount; ++i) {
    tree.nodes.push_back({QStringLiteral("mtr%1").arg(i), QStringLiteral(" Meter %1 - %2").arg(i + 1).arg(tagOf(tags, i + 1)), -1});
  }
  return tree;
}

void checkNode(const MeterTree& tree, int node, bool checked, std::vector<bool>& checks) {
  checks.resize(tree.nodes.size(), false);
  if (node < 0 || node >= static_cast<int>(tree.nodes.size())) return;
  checks[node] = checked;
  if (!checked || !tree.nodes[node].key.startsWith(QLatin1String("stn"))) return;
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    if (tree.nodes[i].parent == node) checks[i] = true;
  }
}

MeterSelection::MeterSelection(const MeterData& data, bool flagship, const std::set<QString>& checkedKeys) {
  for (size_t i = 0; i < data.meters.size(); ++i) {
    const MeterRecord& m = data.meters[i];
    if (m.PointType == kOrificeMeterPointType) ++orificeCount_;
    if (!checkedKeys.count(QStringLiteral("mtr%1").arg(i))) continue;
    meters_.insert(static_cast<int>(i));
    if (flagship) stations_.insert(m.StationIndex);
    segments_.insert(m.SegmentNumber);
  }
}

bool MeterSelection::isPointSelected(qint16 pointType, qint16 pointNumber, bool userDataPointType,
                                     bool collectUserData) const {
  switch (pointType) {
    case 3:
    case 5:
    case 40:
    case 103:
    case 105:
    case 106:
    case 107:
    case 108:
      return true;
    case 7:
    case 10:
    case 41:
    case 42:
    case 45:
    case 46:
    case 47:
    case 113:
    case 114:
      return isMeterSelected(pointNumber - 1);
    case 115:
    case 116:
      return isMeterSelected(orificeCount_ + pointNumber - 1);
    case 112:
      return isStationSelected(pointNumber - 1);
    default:
      return !userDataPointType || collectUserData;
  }
}

}  // namespace collect
