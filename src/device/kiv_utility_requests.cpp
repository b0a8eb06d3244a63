// The clock, old-style display, memory and restart requests.
#include "device/kiv_utility_requests.h"
#include "device/device_requests.h"
#include "dictionary/feature_support.h"
#include "app/service_slot.h"
#include "dictionary/device_families.h"

#include "app/clock.h"
#include "comm/transport.h"
#include "device/cls_kiv_request_support.h"
#include "device/connect_services.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/hex_conversion.h"
#include "link/pc_com_ports.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "dictionary/config_reply_cache.h"

#include <algorithm>
#include "device/device_exchange.h"
#include "device/device_opcodes.h"

namespace KivReadWriteSupport {

namespace {

constexpr int kLinesPerReply = 3;
constexpr int kEnhancedCommModule = 45;

using kivrequest::configOf;

// The failure of a request stopped by `e`: a reply that does not hold what
// it names (error 9 with the program's own sentence) is the reply's fault,
// a value the request cannot carry is refused before anything is sent, and
// anything else is a fault reported under `place`.
rt::Outcome failed(const QString& place, const rt::Error& e, bool replyRead) {
  rt::FailureKind kind = rt::FailureKind::Program;
  if (replyRead && e.number() == rt::kSubscriptOutOfRange) kind = rt::FailureKind::BadReply;
  else if (!replyRead && e.number() == rt::kOverflow) kind = rt::FailureKind::ValueRefused;
  const QString sentence = kind == rt::FailureKind::Program ? rt::errorReportText(place, e) : e.description();
  return {kRequestFailed, rt::Failure{kind, e.number(), sentence}};
}

std::shared_ptr<ModuleTypeLookup>& moduleTypeLookup() { return app::service<ModuleTypeLookup, "ModuleTypeLookup">(); }

// While an Enhanced Comm module restarts, the PC's port it provides goes
// away: the wait closes the communication form's port, looks for the port in
// the PC's port list (the list the connect offers) and reopens it once it is back.
void closePort() {
  if (comm::Transport* t = commForm().transport()) t->close();
}
bool portListed(qint16 port) {
  refreshPcCommPorts();
  return gCommPortNumbers().contains(port);
}
void reopenPort() {
  if (comm::Transport* t = commForm().transport()) t->open();
}

}  // namespace

qint16 ReadKivClock(ViewAccess& view, KivClock& clock) {
  try {
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kReadClock;
    tx[frame::kPosDataLength] = 0;
    const qint16 status = supported(configOf(&view).as<DeviceRequests>()).SendMessage(tx, frame::kHeaderSize, rx, rxLen);
    if (status != 0) return status;
    const bool flagship = devfamily::isFlagship(view.KivType());
    if (kivrequest::replyDataEnd(rx, rxLen) < (flagship ? 13 : 12)) return kRequestFailed;  // no whole clock
    for (int i = 0; i < 5; ++i) clock[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(6 + i)];
    clock[5] = flagship ? static_cast<qint16>(rx[11] | (rx[12] << 8)) : rx[11];
    return 0;
  } catch (const rt::Error&) {
    return kRequestFailed;
  }
}

qint16 SetKivClock(ViewAccess& view, const KivClock& clock, qint16* deviceError) {
  QByteArray data;
  for (int i = 0; i < 5; ++i) data.append(static_cast<char>(static_cast<std::uint8_t>(clock[static_cast<std::size_t>(i)])));
  const qint16 kivType = view.KivType();
  const qint16 year = clock[5];
  if (devfamily::isFlagship(kivType)) {
    data.append(static_cast<char>(year & 0xFF));
    data.append(static_cast<char>((year >> 8) & 0xFF));
  } else if (devfamily::isMidOrSmallSeries(kivType) || devfamily::isDistrictRegulator(kivType)) {
    data.append(static_cast<char>(year % 100));
    data.append(2, '\0');
    data.append(static_cast<char>(year / 100));
  } else {
    data.append(static_cast<char>(year % 100));
  }
  const DeviceReply reply = exchange(supported(view.Config()->as<DeviceRequests>()), opcode::kSetClock, data);
  if (deviceError) *deviceError = reply.result() == 255 ? static_cast<qint16>(reply.errorCode()) : 0;
  return reply.result();
}

namespace {

constexpr std::uint8_t kPortPointType = 95;
constexpr std::uint8_t kPortOwnerParameter = 43;

QByteArray portOwnerAddress(std::uint8_t portPoint) {
  QByteArray data;
  data.append(char(1));  // one parameter
  data.append(static_cast<char>(kPortPointType));
  data.append(static_cast<char>(portPoint));
  data.append(static_cast<char>(kPortOwnerParameter));
  return data;
}
}  // namespace

DeviceReply WritePortOwner(DeviceRequests& device, std::uint8_t portPoint, std::uint8_t owner) {
  QByteArray data = portOwnerAddress(portPoint);
  data.append(static_cast<char>(owner));
  return exchange(device, opcode::kWriteList, data);
}

DeviceReply ReadPortOwner(DeviceRequests& device, std::uint8_t portPoint) {
  return exchange(device, opcode::kReadList, portOwnerAddress(portPoint));
}

rt::Outcome ReadOldStyleDisplayFromKiv(ViewAccess& view, int displayNumber, OldStyleDisplayLines& lines) {
  try {
    ConfigSource& config = configOf(&view);
    for (int line = 0; line < 21; line += kLinesPerReply) {
      frame::Buffer tx{}, rx{};
      int rxLen = 0;
      tx[frame::kPosOpcode] = opcode::kOldStyleDisplay;
      tx[frame::kPosDataLength] = 3;
      kivrequest::putByte(tx, 6, displayNumber, "The display number");
      tx[7] = kLinesPerReply;
      tx[8] = static_cast<std::uint8_t>(line);
      if (const qint16 status = supported(config.as<DeviceRequests>()).SendMessage(tx, 9, rx, rxLen); status != 0)
        return status;
      if (kivrequest::replyDataEnd(rx, rxLen) < 9 + 80 * kLinesPerReply)
        return {kRequestFailed, rt::Failure{rt::FailureKind::BadReply, 0,
                                            QStringLiteral("The device's reply holds fewer than the three lines of "
                                                           "display %1 it was asked for.")
                                                .arg(displayNumber + 1)}};
      for (int k = 0; k < kLinesPerReply; ++k) {
        std::copy_n(rx.begin() + 9 + 80 * k, 80, lines[static_cast<std::size_t>(line + k)].begin());
      }
    }
    return {};
  } catch (const rt::Error& e) {
    return failed(QStringLiteral("ReadOldStyleDisplayFromKiv Error "), e, false);
  }
}

rt::Outcome KivReadMemory(qint32 address, std::span<std::uint8_t> data, ViewAccess* view, int* received) {
  try {
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kReadMemory;
    tx[frame::kPosDataLength] = 4;
    HexConversion::put_I4(tx, 6, static_cast<double>(address));
    const qint16 status = supported(configOf(view).as<DeviceRequests>()).SendMessage(tx, 10, rx, rxLen);
    if (status != 0) return status;
    const int n = rx[frame::kPosDataLength];
    if (frame::kPosData + n > kivrequest::replyDataEnd(rx, rxLen)) {
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds fewer bytes than it names."));
    }
    if (n > static_cast<int>(data.size())) {
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds more bytes than the array."));
    }
    std::copy_n(rx.begin() + frame::kPosData, n, data.begin());
    if (received) *received = n;
    return {};
  } catch (const rt::Error& e) {
    return failed(QStringLiteral("KivReadMemory Error "), e, true);
  }
}

rt::Outcome KivWriteMemory(qint32 address, std::span<const std::uint8_t> data, qint32 first, qint16 count,
                      ViewAccess* view) {
  try {
    if (count < 0 || count > kMaxMemoryWrite) {
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("%1 bytes do not fit one request.").arg(count));
    }
    if (first < 0 || qint64(first) + count > qint64(data.size())) {
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The bytes to write lie outside the array."));
    }
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kWriteMemory;
    tx[frame::kPosDataLength] = static_cast<std::uint8_t>(count + 4);
    HexConversion::put_I4(tx, 6, static_cast<double>(address));
    std::copy_n(data.begin() + first, count, tx.begin() + 10);
    return supported(configOf(view).as<DeviceRequests>()).SendMessage(tx, count + 10, rx, rxLen);
  } catch (const rt::Error& e) {
    return failed(QStringLiteral("KivWriteMemory Error "), e, false);
  }
}

