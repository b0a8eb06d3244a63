// Devices whose module slots the device picture shows: each is a whole
// device with its I/O points on the places of its modules, its comm ports,
// its slot module codes and the variant bytes of its modules.
#include "sim_personas_modules.h"
#include "sim_bytes.h"

#include <tuple>

namespace kivsim {

namespace {

QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v & 0xFF)); }

QByteArray word32(quint32 v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

QStringList names(const char* head, int count) {
  QStringList list;
  for (int i = 1; i <= count; ++i) list << QStringLiteral("%1 %2").arg(QString::fromLatin1(head)).arg(i);
  return list;
}

// A flagship device: `perModule` I/O places per module (byte 10: 0 or 1 for
// 16, 2 for 8), the racks the boards 2 to 5 report in use, and modules in
// the slots of the base unit and the first two racks.
Persona flagship(int type, const char* version, const char* part, int series, int expansion,
                 std::initializer_list<int> racksInUse) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.series = static_cast<std::uint8_t>(series);
  p.configBytes[10] = static_cast<std::uint8_t>(expansion);
  const int perModule = expansion == 2 ? 8 : 16;
  // The modules by slot, with their I/O points on the slot's first places.
  const std::pair<int, int> modules[] = {{4, 101}, {5, 102}, {6, 103}, {7, 104}, {8, 105}, {9, 108},
                                         {10, 106}, {11, 107}};
  std::map<int, int> pointsOf;
  for (const auto& [slot, pointType] : modules) {
    const int channels = pointType == 108 ? 1 : (pointType == 104 || pointType == 105 ? 2 : 4);
    for (int c = 0; c < channels; ++c) p.ioPositions[slot * perModule + c] = static_cast<std::uint8_t>(pointType);
    pointsOf[pointType] += channels;
  }
  const std::map<int, const char*> heads{{101, "DI"}, {102, "DO"}, {103, "AI"}, {104, "AO"}, {105, "PI"},
                                         {106, "RTD"}, {107, "TC"}, {108, "MVS"}, {85, "HART"}};
  for (const auto& [pointType, count] : pointsOf) {
    p.tags[pointType] = names(heads.at(pointType), count);
    p.numPoints[pointType] = count;
  }
  // The comm ports: the local port, the base unit's two, then the three comm slots' modules.
  p.tags[95] = {"Local Port", "Ethernet", "RS-232", "Comm 3", "Comm 4", "Comm 5"};
  p.numPoints[95] = 6;
  p.values.push_back({95, 4, 5, byte(10)});
  p.values.push_back({95, 5, 5, byte(11)});
  p.values.push_back({95, 6, 5, byte(12)});
  // The base board and the four expansion boards.
  p.numPoints[87] = 5;
  const int parameter = series == 1 ? 1 : 6;
  for (int board = 2; board <= 5; ++board) {
    const bool used = std::find(racksInUse.begin(), racksInUse.end(), board) != racksInUse.end();
    // Series 1 counts a board that reports 0 or 1; the others one that reports 1.
    p.values.push_back({87, board, parameter, byte(series == 1 ? (used ? 0 : 2) : (used ? 1 : 0))});
  }
  // A module code and description for every slot; slot 2 runs an application.
  p.numPoints[139] = 27;
  for (int slot = 1; slot <= 27; ++slot) p.values.push_back({139, slot, 11, QByteArray("  Slot module  ")});
  p.values.push_back({139, 2, 0, byte(27)});
  p.values.push_back({139, 2, 11, QByteArray("  Pump Logic  ")});
  p.values.push_back({139, 9, 0, byte(26)});
  // The variants: an MVS I/O module, and on series 1 a relay DO module and a 16-point AI module.
  // An I/O point is the device's point of its I/O place.
  p.values.push_back({108, 9 * perModule + 1, 65, byte(1)});
  p.values.push_back({102, 5 * perModule + 1, type == 6 ? 25 : 26, byte(0)});
  p.values.push_back({103, 6 * perModule + 1, 38, byte(1)});
  p.numPoints[91] = 1;
  return p;
}

