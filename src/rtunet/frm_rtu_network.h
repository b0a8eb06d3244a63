// frmRtuNetwork: the RTU network window. One child window of the main
// window per view (an online device or a .960 file) that shows the radio
// network reached through the view's radio module: six tabs ("Module/Network",
// "Commission", "Design", "Import-Export Values", "Import-Export List",
// "Encryption"), the Design tab's tree, splitter and scrolled canvas, and
// three timers (the auto scan each second, the IDENTIFY box's blink, the
// clock of the access point's pass-through lock). The window-free state and
// its rules are rtunet::RtuNetworkState; this class applies them to the
// controls. The Module/Network fields are bound to the radio module's point
// (point type 139, or 20 on the Marlix 237) at its logical number.
#pragma once

#include "rtunet/rtu_net_routing.h"

#include <QPointer>
#include <QTimer>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/long_operation.h"
#include "app/timer.h"
#include "formkit/bound_form.h"
#include "dictionary/parameter_value.h"
#include "rtunet/rtu_network_state.h"
#include "ui/controls.h"

class QLineEdit;
class QScrollArea;
class QSlider;
class ConfigDataStore;
class ConfigSource;
class clsUserDataPoints;
class ViewAccess;
class clsView;
class LinkSettingsHold;
class WindowRegistry;
namespace rtunet {
class CommissionGrids;
class DesignCanvas;
class DesignView;
class NetConfigFile;
struct NetCfgImage;
}
namespace ui {
class ComboBox;
class Grid;
class PercentScrollArea;
class SplitterBar;
class TreeView;
class TabStrip;
class CommandButton;
}  // namespace ui

class frmRtuNetwork : public BoundForm {
  friend class rtunet::CommissionGrids;

 public:
  // The tabs, by index.
  enum Tab { kModuleTab = 0, kCommissionTab, kDesignTab, kValuesTab, kListTab, kEncryptionTab, kTabCount };
  // The canvas's size in twips, whatever the screen.
  static constexpr int kCanvasWidthTwips = 28800;
  static constexpr int kCanvasHeightTwips = 16200;
  // The splitter's Left and width when the window opens (twips).
  static constexpr int kSplitterStartTwips = 4000;
  static constexpr int kSplitterTwips = 60;

  frmRtuNetwork();
  ~frmRtuNetwork() override;

  // The view the window works on.
  std::shared_ptr<clsView> parentClsView() const;

  // Fills the state for mParentView, reads the radio module's fields and
  // shows the window among the main window's children. False when the
  // module could not be read (the window is unloaded unshown).
  bool ShowTheForm();
  // Selects tab `tab` (a hidden one is left alone).
  void SelectTab(int tab);
  // The main window's popup menus, forwarded by item.
  void mnuPopupMenuRtuNetPic_Click(int Index);
  void mnuPopupMenuRtuNetTree_Click(int Index);

  // The Delete key on the tree's selected node.
  void DeleteSelectedNode();
  // The auto scan of the Commission and Import-Export Values tabs.
  void StartAutoScan();
  void StopAutoScan();
  // While an operation runs: the current tab's working controls and every
  // other tab's header closed to the person; and open again.
  void DisableTabControls();
  void EnableTabControls();
  // The pass-through lock was set on the access point: its clock starts.
  void PassthruLockStarted();
  // Starts and stops the IDENTIFY box's blink over the picture under the popup.
  void StartIdentifyBlink();

  // --- what the design's later operations call ---------------------------------------------
  // The Commission tab's Update: the access point's commissioned list (point
  // type 173) read into mDevices and the grid. False when the first read failed.
  bool GetComList();
  // The "Device :" list of the Import-Export Values tab: the devices with a
  // radio whose entry is in use (online only).
  void SetupDeviceTab();
  // The two grids of the Import-Export Values tab laid out empty.
  void SetupImpExpValuesGrids();
  // The Import-Export Values tab's read: the values of device `device`'s
  // exports and imports, with each import's status.
  void ImpExpValuesRead(qint16 device);
  // A click on device `device`'s picture (or its tree node): the values tab
  // shows that device, its grids laid out; they are read when the tab is shown.
  void picRtu_Click(qint16 device);
  // The Design tab made again from the working copy: pictures and lines
  // unloaded, the tree's devices added again, the design read, the layout built.
  void RebuildDesignView();
  // The identify request through the access point for the radio `radioId`
  // (0 ends identifying); true when the access point answered.
  bool SendIdentify(double radioId);
  // The Identify button: identifies the selected device, or stops.
  void ToggleIdentify();
  // Before a request that passes through the access point: claims the access
  // point's pass-through lock when nobody holds it. Advisory: the request
  // goes ahead whatever it finds.
  void PassthruLockCheck();
  // Gives the lock back (writes 0); true when the write succeeded.
  bool PassthruLockReset();

