// The operation requests of the firmware update point, the warm start, the
// USB port following and the reconnect after a flash.
#include "firmware/update_host.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/connect_services.h"
#include "device/device_link_facts.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "firmware/status_colours.h"
#include "firmware/whole_values.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/pc_com_ports.h"
#include "comm/transport.h"
#include "runtime/error.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace firmware {

namespace {

constexpr qint16 kUpdatePoint = 59;
constexpr qint16 kStateParameter = 0;
constexpr qint16 kStatusParameter = 1;
constexpr qint16 kCodeParameter = 2;
constexpr int kLoadSector = 20;
constexpr int kPollMs = 1000;
// The USB port of an Enhanced Comm module leaves the PC while the device
// programs its flash, and comes back once it runs again.
constexpr int kPortPhaseMs = 20000;
constexpr int kPortGoneCheckMs = 500;
constexpr int kPortBackCheckMs = 1000;
constexpr qint32 kRestartBaud = 19200;

ConfigSource* configOf(const UpdateHost& host) { return host.view ? host.view->Config() : nullptr; }

bool readState(UpdateHost& host, int& state, int& status) {
  ConfigSource* config = configOf(host);
  if (!config) return false;
  ParameterList rows = parameterList({{kUpdatePoint, 1, kStateParameter}, {kUpdatePoint, 1, kStatusParameter}});
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return false;
  } catch (const rt::Error&) {
    return false;
  }
  const std::optional<qint64> readState = wholeOf(rows[0].value);
  const std::optional<qint64> readStatus = wholeOf(rows[1].value);
  state = readState ? static_cast<int>(*readState) : 0;
  status = readStatus ? static_cast<int>(*readStatus) : 0;
  return readState && readStatus;
}

std::vector<PcSerialPort> listedPorts() {
  const std::shared_ptr<PcSerialPortSource> source = pcSerialPortSource();
  return source ? source->ports() : pcSerialPorts();
}

// The link's port as the PC lists it: found by its serial number when the
// port had one as the follow began (the port may come back under another
// name), else by its number. The refresh keeps the program's port list and
// its numbering up to date. Returns the port's number, 0 when not listed.
qint16 findPort(qint16 port, const QString& serialNumber) {
  refreshPcCommPorts();
  if (serialNumber.isEmpty()) return gCommPortNumbers().contains(port) ? port : 0;
  for (const PcSerialPort& p : listedPorts()) {
    if (p.serialNumber != serialNumber) continue;
    for (qint16 number : gCommPortNumbers())
      if (comm::serialDevicePath(number) == p.devicePath) return number;
  }
  return 0;
}

QString serialNumberOf(qint16 port) {
  const QString path = comm::serialDevicePath(port);
  for (const PcSerialPort& p : listedPorts())
    if (p.devicePath == path) return p.serialNumber;
  return {};
}

// Checks every `everyMs`, for at most kPortPhaseMs, until whether the port is
// listed differs from `listed`; the port's number then (0 once it has gone),
// -1 when the phase ran out or the window went.
int waitForPortChange(const UpdateHost& host, qint16 port, const QString& serialNumber, bool listed, int everyMs) {
  const qint64 began = app::msecs();
  while (app::msecs() - began < kPortPhaseMs) {
    app::delay(everyMs);
    if (host.gone()) return -1;
    const qint16 found = findPort(port, serialNumber);
    if ((found != 0) != listed) return found;
  }
  return -1;
}

// The device reprograms its flash behind an Enhanced Comm module: its USB
// port leaves the PC and comes back, possibly under another name and so
// another number, which the link then takes. The link's port is let go
// meanwhile and opened again once the port is back; false when it never
// came back.
bool followUsbPort(UpdateHost& host, qint16 port, const QString& serialNumber, QString& error) {
  commForm().ClosePort();
  host.setStatus(QStringLiteral("Waiting for device to program Flash."));
  // A port that never left is looked for as one that comes back.
  waitForPortChange(host, port, serialNumber, true, kPortGoneCheckMs);
  if (host.gone()) return false;
  qint16 back = findPort(port, serialNumber);
  if (back == 0) back = static_cast<qint16>(std::max(0, waitForPortChange(host, port, serialNumber, false, kPortBackCheckMs)));
  if (host.gone()) return false;
  if (back == 0) {
    error = QStringLiteral("The device's USB port did not come back.");
    host.setStatus(error, firmware::kRed);
    return false;
  }
  gComm().CommPort(back);
  commForm().OpenCommPort(-1, false);
  return true;
}

bool isProgramFlash(int code) { return code == 5 || code == 6; }

// The silence after a request the device answers by programming its flash.
void awaitAnswer(UpdateHost& host, const RequestWait& wait) {
  app::delay(wait.silentMs);
  const qint64 began = app::msecs();
  int state = 0, status = 0;
  while (!host.gone() && !readState(host, state, status) && app::msecs() - began < wait.answerWithinMs)
    app::delay(wait.pollMs);
}

}  // namespace

QString operationStatusText(int status) {
  switch (status) {
    case 0: return QStringLiteral("No Status Yet.");
    case -1: return QStringLiteral("Flash Failure.");
    case -2: return QStringLiteral("Host Failure.");
    case -4: return QStringLiteral("Size Limit Exceeded.");
    case -5: return QStringLiteral("CRC Error.");
    case -6: return QStringLiteral("EEPROM Failure.");
    default: return QStringLiteral("Undefined Error.");
  }
}

