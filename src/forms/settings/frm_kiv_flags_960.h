// The system flags of the flagship series (point type 91, one point): the
// LED on time, CRC check and I/O scanning, and the device's restart and
// memory actions, each a single confirmed write followed by a wait, the
// reconnect and a result message; the save to flash memory watches the
// device's flash write status instead.
#pragma once

#include "formkit/point_form.h"

class frmKivFlags_960 : public PointForm {
 public:
  frmKivFlags_960();

  // The text with its access-key marks removed: "&" is dropped, "&&" becomes "&".
  static QString StripAccessKeys(const QString& text);

  // The action buttons (cmdAction 0 to 10) and their click.
  static constexpr int kActions = 11;
  ui::CommandButton& cmdAction(int index) const {
    return control<ui::CommandButton>(QStringLiteral("cmdAction"), index);
  }
  void cmdAction_Click(int index);

  // A save to flash memory was started here and its completion is not shown yet.
  bool mFlashSavePending = false;

 protected:
  void resetFlags() override { mFlashSavePending = false; }
  void updateDerivedControls() override;

 private:
  void SetFormData();
  // The confirmation of action `index` and the text its result message names.
  QString confirmation(int index) const;
  QString resultText(int index) const;
  // Waits up to 30 seconds for the device to answer again; false when it did not.
  bool reconnectWithin30Seconds();
  void watchFlashSave();
  QString frameCaptionOf(int index) const;
};