  // --- the Commission tab (frm_rtu_network_commission.cpp) ---------------------------------
  ui::Grid& ComList() const;
  ui::Grid& UncomList() const;
  // The access point's discovered devices (point type 172: every entry's
  // state in one list read, then the tags and IDs of the heard ones in one)
  // into UncomList; false when a read failed (said).
  bool GetUncomList();
  // The commissioned list rebuilt from the working copy of the network file.
  bool GetComListFromNcf();
  // Colours the current cell of ComList (row, column) by its rules.
  void SetComCellColour(int row, int column);
  // A row of either list is selected while its cells carry the highlight.
  void HighlightGridRow(ui::Grid& grid, int row);
  void ClearGridHighlight(ui::Grid& grid);
  void ClearGridRowHighlight(ui::Grid& grid, int row);
  // The design or the module's settings hold changes not yet saved.
  void MarkDesignChanged();
  void MarkDataChanged();
  // The selected devices of UncomList into free entries of the access
  // point's list; each waits 3000 ms and reads both lists again. The tab's
  // other commands are closed meanwhile.
  void Commission();
  // Its requests, wait and reads; the message to say after them ("" none).
  QString CommissionSelected();
  // The two requests for one device (172.2 = entry, 172.3 = 255); true when both were taken.
  bool CommissionDevice(qint16 uncomPoint, qint16 entry);
  // The state of commissioned entry point - 1 (173.14); 255 when it cannot be read.
  qint16 GetComEntryState(qint16 point);
  // The selected devices of ComList out of the network ("Confirm Decommission"
  // for one with imports or exports), then a 5000 ms wait and both lists read.
  void Decommission();
  bool DecommissionDevice(qint16 device);
  // A device the access point took out of the network leaves the design as
  // a decommission leaves it; false when the window closed meanwhile.
  bool forgetDecommissioned(qint16 device);
  // The two lists' columns for an online and an offline window.
  void SetupListGridsOnline();
  void SetupListGridsOffline();
  void setUpListGrids(const QString& uncomFormat, const QString& comFormat, int comCols);
  // The design's slots of device `device`; the free logicals are counted on
  // the device's view (point types 174 and 175).
  bool DeviceHasImports(qint16 device) const;
  qint16 CountDeviceExports(qint16 device) const;
  qint16 CountDeviceImports(qint16 device) const;
  qint16 FirstFreeExportLogical(qint16 device);
  qint16 FirstFreeImportLogical(qint16 device);
  void ClearExport(qint16 slot);
  void ClearImport(qint16 slot);
  // The radio module's Network ID and its access point bit, read from the
  // parent view (0 and false when the read fails).
  qint16 ReadNimNetworkId();
  bool ReadNimModeBit();
  // The question at the close about the design's changes: 6 Yes, 7 No, 2
  // Cancel (offered only while the view's tree stays).
  int AskSaveNetworkChanges();
  // The PassThru edits of ComList: marked, written (one write), offered at a close.
  void MarkComListChanged();
  void SaveComListChanges();
  void AskSaveComListChanges();
  // The progress panel before a long operation: empty, at 0 of 100, in front.
  void ShowProgressPanel();
  QWidget* progressPanel() const { return progress_; }
  // The progress panel in a row of its own at the foot of tab `tab`'s
  // layout, the tab's lists and fields making room for it: it covers none of them.
  void placeProgressPanelOn(int tab);

  // --- design bookkeeping (frm_rtu_network_bookkeeping.cpp) ---------------------------------
  // The device or the import leaves the design (its imports and exports
  // with it, its picture and their lines off the canvas); each entry is
  // freed at once or kept, marked, until a download deletes it in its
  // device (RtuNetDesign::RemoveImportRecords). A device decommissioned
  // leaves the tree and frees its own entries at once; one the Delete key
  // removes keeps its node, emptied. A number that names none says so and
  // removes nothing.
  void RemoveDevice(qint16 device, bool decommission = false);
  void RemoveImport(qint16 importNumber, qint16 device, bool decommission = false);
  // A slot for a new import or export (0, said, when none can be made).
  qint16 NextImportIndex();
  qint16 NextExportIndex();
  // The name boxes of the placed devices, "* " before those holding changes
  // for the next download, and "&Download Changes" open while one does.
  void SetModifiedDevices();
  // The source point of import `importNumber` as its source device names it
  // ("AIN 1, EU"); the import's tag when that device has no view.
  QString IoPointName(qint16 importNumber);

  // --- the device's own imports and exports (frm_rtu_network_impexp.cpp) ----------------------
  // A window on a device that is no access point: its export and import
  // tables (174, 175) read into the design and the Import-Export Values tab,
  // in four list reads.
  void ImpExpCfgRead(qint16 device);

  // --- the Module/Network tab and the module's actions (frm_rtu_network_module.cpp) -----------
  // The module's codes read into the tab turned into its texts: network ID,
  // channel, encryption, mW, status, the access point's fields.
  void SetFormData();
  // "Disco&ver": stops a discovery that runs, starts one and follows it for
  // up to 120 polls, the discovered list read at each.
  void DiscoverDevices();
  // Asks device `device` to initialise its imports and exports (139.22, or
  // 20.22 on a Marlix 237); true when it took the request, or offline.
  bool InitializeDevice(qint16 device, bool showErrors);
  void StepProgressBar();

