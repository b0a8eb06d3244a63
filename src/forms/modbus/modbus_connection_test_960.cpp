// The connection test of a network port's master target: on the Marlix 237
// a pass-through request to its Enhanced Comm module, on the flagship group
// a test the device runs through point type 137. Both test the address and
// port of the master table grid's current row and show the status reached
// in its colour.
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "formkit/ip_address.h"

#include "app/clock.h"
#include "app/settings.h"
#include "device/device_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "device/module_message_requests.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include <QLabel>

namespace {

using namespace controlarray;

constexpr int kAddressLength = 20;
// The pass-through test: the module's status is asked this many times, this far apart.
constexpr int kStatusPolls = 10;
constexpr qint64 kStatusPollMs = 100;
// The flagship group's test: its running flag is read this far apart.
constexpr qint64 kRunningPollMs = 500;
constexpr qint16 kEthernetSettings = 137;
constexpr qint16 kTestAddress = 172;
constexpr qint16 kTestPort = 173;
constexpr qint16 kTestRunning = 174;
constexpr qint16 kTestStatus = 175;
constexpr quint32 kGreen = 0x0000FF00;
constexpr quint32 kRed = 0x000000FF;

ui::Label& testLabel(const ui::Form& form, const char* name) {
  return form.control<ui::Label>(QString::fromLatin1(name), -1);
}

void warn(const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

const QString frmModbusConfiguration_960::kTestSettingsSection = QStringLiteral("Modbus");
const QString frmModbusConfiguration_960::kTestDeadlineKey = QStringLiteral("ConnectionTestSeconds");

void frmModbusConfiguration_960::clearTestLabels() {
  testLabel(*this, "lbTesting").setCaption({});
  showTestStatus({}, false);
  testStatusColour_ = ui::kColorButtonFace;
  testLabel(*this, "lbTestStatus").label()->setStyleSheet({});
}

void frmModbusConfiguration_960::showTestStatus(const QString& text, bool green) {
  ui::Label& status = testLabel(*this, "lbTestStatus");
  status.setCaption(text);
  testStatusColour_ = green ? kGreen : kRed;
  status.label()->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: black; padding: 2px 6px; }")
                                    .arg(ui::qtColor(testStatusColour_).name()));
}

bool frmModbusConfiguration_960::testAllowed() const { return isOnlineView() && !mReadOnly; }

void frmModbusConfiguration_960::updateTestButton() {
  cmdButton(kButtonTestConnection).setEnabled(testAllowed() && editingTarget_);
}

QString frmModbusConfiguration_960::testAddressText() const {
  const ui::Grid& grid = MSHFlexGrid(kMasterGrid);
  return grid.TextMatrix(grid.Row(), 1);
}

int frmModbusConfiguration_960::testPort() const {
  const ui::Grid& grid = MSHFlexGrid(kMasterGrid);
  const QString text = grid.TextMatrix(grid.Row(), 2).trimmed();
  int end = 0;
  while (end < text.size() && text.at(end).isDigit()) ++end;
  // A port is at most five digits; a longer number is no port.
  return end == 0 ? 0 : end > 5 ? -1 : text.left(end).toInt();
}

