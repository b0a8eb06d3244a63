// MvsSensorForm: what the multivariable sensor forms of both series share
// beside their layouts. The sensor's configuration transfer (the point's poll
// mode set to a command value and watched until the device leaves it, once
// a second), and the Calibration page: the live values once a second, Freeze
// (the poll mode to Input Freeze, with an optional calibration report file),
// the calibration dialog for one input with the report's header written at
// the first step of a freeze, and the point put back on scan when the page
// is left or the form closes. Each form says where its point keeps the poll
// mode and the three inputs, which boxes show them, and which of the
// calibration buttons a frozen sensor offers.
#pragma once

#include "app/timer.h"
#include "forms/calibration/calibration_dialog.h"
#include "formkit/point_form.h"

#include <array>
#include <optional>
#include <span>

struct MvsSensorLayout {
  qint16 pointType = 0;
  qint16 pollMode = 0;
  // DP, static pressure and temperature: their parameters and the Calibration page's boxes.
  std::array<qint16, 3> inputs{};
  std::array<int, 3> liveBoxes{};
  int scanModeBox = 0;
  // The sensor's configuration waits.
  qint64 writeWaitMs = 10000;
  qint64 readWaitMs = 10000;
  // The options whose change only reaches the sensor through Write.
  std::span<const int> sensorSettingOptions{};
};

class MvsSensorForm : public PointForm {
 public:
  static constexpr int kCalibrationTab = 2;
  static constexpr int kWrite = 104;
  static constexpr int kRead = 105;
  static constexpr int kFreeze = 98;
  // The calibration buttons: DP 11 to 13, static pressure 31 to 33,
  // temperature 41 to 43 (Verify, Calibrate, then Zero Shift, Offset or RTD Bias).
  static constexpr int kCalibrationButtons[] = {11, 12, 13, 31, 32, 33, 41, 42, 43};
  static constexpr qint64 kLiveValueIntervalMs = 1000;

  // The calibration dialog's action of a button (0 calibrate, 1 zero shift,
  // offset or bias, 2 verify) and its input (0 DP, 1 static pressure, 2
  // temperature; -1 for any other button).
  static qint16 calibrationKind(int index);
  static int inputOf(int index);
  // A whole number of a box's text, 0 when it holds none (or one out of range).
  static qint32 wholeNumberOf(const QString& text);

  qint16 mSensorType = 0;  // the sensor type code of the point shown
  // A setting changed that only reaches the sensor through Write.
  bool mSensorConfigChanged = false;

  // --- the Calibration page's state -------------------------------------------------------
  bool mTimerBusy = false;    // a tick of the live values (or of the form's auto scan) is running
  bool mScanArmed = false;    // ticks do work
  qint32 mSavedScanMode = 0;  // the poll mode found on entering the page and again before a freeze
  qint16 mScanModePointNumber = 0;
  bool mScanModeChanged = false;  // this form froze the sensor and puts it back
  bool mFreezeRequested = false;
  bool mCreateReport = false;
  QString mReportFileName;
  bool mReportHeaderWritten = false;
  const app::Timer& timer1() const { return timer1_; }

  // One tick of the Calibration page's live values.
  void Timer1_Timer();

 protected:
  MvsSensorForm(const QString& name, const QString& caption, const MvsSensorLayout& layout,
                PointFormOptions options);

  const MvsSensorLayout& sensorLayout() const { return layout_; }

  // The text the Calibration page shows for a poll mode.
  virtual QString scanModeText(qint32 mode) const = 0;
  // The calibration buttons of a frozen sensor (`atEntry`: it was found frozen on entering the page).
  virtual void frozenButtons(bool atEntry) = 0;
  // What the calibration dialog is told of the sensor.
  virtual ui::WindowId calibrationDialogWindow() const = 0;
  virtual qint16 dialogSensorKind() const = 0;
  virtual QString moduleFirmwareVersion() const = 0;
  // The poll mode was read on entering the Calibration page.
  virtual void calibrationTabEntered() {}
  // The Calibration page was left and the point put back.
  virtual void calibrationTabLeft() {}
  // Read and Write have ended (also after a failure).
  virtual void configurationCommandEnded() {}
  // A configuration read succeeded, before the person is told.
  virtual void configurationRead() {}

  void tabClicked() override;
  // A person's click of a sensor setting marks it for Write; during a tick it beeps only.
  void optionClicked(int index) override;
  // A key during a tick is taken as typed, after a beep; otherwise the standard filter.
  bool filterKey(int index, int& keyAscii) override;
  // Anything the person does on the form pauses the live values; during a
  // tick it is refused with a beep (true).
  bool refusedDuringTick();
  // The pages every sensor form has, in the order of their tabs.
  virtual void buildGeneralPage() = 0;
  virtual void buildAdvancedPage() = 0;
  virtual void buildCalibrationPage() = 0;
  virtual void buildAlarmsPage() = 0;
  // The constructor's last steps, after the selector row: the four pages,
  // the button row, and the calibration buttons and Freeze disabled until
  // the Calibration page is shown. Called from the form's own constructor,
  // where the form's page builders are the ones called.
  void finishSensorForm();
  void unloadStep() override;
  bool stopTicks() override;
  void resetFlags() override;

  // A user who may not write this screen, or a configuration file, changes nothing in the sensor.
  bool actsOnDevice() const { return !mReadOnly && isOnlineView(); }
  // The buttons of the transfer and the Calibration page; false for any other button.
  bool sensorButtonClicked(int index);
  void enableCalibrationButtons(bool enabled);
  // The Calibration page's "Freeze Values" frame (Frame `frameIndex`): a
  // column for each input with its caption (Label 31 to 33), its live value
  // (the layout's live boxes, shown and never written: no binding of their
  // own) and its Verify, Calibrate and trim buttons.
  void freezeValueColumns(int frameIndex);
  // The General page's "Sensor Configuration" frame (Frame 11) with Write and Read.
  void sensorConfigurationFrame();
  // The General page's "Active Alarms" frame (Frame `frameIndex`): the alarm
  // texts of DP, pressure and temperature (boxes 9 to 11) from the point's
  // alarm status parameters.
  void activeAlarmsFrame(int frameIndex, const std::array<qint16, 3>& alarmParameters);

  bool readValue(qint16 parameter, QString& value);
  bool writeValue(qint16 point, qint16 parameter, qint32 value);

  // How the poll mode command and its wait ended: the command could not be
  // written (the person was told), the device left the busy modes in time,
  // it was still busy at the end of the wait, or a read of the mode failed.
  enum class CommandEnd { NotStarted, Done, TimedOut, ReadFailed };
  CommandEnd runConfigurationCommand(qint32 mode, qint64 waitMs, bool (*busy)(qint32));
  // The FAILED text of a command that did not end well; after a timeout it
  // says that the sensor may still be carrying the command out.
  QString failedText(const char* operation, qint32 mode, CommandEnd end) const;
  void writeButton();
  void readButton();
  bool WriteSensorConfig();
  bool ReadSensorConfig();

  bool ReadScanMode(qint32& mode);
  void ReadFreezeValues();
  void Freeze();
  bool SetScanModeManual();
  void RestoreScanMode();
  bool BeginCalibration(int index);

 private:
  void enterCalibrationTab();
  void leaveCalibrationTab();
  bool makeReport(SensorCalibrationDialog& dialog);

  const MvsSensorLayout layout_;
  app::Timer timer1_;
  bool calibrationTabShown_ = false;
  // The calibration dialog in use; none after every opening until the first calibration button.
  HeldCalibrationDialog calibrationDialog_;
};
