// The view model: clsView, one open piece of work (an online device, a
// configuration file, a log, history or report file), and clsViews, the
// program's list of views with the active view (gViews). A view holds the
// Config object (device object or file reader) and its ConfigData through
// which every form reaches its device or file.
#pragma once

#include "device/device_view_support.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class ConfigDataStore;

// What a view needs of its configuration tree window. The tree window lies
// above the views; it derives from this (or installs an adapter) when it
// exists. Until then a view has no tree and nothing is refreshed.
class ConfigTreeWindow {
 public:
  virtual ~ConfigTreeWindow() = default;
  // Refreshes the captions of the tree nodes of the points in `tags`: point
  // type, point number (from 1), parameter and the new tag, a text, as value.
  virtual void UpdatePointTag(const ParameterList& tags) { (void)tags; }
  // Moves the node of meter run `meter` (from 1) of `meterPointType` (113
  // an orifice run, 115 a linear run) under the node of station `station`
  // (from 1), after the run's station was changed and saved.
  virtual void MoveMeterNode(qint16 meter, qint16 station, qint16 meterPointType = 113) {
    (void)meter;
    (void)station;
    (void)meterPointType;
  }
  // What the device picture found in slot `iModule` (from 0): the slot's
  // module kind (ModuleType), the module the device reports there
  // (ActualModuleType), and the module box last pressed. 0 where the window
  // shows no picture; rt::Error 9 for a slot outside the module table.
  virtual qint16 ModuleType(qint16 iModule) const {
    (void)iModule;
    return 0;
  }
  virtual qint16 ActualModuleType(qint16 iModule) const {
    (void)iModule;
    return 0;
  }
  virtual qint16 SlotLogicalClicked() const { return 0; }
  // Builds the "User Display" branch (key "DSP") again from the view's
  // display table, after the device's displays changed: the branch keeps
  // whether it was expanded. rt::Error where the tree holds no such branch.
  virtual void RebuildUserDisplayBranch() {}
};

// ViewTypeCode: see dictionary/view_access.h. A view whose kind was never set.
inline constexpr qint16 kViewTypeNotSet = -1;
// KivDirectoryKivId of a view that was not connected from a directory entry.
inline constexpr qint32 kNoDirectoryKivId = -99;

// One point's tag as the view's tree last read or wrote it.
struct PointTagRow {
  qint16 pointType = 0;
  qint16 pointNumber = 0;
  QString tag;
};

// One module position of the device as the view's tree window read it: on a
// type 10 device one per point of the module point type (the "Modules"
// branch fills it), on the flagship family one per slot of the device
// picture (the picture's discovery fills it). The application branches,
// the module view and the module-type lookup the device requests use read it.
struct ModuleSlot {
  // The configured module type (type 10: parameter 0; flagship: the slot
  // point's module code); 27: an application module.
  qint16 moduleType = 0;
  // The module type the device detects in the position (type 10: parameter 1; 0 on the flagship family).
  qint16 ActualModuleType = 0;
  // What the picture's ModuleType gives for the slot: type 10 the configured
  // type; the flagship family the point type of the slot's I/O module, 10 to
  // 12 for a communication module, 27 for an application module, 0 for none.
  qint16 SlotModuleType = 0;
  qint16 applicationNumber = 0;  // the application module's sub-type; below 1: no application
  // Record 0 only: the device-wide module alarm and integrity masks, bit i for module i.
  qint32 AlarmMask = 0;
  qint32 IntegrityMask = 0;
  // The module's own alarm and integrity bits.
  qint32 AlarmBits = 0;
  qint32 IntegrityBits = 0;
  qint32 channelConfig = 0;      // a bit per channel: set for the channel's digital variant
  // Parameter 2 of the module's point, as text.
  QString Param2Text;
  // The application module's error text.
  QString AppErrorText;
  // The application's name (type 10: parameter 30; flagship: the slot point's description, trimmed).
  QString moduleName;
  // The point type and logical point number behind each channel (0: none).
  std::array<qint16, 8> channelPointTypes{};
  // An application module keeps here, instead of channel points, its place
  // among the modules that run the same application (from 0) and their number.
  std::array<qint16, 8> channelLogical{};
  qint16 ordinal() const { return channelLogical[0]; }
  qint16 moduleCount() const { return channelLogical[1]; }
};
// Slots 0 to 27.
inline constexpr int kModuleSlotCount = 28;
using ModuleSlotTable = std::array<ModuleSlot, kModuleSlotCount>;

class clsView : public ViewAccess, public KivTypeWritableView {
 public:
  clsView();
  // Releases what the view still holds: Config's ConfigData first, then
  // Config, ConfigTree and ConfigData.
  ~clsView() override;
  Q_DISABLE_COPY(clsView)

  // The unique key: base key, " - ", and a number (set by clsViews::Add).
  const QString& Key() const { return key_; }
  void Key(const QString& key) { key_ = key; }

  qint16 ViewType() const override { return viewType_; }
  void ViewType(qint16 viewType) { viewType_ = viewType; }

  qint16 KivType() const override { return kivType_; }
  void KivType(qint16 kivType) { kivType_ = kivType; }
  void setKivType(qint16 kivType) override { kivType_ = kivType; }

  QString KivProtocolVersion() const override { return kivProtocolVersion_; }
  void KivProtocolVersion(const QString& version) { kivProtocolVersion_ = version; }

