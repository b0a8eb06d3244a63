// frmWiHart ("IEC62591 Module"): the WirelessHART module of a device, its
// identity, status and network (point type 139 at the module's point), its
// commissioned field devices (177, one slot a point) and the devices it
// hears (176), and the field device chosen on the Transmitter tab. Modal,
// opened on a tab by screen function 77.
#pragma once

#include "app/timer.h"
#include "formkit/bound_form.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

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
  static constexpr int kModuleCode = 36;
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

 protected:
  void updateDerivedControls() override;
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  void checkBoxClicked(int index) override;
  void tabClicked() override;
  void queryUnloadStep(bool& cancel, int mode) override;
  void unloadStep() override;
  void PreSaveFormData() override;
  void optionClicked(int index) override;

 private:
  void buildModulePage();
  void buildNetworkPage();
  void buildCommissionPage();
  void buildTransmitterPage();
  void buildButtons();

  bool online() const;
  qint16 numPoints(qint16 pointType) const;
  qint16 readList(ParameterList& list) const;
  qint16 writeList(const ParameterList& list) const;
  qint64 wholeOf(const ParameterValue& value) const;
  QString textOf(const ParameterValue& value) const;
  qint64 boxNumber(int box) const;

  void findModule();
  void bindModuleControls();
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