// A Marlix 237 of `slotCount` slots (configuration byte 87) with its module records.
Persona marlix237(int slotCount, const char* version) {
  Persona p;
  p.reportedType = 10;
  p.dictionaryType = 10;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QStringLiteral("W41001X    Ver") + QString::fromLatin1(version);
  p.configBytes[87] = static_cast<std::uint8_t>(slotCount);
  // The CPU's, the sensor's and the on-board module's channels on their I/O places.
  for (int place : {0, 1, 2, 8, 9, 64, 65, 66, 67, 68}) p.ioPositions[place] = 3;
  p.ioPositions[10] = 4;
  p.ioPositions[11] = 2;
  p.ioPositions[12] = 5;
  p.ioPositions[13] = 5;
  p.tags[3] = {"FT-101 DP", "PT-101", "TT-101", "AI-1", "AI-2", "Battery V", "Charge In", "Board Temp", "Loop V", "Panel T"};
  p.tags[4] = {"FCV-101"};
  p.tags[2] = {"Pump 1"};
  p.tags[5] = {"Turbine 1", "Water Mtr"};
  p.tags[14] = {"Local Port", "Comm 1", "Comm 2", "Comm 3"};
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  // Twelve module positions (configuration byte 94).
  p.numPoints[20] = 12;
  p.modules[0] = {16, 0, QString()};
  p.modules[1] = {18, 0, QString()};
  p.modules[2] = {20, 0, QString()};
  p.modules[4] = {23, 0, QString(), 0};
  p.modules[5] = {40, 0, QString()};
  p.modules[6] = {43, 0, QString()};
  p.modules[7] = {29, 0, QString(), 0x0F};
  p.modules[8] = {30, 0, QString()};
  p.modules[9] = {27, 1, QStringLiteral("Tank Gauging")};
  // Nothing configured in slot 10, where the device reports a six-point I/O module.
  p.modules[10] = {0, 0, QString()};
  p.modules[11] = {31, 0, QString(), 0x30};
  for (const auto& [slot, module] : p.modules) {
    p.values.push_back({20, slot + 1, 1, byte(slot == 10 ? 25 : module.type)});
    p.values.push_back({20, slot + 1, 2, QByteArray("Slot ") + QByteArray::number(slot)});
  }
  p.values.push_back({20, 12, 11, word32(0x30)});
  return p;
}

// The eight-slot Marlix 237 whose modules report alarms and integrity
// faults: the CPU a system input and a meter alarm, the AI/DI module two
// digital channels, the application module an alarm and its error text;
// the LCD controller a failure, a comm module every fault bit, the AO/DO
// module two readbacks. Its LCD reports a rate code one above its rate and
// its network radio module is network 7 on channel 3.
Persona marlix237Status() {
  Persona p = marlix237(8, "1.51");
  p.values.push_back({20, 1, 7, word32((1u << 0) | (1u << 7) | (1u << 9))});
  p.values.push_back({20, 1, 9, word32(0x0110)});
  p.values.push_back({20, 8, 9, word32(0x05)});
  p.values.push_back({20, 10, 9, word32(0x01)});
  p.values.push_back({20, 1, 8, word32((1u << 2) | (1u << 5) | (1u << 9) | (1u << 11))});
  p.values.push_back({20, 3, 10, word32(0x80000000u)});
  p.values.push_back({20, 6, 10, word32(0xFFFFFFFFu)});
  p.values.push_back({20, 10, 10, word32(0x80000003u)});
  p.values.push_back({20, 10, 25, QByteArray("Tank High")});
  p.values.push_back({20, 12, 10, word32(0x03)});
  // The LCD controller's rate code and the LCD's inactivity time.
  p.values.push_back({20, 3, 12, word32(19201)});
  p.values.push_back({20, 4, 13, word32(5)});
  // The network radio module: network ID 7 on channel 3, 24 devices, 20 dBm, a minute's stale data.
  p.values.push_back({20, 7, 11, word32(7 + 256 * 3)});
  p.values.push_back({20, 7, 12, word32(0)});
  p.values.push_back({20, 7, 13, word32(1)});
  p.values.push_back({20, 7, 14, word32(20)});
  p.values.push_back({20, 7, 24, QByteArray("\x3C\x00", 2)});
  return p;
}

