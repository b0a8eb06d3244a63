// The flags of every device family but the flagship (point type 13, one
// point): the General page's restarts (warm start, cold start and its five
// clearing variants) and flash memory actions (save the configuration,
// clear it), the Advanced page's CRC check, I/O scanning, pass-through mode,
// power saving, RTS and A4/A5 function, and the User Programs page's enable
// flags. A restart waits for the device and reconnects its link, at 9600
// baud too where a device comes back at that rate; Cancel ends the
// reconnect attempts. The pages and frames shown follow the device type,
// sub type, protocol version and the kind of view.
#pragma once

#include "formkit/point_form.h"

class frmKivFlags_520 : public PointForm {
 public:
  frmKivFlags_520();

  // The action buttons (cmdAction 0 to 8) and their click.
  static constexpr int kActions = 9;
  ui::CommandButton& cmdAction(int index) const {
    return control<ui::CommandButton>(QStringLiteral("cmdAction"), index);
  }
  void cmdAction_Click(int index);

  // The pass-through value of the 237 for a source and destination port
  // (0 LOI, 1 COM1, 2 COM2, 3 COM3; -1 none), and back: the ports of a value
  // from 1 to 12, none for 0 or any other value.
  static int passThroughValue(int source, int destination);
  static std::optional<std::pair<int, int>> passThroughPorts(int value);

  // Option buttons of the 237's Source and Destination frames (None, LOI, COM1, COM2, COM3).
  static constexpr int kSourceNone = 26;
  static constexpr int kDestinationNone = 31;

  // A cancel was asked while the reconnect attempts run.
  bool mCancelReconnect = false;
  // A flash operation waits for its completion.
  bool mFlashOperationRunning = false;
  // Options of the User Programs page or of the A4/A5 function clicked since the last save.
  bool mUserProgramChanged = false;
  bool mA4A5Changed = false;

  void cmdButtonClick(int index) override;

 protected:
  void resetFlags() override;
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;

 private:
  bool mFirstStatusPending = false;
  bool mReadIoBeforeSave = false;
  void UpdateStatusDisplay();
  void SetPassThroughMode();
  void sourceChosen(int source);
  int chosenPort(int firstOption) const;
  void decodePassThrough();
  // The warm start of a saved change and the reconnect after it; false when one failed (said).
  bool warmStartAndReconnect(bool warmStart);
  bool reconnectOnce();
  QString operationName(int index) const;
  // A flash save or clear: true when the device reported it done.
  bool watchFlash(int index, std::optional<qint64>& freeBytes);
};
