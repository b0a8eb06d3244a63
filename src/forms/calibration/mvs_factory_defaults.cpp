// The multivariable sensor's factory-default reset: its requests, its two
// waits on the device and the messages that say how it ended.
#include "forms/calibration/mvs_factory_defaults.h"

#include "app/clock.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include <initializer_list>
#include <utility>

namespace {

// Takes one sensor through a factory-default reset. run() checks the preconditions, has the device
// read the sensor's configuration, asks the person, and then lets setFactoryDefaults() hold
// polling, send the command and wait for it to clear. The Outcome of that step goes to
// sayHowItEnded() and back to the caller. The private steps use view_ and its config source
// without a null check, so they depend on being reached through run().
constexpr int kPollConfiguration = 4;
constexpr int kPollHeld = 2;
constexpr int kPollNormal = 1;
constexpr int kFactoryDefaultsCode = 7;
constexpr int kSensorSetupCommand = 6;
constexpr int kKeepsTagAndAddress = 2;

}  // namespace

// The members not set here keep their defaults, and tagRead stays empty for the caller to fill.
// timedOut gets the text of waitFailed, so the person reads the same message for both while the
// Outcome still tells them apart.
MvsResetRules MvsResetRules::olderSeries(bool readsConfigurationCode) {
  MvsResetRules r;
  r.readsConfigurationCode = readsConfigurationCode;
  r.configurationReadEnds = true;
  r.keepsOffScan = true;
  r.pollModeReadFailed = QStringLiteral("Read MVS poll mode FAILED.");
  r.writeFailed = QStringLiteral("Set calibration values to factory defaults FAILED.");
  r.waitFailed = QStringLiteral("Wait for Calibrate Type to return 0 FAILED.");
  r.timedOut = r.waitFailed;
  r.restoreFailed = QStringLiteral("Restore MVS poll mode FAILED.");
  r.reset = QStringLiteral("Sensor values set to factory defaults.");
  return r;
}

MvsFactoryDefaults::MvsFactoryDefaults(ViewAccess* view, MvsSensorParameters parameters, bool readOnly,
                                       MvsResetRules rules)
    : view_(view), p_(parameters), readOnly_(readOnly), rules_(std::move(rules)) {}

// All pairs travel in one request, in the order given, and one status answers for the whole list.
bool MvsFactoryDefaults::write(qint16 point, std::initializer_list<std::pair<qint16, int>> values) {
  // Whole numbers, each converted to its parameter's own type by the write.
  ParameterList list;
  for (const auto& [parameter, value] : values)
    list.push_back({{p_.pointType, point, parameter}, ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64{value})});
  return FormFuncs::tellWriteFailure(view_->Config()->WriteValues(list)) == 0;
}

