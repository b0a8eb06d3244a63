// The design tree's parameters, export marks, stored tags and selection.
#include "rtunet/rtu_net_io_params.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidgetItem>

#include "db/connection.h"
#include "db/recordset.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/image_list.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"

namespace rtunet {

namespace {

constexpr int kKeyInUse = 35602;
constexpr qint16 kClock = 12;
const QString kWindow = QStringLiteral("frmRtuNetwork");

void report(const QString& procedure, const rt::Error& e) {
  ui::reportError(kWindow + QLatin1Char(':') + procedure + QStringLiteral(" Error "), e, ui::Icon::Warning);
}

ui::Node addNode(ui::TreeView& tree, const ui::Node& relative, const QString& key, const QString& text, int icon) {
  try {
    return tree.Nodes.Add(relative, ui::Relationship::Child, key, text, icon);
  } catch (const rt::Error& e) {
    if (e.number() != kKeyInUse) throw;
    return tree.Nodes.find(key);
  }
}

int iconIndex(const ui::TreeView& tree, int number) {
  const std::shared_ptr<ui::ImageList> list = tree.imageList();
  return list ? list->indexOf(QStringLiteral("I") + QString::number(number)) : 0;
}

// The numbers of an IoTlp text ("T,L,P"); fewer when it holds fewer.
std::vector<qint16> tlpNumbers(const QString& tlp) {
  std::vector<qint16> out;
  for (const QString& part : tlp.split(QLatin1Char(','))) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok) break;
    out.push_back(static_cast<qint16>(n));
  }
  return out;
}

// The key of a node, or empty where a number cannot be keyed.
QString keyOf(const RtuNetNodeKey& key) {
  for (qint16 n : {key.network, key.device, key.pointType, key.point, key.parameter})
    if (n < 0 || n > 255) return {};
  return key.encode();
}

ui::Node findKey(const ui::TreeView& tree, const RtuNetNodeKey& key) {
  const QString k = keyOf(key);
  return k.isEmpty() ? ui::Node() : tree.Nodes.find(k);
}

void say(const IoTreeSource& source, const QString& text) {
  if (source.status) source.status(text);
}

QString parameterText(qint16 p, const QString& name) {
  return QString::number(p) + QStringLiteral(" - ") + name.trimmed();
}

}  // namespace

bool isBold(const ui::Node& node) { return node && node.item()->font(0).bold(); }

void setBold(const ui::Node& node) {
  if (!node) return;
  QFont f = node.item()->font(0);
  f.setBold(true);
  node.item()->setFont(0, f);
}

void AddIoParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source) {
  if (!node || NodeKind(node.Key()) != nodekind::PointType) return;
  const ui::Node first = node.Child();
  if (!first || first.Children() > 0) return;
  const qint16 dev = NodeDevice(node.Key());
  const qint16 pt = NodePointType(node.Key());
  const qint16 net = source.network;
  std::vector<qint16> list;
  try {
    list = source.parameterList ? source.parameterList(dev, pt) : std::vector<qint16>{};
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddIoParameters"), e);
  }
  if (list.empty() || list.front() < 0) return;
  const int moreIcon = iconIndex(tree, kMoreParametersIcon);
  QStringList exports;
  try {
    if (source.activeExports) exports = source.activeExports(dev);
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddIoParameters"), e);
  }
  std::vector<ui::Node> points;
  for (ui::Node c = first; c; c = c.Next()) points.push_back(c);
  if (source.userDefined && source.userDefined(dev, pt)) {
    // A user point type shows its parameters under "More Parameters" only.
    for (const ui::Node& point : points) {
      try {
        const qint16 l = NodeLogical(point.Key());
        const ui::Node more = addNode(tree, point, keyOf({nodekind::MoreParameters, net, dev, pt, l}), QStringLiteral("More Parameters"),
                                      moreIcon);
        for (const QString& tlp : exports) {
          const std::vector<qint16> n = tlpNumbers(tlp);
          if (n.size() >= 2 && n[0] == pt && n[1] == l) {
            setBold(more);
            break;
          }
        }
      } catch (const rt::Error& e) {
        report(QStringLiteral("AddIoParameters"), e);
      }
    }
    say(source, QString());
    return;
  }
  const int icon = node.Image();
  for (size_t j = 0; j < list.size(); ++j) {
    const qint16 p = list[j];
    QString name;
    try {
      name = source.parameterName ? source.parameterName(dev, pt, p) : QString();
    } catch (const rt::Error& e) {
      report(QStringLiteral("AddIoParameters"), e);
    }
    for (const ui::Node& point : points) {
      try {
        const qint16 l = NodeLogical(point.Key());
        say(source, QStringLiteral("Building Tree:  D%1  T%2  L%3  P%4").arg(dev).arg(pt).arg(l).arg(p));
        const QString key = keyOf({nodekind::Parameter, net, dev, pt, l, p});
        if (key.isEmpty()) continue;
        addNode(tree, point, key, parameterText(p, name), icon);
        if (j + 1 == list.size() && pt != kClock)
          addNode(tree, point, keyOf({nodekind::MoreParameters, net, dev, pt, l}), QStringLiteral("More Parameters"), moreIcon);
      } catch (const rt::Error& e) {
        report(QStringLiteral("AddIoParameters"), e);
      }
    }
  }
  // The exported parameters: their own node, or the point's "More Parameters".
  QStringList unmarked;
  for (const QString& tlp : exports) {
    const std::vector<qint16> n = tlpNumbers(tlp);
    if (n.size() < 3 || n[0] != pt) continue;
    if (const ui::Node own = findKey(tree, {nodekind::Parameter, net, dev, n[0], n[1], n[2]})) {
      setBold(own);
    } else if (const ui::Node more = findKey(tree, {nodekind::MoreParameters, net, dev, n[0], n[1]})) {
      setBold(more);
    } else {
      unmarked << tlp;
    }
  }
  say(source, QString());
  if (!unmarked.isEmpty())
    ui::msgBox(kWindow + QStringLiteral(":AddIoParameters: device ") + QString::number(dev) +
                   QStringLiteral(" exports what the tree does not show: ") + unmarked.join(QStringLiteral("; ")),
               ui::Buttons::OK, ui::Icon::Warning);
}

void AddMoreParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source, bool expand) {
  if (!node || NodeKind(node.Key()) != nodekind::MoreParameters || node.Children() > 0) return;
  const QString key = node.Key();
  const qint16 dev = NodeDevice(key);
  const qint16 pt = NodePointType(key);
  const qint16 l = NodeLogical(key);
  // The hourglass while the device's dictionary is searched.
  const ui::MousePointer pointer = ui::screenMousePointer();
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  try {
    const std::vector<qint16> all = source.allParameters ? source.allParameters(dev, pt) : std::vector<qint16>{};
    const ui::Node point = node.Parent();
    const int icon = point ? point.Image() : 0;
    for (qint16 p : all) {
      const QString k = keyOf({nodekind::Parameter, source.network, dev, pt, l, p});
      if (k.isEmpty() || tree.Nodes.find(k)) continue;  // shown under the point already
      say(source, QStringLiteral("Building Tree:  D%1  T%2  L%3  P%4").arg(dev).arg(pt).arg(l).arg(p));
      const QString name = source.parameterName ? source.parameterName(dev, pt, p) : QString();
      addNode(tree, node, k, parameterText(p, name), icon);
    }
    if (expand && node.Children() > 0) ui::Node(node).setExpanded(true);
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddMoreParameters"), e);
  }
  say(source, QString());
  ui::setScreenMousePointer(pointer);
}

bool ShownUnderMoreParameters(const QString& dataType) {
  const QString type = dataType.trimmed().toUpper();
  return type != QLatin1String("TLP") && type != QLatin1String("DT6") && !type.startsWith(QLatin1String("AC"));
}

void BoldRtuIoNodes(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source, std::vector<bool>& bolded) {
  if (!node) return;
  const qint16 dev = node.Key().size() >= 3 ? NodeDevice(node.Key()) : qint16(0);
  if (dev < 0) return;
  if (static_cast<size_t>(dev) >= bolded.size()) bolded.resize(static_cast<size_t>(dev) + 1, false);
  if (bolded[static_cast<size_t>(dev)]) return;
  bolded[static_cast<size_t>(dev)] = true;
  try {
    const QStringList exports = source.activeExports ? source.activeExports(dev) : QStringList();
    for (const QString& tlp : exports) {
      const std::vector<qint16> n = tlpNumbers(tlp);
      if (n.size() < 2) continue;
      setBold(findKey(tree, {nodekind::PointType, source.network, dev, n[0]}));
      setBold(findKey(tree, {nodekind::Point, source.network, dev, n[0], n[1]}));
    }
  } catch (const rt::Error& e) {
    report(QStringLiteral("BoldRtuIoNodes"), e);
  }
}

void BoldMoreParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source) {
  if (!node || NodeKind(node.Key()) != nodekind::MoreParameters) return;
  const QString key = node.Key();
  const qint16 dev = NodeDevice(key);
  const qint16 pt = NodePointType(key);
  const qint16 l = NodeLogical(key);
  try {
    const QStringList exports = source.activeExports ? source.activeExports(dev) : QStringList();
    for (const QString& tlp : exports) {
      const std::vector<qint16> n = tlpNumbers(tlp);
      if (n.size() < 3 || n[0] != pt || n[1] != l) continue;
      setBold(findKey(tree, {nodekind::Parameter, source.network, dev, pt, l, n[2]}));
    }
  } catch (const rt::Error& e) {
    report(QStringLiteral("BoldMoreParameters"), e);
  }
}

bool NeedsIoTags(const ui::Node& node) {
  if (!node || NodeKind(node.Key()) != nodekind::PointType) return false;
  const ui::Node first = node.Child();
  if (!first) return false;
  const QStringList parts = first.Text().split(QLatin1Char(','));
  return parts.size() >= 2 && parts.at(1).isEmpty();
}

void GetIoTagsFromNcf(const ui::Node& node, db::Connection& cn) {
  if (!node) return;
  try {
    const qint16 dev = NodeDevice(node.Key());
    const qint16 pt = NodePointType(node.Key());
    std::vector<ui::Node> points;
    for (ui::Node c = node.Child(); c; c = c.Next()) points.push_back(c);
    if (points.empty()) return;
    db::Recordset rs;
    rs.Open(cn,
            QStringLiteral("SELECT PointNumber, Value FROM tConfigData WHERE ConfigHeaderID = ? AND PointType = ? "
                           "AND Parameter = 0 ORDER BY PointNumber, Parameter"),
            {db::Value(dev), db::Value(pt)});
    QStringList bad;
    for (; !rs.Eof(); rs.MoveNext()) {
      const db::Value number = rs.Fields(QStringLiteral("PointNumber")).Value();
      const qint64 position = number.type() == db::Value::Type::Integer ? number.toLongLong() : 0;
      // Positions count from 1 under the point-type node: one that is no such
      // number is the file's fault and said; one beyond the points the
      // device has now is passed over.
      if (position < 1) {
        bad << number.text();
        continue;
      }
      if (position > static_cast<qint64>(points.size())) continue;
      ui::Node point = points[static_cast<size_t>(position - 1)];
      point.setText(point.Text() + QLatin1Char(' ') + rs.Fields(QStringLiteral("Value")).Value().text().trimmed());
    }
    if (!bad.isEmpty())
      ui::msgBox(QStringLiteral("The network configuration file keeps point tags of device %1, point type %2, at "
                                "positions that are no point number (%3); they are not shown.")
                     .arg(dev)
                     .arg(pt)
                     .arg(bad.join(QStringLiteral(", "))),
                 ui::Buttons::OK, ui::Icon::Warning);
  } catch (const rt::Error& e) {
    report(QStringLiteral("GetIoTagsFromNcf"), e);
  }
}

void CollapseDeviceNodes(ui::TreeView& tree) {
  if (tree.Nodes.Count() == 0) return;
  for (ui::Node c = tree.Nodes(1).Child(); c; c = c.Next()) {
    try {
      c.setExpanded(false);
    } catch (const rt::Error&) {
      // a node that cannot be collapsed is left as it is
    }
  }
}

// --- the selection ----------------------------------------------------------------------------

void setSelectedLook(ui::TreeView& tree, const ui::Node& node) {
  if (!node) return;
  node.item()->setBackground(0, QBrush(ui::qtColor(ui::kColorHighlight)));
  node.item()->setForeground(0, QBrush(ui::qtColor(ui::kColorHighlightText)));
  ui::Node(node).setImage(iconIndex(tree, kSelectedParameterIcon));
}

void setNormalLook(ui::TreeView& tree, const ui::Node& node) {
  (void)tree;
  if (!node) return;
  node.item()->setBackground(0, QBrush());
  node.item()->setForeground(0, QBrush());
  ui::Node parent = node.Parent();
  if (parent && NodeKind(parent.Key()) == nodekind::MoreParameters) parent = parent.Parent();
  ui::Node(node).setImage(parent ? parent.Image() : 0);
}

bool hasSelectedLook(const ui::Node& node) {
  return node && node.item()->background(0).style() != Qt::NoBrush &&
         node.item()->background(0).color() == ui::qtColor(ui::kColorHighlight);
}