  // The network configuration file: the design written into the working
  // copy and, with `copyToFile`, copied over the file; false when it failed
  // (the design then stays unsaved). `showProgress` shows each device in the
  // status line and the closing message.
  bool SaveConfiguration(bool showProgress, bool copyToFile);
  // The working copy's design read into the state.
  void GetNetConfigData();
  // The parameters of `pointType` that device `device` can export: the fixed
  // list, or the user definitions of the device's view; {-1} when none.
  std::vector<qint16> GetParameterList(qint16 device, qint16 pointType);
  // Device `device`'s configuration, point-type positions and firmware
  // (DoOpcode6) and, online, its remote view in mRemoteViews; false when
  // they could not be read (reported).
  bool ReadNetworkDevice(qint16 device);
  // The address of device `device` and the window's routing of its reads
  // and writes (rtu_net_routing.h).
  ::RtuNetAccessRecord accessTo(qint16 device) const;
  // One request of its own frame (inner opcode and data) to a device behind
  // the access point, after the pass-through lock's check; the exchange's
  // result (0 success) and the inner reply.
  qint16 RtuSendMessage(const ::RtuNetAccessRecord& access, int opcode, const QByteArray& data, QByteArray& reply);
  rtunet::RtuNetRoute route() const;
  // Whether device `device` may be asked now: while the window opens, not a
  // device without a radio, nor one that did not answer before, nor any
  // after the person's Cancel; otherwise always.
  bool mayAsk(qint16 device);
  // The person asked for `device` by name (0: every device): a silence at the opening no longer keeps it unasked.
  void askedForByName(qint16 device);
  // A request to `device` was answered or not (kept while the window opens).
  void deviceAnswered(qint16 device, bool answered);
  // --- the views of the network's devices (rtu_net_remote_views.cpp) --------------------------
  // The view of network device `device`: the window's own for 1, else its
  // view, made when it has none (online from what was read of the device,
  // offline its configuration file), and made the current one: online only
  // the current device's view carries its user data points (the previous
  // one's are released and the new one's loaded from the user program
  // database), offline only the current device's file stays open. Null when
  // the device has none.
  ViewAccess* CRemoteView(qint16 device);
  // Makes sure mRemoteViews holds the device's view (device 1: the window's own).
  void CreateRemoteView(qint16 device);
  // Releases a view this window made for device `device` (2 and up); any
  // other view in the entry is left alone.
  void CloseRemoteView(qint16 device);
  // Releases every view this window made for its devices.
  void CloseAllRemoteViews();
  // The device whose view is current; -1 before the first.
  qint16 remoteDevice() const { return mRemoteDevice_; }
  // The point number of device `device`'s network interface module (module
  // type 43): device 1's from the window's opening, another's read through the
  // access point each time; 0 when it is not found (said with `showMessages`),
  // and 0 after a failed read.
  qint16 ModuleLogical(qint16 device, bool showMessages);
  // The access point's network interface module, from 1; 0 when it has none.
  qint16 FindAccessPointNim();

  // --- user point types of the network's devices (frm_rtu_network_user_points.cpp) ----------------
  // The device type device `device` reported of itself (its view's); the
  // access point's list's when it has no view.
  qint16 reportedKivType(qint16 device);
  // The user point types the device's view has points of (none before its
  // configuration was read), in ascending order.
  std::vector<qint16> UserPointTypeList(qint16 device);
  // The user program slots (from 0) that hold a program (94.6 not 0); none when the read fails.
  std::vector<qint16> UserProgramList(qint16 device);
  // The description the device's user data points hold, else read from the device.
  QString UserPointTypeDescription(qint16 device, qint16 pointType, bool& showFailures);
  // Read from the device (online only, else empty), by family; the point type
  // joins the view's user data points. Empty on a failure (said with `showFailures`).
  QString UserPointTypeDescriptionRead(qint16 device, qint16 pointType, bool showFailures);
  QString UserPointTypeDescriptionRead_237(qint16 device, qint16 pointType, bool showFailures);
  QString UserPointTypeDescriptionRead_960(qint16 device, qint16 pointType, bool showFailures);
  // A user point type read from a device entered into its view's user data
  // points (the dictionary looked up again, the device's user programs kept);
  // its description, or "" when the points refuse it.
  QString enterUserPointType(qint16 device, ViewAccess& view, ConfigDataStore& data, clsUserDataPoints& points,
                             qint16 pointType, const QString& description, qint16 count);
  // The parameter definitions read from the device (online only) into the
  // view's user data points; false, with nothing stored, when any request
  // failed or the definitions do not add up.
  bool UserParametersRead(qint16 device, qint16 pointType);
  bool UserParametersRead_237(qint16 device, qint16 pointType);
  bool UserParametersRead_960(qint16 device, qint16 pointType);
  // The owners of the device's user point types from the network file's
  // point type 21 rows; always true (rows out of range are named and skipped).
  bool UserPointTypeGetFromNcf(qint16 device);
  // The device's user point types with their descriptions, for its tree groups.
  std::vector<std::pair<qint16, QString>> UserPointTypeGroups(qint16 device, bool showFailures);