bool frmModbusConfiguration_960::TestConnection(qint16 iModule) {
  try {
    // The test makes the module connect: a person who may only look, or a file, runs none.
    if (!testAllowed()) return false;
    clearTestLabels();
    const QString address = testAddressText().leftJustified(kAddressLength, QLatin1Char(' '), true);
    const int port = testPort();
    if (port < 0 || port > 65535) {
      warn("Value must be between 0 and 65535.");
      return false;
    }
    testLabel(*this, "lbTesting").setCaption(QStringLiteral("Test: ") + address.trimmed() + QStringLiteral("  Port: ") +
                                              QString::number(port));
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    DeviceRequests* device = config ? config->as<DeviceRequests>() : nullptr;
    if (!device) return false;
    ui::FormRef<frmModbusConfiguration_960> self(this);
    const int module = iModule + 4;
    QByteArray test;
    test.append('\0');
    test.append(static_cast<char>(78));
    test.append(static_cast<char>(port & 0xFF));
    test.append(static_cast<char>((port >> 8) & 0xFF));
    test += address.toLatin1().left(kAddressLength);
    test.append('\1');
    if (!modulemessage::sendToModule(*device, module, test).answered()) {
      if (self) warn("Passthru request FAILED.");
      return false;
    }
    if (!self) return false;
    QByteArray ask;
    ask.append(static_cast<char>(2));
    ask.append(static_cast<char>(79));
    int polls = 0;
    int status = 1;
    bool failed = false;
    app::pollEverySecond(
        [&] {
          if (!self) return app::Poll::GiveUp;
          ++polls;
          const DeviceReply reply = modulemessage::sendToModule(*device, module, ask);
          // The status is the reply's fifth data byte: a reply without it is no status.
          if (!reply.answered() || reply.size() <= 4) {
            failed = true;
            return app::Poll::GiveUp;
          }
          status = reply.at(4);
          return status != 1 || polls >= kStatusPolls ? app::Poll::Done : app::Poll::Again;
        },
        kStatusPolls * kStatusPollMs * 100, true, kStatusPollMs);
    if (!self) return false;
    if (failed) {
      warn("Passthru get response FAILED.");
      return false;
    }
    switch (status) {
      case 0: showTestStatus(QStringLiteral("Test Not in Progress"), false); break;
      case 1: showTestStatus(QStringLiteral("Connect in Progress"), false); break;
      case 2: showTestStatus(QStringLiteral("Connect Success"), true); break;
      case 3: showTestStatus(QStringLiteral("Invalid IP Address"), false); break;
      case 4: showTestStatus(QStringLiteral("Error Link Down"), false); break;
      case 5: showTestStatus(QStringLiteral("Connect Timeout"), false); break;
      case 6: showTestStatus(QStringLiteral("Connection in use by MODBUS Master"), true); break;
      default: showTestStatus(QStringLiteral("Unknown error code"), false); break;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":TestConnection Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmModbusConfiguration_960::TestConnection_960() {
  try {
    if (!testAllowed()) return false;
    clearTestLabels();
    const QString address = testAddressText().trimmed();
    const std::optional<quint32> value = Dotted2LongIP(address);
    if (!value) {
      ui::msgBox(ipAddressFormatMessage(), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    const int port = testPort();
    if (port < 0 || port > 65535) {
      warn("Value must be between 0 and 65535.");
      return false;
    }
    testLabel(*this, "lbTesting").setCaption(QStringLiteral("Test: ") + address + QStringLiteral("  Port: ") +
                                              QString::number(port));
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return false;
    ui::FormRef<frmModbusConfiguration_960> self(this);
    const ParameterList target{
        {{kEthernetSettings, 1, kTestAddress}, ParameterValue(ValueType::ofCode(kDataTypeUINT32, 4), qint64{*value})},
        {{kEthernetSettings, 1, kTestPort}, ParameterValue(ValueType::ofCode(kDataTypeUINT16, 2), qint64{port})}};
    if (FormFuncs::tellWriteFailure(config->WriteValues(target)) != 0) {
      if (self) warn("Set IP Address and Port request FAILED.");
      return false;
    }
    if (!self) return false;
    const ParameterList start{{{kEthernetSettings, 1, kTestRunning}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
    if (FormFuncs::tellWriteFailure(config->WriteValues(start)) != 0) {
      if (self) warn("Start Test request FAILED.");
      return false;
    }
    if (!self) return false;
    // The device ends the test by clearing its running flag; a test it never ends is given up at the deadline.
    bool ok = true;
    qint64 seconds = app::getSetting(kTestSettingsSection, kTestDeadlineKey).toLongLong(&ok);
    if (!ok || seconds < 1) seconds = kDefaultTestDeadlineSeconds;
    bool failed = false;
    const bool ended = app::pollEverySecond(
        [&] {
          if (!self) return app::Poll::GiveUp;
          ParameterList running = parameterList({{kEthernetSettings, 1, kTestRunning}});
          if (FormFuncs::tellReadFailure(config->ReadValues(running)) != 0) {
            failed = true;
            return app::Poll::GiveUp;
          }
          return leadingNumberOf(running[0].value) == 1 ? app::Poll::Again : app::Poll::Done;
        },
        seconds * 1000, true, kRunningPollMs);
    if (!self) return false;
    if (failed) {
      warn("Test Connection request FAILED.");
      return false;
    }
    if (!ended) {
      ui::msgBox(QStringLiteral("The device did not finish the connection test within %1 seconds.").arg(seconds),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    ParameterList status = parameterList({{kEthernetSettings, 1, kTestStatus}});
    if (FormFuncs::tellReadFailure(config->ReadValues(status)) != 0) {
      if (self) warn("Get Test Status request FAILED.");
      return false;
    }
    if (!self) return false;
    const int code = static_cast<int>(leadingNumberOf(status[0].value));
    switch (code) {
      case 0: showTestStatus(QStringLiteral("Connect Success"), true); break;
      case 1: showTestStatus(QStringLiteral("Connect In Progress"), true); break;
      case 2: showTestStatus(QStringLiteral("Connect Failed"), false); break;
      case 3: showTestStatus(QStringLiteral("Connection Busy"), true); break;
      default: showTestStatus(QStringLiteral("Undefined Status ") + QString::number(code), true); break;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":TestConnection_960 Error "), e, ui::Icon::Warning);
    return false;
  }
}
