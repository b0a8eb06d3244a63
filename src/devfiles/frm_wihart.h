// frmWiHart ("IEC62591 Module"): the WirelessHART module of a device, its
// identity, status and network (point type 139 at the module's point), its
// commissioned field devices (177, one slot a point) and the devices it
// hears (176), and the field device chosen on the Transmitter tab. Modal,
// opened on a tab by screen function 77.
#pragma once

#include "app/timer.h"
#include "formkit/bound_form.h"
#include "ui/control_drag.h"

#include <QStringList>
#include <QPoint>
#include <array>
#include <memory>
#include <vector>

class clsView;

namespace ui {
class Grid;
class TabStrip;
class TextBox;
class CommandButton;
class ComboBox;
class CheckBox;
class OptionButton;
class Label;
class Frame;
class ToolTipBox;
}  // namespace ui

namespace wihart {
class HartCatalogue;
}

class frmWiHart : public BoundForm {
 public:
  static constexpr const char* kName = "frmWiHart";
  // The point types the form reads beside the module's slot point
  // (`pointtype::kSlotModule960`, the single-box series' `pointtype::kModule`):
  // the devices of the module's network and the devices it hears.
  static constexpr qint16 kDevices = 177;
  static constexpr qint16 kHeard = 176;
  // The commission tab's buttons.
  static constexpr int kCommissionButton = 6;
  static constexpr int kDecommissionButton = 7;
  // The tabs.
  enum Tab { kModuleTab = 0, kNetworkTab, kCommissionTab, kTransmitterTab, kStatisticsTab, kDiagnosticsTab };

  frmWiHart();
  ~frmWiHart() override;

  // Opens the form on commissioned device `point` at tab `tab`; modal when `mode` is 1.
  void ShowTheForm(qint16 point, qint16 mode, qint16 tab);
  // The form open now, if any.
  static frmWiHart* shown();

  ui::TabStrip& SSTab() const;
  ui::Grid& UncomList() const { return *uncom_; }
  ui::Grid& ComList() const { return *com_; }
  ui::TextBox& TextBox(int index) const;
  ui::CommandButton& cmdButton(int index) const;
  ui::ComboBox& ComboBox(int index) const;
  ui::CheckBox& CheckBox(int index) const;
  ui::Label& lbStatus() const;
  ui::Frame& Frame(int index) const;
  ui::Label& label(int index) const;
  ui::OptionButton& OptionButton(int index) const;
  ui::Frame& frDV(int index) const;

  qint16 modulePoint() const { return m_ModulePoint; }
  qint16 transmitterPoint() const { return m_TransmitterPoint; }
  bool failsafeSupported() const { return m_FailsafeSupported; }
  bool scanning() const { return m_ScanState == 1; }
  // The module's firmware offers the two burst messages.
  bool burstExtended() const { return m_BurstExtended; }
  // The device status tool tip's text over TextBox(25): empty for a status of 0.
  QString deviceStatusTip() const;
  // The tool tip over TextBox(25), hidden over every other box.
  void textBoxMouseMove(int index, int x, int y);
  ui::ToolTipBox& toolTip() const { return *toolTip_; }

  void cmdButtonClick(int index) override;

  // --- the module's statistics, logging severity, diagnostic log backup,
  // active advertising and a field device's event reset (frm_wihart_module.cpp)
  ui::Label& Label2(int index) const;
  // The module's logging severity, 0 when it could not be read.
  qint16 ReadLoggingSeverity();
  bool SetLoggingSeverity(int level);
  void ReadStatistics();
  void ResetStatistics();
  // True when the module reported the backup completed.
  bool BackupDiagnosticLog();
  void EnableActiveAdvertising();
  // The module panel's button: active advertising on module `logicalModule`
  // of the view's device, then the device's warm start. `readOnly` refuses it.
  static void EnableActiveAdvertisingFull(const std::shared_ptr<clsView>& view, qint16 logicalModule, bool readOnly);
  void ResetEvents();
  bool backupRunning() const { return m_BackupRunning; }