  // --- user programs of the network's devices (frm_rtu_network_user_programs.cpp) ----------------
  // Programs and owners read from the device, the definitions taken from the
  // user program database; true when it got to the end.
  bool UserProgramParametersGet(qint16 device);
  bool UserProgramParametersRead(qint16 device, const std::vector<qint16>& programs);
  // The owners of the user point types into `table` (256 entries): the
  // Marlix 237 by the address windows, every other type in one request.
  bool UserPointTypeTypeRead_237(qint16 device, const std::vector<qint16>& userPointTypes,
                                 std::vector<std::uint8_t>& table);
  bool PointTypeInfoRead(qint16 device, std::vector<std::uint8_t>& table);
  // The network file's point type 94 rows of the device (every slot), and
  // their reading back; point type 21 rows of its user data points.
  bool UserProgramParametersSave(qint16 device);
  void UserProgramParametersGetFromNcf(qint16 device);
  bool UserPointTypeSave(qint16 device);
  // What a new view of a device learns of its programs: from the file while
  // the layout is built, else from the device (then kept in the file).
  void learnUserPrograms(qint16 device);
  // After definitions were read from device `device`: its dictionary looked
  // up afresh and the definitions kept in the user program database.
  void userDefinitionsRead(qint16 device);
  // The device's programs, user point types and definitions kept in the user
  // program database, unless its owner table is not wholly known (a network
  // file row of it was skipped, or its owner read failed): a program's cache
  // row is found by its point types, so a table with unknown owners would
  // keep a row that no device runs.
  void keepUserProgramsOf(qint16 device, ConfigSource& config);
  void setOwnersKnown(qint16 device, bool known);
  // --- the Encryption tab (frm_rtu_network_encryption.cpp) ---------------------------------
  // The words of the network's encryption key read from the radio module
  // (139.28 to 35 at the module's point) into the key boxes TextBox(30 ..):
  // KeySize 1 words 0 to 3, 2 words 0 to 7, any other value no box and no
  // read. Read only for a user who may edit the key; a failed read says so
  // and leaves the boxes empty. KeySize is the size SetEncryptionKey then
  // writes the words in.
  void GetEncryptionKey(qint16 KeySize);
  // The words of the key boxes written to the radio module in one write:
  // the words of the key's size as typed, the rest 0. Refused (said,
  // nothing written) on a read-only window, without a module point or a key
  // size, and for a word that is not 1 to 8 hexadecimal digits. Before the
  // write the person is asked to confirm the key, named by its size, and
  // its restart; No writes nothing. True when the module took the words.
  bool SetEncryptionKey();
  // A text of hexadecimal digits as its value (a Double); a character that
  // is no digit counts as 0 in its place, an empty text is 0.
  QVariant ConvertHexadecimalToDecimal(const QString& BinVal) const;
  // The 32 bits of a key word as 8 upper-case hexadecimal digits.
  static QString KeyWordToHex(double value);
  // One hexadecimal digit's value ("a" to "f" as "A" to "F"); 0 for any other text.
  static qint16 HexDigitValue(const QString& ch);
  // The Encryption tab as the module's fields give it: the key size in
  // TextBox(29), the tab open on an access point whose firmware keeps a key
  // for a user of level 3 and up, the boxes of the size enabled and the key
  // read (not on a read-only window).
  void ShowEncryptionTab();
  // The firmware keeps a network key: type 6 from "3.70", type 15 from "1.50".
  bool EncryptionKeySupported() const;
  // The Encryption tab is open: an online access point with its radio
  // module, that firmware, and a user of level 3 and up.
  bool encryptionTabOpen() const;
  // The tab's "  &Apply" (63) and "        &Update" (62).
  void ApplyEncryptionKey();
  void UpdateEncryptionKey();
  // The key size code the tab shows (0 to 3); -1 when it could not be read.
  qint16 encryptionKeySize() const { return keySize_; }
  // A key box was edited since the key was read.
  bool encryptionKeyEdited() const { return keyEdited_; }
  // The key was read whole and the window may write it: the boxes of its
  // size, "Show Key" and Apply are enabled only then.
  bool encryptionKeyWritable() const;

  // --- a design from configuration files, offline (frm_rtu_network_offline.cpp) -----------------
  // "&Add Device": the chosen ".960" files that may join the network (device
  // type 6, 10 or 15 with its network interface module, not yet in the
  // design) into free entries of the Network Devices list; each refusal said.
  void AddDevice_Offline();
  // "&Remove Device": the marked files out of the Network Devices list.
  void RemoveDevice_Offline();
  // UncomList and its index rebuilt from the entries in use; always true.
  bool GetUncomList_Offline();
  // "&Commission": each marked file into its own free row of ComList (a free
  // current row first; row 1, the access point, never), opened as its view;
  // "Commissioned List is full." when one finds none.
  void Commission_Offline();
  // Entry `entry`'s file becomes device `device`; false (said) when either is out of range.
  bool CommissionDevice_Offline(qint16 entry, qint16 device);
  // "&Decommission": each marked device (row 2 and up) back to the Network
  // Devices list, its imports and exports out of the design (asked first
  // when it has some); refused, said, while that list has no free entry.
  void Decommission_Offline();
  // Device `device`'s configuration file opened (read-only) as its view of
  // type 3 keyed by its path, into mRemoteViews; false when it cannot be.
  bool OpenConfigFile(qint16 device);
  // The save's part in the files: before anything is written, true when every
  // commissioned file is there and writable (else said, naming them) and a
  // file outside the access point's folder that the network file named was
  // agreed to; then each file's export and import tables and network ID in
  // one transaction of its own, the ones that failed named in `failed`.
  bool checkDeviceFilesWritable();
  bool SaveDeviceFiles(QStringList& failed);
  bool SaveDeviceExpImp(qint16 device, QString& failure);
  // A device's stored file path as a path of this machine (a relative one
  // is the access point's file's folder's).
  QString designFilePath(const QString& stored) const;

  // --- the Import-Export List's report (ar_rtu_net_config.h) ---------------------------------
  // "&Print Preview": a new report of the list, its preview shown modeless
  // over the main window.
  void cmdPrint_Click();