// A Marlix 237 with an IEC 62591 module in slot 5, its network ID and join
// key, on-line; six field device points, of which 2 (FT-7, whose link
// fails) and 5 (PT-12, in field error) are commissioned.
Persona marlix237WirelessHart() {
  Persona p = marlix237(8, "1.51");
  p.modules[5] = {36, 0, QString()};
  p.values.push_back({20, 6, 1, byte(36)});
  p.values.push_back({20, 6, 11, word32(100)});
  p.values.push_back({20, 6, 12, word32(0xFFFFFFFFu)});
  p.values.push_back({20, 6, 13, word32(1)});
  p.values.push_back({20, 6, 14, word32(0x12345678u)});
  p.values.push_back({20, 6, 22, word32(0)});
  p.values.push_back({20, 6, 16, word32(4)});
  p.values.push_back({20, 6, 10, word32((1u << 1) | (1u << 4))});
  p.values.push_back({20, 6, 20, word32(1u << 1)});
  p.values.push_back({20, 6, 21, word32((1u << 1) | (1u << 4))});
  p.numPoints[177] = 6;
  const std::pair<int, const char*> commissioned[] = {{2, "FT-7"}, {5, "PT-12"}};
  for (int n = 1; n <= 6; ++n) p.values.push_back({177, n, 9, byte(0)});
  for (const auto& [n, tag] : commissioned) {
    p.values.push_back({177, n, 9, byte(1)});
    p.values.push_back({177, n, 0, QByteArray(tag)});
  }
  return p;
}

// A Marlix 237 that reports sixteen module points, each flagged in both masks.
Persona marlix237ManyPoints() {
  Persona p = marlix237(8, "1.51");
  p.numPoints[20] = 16;
  p.values.push_back({20, 1, 7, word32(0xFFFF)});
  p.values.push_back({20, 1, 8, word32(0xFFFF)});
  p.values.push_back({20, 1, 9, word32(0x0F10)});
  return p;
}