  // --- the device lists by mouse: selection, drag and drop (frm_wihart_lists.cpp)
  // The rows selected, in the order they were added (the last the anchor), and their grid.
  const std::vector<int>& selectedRows() const { return m_SelectedRows; }
  const ui::Grid* selectionGrid() const { return m_SelectionGrid; }
  bool dragRunning() const { return m_DragRunning; }
  // A drop of the selection on `target` (ComList or UncomList), as the drag's
  // release over it makes it; a drop whose source is not one of the two
  // device lists of this form is ignored.
  void dropOn(ui::Grid& target, const QString& source);
  // Drag feedback over ComList: the drop target follows row `row` (the mouse row).
  void dragOverComList(int row, int state);
  // The drag's threshold in twips either way.
  static constexpr int kDragThreshold = 240;
  // Whether a move to x, y (twips) from a press at downX, downY starts a drag.
  static bool dragStarts(int downX, int downY, int x, int y);

 protected:
  void updateDerivedControls() override;
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  void checkBoxClicked(int index) override;
  void tabClicked() override;
  void queryUnloadStep(bool& cancel, int mode) override;
  void unloadStep() override;
  void PreSaveFormData() override;
  // A picker change whose save wrote new network values warm starts the
  // device and reconnects, as the buttons' saves do.
  void pointListClick(int index) override;
  void optionClicked(int index) override;

  bool marksChange(int index) const override;
  void afterLoad() override;
  void loadFailed() override;

 private:
  void buildModulePage();
  void buildNetworkPage();
  void buildCommissionPage();
  void buildTransmitterPage();
  void buildButtons();

  bool online() const;
  qint16 numPoints(qint16 pointType) const;
  qint16 readList(ParameterList& list) const;
  // The indices (from 0) of the first `count` points of `pointType` whose
  // `stateParameter` is 1; false, after `failure` is shown, when the read fails.
  bool readListedPoints(qint16 pointType, qint16 stateParameter, qint16 count, const QString& failure,
                        std::vector<qint16>& listed) const;
  qint16 writeList(const ParameterList& list) const;
  qint64 wholeOf(const ParameterValue& value) const;
  QString textOf(const ParameterValue& value) const;
  qint64 boxNumber(int box) const;

  void findModule();
  void bindModuleControls();
  void unbindMissingParameters();
  void chooseTab(int tab);
  bool GetComList();
  bool GetUncomList();
  void Commission();
  void Decommission();
  bool CommissionDevice(qint16 point, qint16 slot);
  bool DecommissionDevice(qint16 point);
  void clearSelection(ui::Grid& grid);
  void selectRow(ui::Grid& grid, int row, bool on);
  bool rowSelected(const ui::Grid& grid, int row) const;
  void gridPressed(ui::Grid& grid);
  void comListDoubleClicked();
  // Entry `listIndex` of the Transmitter list chosen, silently, as the form's point `row`.
  void chooseTransmitter(int listIndex, int row);
  void moduleCommand(int index);
  void enginePath(int index);
  bool joinKeyToWords();
  void warmStartAndReconnect();
  void writeFaultMask();
  void StartAutoScan();
  void StopAutoScan();
  void scanTick();
  void afterTransmitterChange();

  // The device's variables, units and burst settings (frm_wihart_variables.cpp).
  void buildProcessVariables();
  void buildDiscreteVariables();
  void buildBursting();
  void buildEvents();
  void beginBurstSettings();
  wihart::HartCatalogue& catalogue();
  QString deviceTypeText(qint64 code);
  QString adapterTypeText(qint64 code);
  QString HartUnits(qint64 code);
  QString DevVarClassUnits(qint64 code);
  QString HartDeviceType(qint64 code, QString& company);
  QString DV_StateDescription(qint64 code);
  void boundUnitLabels();
  void SetHartUnits();
  void SetDeviceClassificationVariables();
  void SetUnitCodes();
  void DV_SetFormData();
  void SetVariableStatusTexts();
  void SetupBurstTriggerModes();
  void ShowBurstMessage0();
  void HideBurstMessage0();
  void ShowBurstMessage1();
  void HideBurstMessage1();
  void showBurstMessage(int message, bool shown);
  void burstMessageColumns();
  void showTriggerLevels();
  void triggerModeClicked(int index);
  void deriveVariablesAndBurst();