  // --- the Import-Export List (frm_rtu_network_impexp_list.cpp) -------------------------------
  // Fills ImportExportGrid with every import of the saved design, by source
  // or by destination device as the tab's option says, and enables
  // "&Print Preview" while the list has a row.
  void BuildImportExportList();

  // --- the access point's net.cfg (frm_rtu_network_netcfg.cpp) --------------------------------
  // The design written into the access point's net.cfg; true when it is
  // there and closed. Said when the file cannot be opened or written.
  bool NetCfgFileWrite();
  // The devices on the design whose configuration net.cfg needs and cannot
  // have, each with what the person can do ("Device n - tag: ..."); a
  // device not read yet is read when `read`, else left for the download.
  QStringList NetCfgBlockers(bool read);
  // True (said in one message) when net.cfg could not be written: the
  // download then sends nothing at all.
  bool RefuseUnwritableNetCfg(bool read);
  // The access point asked once after a device behind it kept silent, so
  // that the line's badge and status line show the line as it is.
  void ShowLineAsItIs();
  // The access point's net.cfg read into the design and the working copy
  // rebuilt from it; false (said) when it could not be read or does not add
  // up, the design and the working copy then as they were.
  bool NetCfgFileRead();
  // Whether the window's opening reads the access point's file: its network
  // ID is the design's and its time stamp differs from the PC's (asking
  // first when the PC's file would be replaced). Only the header's block is
  // read (a failed read is said); `matchesPc` tells whether the access point
  // holds this network's file of the PC file's time stamp.
  bool NetCfgFileDiffers(bool* matchesPc = nullptr);
  // "&Download Changes": every commissioned device's changed exports and
  // imports written, the design saved and copied to its file. True when
  // every device with changes took them and the design was saved.
  bool DownloadNetConfig();
  // The button's press: the download, then its outcome said.
  // The download with its summary of failed devices; true when every step succeeded.
  bool DownloadChangesClick();
  // The design tree popup's "Refresh Device Tree": the selected node's
  // device read again (configuration, positions, firmware) and its view
  // made again; false when it could not be read.
  bool RefreshDeviceTree();
  // The design tree popup's "Refresh Tags": the selected device's point tags
  // kept in the working copy dropped, those the tree shows read again from
  // the device (a failed read keeps the old ones, said), the rest read when
  // their group is opened; the selection is kept. False when nothing was read.
  bool RefreshTags();
  // The design tree popup's "Download Network Configuration" (`allDevices`)
  // and "Download Device Configuration": after the pending-changes check and
  // both questions, every export and import of the devices concerned marked
  // for the download and the devices' tables cleared first by it.
  void RedownloadFromTreePopup(bool allDevices);
  // A removal or re-download asked of a read-only window: said; true when refused.
  bool refuseOnReadOnly(const QString& what);
  // A right-button release shows the design tree's popup for the pressed
  // node by its kind, online or offline (frm_rtu_network_tree_drag.cpp).
  void TreeView_MouseUp(int button, int x, int y);
  // Parameter nodes of the tree dropped on device `device`'s picture: one
  // import per selected parameter, in the order picked, until one cannot be made.
  void picRtu_DragDrop(qint16 device);
  // One import into `destination` of the parameter at tree position
  // `nodeIndex` of `source`, within both devices' limits; its number, 0 when
  // none was made (said when a limit stopped it).
  qint16 CreateImportExport(int nodeIndex, qint16 source, qint16 destination);
  // A double click on an import's detail line: "Import Point Configuration"
  // on the import, its edits then taken into the design (frm_rtu_network_import_edit.cpp).
  void TreeView_DblClick();
  // Import `importNumber` edited in the import definition dialog; true when it changed.
  bool EditImport(qint16 importNumber);
  // The tags of the points under point-type node `nodeIndex`, read from its
  // device and shown in the tree ("Meter Values" takes the tags of "Meter
  // Cfg"); false when the type has no points or the read failed.
  bool GetIoTagsFromDevice(int nodeIndex);
  // Fills sTags[1 .. iNumPoints] with the tags of those points of device
  // iDev and writes them into the tree; false when the read failed.
  bool GetPointTags(qint16 iPointType, qint16 iNumPoints, qint16 iDev, QStringList& sTags);
  // The working copy and the file it belongs to; none before the window
  // opened on an access point, or when neither could be opened.
  rtunet::NetConfigFile* netConfigFile() const { return netConfig_.get(); }

