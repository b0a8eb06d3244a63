// Building a view's configuration tree: the root, the groups I/O, Control and
// System, one node per point type that the device or file has with one node
// per point, the meter and history nodes, the user data types and the
// branches of stations, user programs, user displays and application modules
// (frm_config_tree_branches.cpp), chosen by the view's device type and
// protocol version. The build reads only its own view.
#include "tree/frm_config_tree.h"
#include "dictionary/device_families.h"

#include <QTreeWidget>
#include <span>

#include "dictionary/config_data_store.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "tree/tree_rules.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "device/device_link_facts.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"

#include "tree/tree_parts_p.h"

using namespace configtree;

namespace {

constexpr qint16 kHistorySegmentPointType = 124;
constexpr qint16 kUserDataListed = 255;

// The device types a group's node is listed on.
enum class ListedOn { All, Flagship, Marlix237, FlagshipOrMarlix237 };

bool listedOn(ListedOn listed, qint16 kivType) {
  switch (listed) {
    case ListedOn::All: return true;
    case ListedOn::Flagship: return devfamily::isFlagship(kivType);
    case ListedOn::Marlix237: return devfamily::isMarlix237(kivType);
    case ListedOn::FlagshipOrMarlix237: return devfamily::isFlagship(kivType) || devfamily::isMarlix237(kivType);
  }
  return false;
}

// A point-type node of the I/O, Control or System group: its key, caption and image.
struct GroupNode {
  const char* key;
  const char* caption;
  int image;
  ListedOn listed = ListedOn::All;
};

constexpr GroupNode kIoNodes[] = {
    {"AI", "Analog Input", 151},
    {"AO", "Analog Output", 152},
    {"DI", "Discrete Input", 153},
    {"DO", "Discrete Output", 154},
    {"PI", "Pulse Input", 181},
    {"RTD", "RTD", 182, ListedOn::Flagship},
    {"TC", "Thermocouple", 183, ListedOn::Flagship},
    {"SAI", "System Analog Input", 158, ListedOn::Flagship},
    {"MVS", "MVS Sensor", 180},
    {"HART", "HART Point", 179},
    {"APM", "APM Point", 191, ListedOn::Flagship},
    {"ACIO", "ACIO Point", 192, ListedOn::Flagship},
    {"SP", "Soft Point", 159},
    {"ESP", "Extended Soft Point", 159, ListedOn::Marlix237},
    {"VDO", "Virtual Discrete Output", 154, ListedOn::Flagship},
    {"WIHART", "IEC62591 Device", 150},
};

constexpr GroupNode kControlNodes[] = {
    {"FST", "FST Registers", 162},
    {"PID", "PID Loop", 163},
    {"Radio", "Radio Power Control", 164},
    {"SO", "Sampler/Odorizer", 170, ListedOn::Flagship},
    {"ZE", "Zefra", 150, ListedOn::FlagshipOrMarlix237},
};

constexpr GroupNode kSystemNodes[] = {
    {"Comm", "Comm Port", 166},
    {"Flags", "Device Flags", 167},
    {"Opcode", "Opcode Table", 168},
};

}  // namespace

qint16 frmConfigTree::nodePointType(const clsView& view, const QString& key) const {
  const ConfigDataStore* data = view.ConfigData();
  const QString version = data ? data->KivProtocolVersion : view.KivProtocolVersion();
  return treerules::GetNodePointType(view.KivType(), key, version, data);
}