bool MvsFactoryDefaults::readSensorConfiguration(qint16 point) {
  if (!write(point, {{p_.pollMode, kPollConfiguration}})) {
    ui::msgBox(QStringLiteral("Set Poll Mode - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The device leaves poll mode 4 once it has read the sensor's configuration.
  const bool read = app::pollEverySecond(
      [&] {
        ParameterList list = parameterList({{p_.pointType, point, p_.pollMode}});
        if (FormFuncs::tellReadFailure(view_->Config()->ReadValues(list)) != 0) return app::Poll::GiveUp;
        // Any mode but 4 ends the wait, 0 included: the sequence 4, 4, 1 gives Again twice and
        // then Done.
        return leadingNumberOf(list[0].value) != kPollConfiguration ? app::Poll::Done : app::Poll::Again;
      },
      kConfigurationWaitMs, true);
  if (!read) {
    ui::msgBox(QStringLiteral("Read Sensor Configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The configuration read may have brought the sensor's own tag; a failed read of it is passed over.
  if (rules_.tagRead) {
    ParameterList tag = parameterList({{p_.pointType, point, p_.tag}});
    if (FormFuncs::tellReadFailure(view_->Config()->ReadValues(tag)) == 0) rules_.tagRead(view_->Config()->ValueText(tag[0]).trimmed());
  }
  return true;
}

MvsFactoryDefaults::Outcome MvsFactoryDefaults::setFactoryDefaults(qint16 point) {
  int pollBack = kPollNormal;
  if (rules_.keepsOffScan) {
    // The mode has to be read before the hold below, which overwrites it with 2 and would lose an
    // off-scan 0.
    ParameterList mode = parameterList({{p_.pointType, point, p_.pollMode}});
    if (FormFuncs::tellReadFailure(view_->Config()->ReadValues(mode)) != 0) {
      ui::msgBox(rules_.pollModeReadFailed, ui::Buttons::OK, ui::Icon::Warning);
      return Outcome::PollModeReadFailed;
    }
    // An off-scan sensor stays off scan; every other mode (held or configuring too) polls again.
    if (leadingNumberOf(mode[0].value) == 0) pollBack = 0;
  }
  if (!write(point, {{p_.pollMode, kPollHeld}, {p_.sensorCode, kFactoryDefaultsCode},
                     {p_.command, kSensorSetupCommand}})) {
    ui::msgBox(rules_.writeFailed, ui::Buttons::OK, ui::Icon::Warning);
    return Outcome::WriteFailed;
  }
  // The wait returns only a bool, so this flag keeps a failed read apart from time running out.
  bool readFailed = false;
  const bool cleared = app::pollEverySecond(
      [&] {
        ParameterList list = parameterList(
            {{p_.pointType, point, p_.pollMode}, {p_.pointType, point, p_.sensorCode}, {p_.pointType, point, p_.command}});
        if (FormFuncs::tellReadFailure(view_->Config()->ReadValues(list)) != 0) {
          readFailed = true;
          return app::Poll::GiveUp;
        }
        // Index 2 is the command row, so this test depends on the order of the list above.
        return leadingNumberOf(list[2].value) == 0 ? app::Poll::Done : app::Poll::Again;
      },
      kDefaultsWaitMs, true);
  // Polling again, however the wait ended.
  const bool polling = write(point, {{p_.pollMode, pollBack}});
  // With keepsOffScan a failed write-back outranks the result of the wait; without it the wait is
  // reported first. A timeout followed by a failed write-back thus ends as PollModeFailed in the
  // first case and as TimedOut in the second.
  if (rules_.keepsOffScan && !polling) return Outcome::PollModeFailed;
  if (readFailed) return Outcome::WaitFailed;
  if (!cleared) return Outcome::TimedOut;
  return polling ? Outcome::Reset : Outcome::PollModeFailed;
}

// WriteFailed and PollModeReadFailed have shown their own box by now, so they fall to the default
// and are not told twice.
void MvsFactoryDefaults::sayHowItEnded(Outcome outcome) const {
  switch (outcome) {
    case Outcome::WaitFailed: ui::msgBox(rules_.waitFailed, ui::Buttons::OK, ui::Icon::Warning); break;
    case Outcome::TimedOut: ui::msgBox(rules_.timedOut, ui::Buttons::OK, ui::Icon::Warning); break;
    case Outcome::PollModeFailed: ui::msgBox(rules_.restoreFailed, ui::Buttons::OK, ui::Icon::Warning); break;
    case Outcome::Reset: ui::msgBox(rules_.reset, ui::Buttons::OK, ui::Icon::Information); break;
    default: break;  // said where it happened, or nothing to say
  }
}

MvsFactoryDefaults::Outcome MvsFactoryDefaults::run(qint16 point, const std::function<void()>& reread) {
  // Only a user who may write, on a device online, resets a sensor.
  if (readOnly_ || !view_ || view_->ViewType() != kViewOnline || !view_->Config() || point < 1) return Outcome::Refused;
  // A failed configuration read has already shown its message. Unless the rules end the run here,
  // the question still follows.
  if (!readSensorConfiguration(point) && rules_.configurationReadEnds) return Outcome::ConfigurationFailed;

  // Stays 0 when the rules skip the read or the read fails. Only 2 selects the short question, so
  // an unknown code gets the longer one that also names the tag and address.
  int code = 0;
  if (rules_.readsConfigurationCode) {
    ParameterList configuration = parameterList({{p_.pointType, point, p_.configuration}});
    if (FormFuncs::tellReadFailure(view_->Config()->ReadValues(configuration)) == 0) code = static_cast<int>(leadingNumberOf(configuration[0].value));
  }
  const QString question = code == kKeepsTagAndAddress
                               ? QStringLiteral("Set Calibration Values to factory defaults?")
                               : QStringLiteral("Set Sensor Tag, Address, and Calibration Values to factory defaults?");
  if (ui::askBeforeDestroying(question, ui::Buttons::YesNo, ui::Icon::Question, {}, 2) != ui::Answer::Yes) return Outcome::NotConfirmed;
  const Outcome outcome = setFactoryDefaults(point);
  app::delay(250);
  // The values the device holds now, then how the reset ended.
  if (reread) reread();
  sayHowItEnded(outcome);
  return outcome;
}