bool writeUpdatePoint(UpdateHost& host, std::initializer_list<std::pair<int, qint64>> rows) {
  ConfigSource* config = configOf(host);
  if (!config) return false;
  ParameterList list;
  for (const auto& [parameter, value] : rows) list.push_back({{kUpdatePoint, 1, static_cast<qint16>(parameter)}, wholeValue(value)});
  try {
    return FormFuncs::tellWriteFailure(config->WriteValues(list)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool writeUpdatePoint(UpdateHost& host, int parameter, qint64 value) { return writeUpdatePoint(host, {{parameter, value}}); }

bool sendOperationRequest(UpdateHost& host, RequestFamily family, int code, QString& error) {
  return sendOperationRequest(host, family, code, error, RequestWait{});
}

bool sendOperationRequest(UpdateHost& host, RequestFamily family, int code, QString& error, const RequestWait& wait) {
  error.clear();
  const bool loadSector = family == RequestFamily::Mid && code == kLoadSector;
  // The USB port's serial number is noted before the device may let the port go.
  const bool follow = family == RequestFamily::Small && isProgramFlash(code) && host.view &&
                      KivReadWriteSupport::IsEnhancedCommPort(*host.view, gComm().CommPort());
  const qint16 port = gComm().CommPort();
  const QString serialNumber = follow ? serialNumberOf(port) : QString();
  const bool written = loadSector ? writeUpdatePoint(host, kCodeParameter, code)
                                  : writeUpdatePoint(host, {{kStateParameter, 1}, {kCodeParameter, code}});
  if (!written) return false;
  if (follow) return followUsbPort(host, port, serialNumber, error);
  const qint64 began = app::msecs();
  while (app::msecs() - began < wait.totalMs) {
    app::delay(wait.pollMs);
    if (host.gone()) return false;
    int state = 0, status = 0;
    if (!readState(host, state, status)) continue;
    if (loadSector) {
      if (state != 1 || status > 0) continue;
      if (status == 0) return true;
      error = QStringLiteral("Operation Request Error: ") + QString::number(status);
      return false;
    }
    if (state != 0) continue;
    if (status == 1) {
      if (wait.answerWithinMs > 0) awaitAnswer(host, wait);
      return true;
    }
    // A 237 left in its running firmware after a refused request starts again.
    if (wait.restartRefused237 && family == RequestFamily::Small && host.view && devfamily::isMarlix237(host.view->KivType())) {
      const DeviceLinkFacts* facts = host.view->as<DeviceLinkFacts>();
      if (!facts || !facts->InFirmwareUpdateMode()) warmStartAndWait(host, false);
    }
    error = QStringLiteral("Operation Request Error: ") + operationStatusText(status);
    return false;
  }
  return false;
}

bool warmStartAndWait(UpdateHost& host, bool wait) {
  host.setStatus(QStringLiteral("Performing Warm Start..."));
  bool answered = false;
  if (!wait) {
    if (ConfigSource* config = configOf(host)) {
      const ParameterList row{{{13, 1, 16}, wholeValue(1)}};
      try {
        FormFuncs::tellWriteFailure(config->WriteValues(row));
      } catch (const rt::Error&) {
      }
    }
  } else if (host.view) {
    answered = KivSupport_230::WarmStart_230(*host.view);
    if (!answered && host.warn && !host.gone()) host.warn(QStringLiteral("Warm Start request FAILED."));
  }
  if (!host.gone()) host.setStatus(QString());
  return answered;
}

int reconnectAfterFlash(UpdateHost& host, int attempts) {
  ReconnectOptions options;
  options.attempts = attempts;
  return reconnectAfterFlash(host, options);
}

int reconnectAfterFlash(UpdateHost& host, const ReconnectOptions& options) {
  const int attempts = options.attempts;
  host.setStatus(options.tryingText);
  commForm().OpenCommPort(-1, false);
  const qint32 base = gComm().BaudRate();
  int outcome = 2;
  for (int attempt = 0; attempt < attempts && host.view; ++attempt) {
    if (host.statusText) host.setStatus(host.statusText() + QLatin1Char('.'));
    bool back = false;
    if (clsKiv* kiv = host.view->as<clsKiv>()) {
      try {
        back = kiv->Reconnect(*host.view);
      } catch (const rt::Error&) {
        back = false;
      }
    }
    if (host.gone()) return 1;
    if (back) {
      outcome = 0;
      break;
    }
    app::delay(kPollMs);
    if (host.cancelled()) {
      outcome = 1;
      break;
    }
    // The restarted device may listen at 19200 whatever the line's rate was
    // (a TCP/IP link has no rate).
    if (options.alternateRates && base != kRestartBaud && gComm().CommPort() >= 0) {
      const qint32 next = gComm().BaudRate() != kRestartBaud ? kRestartBaud : base;
      gComm().BaudRate(next);
      commForm().setBaudRate(next);
    }
  }
  if (outcome == 0) host.setStatus(QStringLiteral("Reconnect to device COMPLETED."));
  else if (outcome == 1) host.setStatus(QStringLiteral("Reconnect to device CANCELLED."), firmware::kYellow);
  else host.setStatus(QStringLiteral("Reconnect to device FAILED."), firmware::kRed);
  return outcome;
}

bool reconnectDevice(UpdateHost& host) {
  host.setStatus(QStringLiteral("Performing reconnect..."));
  bool back = false;
  if (clsKiv* kiv = host.view ? host.view->as<clsKiv>() : nullptr) {
    try {
      back = kiv->Reconnect(*host.view);
    } catch (const rt::Error&) {
      back = false;
    }
  }
  if (host.gone()) return false;
  host.setStatus(back ? QStringLiteral("Reconnect to device COMPLETED.") : QStringLiteral("Reconnect to device FAILED."));
  return back;
}

}  // namespace firmware
