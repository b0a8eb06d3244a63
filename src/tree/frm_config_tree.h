// frmConfigTree: the configuration tree window of a view, a child window of
// the main window. Its left pane is the tree of the view's point-type groups
// and points; device types 6, 10, 11 and 15 have a right pane beside a
// splitter for the device picture, which stays empty until the module view
// fills it. The window builds the tree from its own view (point types and
// points, stations, history, user programs, user displays, display files and
// application modules), keeps the view's point tags in a cache that every
// window listing points asks, turns a double click (or Enter) on a node into
// the screen that the node stands for, fills the tags of a group's points
// when the group is opened, and
// ends its view when it closes: the device is logged out where its firmware
// allows, the view's windows and the port are closed, and the view leaves
// the view list. It refuses to close while the tree is being built or a
// double click is being handled.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <set>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/tree_window.h"
#include "tree/module_status.h"
#include "ui/tree_view.h"

class QMdiArea;
class QMdiSubWindow;
class QScrollArea;
class QSplitter;
class QWidget;
class clsUserDataPoints;
class ConfigSource;
class DevicePicturePane;
class ModulePanel;
namespace ui { class Grid; }
namespace app { class Timer; }
namespace rt { class Error; }

class frmConfigTree : public MdiTreeWindow {
 public:
  explicit frmConfigTree(QMdiArea* area);
  ~frmConfigTree() override;
  Q_DISABLE_COPY(frmConfigTree)

  // --- what the main window uses ---
  using MdiTreeWindow::Caption;
  // The title, and the tree's root, name the view.
  void Caption(const QString& caption) override;
  // Rebuilds the tree of the window's view from nothing; errors are reported, not raised.
  void BuildTree() override;
  // A close request; when it is allowed the window closes and its view ends.
  void Unload() override;
  bool unloading() const override { return mFormUnloading; }
  bool loaded() const override { return !unloaded_; }

  // --- point tags ---
  // The tags of points 1 .. iNumPoints of a point type: sTags[p - 1] for
  // point p where one is known (the list is grown to iNumPoints entries).
  // Read from the device or file once per point type per build, then from
  // the cache. True when the call completed (also for a type without tags).
  bool GetPointTags(qint16 iPointType, qint16 iNumPoints, QStringList& sTags);
  // Brings the cache and the node captions up to date with tags written.
  void UpdatePointTag(const ParameterList& vTagList) override;
  // Moves meter run node "OM" + meter under "STN" + station, keeping its
  // key, caption and image, and notes the run's new station in the view's
  // station list. A node or station node missing leaves the tree as it is.
  void MoveMeterNode(qint16 meter, qint16 station, qint16 meterPointType = 113) override;

  // --- state other windows read ---
  // True from the first close request on, also when that request was refused.
  bool FormUnloading() const { return mFormUnloading; }
  std::shared_ptr<clsView> mParentView() const { return mView(); }
  bool buildingTree() const { return mBuildingTree; }
  bool showsDevicePicture() const { return mShowDevicePicture; }
  bool hasUserDataPoints() const { return mHasUserDataPoints; }
  // A module-view operation or a double click is being handled.
  bool mModuleBusy = false;

  // --- branches other windows rebuild or extend ---
  // The "User Display" branch: the device's displays that belong to no user program.
  void BuildUserDisplayTree();
  void RebuildUserDisplayBranch() override;
  // Under the node of an application module of a type 10 device: the
  // module's application, the displays defined for it and, under each, the
  // points of the display's point type that belong to this module.
  void BuildSmartModuleTree_230(const ui::Node& moduleNode);
  // View > Refresh User Program Tree: after user programs changed their
  // point counts, the points under the program displays follow the counts
  // the device reports now and their tags are read again.
  void RefreshUserProgramTree();

  // --- node pictures ---
  // The keys of the 36 node pictures, in the order they are loaded, and the
  // resource each is loaded from.
  static QStringList treeImageKeys();
  static QString treeImageResource(const QString& key);

