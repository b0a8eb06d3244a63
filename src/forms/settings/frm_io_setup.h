// The I/O setup of the 233's termination board (point type 13, point 1) and
// of the 237's six-point I/O modules (point type 20, one point per slot):
// the channel rows of the board's I/O word, on the 237 with the 250 ohm
// resistors of the analog inputs and the level of the pulse inputs. A change
// of the word written to a device online warm-starts it, waits until it
// answers and reconnects, then the menus follow the device again.
#pragma once

#include "formkit/point_form.h"

class IoSetupForm : public PointForm {
 public:
  void cmdButtonClick(int index) override;

 protected:
  IoSetupForm(const QString& name, qint16 pointType, int wordBox, PointFormOptions options);
  // The channel rows: options 0 to 9 in `frame`, a row frame each from `firstRowFrame`.
  void channelRows(int frameIndex, int firstRowFrame, qint16 parameter);
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;
  void optionClicked(int index) override;
  // The word the options choose now (the channel rows).
  qint64 chosenWord() const;

 private:
  int wordBox_;
  qint64 oldWord_ = 0;
  bool RequestWarmStartAndReconnect();
};

class frmIoSetup_233 : public IoSetupForm {
 public:
  frmIoSetup_233();
  // The text of a termination type code of 13.24.
  static QString terminationText(int code);

 protected:
  void updateDerivedControls() override;
};

class frmIoSetup_230 : public IoSetupForm {
 public:
  frmIoSetup_230();
  // The point the form shows for the point it is opened on: point 1 is the on-board I/O, point 5.
  static qint16 shownPoint(qint16 given) { return given == 1 ? 5 : given; }
  ui::ComboBox& slotList() const { return control<ui::ComboBox>(QStringLiteral("cboSlot"), 0); }

 protected:
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;

 private:
  void showQuestions();
};