void ParameterSelection::pick(ui::TreeView& tree, const ui::Node& node, bool add) {
  if (!node || NodeKind(node.Key()) != nodekind::Parameter) return;
  const QString key = node.Key();
  if (add && !keys_.isEmpty() && NodeDevice(keys_.first()) == NodeDevice(key)) {
    if (keys_.contains(key)) {
      keys_.removeAll(key);
      setNormalLook(tree, node);
      return;
    }
    keys_ << key;
    setSelectedLook(tree, node);
    return;
  }
  SelectedNodesClear(tree);
  keys_ << key;
  setSelectedLook(tree, node);
}

namespace {

// Device, point type and point of a node: the parameters of one I/O point share them.
bool samePoint(const QString& a, const QString& b) {
  return NodeDevice(a) == NodeDevice(b) && NodePointType(a) == NodePointType(b) && NodeLogical(a) == NodeLogical(b);
}

}  // namespace

void ParameterSelection::add(ui::TreeView& tree, const ui::Node& node) {
  if (!node || NodeKind(node.Key()) != nodekind::Parameter) return;
  if (!keys_.contains(node.Key())) keys_ << node.Key();
  setSelectedLook(tree, node);
}

void ParameterSelection::ctrlPick(ui::TreeView& tree, const ui::Node& node) {
  if (!node || NodeKind(node.Key()) != nodekind::Parameter) return;
  const QString key = node.Key();
  if (!keys_.isEmpty() && !samePoint(keys_.first(), key)) SelectedNodesClear(tree);
  if (hasSelectedLook(node) || keys_.contains(key)) {
    keys_.removeAll(key);
    setNormalLook(tree, node);
    return;
  }
  add(tree, node);
}

void ParameterSelection::shiftPick(ui::TreeView& tree, const ui::Node& node) {
  if (!node || NodeKind(node.Key()) != nodekind::Parameter || keys_.isEmpty()) return;
  const ui::Node anchor = tree.Nodes.find(keys_.last());
  if (!anchor || !samePoint(anchor.Key(), node.Key())) return;
  const QString point = node.Key();
  const int from = node.Index();
  const int to = anchor.Index();
  SelectedNodesClear(tree);
  const int step = from <= to ? 1 : -1;
  for (int at = from;; at += step) {
    const ui::Node n = tree.Nodes(at);
    if (NodeKind(n.Key()) == nodekind::Parameter && samePoint(n.Key(), point)) {
      add(tree, n);
      ui::Node(n).EnsureVisible();
    }
    if (at == to) break;
  }
}

void ParameterSelection::SelectedNodesClear(ui::TreeView& tree) {
  for (const QString& key : keys_) {
    try {
      setNormalLook(tree, tree.Nodes.find(key));
    } catch (const rt::Error& e) {
      report(QStringLiteral("SelectedNodesClear"), e);
    }
  }
  keys_.clear();
}

void ParameterSelection::SelectedNodesSet(ui::TreeView& tree, qint16 device, const IoTreeSource& source,
                                          const std::function<void(const ui::Node&)>& expand) {
  if (keys_.isEmpty() || NodeDevice(keys_.first()) == device) return;
  const auto open = [&](const ui::Node& n) {
    if (!n || n.Expanded()) return;
    if (expand) expand(n);
    else ui::Node(n).setExpanded(true);
  };
  QStringList found;
  std::vector<QString> left;
  for (const QString& old : keys_) {
    const qint16 pt = NodePointType(old);
    const qint16 l = NodeLogical(old);
    const qint16 p = old.size() > 5 ? static_cast<qint16>(old.at(5).unicode()) : qint16(0);
    const ui::Node typeNode = findKey(tree, {nodekind::PointType, source.network, device, pt});
    if (!typeNode) continue;
    open(typeNode);
    const ui::Node pointNode = findKey(tree, {nodekind::Point, source.network, device, pt, l});
    if (!pointNode) continue;
    open(pointNode);
    const RtuNetNodeKey target{nodekind::Parameter, source.network, device, pt, l, p};
    if (!findKey(tree, target)) {
      // The parameter may wait under the point's "More Parameters".
      const ui::Node more = findKey(tree, {nodekind::MoreParameters, source.network, device, pt, l});
      if (more && !more.Expanded()) {
        if (more.Children() > 0) open(more);
        else AddMoreParameters(tree, more, source, true);
      }
    }
    if (const ui::Node t = findKey(tree, target)) {
      found << t.Key();
      setNormalLook(tree, tree.Nodes.find(old));
    }
  }
  if (found.isEmpty()) return;
  for (const QString& k : found) {
    ui::Node n = tree.Nodes.find(k);
    n.EnsureVisible();
    setSelectedLook(tree, n);
  }
  keys_ = found;
}

}  // namespace rtunet
