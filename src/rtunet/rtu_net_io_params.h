// The design tree's parameters: under each point of a point-type node the
// parameters a design can export and a "More Parameters" node that brings
// the point's others; the bold marks of what a device exports; the point
// tags kept in the network configuration file; the parameter selection that
// follows the person from one device to another. Free of the window: what
// they need of the device and the design comes through IoTreeSource.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class Connection;
}
namespace ui {
class Node;
class TreeView;
}  // namespace ui

namespace rtunet {

struct IoTreeSource {
  qint16 network = 0;
  // The parameters of a point type a design can export; {-1} or empty: none.
  std::function<std::vector<qint16>(qint16 device, qint16 pointType)> parameterList;
  // A parameter's name on the device.
  std::function<QString(qint16 device, qint16 pointType, qint16 parameter)> parameterName;
  // Whether the point type is a user point type of the device.
  std::function<bool(qint16 device, qint16 pointType)> userDefined;
  // The IoTlp texts of the device's active exports (Status 0, not empty).
  std::function<QStringList(qint16 device)> activeExports;
  // Every parameter of the point type in the device's dictionary that can
  // travel (no TLP, no text, no DT6), in the dictionary's order.
  std::function<std::vector<qint16>(qint16 device, qint16 pointType)> allParameters;
  // The status line; may be empty.
  std::function<void(const QString& text)> status;
};

// The bold mark of a node.
bool isBold(const ui::Node& node);
void setBold(const ui::Node& node);

// A point-type node expanded for the first time: under each of its points
// the parameters of the type's list and, but for the clock (12), "More
// Parameters"; a user point type gets only "More Parameters" (when it has
// parameters). The exported ones are bold. Any other node, or a point-type
// node whose first point has children already, changes nothing.
void AddIoParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source);

// A "More Parameters" node without children gets the point's other
// parameters (those under the point already skipped), then is expanded
// unless `expand` is false.
void AddMoreParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source, bool expand);
// Whether a parameter of the dictionary's data type `dataType` is listed
// under "More Parameters": every type but "TLP", "DT6" and the texts ("AC"
// and its sizes), whatever blanks or case the dictionary gives it.
bool ShownUnderMoreParameters(const QString& dataType);

// The point-type and point nodes of the points device `device` (of `node`)
// exports, in bold; once per device until `bolded` is reset.
void BoldRtuIoNodes(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source, std::vector<bool>& bolded);
// The parameter nodes under a "More Parameters" node that the device exports, in bold.
void BoldMoreParameters(ui::TreeView& tree, const ui::Node& node, const IoTreeSource& source);

// True when the point-type node's points still wait for their tags.
bool NeedsIoTags(const ui::Node& node);
// The tags the network configuration file keeps for the node's points
// appended to their texts. A row whose position has no point is passed over.
void GetIoTagsFromNcf(const ui::Node& node, db::Connection& cn);

// Every device node of the network collapsed.
void CollapseDeviceNodes(ui::TreeView& tree);

// The parameter nodes the person picked, all of one device, by key in the order picked.
class ParameterSelection {
 public:
  const QStringList& keys() const { return keys_; }
  // A press on parameter node `node`: alone, or (`add`) beside the others of its device.
  void pick(ui::TreeView& tree, const ui::Node& node, bool add);
  bool contains(const QString& key) const { return keys_.contains(key); }
  bool empty() const { return keys_.isEmpty(); }
  // Parameter node `node` marked and added last (a node already in keeps its place).
  void add(ui::TreeView& tree, const ui::Node& node);
  // A Ctrl press on parameter node `node`: a node of another point (device,
  // point type or point) than the first selected one starts the selection
  // again; a marked node is taken out, any other added.
  void ctrlPick(ui::TreeView& tree, const ui::Node& node);
  // A Shift press on parameter node `node`: the selection becomes every
  // parameter node of its point from it to the last selected one, by their
  // places in the tree's node list, in either direction, in that order. An
  // empty selection, or a last selected node of another point, changes nothing.
  void shiftPick(ui::TreeView& tree, const ui::Node& node);
  // Every picked node back to its normal look; the selection empty.
  void SelectedNodesClear(ui::TreeView& tree);
  // The selection moved to the same parameters of device `device`, the tree
  // opened down to them (`expand` expands a node as the person does, its
  // expand handler running). Parameters the device lacks stay behind, in
  // their look; when it has none of them the selection stays as it is.
  void SelectedNodesSet(ui::TreeView& tree, qint16 device, const IoTreeSource& source,
                        const std::function<void(const ui::Node&)>& expand);

 private:
  QStringList keys_;
};

// The looks of a parameter node.
void setSelectedLook(ui::TreeView& tree, const ui::Node& node);
void setNormalLook(ui::TreeView& tree, const ui::Node& node);
bool hasSelectedLook(const ui::Node& node);

}  // namespace rtunet