void setModuleTypeLookup(std::shared_ptr<ModuleTypeLookup> lookup) { moduleTypeLookup() = std::move(lookup); }

qint16 ModuleType(ViewAccess& view, qint16 slot) {
  const std::shared_ptr<ModuleTypeLookup> lookup = moduleTypeLookup();
  if (!lookup) return 0;
  try {
    return lookup->moduleType(view, slot);
  } catch (const rt::Error&) {
    return 0;  // a slot the tree has no place for holds no module
  }
}

bool IsEnhancedCommPort(ViewAccess& view, int commPort) {
  if (!devfamily::isMarlix237(view.KivType()) || commPort < 1) return false;
  ConfigDataStore* data = view.ConfigData();
  if (!data) return false;
  const int where = supported(data->as<ConfigReplyCache>()).KivConfig(85);
  qint16 slot = 0;
  if (where == 2) slot = 6;
  else if (where == 3) slot = 5;
  else return false;
  return ModuleType(view, slot) == kEnhancedCommModule;
}

TLP_List BuildRestartTlp(ViewAccess& view, int kind, qint16 value) {
  if (devfamily::isFlagship(view.KivType())) return {TLP_Row{0, 1, 0, QStringLiteral("0")}};
  const qint16 parameter = kind == kColdStart ? 15 : kind == kWarmStart ? 16 : 0;
  return {TLP_Row{13, 1, parameter, QString::number(value)}};
}