  // --- the device pane ---
  // The right pane: the device picture scrolls inside it, with bars only
  // where the picture exceeds it.
  QScrollArea* devicePane() const;
  // The device picture and module panel (null while none is drawn).
  DevicePicturePane* modulePane() const;
  // Fits the pane's scroll bars to the picture (the window's resize calls it).
  void SetPictureScrollBars();
  // Type 10: moves each module's alarm and integrity marks beside its slot.
  void PlaceModuleStatusLabels();
  // The module panel's save hook, before its bound controls are saved:
  // refuses a box outside its range, writes a network module's key when a
  // word was edited (the device's words read first when the boxes do not
  // hold them, the edited ones kept) and an LCD's changed inactivity time
  // to the LCD's own point. False when the save must stop (a refused value
  // or a failed read or write, each said).
  bool PreSaveFormData();
  // Item 1 of what the panel read of its module: its module type number.
  QStringList mModuleInfo;
  bool mEncryptionKeyWritten = false;

  // --- the module view of a Marlix 237 (screen function 65) ---
  // The panel on module record iPointNumber (from 0; below 0 the current
  // one), on tab iTabIndex (below 0: the tab it shows). Nothing while the
  // auto scan runs.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, qint16 iTabIndex);
  // Reads the panel's module again through the form engine (no question
  // asked) and refreshes the panel from it.
  void RefreshModulePanel();
  // The status reads the refresh makes, in this order: the masks (taken
  // from `cpuPoint`, module point 1's parameters as just read, when given),
  // then the details of the modules they flag (the panel's own module from
  // its point as just read, when `panelPointRead`).
  void GetOverallModuleStatus(const QStringList* cpuPoint = nullptr);
  bool ReadModuleDetails(bool panelPointRead = false);
  void StartAutoScan();
  void StopAutoScan();
  // One tick of the auto scan.
  void Timer1_Timer();
  // The panel's controls (control indices as the panel names them).
  void cmdButton_Click(int index);
  void cmdUninstallSensor_Click(int index);
  void Combo1_Click();
  void CheckBox_Click(int index);
  void OptionButton_Click(int index);
  void TextBox_Change(int index);
  void TextBox_LostFocus(int index);
  // False (the focus stays) for a value outside the box's range.
  bool TextBox_Validate(int index);
  // The join key's words into the bound boxes; false (said, nothing changed)
  // when a word is empty or no hexadecimal word.
  bool ConvertJoinKeyToDecimal();
  // A word of the network key typed by the user (word 0 first).
  void KeyWord_Edited(int word);
  void MarkPanelChanged();
  bool WarmStartModule();
  // The reconnect after the module's warm start, said in the panel's status;
  // true when the device answered, else (the form still open) a box says it failed.
  bool reconnectAfterWarmStart(ModulePanel& p, clsView& view);
  void UninstallModule();
  void ClearImportsAndExports();
  // The marks: their tool tips and clicks.
  void lbAlarms_MouseMove(int index, int x, int y);
  void lbIntegrity_MouseMove(int index, int x, int y);
  void lbAlarms_Click(int index);
  void lbIntegrity_Click(int index);
  // The picture's slots and hot spots (button 2: the right one).
  void imgHotSpot_Click(int index);
  void imgHotSpot_MouseMove(int index, int button, int x, int y);
  void imgHotSpot_MouseUp(int index, int button, int x, int y);
  void picModule_Click(int index);
  void picModule_MouseDown(int index, int button);
  void picModule_MouseMove(int index, int button, int x, int y);
  void picModule_MouseUp(int index, int button);

  // The module view's state.
  qint16 mPanelModule = 1;
  bool mUpdating = false;
  bool mAutoScanActive = false;
  bool mInTimerTick = false;
  bool mStopScanRequested = false;
  bool mUnloadRequested = false;
  qint16 mScanState = 0;
  bool mDataChanged = false;
  // The words of the network key the user typed and that are not written yet
  // (bit i: word i), and a count of the edits, so that a word typed while a
  // write or a refresh waits for the device is neither dropped nor overwritten.
  quint8 mKeyEditedWords = 0;
  quint32 mKeyEdits = 0;
  // The key boxes hold what the device returned: only then may an edit of them be written.
  bool mKeyRead = false;
  bool mReturnToEncryptionTab = false;
  qint16 mEncryptionKeySize = 3;
  // The display's inactivity time as last read from the LCD's own point; Apply writes the box only when it differs.
  std::optional<qint64> mInactivityTime;
  bool mRightButtonDown = false;
  bool mHotSpotPopupShown = false;
  // The panel's module parameters as last read: item k is parameter k.
  QStringList mModuleParameters;
  // The marks the last status read set.
  modulestatus::Marks mMarks;
  // The row point types and numbers of the I/O Points tab.
  std::array<qint16, 8> mRowPointType{};
  std::array<qint16, 8> mRowPointNumber{};
  app::Timer& Timer1() const { return *timer1_; }
  ModulePanel* panel() const;