  // The catalogue of this opening of the form; opened at its first look-up.
  std::unique_ptr<wihart::HartCatalogue> m_HartDb;
  bool m_BurstExtended = false;
  // The desired-state box of each discrete variable, and the state code behind each of its options.
  std::array<int, 4> m_DesiredStateBoxes{{82, 86, 90, 94}};
  std::array<std::array<qint64, 4>, 4> m_DVStateCodes{};

  // The module's operations (frm_wihart_module.cpp).
  void buildStatisticsPage();
  void buildDiagnosticsPage();
  void addAdvertisingButton();
  void showModuleOperations();
  int moduleSlot() const;
  bool refusedForReadOnly() const;
  void runBackup();
  void backupTick();
  void afterAdvertising(bool written);
  static bool warmStartByType(ViewAccess& view);

  // The device lists by mouse (frm_wihart_lists.cpp).
  void wireListMouse(ui::Grid& grid);
  void listMouseDown(ui::Grid& grid, int button, int shift, int x, int y);
  void listMouseMove(ui::Grid& grid, int button, int shift, int x, int y);
  void listMouseUp(ui::Grid& grid, int button, int shift, int x, int y);
  void listScrolled(ui::Grid& grid);
  void deselectRow(ui::Grid& grid, int row);
  bool rowSelectable(const ui::Grid& grid, int row) const;
  int rowAtGlobal(const ui::Grid& grid, const QPoint& global) const;
  void completeDrag(ui::Grid& source);
  void replaceDevice(int targetRow, qint16 droppedPoint);
  bool ReadParameters(qint16 point, ParameterList& list);
  qint16 ReadCommissionedState(qint16 point);
  bool WriteParameters(const ParameterList& list);
  QString rowDescription(const ui::Grid& grid, int row) const;

  bool m_BackupRunning = false;
  bool m_CancelBackup = false;
  app::Timer timer2_;
  std::vector<int> m_SelectedRows;
  ui::Grid* m_SelectionGrid = nullptr;
  bool m_PendingSelect = false;
  bool m_DragRunning = false;
  bool m_ComHoldTop = false, m_UncomHoldTop = false;
  int m_ComTopRow = 1, m_UncomTopRow = 1;
  int m_DownX = 0, m_DownY = 0;
  int lastDropRow = 0;
  std::unique_ptr<ui::ControlDrag> drag_;
  QPoint lastDragPoint_;  // the pointer's last place during a drag (screen pixels)

  qint16 m_KivType = 0;
  qint16 m_ModulePoint = 0;
  qint16 m_TransmitterPoint = 1;
  bool m_FailsafeSupported = false;
  bool m_SecondGate = false;
  int m_ScanState = 0;
  bool m_ScanActive = false;
  bool m_ScanTickRunning = false;
  bool m_StopScanRequested = false;
  bool m_CloseRequested = false;
  bool m_FillingCheckBoxes = false;
  bool opening_ = false;
  bool busyOwn_ = false;
  // The network ID and join key words as last read, to tell a network change.
  QStringList networkRead_;
  // The save under way writes network values other than those read.
  bool networkSaved_ = false;
  std::vector<qint16> uncomIndex_;  // UncomList row r (from 1) is point uncomIndex_[r - 1] + 1
  ui::Grid* uncom_ = nullptr;
  ui::Grid* com_ = nullptr;
  app::Timer timer1_;
  ui::ToolTipBox* toolTip_ = nullptr;
};
