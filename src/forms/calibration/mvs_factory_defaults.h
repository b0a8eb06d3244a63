// Resetting a multivariable sensor to its factory defaults: the sensor's
// configuration read first (poll mode 4 until the device leaves it), the
// question, the factory-default command and its wait until the device
// clears it, and normal polling again. One object over a view and the
// parameter numbers of the series' sensor point, which the flagship and the
// older series' calibration values forms share.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class ViewAccess;

// Where a series keeps the sensor's parameters the reset uses.
struct MvsSensorParameters {
  qint16 pointType = 108;
  qint16 pollMode = 2;       // written 4 (read the configuration), 2 (held) and 1 (normal polling)
  qint16 sensorCode = 59;    // written 7 (factory defaults)
  qint16 command = 60;       // written 6; the device clears it when done
  qint16 configuration = 68; // 2: the sensor keeps its tag and address
};

class MvsFactoryDefaults {
 public:
  // How a run ended.
  enum class Outcome {
    Refused,         // a read-only form or no online device: nothing was sent
    NotConfirmed,    // the user answered No
    WriteFailed,     // the factory-default command was not taken
    WaitFailed,      // a read during the wait failed
    TimedOut,        // the device did not clear the command in time
    PollModeFailed,  // the defaults were set but normal polling was not written
    Reset,           // the device cleared the command: the defaults are set
  };

  static constexpr qint64 kConfigurationWaitMs = 10000;
  static constexpr qint64 kDefaultsWaitMs = 20000;

  MvsFactoryDefaults(ViewAccess* view, MvsSensorParameters parameters, bool readOnly);

  // Runs the reset on sensor point `point` (from 1): every step and every
  // message the user sees. Once the reset went past the question, `reread`
  // (the caller's re-read of its form) runs before the message that says
  // how it ended.
  Outcome run(qint16 point, const std::function<void()>& reread = {});

 private:
  static void sayHowItEnded(Outcome outcome);
  bool write(qint16 point, std::initializer_list<std::pair<qint16, int>> values);
  void readSensorConfiguration(qint16 point);
  Outcome setFactoryDefaults(qint16 point);

  ViewAccess* view_;
  MvsSensorParameters p_;
  bool readOnly_;
};
