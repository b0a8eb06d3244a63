// The design tree's I/O side: under each placed device its point-type
// groups (captions and icons by point type, in the device family's order,
// then the device's user point types), one node per point, and the "Export
// to" and "Import from" folders; each import's entry in both folders with
// its four detail lines; the tree's image list; and what expanding an import
// entry shows.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "rtunet/rtu_net_design.h"

class ViewAccess;
namespace ui {
class Node;
class TreeView;
}  // namespace ui

namespace rtunet {

// Icons of the folders.
constexpr int kImportIcon = 968;
constexpr int kExportIcon = 967;
constexpr int kMoreParametersIcon = 965;
constexpr int kSelectedParameterIcon = 964;
constexpr int kUserPointTypeIcon = 176;

// A point-type group's caption and icon key ("I" and the number); both
// empty for a point type the tree does not show.
struct GroupCaption {
  QString caption;
  QString icon;
};
// `userDescription` names a user point type of the device (empty: none).
GroupCaption PointTypeGroupCaption(qint16 kivType, qint16 pointType, const QString& userDescription = {});
// The caption alone, as the import and export lists name a point type.
QString IoPointTypeName(qint16 kivType, qint16 pointType);
// The point types a device's groups are made of, in their order: the Marlix
// 237's (type 10) or the flagship family's.
const std::vector<qint16>& ioPointTypeOrder(qint16 kivType);

// Fills the tree's image list once (a list already filled is kept).
void SetupTreeViewImages(ui::TreeView& tree);

// The view a device's configuration is read through (the window's own for
// device 1); null when the device has none.
using DeviceViewOf = std::function<ViewAccess*(qint16 device)>;

// Adds the groups, point nodes and the two folders of device `device` under
// its device node. A device other than 1 whose point positions were never
// read gets nothing; nodes that exist already are kept, so a second call
// adds nothing. `userTypes`: the device's user point types in order. A point
// whose number cannot be keyed (above 255) gets no node and is reported.
void AddIoToTree(ui::TreeView& tree, const RtuNetDesign& design, qint16 device, const DeviceViewOf& viewOf,
                 const std::vector<std::pair<qint16, QString>>& userTypes = {});

// The four detail lines of an import.
QStringList importDetailLines(const RtuNetImportRecord& imp);
// Completes import `importIndex`'s description (IoTag) and, when it has
// none, its tag, and adds its entry with its detail lines under the
// destination's "Import from" folder and its entry under the source's
// "Export to" folder. An import that names no device of the design, or
// whose folders are missing, is reported and changes nothing.
void AddImportToTree(ui::TreeView& tree, RtuNetDesign& design, qint16 importIndex, const DeviceViewOf& viewOf);

// Expanding an import entry: its "Forward TLP" line shows the display form
// of the forward TLP (from the destination's dictionary) when the TLP is
// held as numbers. Only the line changes: the import keeps its numbers.
void showForwardTlp(const ui::Node& importEntry, const RtuNetDesign& design, const DeviceViewOf& viewOf);

}  // namespace rtunet