qint16 SendRestartRequest(ViewAccess& view, int kind, qint16 value) {
  TLP_List list = BuildRestartTlp(view, kind, value);
  return configOf(&view).SetParameterValues(list);
}

qint16 WaitForRestart(ViewAccess& view, int kind, qint16 value) {
  const qint16 port = gComm().CommPort();
  const bool closed = IsEnhancedCommPort(view, port) && (kind == kColdStart || kind == kWaitOnly);
  if (closed) closePort();
  FormFuncs::Delay(3000);
  if (closed) {
    const qint64 began = app::msecs();
    while (app::msecs() - began < 10000) {
      FormFuncs::Delay(1000);
      if (portListed(port)) {
        reopenPort();
        break;
      }
    }
  }
  TLP_List list = BuildRestartTlp(view, kind, value);
  ConfigSource& config = configOf(&view);
  qint16 result = config.GetParameterValues(list);
  const qint64 began = app::msecs();
  while (result != 0 && app::msecs() - began < 10000) {
    FormFuncs::Delay(1000);
    result = config.GetParameterValues(list);
    UpdateStatusBar(QStringLiteral("Waiting for restart..."));
  }
  return result;
}

qint16 RestartKiv(ViewAccess* view, int kind, qint16 value) {
  if (view && devfamily::isFlagship(view->KivType())) return 0;
  if (!view || view->ViewType() != kViewOnline) return -1;
  const QString name = kind == kColdStart ? QStringLiteral("Cold Start request") : QStringLiteral("Warm Start request");
  if (kind == kColdStart || kind == kWarmStart) {
    UpdateStatusBar(QStringLiteral("Sending ") + name + QStringLiteral("."));
    const qint16 sent = SendRestartRequest(*view, kind, value);
    if (sent != 0) {
      UpdateStatusBar(QStringLiteral("Send ") + name + QStringLiteral(" FAILED."));
      return sent;
    }
    const qint16 result = WaitForRestart(*view, kind, value);
    UpdateStatusBar(name + (result != 0 ? QStringLiteral(" FAILED.") : QStringLiteral(" COMPLETED.")));
    return result;
  }
  if (kind == kWaitOnly) return WaitForRestart(*view, kind, value);
  return -1;
}

}  // namespace KivReadWriteSupport
