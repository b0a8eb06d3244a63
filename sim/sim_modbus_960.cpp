// Devices for the Modbus configuration screen: what each holds of its comm
// ports' Modbus settings and of the device-wide Modbus tables.
#include "sim_modbus_960.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <memory>

namespace kivsim {

namespace {

QByteArray number(quint32 v, int bytes) { return numberBytes(v, bytes); }
QByteArray text(const char* t, int length = 10) { return QByteArray(t).leftJustified(length, ' ', true); }
QByteArray tlp(int pointType, int logical, int parameter) {
  return number(static_cast<quint32>(pointType), 1) + number(static_cast<quint32>(logical), 1) +
         number(static_cast<quint32>(parameter), 1);
}

// The Modbus settings of each comm port: port n's slave exception status is n - 1 (port 6 shows 5 as a number).
void modbusPorts(Persona& p, int ports) {
  p.numPoints[117] = ports;
  for (int n = 1; n <= ports; ++n) {
    p.values.push_back({117, n, 0, number(n == 3 ? 1 : 0, 1)});
    p.values.push_back({117, n, 1, number(n % 2, 1)});
    p.values.push_back({117, n, 3, number(static_cast<quint32>(n - 1), 1)});
    p.values.push_back({117, n, 6, number(static_cast<quint32>(10 * n), 2)});
    p.values.push_back({117, n, 28, number(3, 1)});
    p.values.push_back({117, n, 29, number(2, 1)});
  }
}

// Register tables: table 1 maps two ranges, table 2 one (on a conversion code the short lists lack).
void registerTables(Persona& p, int tables, bool flagship) {
  p.numPoints[118] = tables;
  p.values.push_back({118, 1, 0, text("Host Map")});
  const int analogInputs = flagship ? 103 : 3;
  const std::vector<std::vector<QByteArray>> table1{
      {number(100, 2), number(109, 2), tlp(analogInputs, 0, 21), number(0, 1), number(0, 1), number(255, 1)},
      {number(7001, 2), number(7010, 2), tlp(analogInputs, 1, 21), number(1, 1), number(65, 1), number(1, 1)}};
  for (size_t r = 0; r < table1.size(); ++r)
    for (size_t c = 0; c < table1[r].size(); ++c)
      p.values.push_back({118, 1, static_cast<int>(6 * r + c + 1), table1[r][c]});
  if (tables >= 2) {
    p.values.push_back({118, 2, 0, text("SCADA")});
    p.values.push_back({118, 2, 1, number(400, 2)});
    p.values.push_back({118, 2, 2, number(419, 2)});
    p.values.push_back({118, 2, 5, number(37, 1)});
    p.values.push_back({118, 2, 6, number(0, 1)});
  }
}

// Master modems: each with a tag, its first RTU address and connect command.
void masterModems(Persona& p, int modems) {
  p.numPoints[120] = modems;
  for (int n = 1; n <= modems; ++n) {
    p.values.push_back({120, n, 0, text(QByteArray("Modem ").append(QByteArray::number(n)).constData())});
    p.values.push_back({120, n, 1, number(static_cast<quint32>(n), 2)});
    p.values.push_back({120, n, 2, text("ATDT555010")});
  }
}

// Master tables: the first two and the first of each further modem named; tables 1 and 4 with three
// requests (function codes 3, 7 and 16; statuses Valid Response, CRC/LRC Check and one the device has no
// text for), table 2 with one.
void masterTables(Persona& p, int tables) {
  p.numPoints[121] = tables;
  p.values.push_back({121, 1, 0, text("Wells")});
  p.values.push_back({121, 2, 0, text("Tanks")});
  for (int n = 4; n <= tables; n += 3) p.values.push_back({121, n, 0, text(QByteArray("Poll ").append(QByteArray::number(n)).constData())});
  const quint32 entries[3][6] = {{1, 3, 400, 7000, 10, 8}, {2, 7, 30001, 7010, 120, 6}, {17, 16, 0, 65535, 1, 9}};
  // The same requests in the first table of the second modem (the first serial port's).
  for (int table : {1, 4})
    for (int k = 0; k < 3 && table <= tables; ++k)
      for (int c = 0; c < 6; ++c)
        p.values.push_back({121, table, 6 * k + c + 1, number(entries[k][c], c == 1 || c == 5 ? 1 : 2)});
  p.values.push_back({121, 2, 1, number(5, 2)});
  p.values.push_back({121, 2, 2, number(4, 1)});
  p.values.push_back({121, 2, 5, number(2, 2)});
}

Persona flagshipModbus(int type, const char* part, const char* version, int series) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.series = static_cast<std::uint8_t>(series);
  p.tags[95] = {"Local Port", "Ethernet", "RS-232", "Comm 3", "Radio"};
  p.numPoints[95] = 5;
  p.tags[103] = {"FT-101 DP", "PT-101", "TT-101"};
  p.numPoints[103] = 3;
  p.tags[124] = {"General", "Meter 1", "Meter 2"};
  p.numPoints[124] = 3;
  modbusPorts(p, 5);
  registerTables(p, 3, true);
  // The history table: events, date and time registers, two groups and the index mode.
  p.numPoints[119] = 1;
  p.values.push_back({119, 1, 0, number(32, 2)});
  p.values.push_back({119, 1, 1, number(7000, 2)});
  p.values.push_back({119, 1, 2, number(7001, 2)});
  const quint32 groups[2][6] = {{701, 801, 1, 1, 10, 0}, {702, 802, 2, 11, 20, 65}};
  for (int g = 0; g < 2; ++g)
    for (int c = 0; c < 6; ++c)
      p.values.push_back({119, 1, 6 * g + 3 + c, number(groups[g][c], c < 2 ? 2 : 1)});
  p.values.push_back({119, 1, 123, number(1, 1)});
  // The master side: a modem for each comm port after the first, three tables each, the TCP/IP settings.
  masterModems(p, 4);
  masterTables(p, 12);
  p.numPoints[137] = 1;
  p.values.push_back({137, 1, 171, number(15, 1)});
  // Table 1 polls two slaves over TCP/IP (10.0.0.5:502 and 192.168.1.20:40000) in the Modbus TCP format,
  // table 2 one (172.16.0.9:503) wrapped in standard frames.
  p.values.push_back({137, 1, 18, number(0, 1)});
  p.values.push_back({137, 1, 19, number(0x0A000005u, 4)});
  p.values.push_back({137, 1, 20, number(502, 2)});
  p.values.push_back({137, 1, 21, number(0xC0A80114u, 4)});
  p.values.push_back({137, 1, 22, number(40000, 2)});
  p.values.push_back({137, 1, 69, number(1, 1)});
  p.values.push_back({137, 1, 70, number(0xAC100009u, 4)});
  p.values.push_back({137, 1, 71, number(503, 2)});
  return p;
}

// A 237 whose Enhanced Comm modules sit in slot 5, slot 6 or both: the module of slot 6 serves the third comm
// port, the one of slot 5 the fourth.
Persona marlix237Modbus(bool slot5, bool slot6) {
  Persona p;
  p.reportedType = 10;
  p.dictionaryType = 10;
  p.dictionaryVersion = QStringLiteral("1.30");
  p.versionText = QStringLiteral("W41001X    Ver1.30");
  p.tags[14] = {"Local Port", "Comm 1", slot6 ? "ECM Port" : "RS-232"};
  if (slot5) p.tags[14] << QStringLiteral("ECM 5");
  p.numPoints[14] = static_cast<int>(p.tags[14].size());
  p.tags[3] = {"FT-101 DP", "PT-101", "TT-101"};
  p.numPoints[3] = 3;
  p.numPoints[20] = 7;
  const int module5 = slot5 ? 45 : 40;
  const int module6 = slot6 ? 45 : 40;
  p.modules[5] = {module5, 0, QString()};
  p.modules[6] = {module6, 0, QString()};
  if (slot5) p.modules[5].version = QStringLiteral("ECM  1.06");
  if (slot6) p.modules[6].version = QStringLiteral("ECM  1.06");
  p.values.push_back({20, 6, 1, number(static_cast<quint32>(module5), 1)});
  p.values.push_back({20, 7, 1, number(static_cast<quint32>(module6), 1)});
  // Both modules' settings: the time-out of each, and the targets of their two tables as typed.
  p.numPoints[80] = 2;
  p.values.push_back({80, 1, 16, number(10, 1)});
  p.values.push_back({80, 2, 16, number(20, 1)});
  p.values.push_back({80, 1, 21, text("192.168.0.50", 20)});
  p.values.push_back({80, 1, 22, number(502, 2)});
  p.values.push_back({80, 2, 20, number(1, 1)});
  p.values.push_back({80, 2, 21, text("10.0.0.7", 20)});
  p.values.push_back({80, 2, 22, number(502, 2)});
  p.values.push_back({80, 2, 72, text("10.0.1.8", 20)});
  p.values.push_back({80, 2, 73, number(1502, 2)});
  modbusPorts(p, 5);
  registerTables(p, 2, false);
  masterModems(p, 3);
  masterTables(p, 9);
  // The history access registers: events, indexes, date and time, EFM Modbus on with the 2000 year format.
  p.numPoints[55] = 1;
  p.values.push_back({55, 1, 0, number(32, 2)});
  p.values.push_back({55, 1, 1, number(7100, 2)});
  p.values.push_back({55, 1, 2, number(7200, 2)});
  p.values.push_back({55, 1, 3, number(7300, 2)});
  p.values.push_back({55, 1, 55, number(7000, 2)});
  p.values.push_back({55, 1, 56, number(7001, 2)});
  p.values.push_back({55, 1, 57, number(3, 1)});
  const quint32 row1[5] = {701, 1, 4, 2, 65};
  const quint32 row11[5] = {711, 5, 8, 4, 74};
  for (int k = 0; k < 5; ++k) {
    p.values.push_back({55, 1, 5 + k, number(row1[k], k == 0 ? 2 : 1)});
    p.values.push_back({55, 1, 58 + k, number(row11[k], k == 0 ? 2 : 1)});
  }
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> modbusPersonas960() {
  return {
      {QStringLiteral("modbus-960"), flagshipModbus(6, "W68001X", "3.10", 0)},
      {QStringLiteral("modbus-960-s1"), flagshipModbus(6, "W68001X", "3.10", 1)},
      {QStringLiteral("modbus-pv4400"), flagshipModbus(11, "W68003X", "2.20", 0)},
      {QStringLiteral("modbus-960l"), flagshipModbus(15, "W69001X", "1.10", 0)},
      {QStringLiteral("modbus-237"), marlix237Modbus(false, true)},
      {QStringLiteral("modbus-237-slot5"), marlix237Modbus(true, false)},
      {QStringLiteral("modbus-237-both"), marlix237Modbus(true, true)},
  };
}

namespace {

constexpr int kEthernetSettings = 137;
constexpr int kTestRunning = 174;
constexpr int kTestStatus = 175;
constexpr int kEnhancedCommModule = 45;
// What the device answers a pass-through to a slot that holds no Enhanced Comm module.
constexpr int kNoModuleError = 3;

struct ConnectionTestState {
  ConnectionTests setup;
  bool running = false;
  int readsLeft = 0;
  int statusPollsLeft = 0;
};

// The module's status requests go unanswered.
void leaveStatusUnanswered(Device& device) {
  device.simulator().setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (opcode == opcode::kModuleMessage && data.size() >= 4 && static_cast<std::uint8_t>(data[3]) == 79)
      return Fault{FaultKind::NoReply};
    return std::nullopt;
  });
}

}  // namespace