  // --- templates, clearing, the warm-start warning (frm_rtu_network_template.cpp) -------------
  // The warnings before a download of changes and before a new template:
  // 6 Yes, 7 No (the default).
  int ConfirmWarmStart();
  int ConfirmNewTemplate();
  // "Clear Imports and Exports": after its warning, the window's own device
  // asked to clear its module's imports and exports (139.22, or 20.22 on a
  // Marlix 237, = 1); the design's entries of the device are then marked for
  // the next download to send again. Refused on a read-only window and
  // without a network module. True when the device cleared them.
  bool ClearImportsAndExports();
  // Device `device`'s tables were cleared: its live exports and imports of
  // the design are marked Modified and not Downloaded (their data IDs
  // kept), and those waiting to be deleted there are freed.
  void MarkDeviceEntriesForResend(qint16 device);
  // "New Template": its warning, then ApplyTemplate. True when applied.
  bool NewTemplate();
  // A network file chosen as the template (Cancel ends here; a file that is
  // no network file, or cannot be copied, is refused with nothing changed),
  // every commissioned remote device decommissioned, and the design replaced
  // by the template's, all of it marked for the next download; information
  // box 78 follows. A device that refuses the decommission keeps the old
  // design (said). True when the template was applied.
  bool ApplyTemplate();
  // The marked rows of ComList decommissioned (the access point's row never):
  // each leaves the design only once the access point took the request; the
  // rows refused are in `refused`. Then the 5000 ms wait and both lists read
  // again. Always 0.
  int Decommission_Template(std::vector<qint16>& refused);
  // Offline: every commissioned file of the design (the access point's
  // never) leaves it with its imports and exports; nothing is written into
  // the files. Always 0.
  int Decommission_Offline_Template();
  // Online: every commissioned remote device decommissioned for a new
  // template; false (said) when one refused or the window went.
  bool decommissionForTemplate();
  // Online: the devices the open working copy lists commissioned (the access
  // point excepted) are marked in it and in their records as designed devices
  // without a radio ("?", "Comm Fail") until GetComList finds them in use.
  // Offline nothing is flagged.
  void FlagComDevicesInNcf();
  // "&Download Changes" pressed: the warm-start warning while
  // mDownloadWarning is set, then the download and its outcome.
  void DownloadChanges();
  // The design tree popup's download entries, their warm-start question
  // answered already: "&Download Changes" enabled and pressed without asking it
  // again, the question asked again by later presses whatever happened.
  void DownloadFromTreePopup();
  bool mDownloadWarning = true;
  // An export or import of the design holds a change for the next download.
  bool DesignHasChanges() const;
  // The progress panel's label (lbProgress) shows `text`.
  void progressText(const QString& text);

  // --- what the window is made of (also for tests) ---------------------------------------
  rtunet::RtuNetworkState& state() { return state_; }
  const rtunet::RtuNetworkState& state() const { return state_; }
  // The long operation every command that yields holds; a close is refused while it runs.
  app::LongOperation& operation() { return *operation_; }
  std::shared_ptr<app::LongOperation> operationShared() const { return operation_; }
  // The Design tab's canvas: device pictures, import lines, the zoom.
  rtunet::DesignCanvas& designCanvas() const { return *designCanvas_; }
  // Between the Design tab's tree and canvas: expands, clicks, the selection, the lines' looks, the busy lock.
  rtunet::DesignView& designView() const { return *designView_; }
  // A device of a design picture identifies itself (the picture popup's item 2 reads "Stop Identifying").
  bool identifyingFromDesign() const { return identifyingDesign_; }
  bool operationRunning() const { return operation_->busy(); }
  // Download Changes runs (its button stays disabled meanwhile).
  bool downloadRunning() const { return downloading_; }
  // A close asked for while a long operation ran, and told it would wait:
  // the window closes now that the operation has ended.
  void closeIfAsked();
  // What a drop on the Design tab says when the window's operation is under way.
  static QString busyDropText();
  // A network job runs on the window (its opening, a download, a discovery,
  // a commissioning, a scan's tick, a read of the values, an identify
  // request): a close of the program, of the view or of the window waits
  // for its end.
  bool holdsJob() const;
  // Carries out `then` once the job has ended (a scan or a discovery is
  // asked to stop, an identify is stopped first); true: the window waits so.
  bool closeWhenDone(std::function<void()> then);
  ui::TabStrip& SSTab() const;
  ui::CommandButton& cmdButton(int index) const;
  ui::TreeView& TreeView() const;
  ui::TextBox& TextBox(int index) const;
  QWidget* designArea() const;
  ui::SplitterBar* splitter() const { return splitter_; }
  ui::PercentScrollArea* viewport() const { return viewport_; }
  QWidget* canvas() const { return canvas_; }
  QSlider* zoom() const { return zoom_; }
  QLineEdit* identifyBox() const { return identify_; }
  app::Timer& Timer1() { return timer1_; }
  app::Timer& Timer2() { return timer2_; }
  app::Timer& tmrPassthruLock() { return lockTimer_; }
  // The splitter's Left in twips: where it was put, inside the limit of the area's present width.
  double splitterLeft() const;
  // Moves the splitter as a drag to `newLeft` (twips) does, then lays the window out.
  void dragSplitterTo(double newLeft);
  // The Design area's width in twips (what the splitter's limit is a third of).
  double scaleWidthTwips() const;

  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;

  // --- the buttons' dispatch and the Module/Network fields (frm_rtu_network_dispatch.cpp,
  // frm_rtu_network_fields.cpp) ----------------------------------------------------------------
  // Network ID and channel packed into the module's network word (TextBox 16),
  // the word's bits 16 and up kept as read.
  void Combo1_Click();
  // The Commission tab's two lists: the selection, the drags between them.
  rtunet::CommissionGrids& commissionGrids() const { return *grids_; }
  // The Import-Export Values tab's "Device :" list reads pending.
  int valuesReadsPending() const { return valuesReads_; }

  // --- the device picture popup (frm_rtu_network_pic_popup.cpp) ------------------------------
  // False when another design device in use has the unit address and group
  // of device `device` (the access point could not tell them apart).
  bool DeviceAddressUnique(qint16 device) const;

