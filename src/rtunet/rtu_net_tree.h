// The design tree's network and device nodes, and what the network
// configuration file takes from the tree (the point tags its point nodes show).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace ui {
class TreeView;
}

namespace rtunet {

// Icons of the design tree's image list.
constexpr int kNetworkIcon = 966;
constexpr int kDeviceIcon = 969;
// The key of icon `number` in the design tree's image list ("I969").
QString treeIconKey(int number);

// The text and colours of device n's node; an invalid colour: the tree's
// own. A device out of contact shows white on a dark red, which reads well
// where black on a bright red does not.
struct DeviceNodeLook {
  QString text;
  QColor back;
  QColor fore;
};
DeviceNodeLook deviceNodeLook(const RtuNetDesign& design, qint16 n);

// Adds the network node ("Network " and the ID, a root, expanded) and one
// node per commissioned device under it with its commissioning state
// ("  [Commissioning]" on yellow, "  [Comm Fail]" white on dark red; never on the access
// point). A device whose node exists gets its text and colour again; nodes
// are never removed here. An unexpected failure is reported
// (":AddDevicesToTree Error ") and ends the additions.
void AddDevicesToTree(ui::TreeView& tree, const RtuNetDesign& design);

// The point tags shown under device `device`'s node: per point-type child in
// tree order its point type and the tags of its point nodes in tree order
// (point k is the k-th, an empty tag where the node shows none). Empty when
// the tree has no node of the device.
using PointTags = std::vector<std::pair<qint16, QStringList>>;
PointTags pointTagsOf(const ui::TreeView& tree, qint16 network, qint16 device);

}  // namespace rtunet
