// One run of the calibration dialog of the flagship series and the Marlix
// 237 (frmCalibrate_230) on one input: a calibrate run (Set Zero, Set Span,
// Set Mid 1 to 3), a zero-shift run (offset, RTD bias, static pressure
// offset) or a verify run. The run works over its view's device: it reads
// the input's current calibration values, takes the input off scan, puts it
// into calibrate mode, sends each step and logs it in the device's event
// log, reads the live value once a second and restores the input when the
// run is cancelled or done. What the dialog shows is kept here as plain
// texts and flags (CalibrationRunScreen), which the window mirrors, so that a
// run can be driven and checked without a window.
//
// Analog inputs of the 237 (point type 3), flagship analog and RTD inputs
// (103, 106), HART channels (85) and multivariable sensors (40 on the 237,
// 108 on the flagship series) are calibrated here.
#pragma once

#include "app/long_operation.h"
#include "dictionary/field.h"
#include "dictionary/parameter_value.h"
#include "link/link_turn.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ViewAccess;
namespace db {
class Connection;
}

// CalTypeCode
enum CalTypeCode : qint16 { kCalCalibrate = 0, kCalZeroShift = 1, kCalVerify = 2 };

// What the dialog shows.
struct CalibrationRunScreen {
  QString caption = QStringLiteral("Calibrate");
  QString actionCaption = QStringLiteral("   Set Zero");
  bool actionVisible = true, actionEnabled = true;
  bool cancelVisible = true, cancelEnabled = true;
  bool doneVisible = false;
  // Label(1) and TextBox(0): the reference value.
  bool referenceVisible = true;
  QString referenceLabel = QStringLiteral("Dead Weight/Tester Value :");
  QString deviationLabel = QStringLiteral("Deviation :");
  QString deviationUnit = QStringLiteral("%");
  QString point;       // TextBox(2)
  QString reference;   // TextBox(0): set by the run and typed by the person
  QString live;        // TextBox(1)
  QString deviation;   // TextBox(4)
  QString hartRaw = QStringLiteral("HART Raw Value");  // TextBox(3)
  QString offset;      // TextBox(5)
  // The values grid: its headings and one row per step done.
  QStringList headings;
  std::vector<QStringList> rows;
  // The reference box takes the focus (after a step moved on).
  bool focusReference = false;
};

class CalibrationRun {
 public:
  // The buttons (cmdButton index).
  static constexpr int kCancel = 1;
  static constexpr int kAction = 2;
  static constexpr int kDone = 3;

  // What the calling form hands over.
  struct HandOver {
    std::shared_ptr<ViewAccess> view;
    bool readOnly = false;
    bool createReport = false;
    std::shared_ptr<db::Connection> report;
    qint32 headerId = 0;
    QString point;  // TextBox(2)
    qint16 meterPointType = 0, meterPointNumber = 0;
  };

  explicit CalibrationRun(HandOver handOver);

  // Starts the run (ShowTheForm up to showing the window): false when no run
  // starts (the reason was shown).
  bool start(qint16 iCalType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint, qint16 iSensorType = 0,
             const QString& sMvsFirmwareVersion = {}, qint16 iActSensor = 0);
  // The run is on: the window is up and live readings go on.
  void beginShowing();
  // A press of a button: its action runs in the link's turn, at once when
  // the link is free, otherwise once the exchange under way (a live
  // reading) has ended. True when the action ran and ended the run; an
  // action that waited for its turn tells its end through `ended`. A Cancel
  // pressed while another press is under way runs as soon as that one ends.
  bool click(int index);
  // The window's close box: true when the run took the close on itself
  // (it cancelled or ended the run, or will once the action under way has
  // ended; the window hides instead of unloading).
  bool closeBox();
  // One live reading (the dialog's timer, once a second).
  void tick();
  // After the run: the configuration snapshot goes into the report.
  void finish();

  CalibrationRunScreen screen;
  // The wait pointer on or off around the run's actions.
  std::function<void(bool)> showBusy;
  // Called when the screen changed during an action's waits.
  std::function<void()> changed;
  // Called when an action ended the run (the window hides).
  std::function<void()> ended;

  qint16 calStep() const { return mCalStep; }
  bool busy() const { return operation_.busy(); }
  bool liveUpdate() const { return mLiveUpdate; }
  // The live reading of the last tick failed or was no number.
  bool liveStale() const { return mLiveStale; }

  // --- the procedures, by their names ---------------------------------------------
  bool ReadCurrentCalValues();
  bool CalSetMode(int request);
  bool CalSetValue(int step);
  bool SetScanModeManual();
  // False when a scan mode this run changed could not be written back.
  bool RestoreScanMode();
  bool LogVerifyEvent();
  bool LogSetValueEvent();
  // The engineering value of a raw count by the input's five-point table.
  float CalScale(qint32 raw);
  void SetupValuesGrid();
  void AddValuesGridRow();

  // The run's values, for the checks of a run.
  const std::array<float, 6>& calPointValues() const { return mCalPointValues; }
  float stepValue(int which, int step) const { return mStepValues[which][step]; }
  // The scale table (for a run that starts from a table of its own).
  std::array<qint32, 5> mScaleRawValues{};
  std::array<float, 5> mScaleEuValues{};