// A Marlix 237 with one module of every kind the module panel lays out its
// own way: the integral PIM (both sensors, turned to position 12, kPa and
// PSIG) in place of the DVS, the wellhead/tank module, the enhanced comm
// module, the IEC 62591 module, an RTD, an MVS and a HART module, each in
// one of the rack's slots 5 to 11 beside the AO/DO module of slot 11.
Persona marlix237ModuleTypes() {
  Persona p = marlix237(8, "1.51");
  // Slot, module type and channel configuration (the PIM's two sensors, the wellhead's digital third channel).
  const std::tuple<int, int, std::uint32_t> kinds[] = {{1, 19, 3}, {5, 45, 0}, {6, 36, 0}, {7, 28, 0},
                                                       {8, 26, 0}, {9, 33, 0}, {10, 37, 4}};
  for (const auto& [slot, type, config] : kinds) {
    p.modules[slot] = {type, 0, QString(), config};
    p.values.push_back({20, slot + 1, 1, byte(type)});
    p.values.push_back({20, slot + 1, 2, QByteArray("Slot ") + QByteArray::number(slot)});
  }
  // The integral PIM's pulse inputs on their places 4 and 5, before the base unit's two.
  p.ioPositions[4] = 5;
  p.ioPositions[5] = 5;
  p.tags[5] = {"PI-CW", "PI-CCW", "Turbine 1", "Water Mtr"};
  p.numPoints[5] = 4;
  p.values.push_back({20, 2, 14, word32(1)});
  p.values.push_back({20, 2, 17, QByteArray::fromHex("0000C842")});  // 100
  p.values.push_back({20, 2, 18, QByteArray::fromHex("00007A44")});  // 1000
  p.values.push_back({20, 2, 22, word32(12)});
  p.values.push_back({20, 2, 23, floatBytes(4)});
  p.values.push_back({20, 2, 24, QByteArray("\x01\x00", 2)});
  p.values.push_back({20, 2, 26, QByteArray("P1-0042")});
  p.values.push_back({20, 2, 27, QByteArray("P2-0043")});
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> modulePersonas() {
  std::vector<std::pair<QString, Persona>> all;
  // A Kiv960 of series 0 with two racks in use, on both sides of the firmware
  // that reads the slot module codes and the MVS variant.
  all.emplace_back(QStringLiteral("960-modules-2.01"), flagship(6, "2.01", "W68001X", 0, 0, {2, 3}));
  all.emplace_back(QStringLiteral("960-modules-2.02"), flagship(6, "2.02", "W68001X", 0, 0, {2, 3}));
  // Series 1 with all four racks and eight places per module.
  all.emplace_back(QStringLiteral("960-s1-modules"), flagship(6, "3.30", "W68001X", 1, 2, {2, 3, 4, 5}));
  // A base unit alone: the expansion boards answer no read.
  Persona alone = flagship(6, "3.30", "W68001X", 0, 1, {});
  alone.numPoints[87] = 1;
  all.emplace_back(QStringLiteral("960-base-only"), alone);
  // A PV4400 on both sides of the firmware that reads the MVS variant.
  all.emplace_back(QStringLiteral("pv4400-modules-1.99"), flagship(11, "1.99", "W68003X", 0, 1, {2}));
  all.emplace_back(QStringLiteral("pv4400-modules-2.00"), flagship(11, "2.00", "W68003X", 0, 1, {2}));
  all.emplace_back(QStringLiteral("960l-modules"), flagship(15, "1.20", "W69001X", 0, 0, {2, 3, 4}));
  // Marlix 237 base units of two, four, six and eight slots, and the eight-slot
  // one on the firmware around the application names and the network radio module.
  for (int count : {2, 4, 6, 8})
    all.emplace_back(QStringLiteral("237-slots-%1").arg(count), marlix237(count, "1.51"));
  for (const char* v : {"1.19", "1.20", "1.50"})
    all.emplace_back(QStringLiteral("237-modules-") + QString::fromLatin1(v), marlix237(8, v));
  // The module view's status marks and panel.
  all.emplace_back(QStringLiteral("237-status"), marlix237Status());
  all.emplace_back(QStringLiteral("237-wihart"), marlix237WirelessHart());
  all.emplace_back(QStringLiteral("237-many-points"), marlix237ManyPoints());
  // Slot 5 empty, beside the AO/DO module of slot 11 that shares its I/O point numbers.
  Persona empty = marlix237(8, "1.51");
  empty.modules[5] = {0, 0, QString()};
  empty.values.push_back({20, 6, 1, byte(0)});
  all.emplace_back(QStringLiteral("237-slot5-empty"), empty);
  all.emplace_back(QStringLiteral("237-module-types"), marlix237ModuleTypes());
  // The module panel's firmware gates: the LCD's port settings after 1.00, its
  // inactivity time after 1.31 or on Measurement Canada firmware (whose
  // dictionary version is 1.00), the radio's stale data timeout from 1.70.
  for (const char* v : {"1.00", "1.31"})
    all.emplace_back(QStringLiteral("237-panel-") + QString::fromLatin1(v), marlix237(8, v));
  // Its network radio module runs firmware 1.10, newer than a controller below 1.80 takes.
  Persona newerRadio = marlix237(8, "1.70");
  newerRadio.values.push_back({20, 7, 3, QByteArray("Ver. 1.10")});
  // Its stale data timeout, which this firmware has: a minute.
  newerRadio.values.push_back({20, 7, 24, QByteArray("\x3C\x00", 2)});
  all.emplace_back(QStringLiteral("237-panel-1.70"), newerRadio);
  // A controller that keeps its radio network's 256-bit key (network 7 on channel 3).
  Persona keyed = marlix237(8, "1.80");
  keyed.values.push_back({20, 7, 3, QByteArray("Ver. 1.10")});
  keyed.values.push_back({20, 7, 11, word32((1u << 17) | 0x0307u)});
  const quint32 key[] = {0x00112233u, 0x44556677u, 0x8899AABBu, 0xCCDDEEFFu,
                         0x0000FFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00000000u};
  for (int i = 0; i < 8; ++i) keyed.values.push_back({15, 1, 26 + i, word32(key[i])});
  // Two meters, the first in alarm.
  keyed.tags[46] = {"Meter 1", "Meter 2"};
  keyed.numPoints[46] = 2;
  keyed.values.push_back({20, 1, 9, word32(1u << 8)});
  // The access point's device list: 24 entries, the first, second and fifth commissioned.
  keyed.numPoints[173] = 24;
  for (int n : {1, 2, 5}) keyed.values.push_back({173, n, 14, byte(1)});
  // Joined and commissioned, at 13 dBm.
  keyed.values.push_back({20, 7, 14, word32(13)});
  keyed.values.push_back({20, 7, 23, floatBytes(3)});
  keyed.values.push_back({20, 7, 24, QByteArray("\x3C\x00", 2)});
  all.emplace_back(QStringLiteral("237-panel-1.80"), keyed);
  Persona mc = marlix237(8, "1.31");
  mc.measurementCanada = true;
  all.emplace_back(QStringLiteral("237-panel-mc"), mc);
  return all;
}

}  // namespace kivsim