 protected:
  bool acceptLoad() override;
  void updateDerivedControls() override;
  void tabClicked() override;
  bool marksChange(int index) const override;
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  void checkBoxClicked(int index) override;
  void optionClicked(int index) override;
  void queryUnloadStep(bool& cancel, int mode) override;
  void unloadStep() override;
  void activateStep() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // One command of the buttons under the window's operation; false when another runs.
  bool runCommand(int index);
  // Commission_Offline with ComList's current row `currentRow` (0: none).
  void commissionOffline(int currentRow);
  // The one dispatch of every button: while an operation runs only the stop
  // routes act; otherwise the command runs under the operation with the
  // hourglass, then the window closes when the command asked for it.
  void dispatchButton(int index);
  void routeStop(int index);
  bool runOwnCommand(int index);
  void waitPointers(bool on);
  // The Module/Network tab's Update (3) and Apply (2).
  void moduleUpdateOrApply(int index);
  // The device connected again after a warm start; false (said, while the
  // window is open) when it did not answer.
  bool reconnectAfterRestart();
  // The key boxes' move to the next box once a word is whole.
  void keyBoxChanged(int index);
  // The field rules of the Module/Network tab: true refuses the text (said).
  bool refusesFieldValue(ui::TextBox& box);
  void showAccessPointFields();
  // The network word, the access point setting and the network size as the
  // controls show them; and as the last read showed them (empty before one).
  QStringList moduleNetworkSettings() const;
  QStringList moduleShownSettings_;
  void buildModuleTab();
  // The module's fields (in `scroll`, their scrolling area) and the network's frame at their own sizes.
  void keepModuleRowToItsContent(QScrollArea* scroll);
  void buildCommissionTab();
  void buildDesignTab();
  void buildValuesTab();
  void buildListTab();
  void buildEncryptionTab();
  // The key boxes, "Show Key" and Apply as encryptionKeyWritable gives them.
  void updateKeyControls();
  // "Show Key" unticked and the words masked again.
  void hideKey();
  void showKeyClicked();
  // The boxes emptied and closed, the key unticked: the window closes.
  void forgetEncryptionKey();
  void layOutDesign();
  void Timer1_Timer();
  void Timer2_Timer();
  void tmrPassthruLock_Timer();
  // The Import-Export Values tab's Update: the chosen device's values.
  void ImpExpValuesRead();
  // The commissioned list's read failed (for the devices `unread`, or the
  // whole list): a running scan stops and the failure is said.
  void comListFailed(const std::vector<int>& unread);
  // The commissioned list's row `row` filled from mDevices, with its marks;
  // the two status cells from the values as the access point gave them.
  void fillComListRow(int row, double devStatus, double commStatus);
  // Lays the two device grids out for an online or an offline window.
  void setupDeviceGrids();
  // The Commission tab's mouse and PassThru editor (frm_rtu_network_commission.cpp).
  void wireCommissionLists();
  void passThruChosen();
  // The windows's operations that write refuse on a read-only window: true when refused (said).
  bool refusedReadOnly();
  ui::ComboBox& Combo2() const;
  // The PC's network configuration file's time stamp (tRtuNetInf); 0 when none.
  qint64 netCfgTimeStampOfPc();
  // The image of the design that net.cfg carries (the devices of the shown
  // pictures); what does not fit its field is named in `faults`.
  void buildNetCfgImage(rtunet::NetCfgImage& image, QStringList& faults);
  // The Identify button's end of an identify: its caption, the tabs and the
  // device's status back.
  void endGridIdentify();
  // The Identify button enabled while exactly one device row of the lists is
  // marked (and no identify runs).
  void UpdateIdentifyButton();
  // The one row marked in `grid`; 0 when none or several are.
  int singleMarkedRow(const ui::Grid& grid) const;
  // The lock parameter of the access point, its value read (0 when the read
  // fails) and this program's value written.
  ParameterKey passthruLockKey() const;
  ParameterValue lockValue(qint32 value) const;
  qint32 PassthruLockGet();
  bool PassthruLockSet();
  // This host's value in the lock: its address x 256 + its group.
  qint32 ownLockValue() const;
  // A stop request the access point did not take: said, the identify kept.
  void stopIdentifyFailed();
  // Reads the radio module's logical number, Network ID and access point bit.
  bool readModuleFacts();
  void showApplicableTabs();
  // The Commission and Design tabs' buttons of an online or an offline window.
  void showModeButtons();
  // The tab the window opens on: the Commission tab of an access point.
  void selectOpeningTab();
  // The opening's steps, run under the window's operation: false when the
  // window must not stay open.
  bool openSteps();
  // The template a new network starts from (its path); empty: none
  // (frm_rtu_network_template.cpp).
  QString AskNetworkTemplate();
  // The opening's design taken from the template `chosen` (nothing when it
  // is empty): refused, said, when it is no network file or cannot be
  // copied; else loaded with every item marked for the download. True when loaded.
  bool LoadTemplateAtOpening(const QString& chosen);
  std::unique_ptr<rtunet::NetConfigFile> templateCopy(const QString& chosen);
  // The design loaded from a working copy just made from a template, in the
  // mode's order, every item of it marked for the next download.
  void loadTemplateDesign();
  // The folder templates are looked for in: the network files' own.
  QString networkFilesFolder() const;
  // Finds the view's network configuration file, makes its working copy,
  // loads the design and shows the devices in the tree.
  void openNetworkDesign();
  // The view's station name without its outer blanks.
  QString stationName() const;
  // The controller's firmware version as identified.
  QString controllerVersion() const;
  // The Stale Data Timeout row hidden and left unread (a Kiv960 before 3.60).
  void hideStaleDataTimeout();
  // The warning when the radio module's firmware is too new for the
  // controller's; true when it was given.
  bool CheckModuleFirmware();
  // The Marlix 237 keeps its radio module's fields on point type 20.
  void bindSmallSeries();
  qint16 modulePointType() const;
  // The Module/Network tab's status rows and their Marlix 237 form (frm_rtu_network_module.cpp).
  void buildNetworkStatusRows();
  void bindSmallSeriesStatus();
  // The Discover button's press: the discovery under the window's operation.
  void discoverClicked();