 private:
  using Procedure = bool (CalibrationRun::*)(int);
  // The procedure for the run's input: the HART channel's, the 237's or the
  // flagship's sensor's, or the analog and RTD inputs'; false for any other.
  bool byInputKind(int argument, Procedure hart, Procedure sensor237, Procedure sensor960, Procedure analogOrRtdInput);
  bool BeginCalibrate();
  bool BeginZeroShift();
  bool BeginVerify();
  void ShowStepCaption();
  bool CalSetMode_AI_RTD(int request);
  bool CalSetMode_HART(int request);
  // Writes a calibrate-mode value and reads it back until the device shows
  // `expected`; a time-out then writes `cancelValue` (0: nothing).
  bool sendModeValue(qint16 parameter, int value, int expected, int cancelValue);
  // The value a sensor's offset step sends: a static pressure offset or an
  // RTD bias (`toReference`) brings the reading to the reference, with the
  // offset applied from the sensor's firmware 1.12 on; a zero shift sends
  // the offset less the reading.
  float sensorOffsetValue(bool toReference, double offset) const;
  bool CalSetValue_AI_RTD(int step);
  bool CalSetValue_HART(int step);
  bool CalSetMode_MVS_108(int request);
  bool CalSetValue_MVS_108(int step);
  bool CalSetMode_MVS_40(int request);
  bool CalSetValue_MVS_40(int step);
  // A sensor's setup (0), restore (1) or save (2): the code and command
  // written, then read until the sensor cleared them.
  bool sensorModeCommand(int kind, qint16 codeParameter, qint16 commandParameter, const QString& messageHead,
                         bool readFailureEnds);
  // The sensor's code of the run's quantity (a low DP is the DP).
  qint16 sensorCode() const;
  // Reads the sensor's parameters once a second, after a first pause, until
  // it has cleared its command or `timeoutMs` passed; a failed read ends the
  // wait or is asked again.
  bool sensorCleared(const std::vector<qint16>& parameters, qint64 timeoutMs, bool readFailureEnds);
  void busyPointer(bool on);
  // The step's values found and left: the live and reference values of the press.
  void takeStepValues(int step);
  std::optional<std::vector<double>> readNumbers(const std::vector<qint16>& parameters);
  bool LogVerifyEvent_237();
  bool LogVerifyEvent_960();
  bool LogSetValueEvent_237();
  bool LogSetValueEvent_960();
  // A calibration entry of the 237 (opcode 18) or of the flagship family
  // (opcode 20) for the run's input; the exchange's result, -1 when the input
  // has no point number an entry can hold.
  qint16 send237(int action, float found, float left, int calibrationPoint);
  qint16 send960(int kind, qint16 parameter, float first, float second);
  void MakeCalibrationReportEntry();
  // The values a reference may take: the input's range from its zero to its
  // span as read at the start (an offset run: any a single holds).
  FieldLimits referenceLimits() const;
  // The actions of the buttons; true when the run ended.
  bool actionPressed();
  bool cancelPressed();
  bool donePressed();
  // The press's work, in the link's turn.
  bool runPress(int index);
  // The step the run is on, by the name a person knows it by.
  QString stepName() const;
  // The input calibrated, by its tag or its point.
  QString inputName() const;
  // A step failed: the device's message, then the step and the input it
  // concerns and that the input stays at that step.
  void stepFailed(const QString& text, bool warning = true);
  // The run ends (Cancel, Done, the close box) with what it changed on the
  // device given back; `calibrateModeLeft` and `scanLeft` say what could not
  // be given back (`saving`: Done asked the device to keep the new
  // calibration). Only then the person is told what is left and what to do.
  void tellLeft(const QString& ending, bool calibrateModeLeft, bool scanLeft, bool saving = false);
  // The status line follows the action's waits; each exchange clears the
  // line, so what the action does shows again after it.
  void progress(const QString& what);
  void showDoing();
  // Writes `value` to `parameter` of the input, then reads it back once a
  // second until it shows `expected` or five seconds have passed.
  bool writeAndWait(qint16 parameter, const ParameterValue& value, double expected);
  bool waitFor(qint16 parameter, double expected);
  qint16 write(const std::vector<std::pair<qint16, ParameterValue>>& rows);
  std::optional<double> readNumber(qint16 parameter);
  qint16 ioPointNumber() const;
  void setReference(float value);
  void notifyChanged();
  // One live reading into the boxes; the timer's (`byTimer`) is dropped when
  // the run moved on while it waited.
  void readLive(bool byTimer);

  HandOver in_;
  app::LongOperation operation_;
  LinkTurn turn_;
  // The link the run was on closed while a press waited for its turn: every
  // exchange of the run fails at once from then on.
  bool mLinkLost = false;
  // The close box was pressed while an action ran: the run ends after it.
  bool mCloseAsked = false;
  // Cancel was pressed while another press ran: it runs after that press.
  bool mCancelAsked = false;
  // A calibrate mode the device did not take could not be cancelled either.
  bool mModeLeft = false;
  // What the action under way is doing, for the status line.
  QString mDoing;
  // State of the run, by the dialog's names.
  qint16 mCalType = 0;
  qint16 mPointType = 0, mPointNumber = 0;
  qint16 mCalPoint = 0;
  bool mSensor6192A = false, mSensor6192B = false;
  QString mMvsFirmwareVersion;
  qint16 mActSensor = 0;
  bool mStaticPressureOffset = false, mTemperatureBias = false;
  qint16 mCalStep = 0;
  bool mLiveUpdate = false;
  bool mLiveStale = true;
  qint32 mSavedScanMode = 0;
  // The scan mode was read in this run (only then is it written back).
  bool mScanModeRead = false;
  qint16 mKivType = 0;
  QString mProtocolVersion;
  float mLiveValue = 0, mTesterValue = 0;
  float mLastLiveValue = 0, mLastTesterValue = 0;
  std::array<float, 6> mCalPointValues{};
  float mStepValues[2][8]{};
  qint16 mGridRowCount = 0;
  qint16 mInputType = 0, mInputNumber = 0;
  bool mShown = false;
};