void installConnectionTests(Device& device, PointStore& store, const ConnectionTests& setup) {
  if (auto known = device.kept<ConnectionTestState>()) {
    known->setup = setup;
    known->running = false;
    if (setup.passThroughFault == PassThroughFault::Missing) leaveStatusUnanswered(device);
    return;
  }
  auto state = std::make_shared<ConnectionTestState>();
  state->setup = setup;
  device.keep(state);
  // The flagship group's test: a write of 1 to the running flag starts it, the device clears the flag
  // when it has a status.
  watchParameterLists(
      device, store,
      [state, &store](const WrittenValue& w) {
        if (w.pointType != kEthernetSettings || w.parameter != kTestRunning || numberOf(w.value) == 0) return;
        state->running = true;
        state->readsLeft = state->setup.runningReads;
        store.setValue(kEthernetSettings, 0, kTestStatus, numberBytes(1, 1));
      },
      [state, &store](const ReadParameter& r) {
        if (!state->running || r.pointType != kEthernetSettings || r.parameter != kTestRunning) return;
        if (state->readsLeft < 0) return;
        if (state->readsLeft > 0) {
          --state->readsLeft;
          return;
        }
        state->running = false;
        store.setValue(kEthernetSettings, 0, kTestRunning, numberBytes(0, 1));
        store.setValue(kEthernetSettings, 0, kTestStatus, numberBytes(static_cast<quint32>(state->setup.status960), 1));
      });
  // The pass-through to a module: the start request (78) and the status request (79).
  device.setHandler(opcode::kModuleMessage, [state, &store](const QByteArray& data) -> QByteArray {
    if (data.size() < 4) throw ErrorAnswer{kNoModuleError};
    const int slot = static_cast<std::uint8_t>(data[1]);
    if (numberOf(store.value(20, slot, 0).left(1)) != kEnhancedCommModule) throw ErrorAnswer{kNoModuleError};
    const int request = static_cast<std::uint8_t>(data[3]);
    if (request == 78) {
      state->statusPollsLeft = state->setup.statusPolls237;
      return data.left(4);
    }
    switch (state->setup.passThroughFault) {
      case PassThroughFault::Error: throw ErrorAnswer{kNoModuleError};
      case PassThroughFault::Short: return data.left(4);
      case PassThroughFault::None:
      case PassThroughFault::Missing: break;
    }
    int status = state->setup.status237;
    if (state->statusPollsLeft != 0) {
      status = 1;
      if (state->statusPollsLeft > 0) --state->statusPollsLeft;
    }
    return data.left(4) + numberBytes(static_cast<quint32>(status), 1);
  });
  if (setup.passThroughFault == PassThroughFault::Missing) leaveStatusUnanswered(device);
}

}  // namespace kivsim