  // What the device picture found, for windows outside the tree: the slot's
  // module kind (type 10 the configured module type; the flagship family the
  // point type of the slot's I/O module, 10 to 12 a communication module, 27
  // an application module), the module the device reports in it, and the box
  // last pressed. rt::Error 9 for a slot outside the module table.
  qint16 ModuleType(qint16 iModule) const override;
  qint16 ActualModuleType(qint16 iModule) const override;
  qint16 SlotLogicalClicked() const override { return mSlotLogicalClicked; }
  qint16 mSlotLogicalClicked = 0;
  // The name of channel `channel` of the six-point I/O module of record `iModule`, by its configuration bits.
  QString SixPointChannelName(qint16 iModule, qint16 channel) const;
  // --- the WirelessHART field devices (point type 177) ---
  // The grid of the commissioned devices on the module panel's Transmitter
  // tab: the point, its tag and its integrity, a row each, or the one row
  // "No Devices". It is the list's only store; made with the window.
  ui::Grid& WiHartDeviceGrid() const;
  // Reads the commissioned devices (parameter 9 is 1) and their tags into the grid.
  void GetWiHartCommisionedList();
  // Under `nodParent`: a node "#n, tag" per device row of the grid, keyed
  // by the parent's key and n (under a module node "WIHART", n and its key).
  void AddWiHartDeviceNodes(const ui::Node& nodParent);
  // After the WirelessHART form closed: the list read again, the device
  // nodes under "WIHART" and the IEC 62591 module's node rebuilt, and on a
  // Marlix 237 the module panel updated.
  void UpdateWiHartTree();
  // The grid's double click opens the WirelessHART form on the row's device;
  // a left press selects the whole row under the pointer.
  void WiHartDeviceGrid_DblClick();
  void WiHartDeviceGrid_MouseDown(int Button, int Shift, int x, int y);

  // The module slot table is the view's (clsView::ModuleSlots): the module
  // branch build (BuildModuleTree_230) fills it when it finds the installed
  // modules, and the application branches read it.

  // --- events of the tree ---
  // The close request: true when the window may close.
  bool QueryUnload();
  void TreeView1_DblClick();
  void TreeView1_KeyPress(int& KeyAscii);
  void TreeView1_Expand(const ui::Node& node);
  // The status-bar hint for the node under the pointer (invalid: none).
  void TreeView1_MouseMove(int Button, int Shift, const ui::Node& node);
  // Splits `sKey`, or the selected node's key when it is empty.
  void SplitNodeKey(QString& sPrefix, qint16& iNumber, const QString& sKey = QString()) const;

  ui::TreeView& TreeView1() const { return *tree_; }
  // The folder the display files of the PC lie in: the user's own, in the
  // per-user data folder.
  static QString displaysFolder();

