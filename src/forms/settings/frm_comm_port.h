// The comm ports of the older device types (point type 14): line settings,
// modem, RBX, store and forward and the Modbus host page, shown and bound
// by device type, protocol version, port and, on the Marlix 237, by the
// module that serves the port; the 237's port owner with its baud rate rule,
// the PC's link following its own port's rate, and the warm start after an
// owner change.
#pragma once

#include "forms/settings/comm_port_form.h"

#include <array>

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
  bool mEcmPort = false;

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

 private:
  void buildGeneral();
  void buildModbusHost();
  void buildModem();
  void buildRbx();
  void buildStoreAndForward();
  void SetFormData();
  void CheckOwnerBaudRate(int index);
  qint16 slotModule(qint16 slot) const;
  int value(int textBox) const;
  qint16 t_ = 0;
  QString v_;
};
