// The comm ports of the older device types (point type 14): line settings,
// modem, RBX, store and forward and the Modbus host page, shown and bound
// by device type, protocol version, port and, on the Marlix 237, by the
// module that serves the port; the 237's port owner with its baud rate rule,
// the PC's link following its own port's rate, and the warm start after an
// owner change.
#pragma once

#include "forms/settings/comm_port_form.h"

#include <array>
#include <utility>
#include <vector>

class frmCommPort : public CommPortForm {
 public:
  frmCommPort();

  // The texts of the codes the fill step shows.
  static QString commBoardText(int status);
  static QString rbxStatusText(int status);
  static QString modemStatusText(int code);
  static QString boardType233Text(int code);
  // The 237's board type of the port at list index i, served in slot 6 (i = 2)
  // or 5 (i = 3) by a module of type `module`.
  static QString boardType237Text(int listIndex, int module);
  // The owners the 237 offers on the port at list index i with that module
  // (options 39, 38, 40, 45 in that order: KIV/Modbus Slave, Modbus Master,
  // Zefra, Modbus Slave Only).
  static std::array<bool, 4> ownersOffered(int listIndex, int module);

  // The slot modules that leave the port nothing (43) or that serve it on a
  // module of their own (45), by slot 5 and 6; refreshed by each opening.
  std::array<qint16, 2> mSlotModuleType{};
  qint32 mOldBaudRate = 0, mNewBaudRate = 0;
  qint32 mOldPortOwner = 0, mPortOwner = 0;
  // The shown port is served by an Enhanced Comm module (type 10, list
  // index 2 in slot 6, 3 in slot 5); its point of point type 80 (2 for slot
  // 6, 1 for slot 5, 0 for no module port); the automatic-reset bits last
  // read or written (-1: none held).
  bool mEcmPort = false;
  qint16 mEcmLogical = 0;
  qint16 mAutoResetProtocols = -1;
  // Shows the Enhanced Comm module's pages for the port at list index iPort
  // (negative: the list's selection) and binds its point type 80 controls to
  // the module's point.
  void SetEnhancedCommLogical(int iPort);
  // Apply on a module port: the automatic-reset choices, when they changed.
  void SaveAutoResetProtocols();
  // The timing values of "ECM Advanced" are in their ranges.
  bool timingValuesInRange() const;

  bool IsConnectedPortBaudChange() const;
  void ChangeConnectedPortBaudRate();

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  void beforeSave() override;
  void afterSaveStep(int button, bool saved) override;
  void unloadStep() override;
  void pointChanged() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;

 private:
  void buildGeneral();
  void buildModbusHost();
  void buildModem();
  void buildRbx();
  void buildStoreAndForward();
  void buildEcmGeneral();
  void buildEcmAdvanced();
  // The module controls and their bindings as built: bound only on a device
  // that has module points, so that the other devices' ports stay one
  // whole-point read.
  std::vector<std::pair<ui::Control*, ControlBinding>> ecmTags_;
  void bindEcmControls(bool bound);
  bool ResetTcpIpConnections(int index);
  bool ResetGarpInitTimer();
  bool ReinitializeEcm();
  // Writes 1 to the module's trigger `parameter` and tells the user `done`
  // or, unless the link is TCP/IP, `failed`.
  bool triggerEcm(int parameter, const QString& done, const QString& failed);
  void SetFormData();
  void CheckOwnerBaudRate(int index);
  qint16 slotModule(qint16 slot) const;
  qint16 t_ = 0;
  QString v_;
};