 private:
  void buildTreeOrThrow(const std::shared_ptr<clsView>& view);
  // The build's steps after the root (and type 10's modules), in the tree's order.
  void addGroupBranches(const std::shared_ptr<clsView>& view);
  void addUserDataBranch(const std::shared_ptr<clsView>& view);
  void addUserProgramBranches(const std::shared_ptr<clsView>& view);
  void AddPointTypeNode(const std::shared_ptr<clsView>& view, const QString& parentKey, const QString& key,
                        const QString& caption, int imageNumber);
  qint16 nodePointType(const clsView& view, const QString& key) const;
  bool ReadPointTags(qint16 iPointType, qint16 iNumPoints, QStringList& sTags);
  void CreateTagCache(clsView& view) { view.PointTags().clear(); }
  // The module slot table of the window's view; rt::Error 91 without a view.
  ModuleSlotTable& moduleSlots() const;
  void LoadTreeImages();
  // The point count of a user-defined point type in a configuration reply,
  // -1 when the reply holds none; keeps the view's copy of the byte in step.
  qint16 RefreshUserPointCount(qint16 t, const std::array<std::uint8_t, 256>& buffer, int length);
  // Type 10: the "Modules" branch before I/O, one node per module slot with
  // its channel points; it fills the module slot table as it goes and hangs
  // each application module's own branch under its node. The build runs it
  // before the application branches, which read the table.
  void BuildModuleTree_230(const std::shared_ptr<clsView>& view);
  // Reads into the module slot table each slot's module type, channel
  // configuration and application name (from "1.20"); how many slots it read.
  int FillModuleSlots(clsView& view, ConfigSource& config, const QString& protocolVersion);
  // The module nodes' channels, and the application pass over the application modules.
  void addModuleChannels(ConfigSource& config, int slot, const QString& moduleKey, std::vector<int>& applicationSlots);
  void buildApplicationModules(ConfigSource& config, const std::vector<int>& applicationSlots);
  // The build's last step: the device picture of the view (types 6, 10, 11
  // and 15), built from its own source and data, and the module panel filled.
  void RefreshDevicePicture(qint16 kivType);
  // The click on the base unit: the device information screen.
  void picDeviceClick();
  // The splitter keeps the tree at least 1000 twips and at most half the window wide.
  void keepSplitterInBounds();
  // The pane was resized: type 10 places its labels, then the bars follow.
  void paneResized();
  // Reads the network module's key words into the key boxes: the first four
  // for a 128-bit key (size 1), all eight for a 256-bit key (2), none otherwise.
  void GetEncryptionKey(qint16 iEncryptionType);
  // The channel rows' integrity and alarm columns and the CPU's meter alarms, from the module's bits.
  void fillChannelStatus(qint16 type);
  // Writes the eight key boxes' words (an empty box is 0); false, with a
  // message, when a box holds no key word or the device refuses them.
  bool SetEncryptionKey();
  // Before a typed key is written over boxes that hold no key read: the
  // device's key read into the other words. False (said) when it fails.
  bool readKeyBeforeWrite();
  void fillStationMeters(const clsView& view);
  // The branches of a build, each chosen by the view's device type and protocol version.
  void BuildStationTree(const std::shared_ptr<clsView>& view);
  void BuildHistoryTree();
  void BuildUserDataTree_960(const std::shared_ptr<clsView>& view);
  void BuildSmartModuleAppTree_230(const std::shared_ptr<clsView>& view);
  void BuildUserProgramTree_960(const std::shared_ptr<clsView>& view);
  void BuildUserProgramTree_233(const std::shared_ptr<clsView>& view);
  void BuildUserProgramTree_452(const std::shared_ptr<clsView>& view);
  // The user program group, a node for each of the first `count` program slots
  // that holds a name (numbered: "Program #n, name") and under each the displays
  // 0 .. lastDisplay the program owns.
  void addUserPrograms(const clsView& view, qint16 count, int lastDisplay, bool numbered);
  void addProgramDisplay(const clsView& view, const QString& parentKey, int w);
  // The displays 0 .. 77 of `application` that have no menu definition of their
  // own, each a node under `parentKey` keyed "UserDisplay" w + 1 `keySuffix`;
  // `eachPoint` for each user data point (letter 1 = A) of the type the display shows.
  void addApplicationDisplays(const ConfigDataStore& data, int application, const QString& parentKey,
                              const QString& keySuffix,
                              const std::function<void(const QString& displayKey, int w, qint16 p, int letter)>& eachPoint);
  // Point nodes pointPrefix & z & suffix, captioned "#" & z, for z = first .. last.
  void addUserPointNodes(const QString& parentKey, const QString& pointPrefix, int first, int last,
                         const QString& suffix);
  void activateSelected();
  void openDisplayFile(const std::shared_ptr<clsView>& view, const QString& folderName, const QString& fileName,
                       qint16 iPointNumber, bool* opened);
  void showDevicePane(bool show);
  void layout();
  void activated();
  void deactivated();
  void unloadSteps();
  // The module view's parts.
  void wireModuleView(DevicePicturePane* pane);
  // The module panel's events, when the pane makes the panel.
  void wireModulePanel(DevicePicturePane* pane, ModulePanel& panel);
  void showMarks();
  // Says once that a status read failed, until a read of it succeeds again.
  void noteStatusRead(int which, bool ok);
  // Runs the form engine on the panel, which holds the window's view only
  // meanwhile, then takes the module point it read; what `work` gave.
  bool runPanelEngine(const std::function<bool(ModulePanel&)>& work);
  void takePanelPoint();
  // The form engine's load of the panel's point (an opening), and its Update
  // (asking first to save edits when `ask`); false when it failed.
  bool loadPanel();
  bool readPanel(bool ask);
  // The Update's read, asking first; the key words typed before the question are settled by it.
  void readPanelAsked();
  // The refresh of the panel from the module point just read: the status
  // reads, each step of the fill, and the closing steps.
  void SetFormData();
  // One step of the refresh: its failure is said once an opening (":SetFormData Error "), and the refresh goes on.
  void refreshStep(const char* name, const std::function<void()>& work);
  // The save hook's checks and its own write.
  bool panelEntriesInRange() const;
  bool writeInactivityTime();
  // The save hook refused the save (and said why).
  bool mSaveRefused = false;
  // Whether the panel's module point carries a network join key (its exchanges are secret).
  bool panelHoldsJoinKey() const;
  // Shows the panel's controls the device's firmware has.
  void applyVersionGates();
  void fillPanel();
  // The refresh's steps, each reporting its own failure.
  void fillPanelHeader(qint16 type);
  void fillPanelButtons(qint16 type);
  void fillPanelPages(qint16 type);
  void fillPanelChannels(qint16 type);
  // The LCD port's communication options follow its owner: enabled for a
  // Kiv/Modbus slave, disabled for the LCD master, left as they are for neither.
  void EnablePortOptions();
  // Whether the panel's module is the enhanced comm module the program's link runs through.
  bool panelCarriesLink() const;
  // Opens the screen a click on a slot or hot spot asked for (none below 1);
  // false when the window went meanwhile.
  bool openClickedScreen(qint16 screen, qint16 point, const std::weak_ptr<bool>& alive);
  // The refresh steps whose failure was reported since the panel opened.
  std::set<QString> mReportedSteps;
  // The radio module's firmware was compared with the controller's in this opening.
  bool mFirmwareCompared = false;
  void applySequence(int button);
  // The form engine's Apply: the save hook, the changed controls, then the
  // read back; false when the save failed (the device's values are read again).
  bool savePanel();
  // The engine's Update, then the refresh.
  void reReadPanel();
  // Refuses a write for a user without write access to the module view (a message says so).
  bool refusedForReadOnly() const;
  qint16 moduleCount() const;
  void selectModuleNode(int record);
  void placeHighlight(QWidget* w);
  void prepareSmallSeriesMenu(int slot);
  bool prepareFlagshipMenu(int slot);
  bool isActiveTreeWindow() const;
  // The window's error report: its name, the procedure, " Error ", the number and the description.
  void reportError(const char* procedure, const rt::Error& e) const;

  QWidget* focusWidget() const override;
  QPointer<QSplitter> splitter_;
  QPointer<QScrollArea> pic0_;
  QPointer<DevicePicturePane> modulePane_;
  // The WirelessHART device grid, its table kept apart while the window lives.
  std::unique_ptr<ui::Grid> wiHartGrid_;
  QPointer<QWidget> wiHartGridWidget_;
  // The grid's integrity column from the IEC 62591 module's bits (its
  // parameter 10, and 20 and 21 for the devices' communication and field errors).
  void fillWiHartIntegrity(qint64 status, qint64 commErrors, qint64 fieldErrors);
  std::unique_ptr<ui::TreeView> tree_;
  bool unloaded_ = false;

  bool mFormUnloading = false;
  bool mBuildingTree = false;
  bool mHasUserDataPoints = false;
  bool mShowDevicePicture = false;
  // The user dragged the splitter: its place stays where they left it.
  bool splitterPlaced_ = false;
  ui::Node mDblClickNode;
  std::unique_ptr<app::Timer> timer1_;
  std::array<bool, 3> statusReadNoted_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
