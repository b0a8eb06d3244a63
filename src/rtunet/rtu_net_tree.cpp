// The design tree's device nodes.
#include "rtunet/rtu_net_tree.h"

#include <QBrush>
#include <QTreeWidgetItem>

#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/image_list.h"
#include "ui/tree_view.h"

namespace rtunet {

namespace {

constexpr int kKeyInUse = 35602;

}  // namespace

QString treeIconKey(int number) { return QStringLiteral("I") + QString::number(number); }

namespace {

// The node's picture: by its key once the tree has its image list (its
// numbers are then places in that list), by number before.
void setNodePicture(ui::TreeView& tree, ui::Node& node, int icon) {
  const std::shared_ptr<ui::ImageList> list = tree.imageList();
  if (list && list->Count() > 0) node.setImage(treeIconKey(icon));
  else node.setImage(icon);
}

}  // namespace

DeviceNodeLook deviceNodeLook(const RtuNetDesign& design, qint16 n) {
  const RtuNetDeviceRecord& d = design.mDevices.at(static_cast<size_t>(n));
  DeviceNodeLook look;
  // A device pads its tag with blanks to the field's width: the node shows the name.
  QString tag = d.Tag;
  while (tag.endsWith(QLatin1Char(' '))) tag.chop(1);
  look.text = QString::number(n) + QStringLiteral(" - ") + tag;
  if (n > 1 && d.CommStatus == 1) {
    look.text += QStringLiteral("  [Commissioning]");
    look.back = QColor(255, 255, 0);
  } else if (n > 1 && d.CommStatus == 2) {
    look.text += QStringLiteral("  [Comm Fail]");
    look.back = QColor(176, 0, 0);
    look.fore = QColor(255, 255, 255);
  }
  return look;
}

void AddDevicesToTree(ui::TreeView& tree, const RtuNetDesign& design) {
  try {
    const qint16 net = design.mNetworkId;
    const QString networkKey = RtuNetNodeKey::forNetwork(net).encode();
    for (int n = 1; n <= design.deviceCount(); ++n) {
      if (design.mDevices[static_cast<size_t>(n)].Commissioned != 1) continue;
      ui::Node network = tree.Nodes.find(networkKey);
      if (!network)
      {
        network = tree.Nodes.Add(QString(), ui::Relationship::Last, networkKey,
                                 QStringLiteral("Network ") + QString::number(net), kNetworkIcon);
        setNodePicture(tree, network, kNetworkIcon);
      }
      if (!network.Expanded()) network.setExpanded(true);
      const DeviceNodeLook look = deviceNodeLook(design, static_cast<qint16>(n));
      const QString key = RtuNetNodeKey::forDevice(net, static_cast<qint16>(n)).encode();
      ui::Node node;
      try {
        // A device commissioned later still takes its place by number: the
        // design lists its devices in their order whenever they were added.
        ui::Node after;
        for (ui::Node c = network.Child(); c && !after; c = c.Next())
          if (NodeKind(c.Key()) == nodekind::Device && NodeDevice(c.Key()) > n) after = c;
        node = after ? tree.Nodes.Add(after, ui::Relationship::Previous, key, look.text, kDeviceIcon)
                     : tree.Nodes.Add(network, ui::Relationship::Child, key, look.text, kDeviceIcon);
        // A node added after the tree's first build looks like those built with it.
        setNodePicture(tree, node, kDeviceIcon);
      } catch (const rt::Error& e) {
        if (e.number() != kKeyInUse) throw;
        node = tree.Nodes(key);
        node.setText(look.text);
      }
      node.item()->setBackground(0, look.back.isValid() ? QBrush(look.back) : QBrush());
      node.item()->setForeground(0, look.fore.isValid() ? QBrush(look.fore) : QBrush());
    }
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("frmRtuNetwork:AddDevicesToTree Error \r\n") + e.description(), ui::Buttons::OK,
               ui::Icon::Warning);
  }
}

PointTags pointTagsOf(const ui::TreeView& tree, qint16 network, qint16 device) {
  PointTags out;
  const ui::Node node = tree.Nodes.find(RtuNetNodeKey::forDevice(network, device).encode());
  if (!node) return out;
  for (ui::Node type = node.Child(); type; type = type.Next()) {
    if (NodeKind(type.Key()) != nodekind::PointType) continue;
    QStringList tags;
    for (ui::Node point = type.Child(); point; point = point.Next()) tags << NodeTag(point.Key(), point.Text());
    out.emplace_back(NodePointType(type.Key()), tags);
  }
  return out;
}

}  // namespace rtunet