  rtunet::RtuNetworkState state_;
  std::unique_ptr<rtunet::NetConfigFile> netConfig_;
  std::unique_ptr<rtunet::DesignCanvas> designCanvas_;
  std::unique_ptr<rtunet::DesignView> designView_;
  std::unique_ptr<rtunet::CommissionGrids> grids_;
  int valuesReads_ = 0;              // the "Device :" list's reads asked for while one runs
  bool reloadAfterCommand_ = false;  // the access point setting changed: the window closes and opens again
  std::shared_ptr<app::LongOperation> operation_ = std::make_shared<app::LongOperation>();
  std::shared_ptr<LinkSettingsHold> linkHold_;
  std::shared_ptr<class RtuNetworkViewWindow> viewWindow_;
  app::Timer timer1_;
  app::Timer timer2_;
  app::Timer lockTimer_;
  QPointer<QWidget> design_;
  ui::SplitterBar* splitter_ = nullptr;
  ui::PercentScrollArea* viewport_ = nullptr;
  QWidget* canvas_ = nullptr;
  QWidget* zoomFrame_ = nullptr;
  QSlider* zoom_ = nullptr;
  QLineEdit* identify_ = nullptr;
  QWidget* progress_ = nullptr;
  // The progress panel's bar, which the net.cfg transfers move block by block.
  std::unique_ptr<ui::ProgressBar> progressBar_;
  int passThruRow_ = 0;
  double splitterLeft_ = kSplitterStartTwips;
  double splitterAtPress_ = kSplitterStartTwips;
  bool identifyingDesign_ = false;
  bool treeHadFocus_ = false;  // the Design tab's tree had the focus when its controls were locked
  qint16 mRemoteDevice_ = -1;          // the device whose view is current (CRemoteView)
  std::vector<qint16> ownersUnknown_;  // devices whose owner table is not wholly known
  bool passthruLockClaimed_ = false;   // this window wrote its value into the lock at least once
  bool fillingDevices_ = false;
  QStringList downloadFailures_;    // the devices the last download did not bring in line
  std::vector<qint16> clearDevices_;  // devices a forced re-download clears, changes or not
  std::optional<bool> newTemplateBeforeLock_;  // "New Template" enabled when the Design tab was locked
  std::vector<qint16> decommissioned_;  // the remote devices New Template decommissioned in its last run
  bool downloading_ = false;        // "&Download Changes" runs
  bool downloadRefused_ = false;    // the last download sent nothing: refused, and said so
  bool closeAfterCommand_ = false;  // a close asked for during the download or a drop's read
  // The closes waiting for the job's end, and the clock that looks for it.
  std::vector<std::function<void()>> closesAfterJob_;
  QTimer* jobEnd_ = nullptr;
  void jobEndCheck();
  bool opening_ = false;            // ShowTheForm is under way: a close waits for its end
  QStringList missingPointsSaid_;   // the missing points the Import-Export List named last
  bool openingCancelled_ = false;   // the person cancelled the opening's requests to the devices
  std::vector<qint16> silentDevices_;  // the devices that did not answer while the window opened
  bool anotherAccessPointsFile_ = false;  // the PC's file, declined, holds another access point's design
  std::vector<qint16> unanswered_;      // those kept from later requests while the window is open
  std::vector<qint16> unansweredTold_;  // those whose skipped request was said
  // The progress panel names the device a request of the opening waits for, with its Cancel.
  void waitingFor(qint16 device);
  // The Design tab's tree at least as wide as its widest device node.
  void fitTreeToDevices();
  // Asked before the design is used when the PC's network file found for
  // this access point was saved for another one (its device 1 another radio
  // ID): false when the person declines it. True when the file is its own.
  bool useAnotherAccessPoints();
  // The panel's Cancel hidden, and the devices that did not answer named once.
  void endOpeningRequests();
  // The commissioned list's row that shows "Identifying" and its text before.
  int identifyRow_ = 0;
  QString identifySavedText_;
  // The Encryption tab: the radio module's point found at the opening (0:
  // none), the key size shown, whether a key box was edited, and whether
  // the key was read.
  qint16 nimPoint_ = 0;
  qint16 keySize_ = -1;
  bool keyEdited_ = false;
  bool fillingKey_ = false;
  bool keyRead_ = false;  // the words shown are the module's, read whole
  // Configuration files the person chose in this window, or agreed a save may write.
  QStringList confirmedFiles_;
  // The picture popup's Connect To Device: the full view of device `device`
  // opened through the access point, or the one open brought to the front;
  // the views it opened, which leave with this window.
  void ConnectToDevice(qint16 device);
  void IdentifyFromPopup();
  void UnloadConnectedViews();
  std::vector<std::weak_ptr<clsView>> connectedViews_;
};

// Opens, raises and forwards to the RTU network windows.
void registerRtuNetworkForm(WindowRegistry& registry);