  // The view's configuration tree window (none for views without a tree).
  const std::shared_ptr<ConfigTreeWindow>& ConfigTree() const { return configTree_; }
  void ConfigTree(std::shared_ptr<ConfigTreeWindow> tree) { configTree_ = std::move(tree); }

  // The source object (device object or file reader).
  ConfigSource* Config() const override { return config_.get(); }
  const std::shared_ptr<ConfigSource>& ConfigShared() const { return config_; }
  void Config(std::shared_ptr<ConfigSource> config) { config_ = std::move(config); }

  // The data object, the same object as Config's ConfigData.
  ConfigDataStore* ConfigData() const override { return configData_.get(); }
  const std::shared_ptr<ConfigDataStore>& ConfigDataShared() const { return configData_; }
  void ConfigData(std::shared_ptr<ConfigDataStore> data) { configData_ = std::move(data); }

  qint32 KivDirectoryKivId() const { return kivDirectoryKivId_; }
  void KivDirectoryKivId(qint32 id) { kivDirectoryKivId_ = id; }

  // Logical numbers (from 0) of the commissioned devices of the network list.
  const std::shared_ptr<QList<qint16>>& RtuNetworkCommissioned() const { return rtuNetworkCommissioned_; }
  void RtuNetworkCommissioned(std::shared_ptr<QList<qint16>> list) { rtuNetworkCommissioned_ = std::move(list); }

  bool IsRemoteDeviceView() const { return isRemoteDeviceView_; }
  void IsRemoteDeviceView(bool remote) { isRemoteDeviceView_ = remote; }

  // The tags of the view's points read so far, so that a point type's tags
  // are asked of the device once per tree build; tags written update them.
  std::vector<PointTagRow>& PointTags() { return pointTags_; }

  // The device's module slots as the view's tree last read them (all empty
  // until then, and again once the view closes).
  ModuleSlotTable& ModuleSlots() { return moduleSlots_; }
  // The module type held for a slot (45: Enhanced Comm); rt::Error 9 for a
  // slot outside the table.
  qint16 ModuleType(qint16 slot) const;

  // Ends the login of an online view on its device, where the device's
  // firmware has one: now when the link is free, else once it is free
  // (views/view_release.h). Quiet on failure: the view closes either way.
  void Logout();

 private:
  QString key_;
  qint16 viewType_ = kViewTypeNotSet;
  qint16 kivType_ = -1;
  QString kivProtocolVersion_ = QStringLiteral("0.00");
  std::shared_ptr<ConfigTreeWindow> configTree_;
  std::shared_ptr<ConfigSource> config_;
  std::shared_ptr<ConfigDataStore> configData_;
  qint32 kivDirectoryKivId_ = kNoDirectoryKivId;
  std::shared_ptr<QList<qint16>> rtuNetworkCommissioned_;
  bool isRemoteDeviceView_ = false;
  std::vector<PointTagRow> pointTags_;
  ModuleSlotTable moduleSlots_{};
};

class clsViews {
 public:
  clsViews() = default;
  Q_DISABLE_COPY(clsViews)

  // Creates a view keyed `Key` + " - " + the seconds since 1970, of kind
  // `ViewType`, and adds it to the list (under that key when sKey is not
  // empty, else without a key). When another view already holds the key,
  // the next free number is taken, so views opened within one second stay
  // distinct. A failure is reported ("clsViews:Add Error ...") and gives none.
  std::shared_ptr<clsView> Add(const QString& Key, qint16 ViewType, const QString& sKey);

  // The view at a 1-based position, or with a key (without regard to case).
  // A position outside 1..Count throws rt::Error 9, an unknown key rt::Error 5.
  std::shared_ptr<clsView> Item(int position) const;
  std::shared_ptr<clsView> Item(const QString& key) const;

  int Count() const { return static_cast<int>(views_.size()); }

  // Takes a view out of the list; an unknown key or position is ignored.
  void Remove(int position);
  void Remove(const QString& key);

  // The views in list order, as a snapshot that stays valid while views are removed.
  std::vector<std::shared_ptr<clsView>> NewEnum() const { return views_; }
  // Iteration in list order (do not add or remove while iterating; walk NewEnum() for that).
  auto begin() const { return views_.cbegin(); }
  auto end() const { return views_.cend(); }

  // The active view: a plain stored reference, not tied to list membership.
  const std::shared_ptr<clsView>& ActiveView() const { return activeView_; }
  void ActiveView(std::shared_ptr<clsView> view) { activeView_ = std::move(view); }

 private:
  int indexOfKey(const QString& key) const;
  std::vector<std::shared_ptr<clsView>> views_;
  std::vector<QString> keys_;  // parallel to views_; empty: in the list without a key
  std::shared_ptr<clsView> activeView_;
};

// The program's one view list, held by the program context and created on
// first use; shut-down releases every view itself (releaseView).
clsViews& gViews();
// The view list as the layers below the views reach it (their active view and
// count); the program's composition installs it.
std::shared_ptr<ViewListAccess> programViewList();

// What the window that owns a view does when it closes: lets go of the data
// object's user data points, Config's ConfigData, the view's ConfigData,
// Config and ConfigTree, removes the view from gViews by its key and sets
// the active view to none.
void releaseView(const std::shared_ptr<clsView>& view);

// True when the file at `path` is open in a view (its view key names it, or
// a file view's data is that file, by its full or canonical path): such a
// file is never replaced while it is open.
bool fileOpenInAView(const QString& path);
// The refusal shown for such a file: the same text wherever a file is written.
QString fileOpenRefusal(const QString& path);
