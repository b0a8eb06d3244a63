// The Kiv960L's weights-and-measures lock (Utilities > W&M Lock/Unlock): the
// lock state with its picture, the locked configuration's CRC, time stamp
// and version, Lock and Unlock by the guarded request (sent only while the
// device clock's seconds are below 56, so that the minute the guard code is
// mixed from is still the device's when the request arrives), the rollbacks
// and the constant log by the configuration command with its status polled
// every half second. Every value is of point 1 of point type 91; every
// action ends with the values read again.
#pragma once

#include "formkit/point_form.h"

class frmUtility960L : public PointForm {
 public:
  frmUtility960L();

  // The buttons of the form's own.
  static constexpr int kButtonUnlock = 10;
  static constexpr int kButtonLock = 11;
  static constexpr int kButtonRollbackPrevious = 12;
  static constexpr int kButtonConstantLog = 13;
  static constexpr int kButtonRollbackCurrent = 14;
  // The boxes: the CRC shown, the time stamp and version, the status text.
  static constexpr int kCrcBox = 1;
  static constexpr int kTimeStampBox = 2;
  static constexpr int kVersionBox = 3;
  static constexpr int kStatusBox = 9;

  // The text of a status of the running command (91.62); "" for 0 and any
  // code without one.
  static QString LockStatusText(int code);
  // The CRC as the form shows it: the value read as an unsigned 32-bit
  // number, 0 as "0", every other in upper-case hexadecimal digits.
  static QString crcText(const QString& valueRead);

  // The bounds of the two waits on the device.
  static constexpr int kClockWaitSeconds = 10;
  static constexpr int kStatusPollLimit = 240;  // two minutes of polls

  // Which state panel shows: true the "Locked" one.
  bool showsLocked() const;

 protected:
  void updateDerivedControls() override;
  void ownButtonClicked(int index) override;

 private:
  void RefreshLockDisplay();
  bool SendLockRequest(int action);
  // The clock's minutes and guard value once its seconds are below 56; false
  // when a read failed or the seconds did not fall within the bound.
  bool ReadLockClockValues(quint8& minutes, quint8& clockValue);
  void SendConfigCommand(int button);
  void reread();
  void warn(const QString& text);
};