void frmConfigTree::AddPointTypeNode(const std::shared_ptr<clsView>& view, const QString& parentKey,
                                     const QString& key, const QString& caption, int imageNumber) {
  const qint16 kivType = view->KivType();
  ui::TreeNodes& nodes = tree_->Nodes;
  if (key == QLatin1String("Flags")) {
    // The device's flags: one point, on online views only, unless the device reports none.
    if (view->ViewType() != kViewOnline) return;
    ConfigDataStore* data = view->ConfigData();
    if (devfamily::isFlagship(kivType) && data && supported(data->as<ConfigReplyCache>()).KivConfig(6) == 0) return;
    nodes.Add(parentKey, ui::Relationship::Child, key, caption).setImage(imageKey(167));
    nodes.Add(key, ui::Relationship::Child, QStringLiteral("Flags1"), QStringLiteral("#1")).setImage(imageKey(167));
    return;
  }
  const qint16 t = nodePointType(*view, key);
  if (t < 0) return;
  ConfigSource* config = view->Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  const qint16 n = config->NumPoints(t);
  if (n <= 0) return;
  nodes.Add(parentKey, ui::Relationship::Child, key, caption).setImage(imageKey(imageNumber));
  // The WirelessHART group lists the commissioned devices only.
  if (t == pointtype::kWirelessHartDevice) {
    AddWiHartDeviceNodes(nodes(key));
    return;
  }
  for (qint16 m = 1; m <= n; ++m) {
    QString text = QStringLiteral("#") + QString::number(m);
    if (t == kHistorySegmentPointType) {
      if (m == 1) {
        nodes.Add(key, ui::Relationship::Child, QStringLiteral("SEG1"), QStringLiteral("Segment Configuration"))
            .setImage(imageKey(168));
        text = QStringLiteral("General");
      } else {
        text = QStringLiteral("#") + QString::number(m - 1);
      }
    } else if (t == pointtype::kHart && !devfamily::isMarlix237(kivType)) {
      // The channel's place, from this tree's own device or file.
      QString location = FormFuncs::GetPhysicalLocation(pointtype::kHart, m, view.get());
      if (location.isEmpty()) location = QStringLiteral("?");
      text += QStringLiteral(", ") + location;
    }
    nodes.Add(key, ui::Relationship::Child, key + QString::number(m), text).setImage(imageKey(imageNumber));
  }
}

void frmConfigTree::BuildTree() {
  const std::shared_ptr<clsView> view = mView();
  try {
    buildTreeOrThrow(view);
  } catch (const rt::Error& e) {
    // What was built stays in sight, with the reason the rest is missing.
    mBuildingTree = false;
    tree_->treeWidget()->setVisible(true);
    reportError("BuildTree", e);
  }
  mBuildingTree = false;
}

void frmConfigTree::buildTreeOrThrow(const std::shared_ptr<clsView>& view) {
  mBuildingTree = true;
  LoadTreeImages();
  if (!view) throw rt::Error(rt::kObjectNotSet);
  CreateTagCache(*view);
  const qint16 kivType = view->KivType();
  ConfigDataStore* data = view->ConfigData();
  ui::TreeNodes& nodes = tree_->Nodes;
  // The View menu offers the refresh of the user program tree for online views of the 960 family and the 237.
  const clsUserDataPoints* userPoints = data ? data->UserDataPoints() : nullptr;
  mHasUserDataPoints = devfamily::hasDevicePicture(kivType) && view->ViewType() == kViewOnline && userPoints &&
                       userPoints->Count() > 0;

  if (nodes.Count() > 0) {
    if (ui::Node root = nodes.find(QStringLiteral("root"))) root.setExpanded(false);
    nodes.Clear();
  }
  ui::Node root = nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("root"), Caption());
  root.setImage(imageKey(149));

  if (view->ViewType() == kViewOnline && data && supported(data->as<DeviceLinkFacts>()).InFirmwareUpdateMode()) {
    // Nothing else is read from a device that waits for its firmware.
    nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("BootMode"),
              QStringLiteral("Device is in Firmware Update Mode"))
        .setImage(imageKey(150));
    mBuildingTree = false;
    tree_->setSelectedItem(root);
    root.setExpanded(true);
    tree_->treeWidget()->setVisible(true);
    return;
  }

  // Type 10 lists its modules first; the build fills the slot table the
  // application branches read.
  view->ModuleSlots() = {};
  // The commissioned WirelessHART devices, which the module and group nodes list.
  GetWiHartCommisionedList();
  if (devfamily::isMarlix237(kivType)) BuildModuleTree_230(view);
  addGroupBranches(view);
  addUserDataBranch(view);
  addUserProgramBranches(view);

  tree_->setSelectedItem(root);
  root.setExpanded(true);
  showDevicePane(devfamily::hasDevicePicture(kivType));
  RefreshDevicePicture(kivType);
  mBuildingTree = false;
}

