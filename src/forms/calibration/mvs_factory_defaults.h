// Resetting a multivariable sensor to its factory defaults: the sensor's
// configuration read first (poll mode 4 until the device leaves it), the
// question, the factory-default command and its wait until the device
// clears it, and polling again. One object over a view, the parameter
// numbers of the series' sensor point and the rules in which the flagship
// and the older series' calibration values forms differ.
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
  qint16 tag = 0;            // the sensor's tag, read after its configuration
};

// What the series' form does around the reset, and the texts it says.
struct MvsResetRules {
  // The configuration code (2: the sensor keeps its tag and address) is read
  // for the question; false: the longer question without a read.
  bool readsConfigurationCode = true;
  // A configuration read that failed ends the reset before the question.
  bool configurationReadEnds = false;
  // The poll mode is read before the command and written back as it was
  // (0 stays 0, any other mode becomes 1); false: always 1.
  bool keepsOffScan = false;
  QString pollModeReadFailed;
  QString writeFailed = QStringLiteral("Set MVS calibration to factory defaults FAILED.");
  QString waitFailed = QStringLiteral("Read MVS calibration status FAILED: the factory defaults may not be set.");
  QString timedOut = QStringLiteral("The sensor did not confirm the factory defaults within 20 seconds.");
  QString restoreFailed = QStringLiteral("Set Poll Mode - FAILED.");
  QString reset = QStringLiteral("MVS calibration set to factory defaults.");
  // The sensor's tag as read after its configuration read; none: not read.
  std::function<void(const QString& tag)> tagRead;

  // The older series' rules (point type 40).
  static MvsResetRules olderSeries(bool readsConfigurationCode);
};

class MvsFactoryDefaults {
 public:
  // How a run ended.
  enum class Outcome {
    Refused,             // a read-only form or no online device: nothing was sent
    NotConfirmed,        // the user answered No
    WriteFailed,         // the factory-default command was not taken
    WaitFailed,          // a read during the wait failed
    TimedOut,            // the device did not clear the command in time
    PollModeFailed,      // the defaults were set but polling was not written back
    Reset,               // the device cleared the command: the defaults are set
    ConfigurationFailed, // the sensor's configuration was not read (ends the run where the rules say so)
    PollModeReadFailed,  // the poll mode could not be read before the command
  };

  static constexpr qint64 kConfigurationWaitMs = 10000;
  static constexpr qint64 kDefaultsWaitMs = 20000;

  MvsFactoryDefaults(ViewAccess* view, MvsSensorParameters parameters, bool readOnly, MvsResetRules rules = {});

  // Runs the reset on sensor point `point` (from 1): every step and every
  // message the user sees. Once the reset went past the question, `reread`
  // (the caller's re-read of its form) runs before the message that says
  // how it ended.
  Outcome run(qint16 point, const std::function<void()>& reread = {});

 private:
  void sayHowItEnded(Outcome outcome) const;
  bool write(qint16 point, std::initializer_list<std::pair<qint16, int>> values);
  bool readSensorConfiguration(qint16 point);
  Outcome setFactoryDefaults(qint16 point);

  ViewAccess* view_;
  MvsSensorParameters p_;
  bool readOnly_;
  MvsResetRules rules_;
};