// The groups I/O and Control, the meter runs, the group System and the history, in their order.
void frmConfigTree::addGroupBranches(const std::shared_ptr<clsView>& view) {
  const qint16 kivType = view->KivType();
  const ConfigDataStore* data = view->ConfigData();
  const QString version = data ? data->KivProtocolVersion : view->KivProtocolVersion();
  ui::TreeNodes& nodes = tree_->Nodes;
  // The point-type nodes of the three groups, in their order.
  auto addNodes = [&](const QString& parent, std::span<const GroupNode> group) {
    for (const GroupNode& n : group)
      if (listedOn(n.listed, kivType))
        AddPointTypeNode(view, parent, QString::fromLatin1(n.key), QString::fromLatin1(n.caption), n.image);
  };
  const QString io = QStringLiteral("I/O");
  nodes.Add(QStringLiteral("root"), ui::Relationship::Child, io, QStringLiteral("I/O")).setImage(imageKey(150));
  addNodes(io, kIoNodes);

  const QString control = QStringLiteral("Control");
  nodes.Add(QStringLiteral("root"), ui::Relationship::Child, control, control).setImage(imageKey(161));
  addNodes(control, kControlNodes);
  // Types 6 and 15 list their meter runs under their stations; type 11 has
  // neither; the other types list their meter runs directly under the root.
  if (devfamily::hasStations(kivType)) {
    BuildStationTree(view);
  } else if (!devfamily::isFlagship(kivType)) {
    AddPointTypeNode(view, QStringLiteral("root"), QStringLiteral("Meter"), QStringLiteral("Meter"), 171);
  }

  const QString system = QStringLiteral("System");
  nodes.Add(QStringLiteral("root"), ui::Relationship::Child, system, system).setImage(imageKey(165));
  addNodes(system, kSystemNodes);
  // Types 8 (from "1.20") and 10 keep their history in a branch of set-up nodes of its own.
  const bool historyBranch =
      (devfamily::isMarlix233(kivType) && devfamily::atLeast(version, devfamily::version::kHistoryBranch233)) ||
      devfamily::isMarlix237(kivType);
  if (historyBranch) {
    BuildHistoryTree();
  } else {
    AddPointTypeNode(view, QStringLiteral("root"), QStringLiteral("History"), QStringLiteral("History"), 169);
  }
}

// The user data points the device lists, one node each under "User Data".
void frmConfigTree::addUserDataBranch(const std::shared_ptr<clsView>& view) {
  const qint16 kivType = view->KivType();
  const bool userDataTypes =
      devfamily::isSingleBox(kivType) || devfamily::isKiv610(kivType) || devfamily::isSmallSeries(kivType);
  ConfigDataStore* data = view->ConfigData();
  clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
  if (userDataTypes && points && points->Count() > 0) {
    int listed = 0;
    for (int i = 1; i <= points->Count(); ++i)
      if (points->Item(i)->PointTypePointType == kUserDataListed) ++listed;
    if (listed > 0) {
      tree_->Nodes
          .Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("UDP"), QStringLiteral("User Data"))
          .setImage(imageKey(176));
      // Keys run from UDPA to UDPZ: a letter past Z would name no user data point.
      for (int i = 1; i <= points->Count() && i <= 26; ++i) {
        const auto item = points->Item(i);
        if (item->PointTypePointType != kUserDataListed) continue;
        AddPointTypeNode(view, QStringLiteral("UDP"), QStringLiteral("UDP") + QChar(64 + i), item->Description, 176);
      }
    }
  }
  // The flagship family lists the display files the PC keeps for its user programs instead.
  if (devfamily::isFlagship(kivType)) BuildUserDataTree_960(view);
}

// The application modules of type 10, then the user programs with their
// displays, then the displays of no program.
void frmConfigTree::addUserProgramBranches(const std::shared_ptr<clsView>& view) {
  const qint16 kivType = view->KivType();
  if (devfamily::isMarlix237(kivType)) BuildSmartModuleAppTree_230(view);
  if (devfamily::isSingleBox(kivType) || devfamily::isKiv610(kivType)) {
    if (view->ViewType() == kViewOnline) BuildUserProgramTree_452(view);
  } else if (devfamily::isFlagship(kivType)) {
    BuildUserProgramTree_960(view);
  } else if (devfamily::isSmallSeries(kivType)) {
    BuildUserProgramTree_233(view);
  }
  BuildUserDisplayTree();
}
