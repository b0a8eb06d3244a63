// Device personas applied to a simulated device: dictionary, identification
// values (subtype, Measurement Canada flag, version text), update mode, point
// counts and the request handlers.
#include "sim_zefra_kernel.h"
#include "sim_personas.h"
#include "sim_rtunet_remotes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <memory>
#include "sim_comm_ports.h"
#include "sim_inputs960.h"
#include "sim_meter_calibration.h"
#include "sim_personas_modules.h"
#include "sim_pid_personas.h"
#include "sim_lattor_personas.h"
#include "sim_zefra_personas.h"
#include "sim_pulse_interface_module.h"
#include "sim_modbus_960.h"
#include "sim_display_personas.h"
#include "sim_personas_outputs_modbus.h"
#include "sim_mvs_sensor.h"
#include "sim_mvs_poll_modes.h"
#include "sim_mvs_personas.h"
#include "sim_hart_personas.h"
#include "sim_io_module_personas.h"
#include "sim_meter_values.h"
#include "sim_polled_inputs.h"
#include "sim_rtunet_values.h"
#include "sim_keypad_personas.h"
#include "sim_lcd_personas.h"
#include "sim_device_security.h"
#include "sim_pid.h"
#include "sim_settings_actions.h"
#include "sim_firmware.h"
#include "sim_module_boot.h"
#include "sim_lcd_module.h"
#include "sim_module_233.h"
#include "sim_iec_module.h"
#include "sim_firmware_personas.h"
#include "sim_firmware_small.h"
#include "sim_user_programs_small.h"
#include "sim_segment_flash.h"
#include "sim_flash_personas.h"
#include "sim_user_program_personas.h"
#include "sim_user_programs_960.h"
#include "sim_showroom.h"
#include "sim_data_logger.h"
#include "sim_data_logger_files.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_fst.h"
#include "sim_history_tags.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "sim_rtunet_commission.h"
#include "sim_rtunet_discovery.h"
#include "sim_rtunet_initialize.h"
#include "sim_wihart.h"
#include "sim_wihart_personas.h"

#include "runtime/ansi.h"
#include "runtime/version_text.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// The log pointer request.

bool flagship(int type) { return type == 6 || type == 11 || type == 15; }

// Sets a parameter of point 0 from bytes cut or zero filled to its size (nothing when undefined).
void setPadded(PointStore& store, int pointType, int parameter, QByteArray bytes) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  bytes = bytes.left(def->length).leftJustified(def->length, '\0');
  store.setValue(pointType, 0, parameter, bytes);
}

Persona make(std::uint8_t reported, int dictType, const char* dictVersion, const char* versionText, int subType = -1,
             bool mc = false, bool updateMode = false) {
  Persona p;
  p.reportedType = reported;
  p.dictionaryType = dictType;
  p.dictionaryVersion = QString::fromLatin1(dictVersion);
  p.versionText = QString::fromLatin1(versionText);
  p.subType = subType;
  p.measurementCanada = mc;
  p.firmwareUpdateMode = updateMode;
  return p;
}

// A small metering site: its points and their tags, by family.
Persona withSite(Persona p, std::map<int, QStringList> site, std::map<int, int> counts = {}) {
  p.numPoints = std::move(counts);
  for (const auto& [pointType, tags] : site) {
    p.numPoints[pointType] = static_cast<int>(tags.size());
    p.tags[pointType] = tags;
  }
  return p;
}

const QStringList kAnalogInputs{"FT-101 DP", "PT-101", "TT-101", "LT-201", "PT-301", "Battery V", "Charge In",
                                "Board Temp"};
const QStringList kDiscreteInputs{"ESD Active", "Door Open", "Pump 1 Run", "Pump 2 Run", "Low Oil", "Hi Level",
                                  "Power Fail", "Spare DI"};
const QStringList kDiscreteOutputs{"Pump 1", "Pump 2", "Heater", "Horn"};
const QStringList kAnalogOutputs{"FCV-101", "PCV-301"};
const QStringList kPulseInputs{"Turbine 1", "Water Mtr"};
const QStringList kRtdInputs{"Meter Temp", "Tank Temp", "Room Temp"};
const QStringList kSoftPoints{"Totals", "Flow Calc", "Tank Calc", "Alarms", "Modbus Map", "Scratch 1"};
const QStringList kFsts{"Pump Ctrl", "Tank Level"};
// The flagship family keeps each FST's register tags as a point of its own, one per FST.
const QStringList kFstRegisterTags{"Run Cmd", "Level"};
const QStringList kPidLoops{"Flow Ctrl", "Press Ctrl"};
const QStringList kMeters{"Sales Mtr", "Check Mtr"};

// The older series (types 2 and 3): the series byte is also the count of
// point type 6, so the PID loops stay as the device reports them.
std::map<int, QStringList> olderSite() {
  return {{1, kDiscreteInputs}, {2, kDiscreteOutputs}, {3, kAnalogInputs}, {4, kAnalogOutputs},
          {5, kPulseInputs},    {7, kMeters},          {14, {"Local Port", "Comm 1", "Comm 2"}},
          {16, kFsts},          {17, kSoftPoints},     {41, kMeters}};
}

// Types 8 and 10: the meters and PID loops of the mid series.
std::map<int, QStringList> midSite(bool extendedSoftPoints) {
  std::map<int, QStringList> site{{1, kDiscreteInputs.mid(0, 4)},
                                  {2, kDiscreteOutputs.mid(0, 2)},
                                  {3, kAnalogInputs.mid(0, 5)},
                                  {5, kPulseInputs.mid(0, 1)},
                                  {14, {"Local Port", "Comm 1"}},
                                  {16, kFsts},
                                  {17, kSoftPoints.mid(0, 4)},
                                  {46, kMeters.mid(0, 1)},
                                  {48, kPidLoops.mid(0, 1)}};
  if (extendedSoftPoints) site[98] = QStringList{"Ext Calc 1", "Ext Calc 2"};
  return site;
}

// The flagship family; `stations` adds the station with its meter runs (not on type 11).
std::map<int, QStringList> flagshipSite(bool stations, int ioShare) {
  std::map<int, QStringList> site{{101, kDiscreteInputs.mid(0, ioShare)},
                                  {102, kDiscreteOutputs},
                                  {103, kAnalogInputs.mid(0, ioShare)},
                                  {104, kAnalogOutputs},
                                  {105, kPulseInputs},
                                  {106, kRtdInputs},
                                  {95, {"Local Port", "Comm 1", "Comm 2", "Ethernet"}},
                                  {96, kFsts},
                                  {97, kFstRegisterTags},
                                  {98, kSoftPoints},
                                  {110, kPidLoops},
                                  {124, {"General", "Meter 1", "Meter 2"}}};
  if (stations) {
    site[112] = QStringList{"Station 1"};
    site[113] = QStringList{"Orifice 1", "Orifice 2"};
    site[115] = QStringList{"Turbine 1"};
  }
  return site;
}

// The head of a user display as the device holds it, the header section of
// a format-2 image: section id 1000, the section's length and version 3, the
// format byte 2, the display number, the name from byte 10 ended by a zero
// byte, the form type (1: a display of its own), the three version bytes,
// the device type, a four-byte time stamp and the update mode, then the menu
// definition, a reserved byte and the tree definition, each text ended by a
// zero byte. Numbers go high byte first.
QByteArray displayHead(int slot, const Persona::UserDisplay& d) {
  auto uint16 = [](int v) {
    QByteArray b(2, '\0');
    b[0] = static_cast<char>((v >> 8) & 0xFF);
    b[1] = static_cast<char>(v & 0xFF);
    return b;
  };
  QByteArray head = uint16(1000) + QByteArray(4, '\0') + QByteArray("\3\2", 2) + uint16(slot);
  head += rt::toAnsi(d.name);
  head += '\0';
  head += '\1';                     // form type
  head += QByteArray("\1\0\0", 3);  // version
  head += '\6';                     // device type
  head += QByteArray(4, '\0');      // time stamp
  head += '\0';                     // update mode
  head += rt::toAnsi(d.menuDefinition);
  head += '\0';
  head += '\0';  // reserved
  head += '\0';  // no tree definition
  for (int i = 0; i < 4; ++i) head[2 + i] = static_cast<char>((head.size() >> (8 * (3 - i))) & 0xFF);
  return head;
}

// A flagship device whose user displays change the program's menus: one is
// listed only, one hides and renames standard items and replaces the plate
// change screen, two fill the custom menus.
Persona withDisplays(Persona p) {
  p.displays[0] = {254, QStringLiteral("Station Overview"), QString()};
  p.displays[2] = {254, QStringLiteral("Tank Levels"),
                   QStringLiteral("H:View.EFM Report,N:Meter.Plate Change:Orifice Plate,R:Meter.Plate Change")};
  p.displays[3] = {254, QStringLiteral("Pump Status"), QStringLiteral("A:M1.S1:Site.Pumps")};
  p.displays[5] = {254, QStringLiteral("Tank 4"), QStringLiteral("A:M1.S2:Site.Tank 4,A:M2.S12:Tanks.Tank 4")};
  p.displays[7] = {3, QStringLiteral("Program Display"), QString()};
  return p;
}

// A Kiv960 of series 1 with thermocouples on their modules and the system analog inputs.
Persona withInputs(Persona p) {
  p.series = 1;
  p.inputs960 = true;
  return p;
}

// A 237 whose modules sit on their I/O places: the CPU's five system
// analog inputs (places 64 to 68), the sensor's DP and SP (0 and 1), the
// on-board I/O module's RTD (2) and its six channels (8 to 13: AI, AI, AO,
// DO, PI, PI as its configuration leaves them), and two modules that run one
// application, with a display of that application.
Persona withApplicationModules(Persona p) {
  p.tags[3] = QStringList{"DP",   "SP",   "Meter Temp", "AI-1", "AI-2",
                          "Sys 1", "Sys 2", "Sys 3",    "Sys 4", "Sys 5"};
  p.tags[4] = QStringList{"AO-1"};
  p.tags[2] = QStringList{"DO-2"};
  p.tags[5] = QStringList{"PI-1", "PI-2"};
  p.tags.erase(1);
  p.numPoints.erase(1);
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  for (int place : {0, 1, 2, 8, 9, 64, 65, 66, 67, 68}) p.ioPositions[place] = 3;
  p.ioPositions[10] = 4;
  p.ioPositions[11] = 2;
  p.ioPositions[12] = 5;
  p.ioPositions[13] = 5;
  p.numPoints[20] = 7;
  p.numPoints[94] = 2;
  p.modules[0] = {16, 0, QString()};
  p.modules[1] = {18, 0, QString()};
  p.modules[2] = {20, 0, QString()};
  p.modules[4] = {23, 0, QString()};
  p.modules[5] = {27, 1, QStringLiteral("Pump Control")};
  p.modules[6] = {27, 1, QStringLiteral("Pump Control")};
  // The application's displays have the type of the user program slots
  // (two) plus the application number less one.
  p.displays[0] = {2, QStringLiteral("Pump Status"), QString()};
  return p;
}

// A 237 whose second comm port is an Enhanced Comm module in slot 6: the
// configuration reply names that slot's module as the port's place (byte
// 85: 2), as a device whose link runs through the module reports it.
Persona withEnhancedComm(Persona p) {
  p.numPoints[20] = 7;
  p.modules[6] = {45, 0, QString()};
  p.configBytes[85] = 2;
  return p;
}

// A flagship device with what its settings screens show: expansion
// backplanes, I/O modules and a user program that runs the keypad display.
Persona withSettings(Persona p) {
  p.numPoints[91] = 1;
  p.numPoints[137] = 1;
  p.numPoints[87] = 2;
  p.numPoints[139] = 3;
  p.tags[94] = QStringList{"Pump Logic", "KeypadDisplay"};
  p.numPoints[94] = 2;
  // The last save to flash memory is done.
  p.values.push_back({91, 1, 22, QByteArray(1, '\1')});
  // What the device information and comm port windows show of it: its type
  // text, its maxima of PID loops, stations and meter runs and FSTs, and the
  // rates of its four baud rate generators.
  p.values.push_back({91, 1, 6, QByteArray("Kiv960")});
  p.values.push_back({91, 1, 10, floatBytes(16)});
  p.values.push_back({91, 1, 11, floatBytes(12)});
  p.values.push_back({91, 1, 12, floatBytes(6)});
  const float rates[] = {9600, 19200, 38400, 57600};
  for (int k = 0; k < 4; ++k) p.values.push_back({91, 1, 31 + k, floatBytes(rates[k])});
  // Its modules' texts: boot and flash revisions, part numbers and build
  // dates, serial numbers and descriptions.
  const char* descriptions[] = {"AC I/O Module", "MVS Module", "RTD 3-Point Module"};
  for (int m = 1; m <= 3; ++m) {
    const QByteArray n = QByteArray::number(m);
    p.values.push_back({139, m, 3, QByteArray("1.0") + n});
    p.values.push_back({139, m, 4, QByteArray("W3825") + n + "X0012"});
    p.values.push_back({139, m, 5, QByteArray("Jan 1") + n + " 2025"});
    p.values.push_back({139, m, 6, QByteArray("2.0") + n});
    p.values.push_back({139, m, 7, QByteArray("W3826") + n + "X0012"});
    p.values.push_back({139, m, 8, QByteArray("Mar 0") + n + " 2025"});
    p.values.push_back({139, m, 10, QByteArray("1002") + n + "0"});
    p.values.push_back({139, m, 11, QByteArray(descriptions[m - 1])});
  }
  // The keypad display's settings: a point type its user program (slot 1) defines.
  p.numPoints[236] = 1;
  p.userPointTypes[236] = {1, "Keypad Display", "LCD",
                           {{4, 0, "Parameter 0", "PARM0"},
                            {4, 1, "LCD status", "LCDSTAT"},
                            {4, 0, "LCD video mode", "LCDVID"},
                            {4, 0, "LCD backlight inactivity time", "LCDBKL"},
                            {4, 0, "LCD auto logout period", "LCDLOG"},
                            {4, 0, "LCD logout scroll time", "LCDSCR"}}};
  return p;
}

// An older device whose comm ports are the given ones; on the 237 its slots
// 5 and 6 hold the given modules (40 RS-232, 41 RS-485, 42 modem, 43
// network radio, 45 Enhanced Comm).
Persona withPorts(Persona p, QStringList ports, int slot5 = 0, int slot6 = 0) {
  p.tags[14] = std::move(ports);
  p.numPoints[14] = static_cast<int>(p.tags[14].size());
  if (slot5 || slot6) {
    p.numPoints[20] = 7;
    if (slot5) p.modules[5] = {slot5, 0, QString()};
    if (slot6) p.modules[6] = {slot6, 0, QString()};
  }
  return p;
}

// Module version texts by slot (a head of five characters, then the version),
// as the device information's slot list shows them.
Persona withModuleVersions(Persona p, std::initializer_list<std::pair<int, const char*>> versions) {
  for (const auto& [slot, version] : versions) p.modules[slot].version = QString::fromLatin1(version);
  return p;
}

// A device for the configuration download: besides its site, `count`
// points of each point type that the download window's items of its family
// name (the types its configuration reply has a place for).
Persona withDownloadItems(Persona p, std::initializer_list<int> pointTypes, int count = 2) {
  for (int pointType : pointTypes)
    if (!p.numPoints.count(pointType)) p.numPoints[pointType] = count;
  return p;
}

// A flagship device with a data logger module: segments of the counts
// given (point type 156, a maximum of 90 history points), each with its
// history points (157 onward) tagged, described and archiving a value.
Persona withDataLogger(Persona p, std::initializer_list<int> segments) {
  const auto number = [](int value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
  };
  p.numPoints[156] = static_cast<int>(segments.size());
  p.values.push_back({156, 1, 2, number(90, 2)});
  int segment = 0;
  for (int count : segments) {
    const int point = segment + 1;
    p.values.push_back({156, point, 0, QStringLiteral("Segment %1").arg(point).toLatin1()});
    p.values.push_back({156, point, 1, number(count, 1)});
    p.values.push_back({156, point, 4, number(segment == 0 ? 0 : 60, 2)});
    p.values.push_back({156, point, 6, number(count > 0 ? 1 : 0, 1)});
    p.values.push_back({156, point, 8, number(count, 1)});
    p.numPoints[157 + segment] = count;
    for (int k = 1; k <= count; ++k) {
      p.values.push_back({157 + segment, k, 0, QStringLiteral("DL%1-%2").arg(point).arg(k).toLatin1()});
      p.values.push_back({157 + segment, k, 1, QStringLiteral("Value %1").arg(k).toLatin1()});
      p.values.push_back({157 + segment, k, 4, number(1, 1)});
    }
    ++segment;
  }
  return p;
}

// A flagship device's Internet Parameters (point type 137, one point): its
// addresses as text, and the Gratuitous ARP switch on (176), its timer (177)
// and its reset (178).
Persona withEthernet(Persona p) {
  p.numPoints[137] = 1;
  p.values.push_back({137, 1, 1, QByteArray("192.168.1.10")});
  p.values.push_back({137, 1, 2, QByteArray("255.255.255.0")});
  p.values.push_back({137, 1, 3, QByteArray("192.168.1.1")});
  p.values.push_back({137, 1, 176, QByteArray(1, '\1')});
  p.values.push_back({137, 1, 177, QByteArray(1, '\x1e')});
  p.values.push_back({137, 1, 178, QByteArray(1, '\0')});
  return p;
}

Persona withDataLoggerFiles(Persona p, const QString& files) {
  p.dataLoggerFiles = files;
  return p;
}

// The station name the device keeps (15.1.2).
Persona withStationName(Persona p, const char* name) {
  p.values.push_back({15, 1, 2, QByteArray(name)});
  return p;
}

Persona withConfigByte(Persona p, int position, std::uint8_t value) {
  p.configBytes[position] = value;
  return p;
}

// A device with an IEC 62591 module and an RTU network module in the given
// slots (from 0): on device type 10 modules of point type 20, elsewhere
// parameter 0 of point type 139; the RTU network's own points besides.
Persona withNetworkModules(Persona p, int iecSlot, int rtuSlot) {
  if (p.reportedType == 10) {
    p.numPoints[20] = 7;
    p.modules[iecSlot] = {36, 0, QString()};
    p.modules[rtuSlot] = {43, 0, QString()};
  } else {
    p.numPoints[139] = std::max({p.numPoints[139], iecSlot + 1, rtuSlot + 1});
    p.values.push_back({139, iecSlot + 1, 0, QByteArray(1, 36)});
    p.values.push_back({139, rtuSlot + 1, 0, QByteArray(1, 43)});
  }
  for (int pointType : {173, 174, 175}) p.numPoints[pointType] = std::max(p.numPoints[pointType], 1);
  return p;
}

// A Kiv960L whose ten transaction sets (point type 144) are configured,
// each with its description and its first points (145): set 1 locked, with
// the two transactions the device's store holds of it, set 2 stopping when
// full; the space left is the allocations' rest.
// A Kiv960L whose weights-and-measures configuration is unlocked, with a
// locked configuration on record (CRC with the top bit set, its time stamp
// and version), both rollbacks available and the clock's guard value.
Persona withConfigurationLock(Persona p) {
  const auto number = [](qint64 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
  };
  p.numPoints[136] = 1;
  p.values.push_back({91, 1, 51, number(0, 1)});
  p.values.push_back({91, 1, 57, number(0x8A3F00E1LL, 4)});
  p.values.push_back({91, 1, 58, number(1735689600LL, 4)});
  p.values.push_back({91, 1, 59, QByteArray("1.30.00")});
  p.values.push_back({91, 1, 60, number(3, 1)});
  p.values.push_back({91, 1, 62, number(0, 1)});
  p.values.push_back({136, 1, 6, number(43, 1)});
  return p;
}

Persona withTransactionSets(Persona p) {
  const auto number = [](qint64 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
  };
  static const char* const kSets[] = {"Truck Load", "Rail Car", "Pipeline A", "Pipeline B", "Tank 1",
                                      "Tank 2", "Prover Run", "Meter 1", "Meter 2", "Spare"};
  static const char* const kPoints[] = {"Gross Vol", "Net Vol", "Temp"};
  p.numPoints[144] = 10;
  p.numPoints[145] = 10;
  qint64 reserved = 0;
  for (int n = 1; n <= 10; ++n) {
    const int allocated = n <= 8 ? 50 * n : 0;
    const int stored = n == 1 ? 2 : n == 3 ? 7 : 0;
    p.values.push_back({144, n, 0, number(allocated, 2)});
    p.values.push_back({144, n, 1, number(stored, 2)});
    p.values.push_back({144, n, 2, number(allocated * 64, 4)});
    p.values.push_back({144, n, 4, number(n == 2 ? 1 : 0, 1)});
    p.values.push_back({144, n, 6, number(n == 1 ? 1 : 0, 1)});
    p.values.push_back({144, n, 7, number(stored, 2)});
    reserved += allocated * 64;
    p.values.push_back({145, n, 1, QByteArray(kSets[n - 1])});
    const int rows = n <= 3 ? 3 : 0;
    for (int r = 1; r <= rows; ++r) {
      p.values.push_back({145, n, 2 * r, QByteArray(kPoints[r - 1])});
      p.values.push_back({145, n, 2 * r + 1, QByteArray("\x67", 1) + number(r - 1, 1) + number(14, 1)});
    }
  }
  p.values.push_back({144, 1, 3, number(200000 - reserved, 4)});
  return p;
}

// The flagship family's items that are not in its site already.
const std::initializer_list<int> kFlagshipDownloadTypes{111, 100, 122, 82,  99,  112, 113, 115,
                                                        117, 118, 119, 121, 120, 177, 156};
// The Kiv960L's transaction history and points besides.
const std::initializer_list<int> kTransactionDownloadTypes{144, 145};
// The older families' items.
const std::initializer_list<int> kOlderDownloadTypes{0, 6, 7, 9, 19, 40, 41, 43, 44, 45, 53, 54, 55};
const std::initializer_list<int> k237DownloadTypes{40, 43, 45, 55, 98, 117, 118, 120, 121, 122};
const std::initializer_list<int> kLattorDownloadTypes{0, 34, 35, 36, 37, 43, 44};

// The definition of a flagship user point type as the device sends it: the
// head (the point type and its parameter count at bytes 8 and 9), the data
// types, the access codes, then the descriptions and the abbreviations, the
// point type's own first.
QByteArray userPointTypeDefinition(int pointType, const Persona::UserPointType& type) {
  // The header's body: two 32-bit values, the point type, the count, a byte and a 16-bit value.
  QByteArray head(13, '\0');
  head[8] = static_cast<char>(pointType);
  head[9] = static_cast<char>(type.parameters.size());
  QByteArray dataTypes, access;
  std::vector<QByteArray> descriptions{type.description}, abbreviations{type.abbreviation};
  for (const Persona::UserParameter& p : type.parameters) {
    dataTypes.append(static_cast<char>(p.dataType));
    access.append(static_cast<char>(p.access));
    descriptions.push_back(p.description);
    abbreviations.push_back(p.abbreviation);
  }
  return UserData::entry(1, head) + UserData::entry(2, dataTypes) + UserData::entry(3, access) +
         UserData::entry(4, UserData::textEntries(descriptions)) + UserData::entry(5, UserData::textEntries(abbreviations));
}

// A 237 whose Enhanced Comm module in slot 6 (point 2 of point type 80)
// carries the settings its pages show.
Persona withEcmSettings(Persona p) {
  p.numPoints[80] = 2;
  p.modules[6].version = QStringLiteral("ECM  1.06");
  auto text = [](const char* t) { return QByteArray(t); };
  auto number = [](quint32 v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  };
  p.values = {{80, 2, 0, text("00:A0:F2:11:22:33")}, {80, 2, 1, text("10.1.20.37")},
              {80, 2, 2, text("255.255.255.0")},     {80, 2, 3, text("10.1.20.1")},
              {80, 2, 4, number(4000, 2)},           {80, 2, 6, number(10, 2)},
              {80, 2, 9, number(502, 2)},            {80, 2, 11, number(10, 2)},
              {80, 2, 15, number(1, 1)},             {80, 2, 122, number(1, 1)},
              {80, 2, 123, number(60, 2)},           {80, 2, 125, number(300, 4)},
              {80, 2, 132, number(2, 1)},            {80, 2, 133, number(120, 2)}};
  return p;
}

// A site with a point of every type the I/O monitor offers on the family:
// the flagship's thermocouples, MVS, system, AC I/O and pulse module points
// and the meter values beside its runs; the 237's analog output, MVS sensor
// and meter values; the older series' PID loops and flow values.
Persona withMonitoredPoints(Persona p) {
  const int t = p.reportedType;
  if (flagship(t)) {
    p.tags[107] = QStringList{"Stack TC", "Line TC"};
    p.tags[108] = QStringList{"MVS 1"};
    p.tags[109] = QStringList{"Battery", "Charger", "Board Temp"};
    p.tags[140] = QStringList{"AC I/O 1"};
    p.tags[141] = QStringList{"APM 1"};
    p.numPoints[136] = 1;  // the clock
    p.numPoints[114] = p.numPoints[113];
    p.numPoints[116] = p.numPoints[115];
  } else if (t == 10) {
    p.tags[4] = QStringList{"FCV-101"};
    p.tags[40] = QStringList{"MVS 1"};
    p.numPoints[47] = p.numPoints[46];
  } else {
    p.series = 2;
    p.tags[6] = kPidLoops;
    p.numPoints[10] = p.numPoints[7];
  }
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  return p;
}

// A flagship device that reports its clock point (136), as the clock screen reads it.
Persona withClockPoint(Persona p) {
  p.numPoints[136] = 1;
  return p;
}


// A flagship device whose history archive has `segments` segments (13 on
// series 1, 11 otherwise): General History with 200 points, segments 1 and
// 2 with 20 each and 840 periodic and 35 daily entries, the rest empty;
// hourly samples, contract hour 7, logging on.
Persona withHistorySegments(Persona p, int segments, std::uint8_t series) {
  p.series = series;
  QStringList tags{QStringLiteral("General")};
  for (int s = 1; s < segments; ++s) tags << QStringLiteral("Segment %1").arg(s, 2, 10, QLatin1Char('0'));
  p.tags[124] = tags;
  p.numPoints[124] = segments;
  // The points of the used segments' own history point types (125 General
  // History, 126 segment 1, 127 segment 2), as many as their sizes.
  p.numPoints[125] = 200;
  p.numPoints[126] = 20;
  p.numPoints[127] = 20;
  for (int s = 0; s < segments; ++s) {
    const bool used = s <= 2;
    p.values.push_back({124, s + 1, 1, numberBytes(s == 0 ? 200 : used ? 20 : 0, 2)});
    p.values.push_back({124, s + 1, 3, numberBytes(used ? 840 : 0, 2)});
    p.values.push_back({124, s + 1, 4, numberBytes(used ? 35 : 0, 2)});
    p.values.push_back({124, s + 1, 7, numberBytes(60, 1)});
    p.values.push_back({124, s + 1, 8, numberBytes(7, 1)});
    p.values.push_back({124, s + 1, 9, numberBytes(1, 1)});
  }
  return p;
}

// The history points of a flagship device's first three segments (point
// types 125, 126 and 127, as many as the segments' sizes): General History
// point 1 a current value and 2 an average, segment 1 point 1 an hourly
// accumulation; the others undefined.
Persona withSegmentHistoryPoints(Persona p) {
  p.numPoints[125] = 200;
  p.numPoints[126] = 20;
  p.numPoints[127] = 20;
  auto point = [&](int type, int n, int code, int rate) {
    p.values.push_back({type, n, 3, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({type, n, 4, numberBytes(static_cast<quint32>(rate), 1)});
  };
  point(125, 1, 130, 0);
  point(125, 2, 128, 0);
  point(126, 1, 129, 12);
  // Their tags, archived parameters and values; the other segments' types have no points.
  auto text = [&](int type, int n, int parameter, const char* t) {
    p.values.push_back({type, n, parameter, QByteArray(t)});
  };
  auto tlp = [&](int type, int n, int pointType, int logical, int parameter) {
    QByteArray b;
    b.append(static_cast<char>(pointType)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
    p.values.push_back({type, n, 2, b});
  };
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  text(125, 1, 0, "FT-101 DP");
  text(125, 1, 1, "Line DP");
  tlp(125, 1, 103, 0, 21);
  real(125, 1, 5, 42.5f);
  real(125, 1, 6, 41.75f);
  text(125, 2, 0, "PT-101");
  tlp(125, 2, 103, 1, 21);
  real(125, 2, 5, 612.0f);
  real(125, 2, 6, 608.5f);
  text(126, 1, 0, "Orifice 1");
  tlp(126, 1, 114, 0, 0);
  real(126, 1, 5, 1250.0f);
  for (int type : {128, 129, 130, 131, 132, 133, 134, 135, 142, 143}) p.numPoints[type] = 0;
  // The meter runs of the station, which keeps its history in segment 1; the
  // turbine run selects variable K factors.
  p.values.push_back({112, 1, 12, numberBytes(1, 2)});
  p.values.push_back({113, 1, 11, numberBytes(0, 1)});
  p.values.push_back({113, 2, 11, numberBytes(0, 1)});
  p.values.push_back({115, 1, 10, numberBytes(0, 1)});
  p.values.push_back({115, 1, 24, numberBytes(1, 1)});
  p.values.push_back({115, 1, 49, numberBytes(0, 1)});
  // The Kiv960L loads and runs the liquid application the liquid wizard works with.
  if (p.reportedType == 15) {
    p.numPoints[94] = 1;
    p.values.push_back({94, 1, 0, QByteArray("Tessalorind_960L")});
    p.values.push_back({94, 1, 1, QByteArray("1.03.00")});
    p.values.push_back({94, 1, 6, numberBytes(2, 1)});
  }
  return p;
}

// The flagship site whose history segments the history display shows
// (fillHistoryViewSite), on a device of `series`.
Persona withHistoryView(Persona p, std::uint8_t series) {
  p = withSite(p, flagshipSite(true, 8), {{99, 1}});
  p.series = series;
  p.tags[124] << QStringLiteral("Times") << QStringLiteral("60 Points") << QStringLiteral("Wide");
  p.numPoints[124] = 6;
  p.historyView = true;
  return p;
}

// A flagship device that takes its time over new history points.
Persona withSlowApply(Persona p, int reads) {
  p.slowApplyReads = reads;
  return p;
}

// A 237 whose meters the meter history wizard works on: an orifice meter and
// a turbine meter with K factors, their kind texts, 35 standard history
// points in three points of point type 8 (the first two defined).
Persona withStandardHistory(Persona p) {
  p.tags[46] = kMeters;
  p.numPoints[46] = 2;
  p.numPoints[47] = 2;
  p.numPoints[8] = 3;
  p.values.push_back({46, 1, 2, numberBytes(0, 1)});
  p.values.push_back({46, 2, 2, numberBytes(2, 1)});
  p.values.push_back({46, 1, 3, numberBytes(0, 1)});
  p.values.push_back({46, 2, 3, numberBytes(128, 1)});
  p.values.push_back({47, 1, 72, QByteArray("V-CONE")});
  p.values.push_back({47, 2, 72, QByteArray("LINEAR VOLUME")});
  p.values.push_back({15, 1, 6, numberBytes(35, 2)});
  // The configuration reply says so too: the history point picker lists them
  // by its largest number (byte 92), the collection and the history view by
  // the count of their user text points (point type 19, byte 14).
  p.configBytes[92] = 35;
  p.numPoints[19] = 35;
  auto history = [&](int h, int pointType, int logical, int parameter, int code, int rate) {
    const int point = (h - 1) / 15 + 1, q = (h - 1) % 15;
    QByteArray b;
    b.append(static_cast<char>(pointType)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
    p.values.push_back({8, point, 4 * q + 1, b});
    p.values.push_back({8, point, 4 * q + 2, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({8, point, 4 * q + 3, numberBytes(static_cast<quint32>(rate), 1)});
  };
  history(1, 47, 0, 41, 134, 0);
  history(2, 46, 0, 51, 128, 1);
  return p;
}

// The points of a 237's LCD user lists, empty as a new device has them: the two
// standard lists (point type 43), the 48 BLM lines (88) with the BLM title
// on module point 4, and the 16 chart entries (89).
Persona withLcdUserListPoints(Persona p) {
  p.numPoints[43] = 2;
  p.numPoints[88] = 48;
  p.numPoints[89] = 16;
  p.numPoints[20] = std::max(p.numPoints[20], 4);
  return p;
}

// The LCD user lists of a Marlix 237: two standard lists, the 48 BLM lines
// with their title and scroll time (module point 4), the 16 chart entries,
// and the standard and extended history points a chart entry picks from.
// Meter 1 is an orifice run; on a metric site meter 2 is a turbine run.
Persona withUserLists237(Persona p, bool metric) {
  p = withLcdUserListPoints(std::move(p));
  p.tags[46] = kMeters;
  p.numPoints[46] = 2;
  p.numPoints[47] = 2;
  // The largest numbers of standard and extended history points (35 make
  // three points of type 8), and two points of extended history points.
  p.configBytes[92] = 35;
  p.configBytes[93] = 30;
  p.numPoints[86] = 2;
  const auto tlp = [](int type, int logical, int parameter) {
    QByteArray b;
    b.append(static_cast<char>(type)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
    return b;
  };
  const auto text = [](const char* t) { return QByteArray(t); };
  p.values.push_back({15, 1, 25, numberBytes(metric ? 1 : 0, 1)});
  p.values.push_back({46, 1, 2, numberBytes(0, 1)});
  p.values.push_back({46, 2, 2, numberBytes(metric ? 2 : 0, 1)});
  // Standard list 1: a meter's inputs and flows, then analog input 1's value
  // (I/O position 6, after the discrete inputs and outputs).
  const struct {
    int type, logical, parameter;
    const char* text;
    const char* units;
  } lines[] = {{46, 0, 51, "DP", "InH2O"}, {46, 1, 51, "DP 2", ""}, {47, 0, 0, "Flow", ""},
               {47, 0, 36, "Today", ""}, {3, 6, 14, "Level", "Feet"}};
  for (int k = 0; k < 5; ++k) {
    p.values.push_back({43, 1, k, text(lines[k].text)});
    p.values.push_back({43, 1, 16 + k, tlp(lines[k].type, lines[k].logical, lines[k].parameter)});
    p.values.push_back({43, 1, 32 + k, text(lines[k].units)});
  }
  p.values.push_back({43, 1, 48, text("Meter 1")});
  p.values.push_back({43, 1, 49, numberBytes(4, 1)});
  p.values.push_back({43, 2, 48, text("Tank")});
  // BLM lines 1, 17 and 33: one on each tab.
  p.values.push_back({88, 1, 2, tlp(47, 0, 0)});
  p.values.push_back({88, 17, 2, tlp(46, 0, 52)});
  p.values.push_back({88, 33, 2, tlp(46, 1, 53)});
  p.values.push_back({88, 2, 0, text("Level")});
  p.values.push_back({88, 2, 1, text("Feet")});
  p.values.push_back({88, 2, 2, tlp(3, 6, 14)});
  p.values.push_back({20, 4, 26, text("BLM List")});
  p.values.push_back({20, 4, 12, numberBytes(6, 4)});
  // Chart entries: 1 from the standard history, 2 from the extended, 3 live, 4 manual scale.
  p.values.push_back({89, 1, 0, numberBytes(0, 1)});
  p.values.push_back({89, 1, 1, numberBytes(2, 1)});
  p.values.push_back({89, 1, 2, tlp(46, 0, 51)});
  p.values.push_back({89, 2, 0, numberBytes(1, 1)});
  p.values.push_back({89, 3, 0, numberBytes(2, 1)});
  p.values.push_back({89, 3, 2, tlp(3, 6, 14)});
  p.values.push_back({89, 4, 5, numberBytes(1, 1)});
  std::uint32_t high = 0;
  const float highValue = 250.0F;
  std::memcpy(&high, &highValue, 4);
  p.values.push_back({89, 4, 6, numberBytes(high, 4)});
  // History points: standard (type 8, 15 a point from parameter 4i) and
  // extended (type 86, 25 a point from parameter 4i + 2).
  const auto history = [&](int type, int h, QByteArray archived, int archive, int rate) {
    const int perPoint = type == 8 ? 15 : 25, offset = type == 8 ? 0 : 2;
    const int point = (h - 1) / perPoint + 1, i = (h - 1) % perPoint;
    const int t = 4 * i + offset;
    p.values.push_back({type, point, t + 1, archived});
    p.values.push_back({type, point, t + 2, numberBytes(static_cast<quint32>(archive), 1)});
    p.values.push_back({type, point, t + 3, numberBytes(static_cast<quint32>(rate), 1)});
  };
  history(8, 1, tlp(47, 0, 0), 129, 12);
  history(8, 2, tlp(46, 0, 51), 130, 0);
  history(8, 3, tlp(3, 6, 14), 0, 0);
  history(8, 16, tlp(46, 0, 52), 129, 14);
  history(8, 31, tlp(46, 0, 53), 131, 10);
  history(8, 35, tlp(47, 0, 36), 129, 10);
  history(8, 36, tlp(47, 0, 37), 134, 0);
  history(8, 40, tlp(0, 0, 0), 128, 0);
  history(86, 1, tlp(47, 0, 61), 129, 13);
  history(86, 26, tlp(47, 0, 63), 129, 11);
  history(86, 27, tlp(47, 0, 64), 130, 2);
  return p;
}

// A device of the mid series or a Lattor type with its history point
// configuration (point type 8, point 1): history point 1 a current value
// (its rate byte set, which the setup disregards), 9 an average, 10 an
// hourly accumulation, and 11 a pair of codes no archive type has.
Persona withHistoryPoints(Persona p) {
  p.numPoints[8] = 1;
  auto point = [&](int i, int code, int rate) {
    p.values.push_back({8, 1, 4 * i - 2, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({8, 1, 4 * i - 1, numberBytes(static_cast<quint32>(rate), 1)});
  };
  point(1, 130, 5);
  point(9, 128, 0);
  point(10, 129, 3);
  point(11, 200, 9);
  return p;
}

// A single-box series site whose history points (point type 19, one point
// per history point, 50 of them on types 2 and 16) archive its meters and
// analog inputs: 0 and 1 meter 1 (average, accumulation), 2 analog input 1,
// 3 meter 2, 45 analog input 2 (point 15 of RAM area 1); 4 names meter 1
// with archive type 0 and 5 has the archive type with no parameter, so
// neither is collected. The others are not configured.
// The meter-run count the device reports (point type 15, parameter 4): the
// points of its meter point type.
Persona withMeterRunCount(Persona p, int meterType) {
  p.values.push_back({15, 1, 4, numberBytes(static_cast<quint32>(p.numPoints[meterType]), 1)});
  return p;
}

Persona withCollectedHistory452(Persona p) {
  p.numPoints[19] = p.reportedType == 2 || p.reportedType == 16 ? 50 : 87;
  auto point = [&](int h, int code, int pointType, int logical, int parameter) {
    p.values.push_back({19, h + 1, 1, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({19, h + 1, 2, numberBytes(static_cast<quint32>(pointType), 1)});
    p.values.push_back({19, h + 1, 3, numberBytes(static_cast<quint32>(logical), 1)});
    p.values.push_back({19, h + 1, 4, numberBytes(static_cast<quint32>(parameter), 1)});
  };
  point(0, 128, 7, 0, 3);
  point(1, 129, 7, 0, 4);
  point(2, 128, 3, 0, 17);
  point(3, 128, 7, 1, 3);
  point(4, 0, 7, 0, 5);
  point(5, 128, 0, 0, 0);
  point(45, 128, 3, 1, 17);
  return p;
}

// A mid series site whose 15 history points (point type 8, point 1) all
// archive its meter run (point types 46 and 47), with the
// extended history configuration (point type 86) the collection checks. The
// 233 keeps three points of point type 8 from protocol 1.20 and reports how
// many history points it has in configuration byte 14. A 237 reports that
// count in byte 14 too (one user text point of type 19 per history point)
// and as its standard history size (15.6), but counts its points of type 8
// from its largest number of standard history points, byte 92: 35 make the
// same three points (byte 93, its largest number of extended ones, fits
// its one point of type 86).
// With `flowColumns`, history points 1 to 5 archive the meter's flow
// minutes, differential pressure, pressure, temperature and multiplier
// (47.41, 46.51 to 46.53, 47.16) in place of its first setup values.
// A 233 of the older kind: its meter-run byte (the count of point types 7
// and 10) is 0 and its runs are points of type 46 alone, so that what its
// collection holds converts through the mid series' history slots. Its
// Meter menu, which reads that byte, stays disabled.
Persona withoutMeterRunByte(Persona p) {
  p.configBytes[10] = 0;
  return p;
}

Persona withCollectedHistory520(Persona p, bool flowColumns = false) {
  p.numPoints[8] = 3;
  p.configBytes[14] = 15;
  if (p.dictionaryType == 10) {
    p.configBytes[92] = 35;
    p.configBytes[93] = 25;
    p.values.push_back({15, 1, 6, numberBytes(15, 2)});
  }
  p.numPoints[86] = 1;
  p.values.push_back({86, 1, 1, numberBytes(1, 1)});
  for (int j = 0; j < 15; ++j) {
    const bool setup = j < 10;
    QByteArray tlp;
    tlp.append(static_cast<char>(setup ? 46 : 47));
    tlp.append('\0');
    tlp.append(static_cast<char>(setup ? j + 1 : j - 10));
    if (flowColumns && j < 5) {
      static const int kFlow[5][2] = {{47, 41}, {46, 51}, {46, 52}, {46, 53}, {47, 16}};
      tlp[0] = static_cast<char>(kFlow[j][0]);
      tlp[2] = static_cast<char>(kFlow[j][1]);
    }
    // The 233 keeps the tags of history points 2 and 6 as the TLP of the
    // archived point's tag (its MX234 defaults fill them so).
    if (j == 1 || j == 5)
      p.values.push_back({8, 1, 4 * j, QByteArray(tlp.left(2)).append('\0')});
    else
      p.values.push_back({8, 1, 4 * j, rt::toAnsi(QStringLiteral("Hist %1").arg(j + 1))});
    p.values.push_back({8, 1, 4 * j + 1, tlp});
    p.values.push_back({8, 1, 4 * j + 2, numberBytes(j % 3 == 1 ? 129 : 128, 1)});
    p.values.push_back({8, 1, 4 * j + 3, numberBytes(j % 3 == 1 ? 12 : 0, 1)});
  }
  return p;
}

// A Kiv960L whose liquid application runs, in `appVersion`, on protocol
// `version`: three liquid meters (point type 204) whose CFX files the device
// generates, the application in program slot 1 (point type 94, point 1).
Persona withLiquidMeters(Persona p, const char* appVersion, bool running) {
  p.numPoints[204] = 3;
  p.tags[204] = {QStringLiteral("LACT 1"), QStringLiteral("LACT 2"), QStringLiteral("Truck Bay")};
  p.numPoints[94] = std::max(p.numPoints[94], 1);
  p.values.push_back({94, 1, 0, QByteArrayLiteral("Tessalorind_960L")});
  p.values.push_back({94, 1, 1, QByteArray(appVersion)});
  p.values.push_back({94, 1, 6, numberBytes(running ? 2 : 0, 1)});
  // The application (program slot 0) defines the point type: parameters 0
  // to 249, of which the collection uses the tag and 246 to 249.
  Persona::UserPointType meter{0, "Liquid Meter Run", "LMTR", {}};
  for (int i = 0; i < 250; ++i) {
    const QByteArray n = QByteArray::number(i);
    meter.parameters.push_back({4, 0, "Parameter " + n, "PARM" + n});
  }
  meter.parameters[0] = {11, 0, "Tag", "TAG"};
  meter.parameters[246] = {4, 0, "CFX generation command", "CFXCMD"};
  meter.parameters[247] = {4, 1, "CFX generation status", "CFXSTS"};
  meter.parameters[248] = {6, 0, "CFX data range start", "CFXBEG"};
  meter.parameters[249] = {6, 0, "CFX data range end", "CFXEND"};
  p.userPointTypes[204] = meter;
  return p;
}

// A Kiv960L running its liquid application 1.03.00, whose liquid meter runs
// (204) keep their history in the flagship segments: five meters (the sixth
// meter option stays as designed), two liquid stations (203) and two
// densitometers (202), all three user point types of the application.
// Meter k's segment is 253, its station 5, its densitometer option 19 and
// logical 20; a station's densitometer option is 11, its density logical 12,
// its flow weighter 99.
//   meter 1: segment 1 (20 points, point 1 defined), station 0, own densitometer 0
//   meter 2: segment 2 (20 points, point 1 logs 10,0,0), station 1 and its densitometer 1
//   meter 3: segment 3 (14 points), station 0, which has no densitometer
//   meter 4: segment 4 (13 points), station 1, own densitometer 1 (option 2)
//   meter 5: segment 5 (no points), station 0
// With `stationsByTag` the application (a build of another date) names each
// meter's station by the station's tag (a text of 10) instead of its logical:
// a station the wizard cannot use.
Persona withLiquidHistory(Persona p, bool stationsByTag = false) {
  auto byte = [&](int type, int point, int parameter, int v) {
    p.values.push_back({type, point, parameter, numberBytes(static_cast<quint32>(v), 1)});
  };
  auto userType = [&](int type, const char* description, const char* abbreviation, int count,
                      std::initializer_list<std::pair<int, Persona::UserParameter>> named) {
    Persona::UserPointType t{0, description, abbreviation, {}};
    for (int i = 0; i < count; ++i) {
      const QByteArray n = QByteArray::number(i);
      t.parameters.push_back({4, 0, "Parameter " + n, "PARM" + n});
    }
    t.parameters[0] = {11, 0, "Tag", "TAG"};
    for (const auto& [index, parameter] : named) t.parameters[static_cast<std::size_t>(index)] = parameter;
    p.userPointTypes[type] = t;
  };
  userType(204, "Liquid Meter Run", "LMTR", 254,
           {{5, {static_cast<std::uint8_t>(stationsByTag ? 11 : 4), 0, "Liquid station", "STATN"}},
            {19, {4, 0, "Densitometer option", "DENOPT"}},
            {20, {4, 0, "Densitometer logical", "DENLOG"}},
            {252, {7, 1, "Flow weighting value", "FWVAL"}},
            {253, {4, 0, "History segment", "HISSEG"}}});
  userType(203, "Liquid Station", "LSTN", 100,
           {{11, {4, 0, "Densitometer option", "DENOPT"}},
            {12, {4, 0, "Density logical", "DENLOG"}},
            {99, {4, 0, "Flow weighter type", "FWTYPE"}}});
  userType(202, "Densitometer", "DENS", 21, {});
  p.numPoints[204] = 5;
  p.numPoints[203] = 2;
  p.numPoints[202] = 2;
  p.tags[204] = {QStringLiteral("LACT 1"), QStringLiteral("LACT 2"), QStringLiteral("Truck Bay"),
                 QStringLiteral("Rail Rack"), QStringLiteral("Spare")};
  p.tags[203] = {QStringLiteral("Station A"), QStringLiteral("Station B")};
  p.tags[202] = {QStringLiteral("Dens 1"), QStringLiteral("Dens 2")};
  struct Meter {
    int segment, station, option, densitometer;
  };
  const Meter meters[] = {{1, 0, 1, 0}, {2, 1, 0, 0}, {3, 0, 0, 0}, {4, 1, 2, 1}, {5, 0, 0, 0}};
  for (int k = 0; k < 5; ++k) {
    p.values.push_back({204, k + 1, 0, p.tags[204][k].toLatin1()});
    if (stationsByTag)
      p.values.push_back({204, k + 1, 5, p.tags[203][meters[k].station].toLatin1()});
    else
      byte(204, k + 1, 5, meters[k].station);
    byte(204, k + 1, 19, meters[k].option);
    byte(204, k + 1, 20, meters[k].densitometer);
    byte(204, k + 1, 253, meters[k].segment);
  }
  for (int s = 0; s < 2; ++s) p.values.push_back({203, s + 1, 0, p.tags[203][s].toLatin1()});
  byte(203, 1, 11, 0);
  byte(203, 1, 99, 3);
  byte(203, 2, 11, 1);
  byte(203, 2, 12, 1);
  byte(203, 2, 99, 1);
  // Segments 3 and 4 hold 14 and 13 history points, the rest none.
  for (int type : {128, 129, 130, 131, 132, 133, 134, 135, 142, 143}) p.numPoints[type] = 0;
  p.numPoints[128] = 14;
  p.numPoints[129] = 13;
  for (auto& v : p.values)
    if (v.pointType == 124 && v.parameter == 1 && (v.point == 4 || v.point == 5))
      v.bytes = numberBytes(v.point == 4 ? 14 : 13, 2);
  // Segment 2's first point logs parameter 0 of logical 0 of point type 10.
  QByteArray tlp;
  tlp.append(char(10)).append(char(0)).append(char(0));
  p.values.push_back({127, 1, 2, tlp});
  // The build that names stations by tag defines 204 parameter 5 otherwise:
  // it carries its own date, so the program keeps its definitions apart.
  if (stationsByTag) p.values.push_back({94, 1, 2, QByteArrayLiteral("06/15/2026")});
  return p;
}

// A mid series device whose history points (point type 8, point 1) mix
// averages and accumulations with FST-archived values (FST minute, second
// and data), and whose tag request reports each FST point's own period in
// the hourly log: 130, 0 and 700.
// FST 1 "START VAL 2000 / SQR / GO START / END" running, FST 2 "SQR / END"
// stopped; the older controllers keep numbers low byte first.
Persona withFsts(Persona p, bool lowByteFirst) {
  const QByteArray value = lowByteFirst ? QByteArray::fromHex("D007") : QByteArray::fromHex("07D0");
  p.fsts[1] = {QByteArrayLiteral("V1.00"), QByteArrayLiteral("Pump control"),
               QByteArray::fromHex("1724") + value + QByteArray::fromHex("0000" "06" "15340000") + "START " +
                   QByteArray::fromHex("20"),
               true};
  p.fsts[2] = {QByteArrayLiteral("V2.00"), QByteArrayLiteral("Tank level"), QByteArray::fromHex("0620"), false};
  return p;
}

Persona withFstHistory(Persona p) {
  p.numPoints[8] = 1;
  struct Point {
    int j, code, rate, pointType, logical, parameter;
    const char* tag;
    quint16 period;
  };
  const Point points[] = {{0, 128, 0, 3, 0, 17, "Inlet P", 0},   {1, 129, 12, 5, 0, 4, "Flow", 0},
                          {2, 64, 0, 16, 0, 2, "Last start", 130}, {3, 66, 0, 16, 0, 3, "Run time", 0},
                          {4, 65, 0, 16, 0, 4, "Setpoint", 700}};
  for (const Point& h : points) {
    QByteArray tlp;
    tlp.append(static_cast<char>(h.pointType)).append(static_cast<char>(h.logical)).append(static_cast<char>(h.parameter));
    p.values.push_back({8, 1, 4 * h.j, rt::toAnsi(QString::fromLatin1(h.tag))});
    p.values.push_back({8, 1, 4 * h.j + 1, tlp});
    p.values.push_back({8, 1, 4 * h.j + 2, numberBytes(static_cast<quint32>(h.code), 1)});
    p.values.push_back({8, 1, 4 * h.j + 3, numberBytes(static_cast<quint32>(h.rate), 1)});
    p.historyTags.push_back({0, h.j, QByteArray(h.tag), h.period});
  }
  p.configBytes[14] = 5;
  return p;
}

// A 233 that keeps, besides the standard history points of its meter run,
// two extended history points (point type 86) sampled every 15 minutes: an
// average of the meter's flow and a current value of its pressure.
Persona withExtendedHistory(Persona p) {
  p = withCollectedHistory520(p);
  p.configBytes[15] = 2;
  p.values.push_back({86, 1, 1, numberBytes(15, 1)});
  const struct {
    int k, archive, parameter;
  } points[] = {{0, 128, 4}, {1, 130, 2}};
  for (const auto& x : points) {
    p.values.push_back({86, 1, 4 * x.k + 2, QByteArray("\x2e\x00\x00", 3)});
    QByteArray tlp("\x2f\x00", 2);
    tlp.append(static_cast<char>(x.parameter));
    p.values.push_back({86, 1, 4 * x.k + 3, tlp});
    p.values.push_back({86, 1, 4 * x.k + 4, numberBytes(static_cast<quint32>(x.archive), 1)});
  }
  return p;
}

// A single-box or Kiv610 device's history points (point type 19, areas of
// 30 positions: two areas on types 2 and 16, three on 3 and 18), in every
// area, archiving analog input values, pulse input rates and totals and soft
// point data. Area 0 has twenty archiving points (an average, an
// accumulation, a current value, a total, an FST minute value, a code no
// archive table has and averages), around one archiving nothing and one
// with an archive point but code 0; area 1 eighteen current values; area 2 the FST data and
// second values and an average. Their tags include "No Tag" and a blank. The
// log pointer reply reports an extended history of 45000 entries at 40000.
Persona withSingleBoxHistory(Persona p) {
  const bool twoAreas = p.reportedType == 2 || p.reportedType == 16;
  p.numPoints[19] = twoAreas ? 50 : 70;
  auto point = [&](int area, int position, int code, int type, int logical, int parameter) {
    const int n = area * 30 + position + 1;
    const int values[] = {code, type, logical, parameter};
    for (int v = 0; v < 4; ++v) p.values.push_back({19, n, v + 1, numberBytes(static_cast<quint32>(values[v]), 1)});
  };
  // On the older series an I/O point is addressed by its place in the I/O
  // position table: the analog inputs stand at 12 to 19, the pulse inputs at 22 and 23.
  point(0, 0, 128, 3, 12, 14);
  point(0, 1, 129, 5, 22, 17);
  point(0, 2, 130, 3, 14, 14);
  point(0, 3, 134, 5, 23, 18);
  point(0, 4, 64, 17, 0, 2);
  point(0, 6, 0, 3, 16, 14);
  point(0, 7, 200, 3, 17, 14);
  for (int position = 8; position < 22; ++position) point(0, position, 128, 3, 12 + position % 8, 14);
  for (int position = 0; position < 18; ++position) point(1, position, 130, 3, 12 + position % 8, 14);
  if (!twoAreas) {
    point(2, 0, 65, 17, 1, 3);
    point(2, 1, 66, 17, 2, 4);
    point(2, 2, 128, 3, 18, 14);
  }
  for (int position = 0; position < 22; ++position) {
    // Position 1 has "No Tag", position 2 a blank tag.
    if (position == 2) continue;
    const QByteArray tag = position == 1 ? QByteArrayLiteral("No Tag") : "HIST " + QByteArray::number(position + 1);
    p.historyTags.push_back({0, position, tag, static_cast<quint16>(60 + position)});
  }
  for (int position = 0; position < 18; ++position)
    p.historyTags.push_back({1, position, "AREA1 " + QByteArray::number(position + 1), 60});
  if (!twoAreas)
    for (int position = 0; position < 3; ++position)
      p.historyTags.push_back({2, position, "FST " + QByteArray::number(position + 1), static_cast<quint16>(5 + position)});
  p.logPointerWords[6] = 40000;
  p.logPointerWords[8] = 45000;
  return p;
}

// A flagship device for the station and orifice meter setup: three stations
// in US, metric (kPa) and metric (bar) units, each logging to its own
// history segment, the Kiv960L's locked and unlocked stations, and two
// orifice runs, the first on station 1, the second on station 2.
// A site whose station segment logs its meter runs' values, as the EFM
// personas' do (fillEfmHistorySite): its first station, whose runs those
// are, logs to segment 1.
// The device's own count of its meter runs (point type 91, parameters 17
// and 18): the orifice and the linear runs it has, a whole number on the
// Kiv960, a float on the Kiv960L and the PV4400.
Persona withMeterRunCounts(Persona p) {
  const auto count = [&p](int pointType) {
    const auto it = p.numPoints.find(pointType);
    return it == p.numPoints.end() ? 0 : it->second;
  };
  for (const auto& [parameter, pointType] : {std::pair{17, 113}, std::pair{18, 115}}) {
    const int n = count(pointType);
    QByteArray bytes;
    if (p.reportedType == 6) {
      bytes = numberBytes(static_cast<quint32>(n), 2);
    } else {
      const float f = static_cast<float>(n);
      quint32 raw = 0;
      std::memcpy(&raw, &f, 4);
      bytes = numberBytes(raw, 4);
    }
    p.values.push_back({91, 1, parameter, bytes});
  }
  return p;
}

Persona withEfmHistory(Persona p) {
  p = withMeterRunCounts(p);
  // Each turbine run has its point of calculated values, which its history logs.
  p.numPoints[116] = p.numPoints[115];
  p.efmHistory = true;
  for (Persona::Value& v : p.values)
    if (v.pointType == 112 && v.point == 1 && v.parameter == 12) v.bytes = numberBytes(1, 2);
  return p;
}

Persona withMeterRuns(Persona p, int series) {
  std::map<int, QStringList> site = flagshipSite(p.reportedType != 11, p.reportedType == 15 ? 4 : 8);
  if (p.reportedType != 11) site[112] = QStringList{"Station 1", "Station 2", "Station 3"};
  // Each orifice run has its point of calculated values (no tag).
  p = withSite(p, site, {{99, 1}, {114, p.reportedType != 11 ? 2 : 0}});
  p.series = series;
  for (int s = 1; s <= 3; ++s) {
    p.values.push_back({112, s, 4, numberBytes(static_cast<quint32>(s - 1), 1)});
    p.values.push_back({112, s, 12, numberBytes(static_cast<quint32>(s - 1), 2)});
    p.values.push_back({112, s, 66, numberBytes(s == 1 ? 0 : 1, 1)});
    p.values.push_back({124, s, 8, numberBytes(static_cast<quint32>(s + 5), 1)});
  }
  p.values.push_back({113, 1, 11, numberBytes(0, 1)});
  p.values.push_back({113, 2, 11, numberBytes(1, 1)});
  return p;
}

// The 4 little-endian bytes of a float.
QByteArray floatValueBytes(float value) {
  quint32 bits = 0;
  std::memcpy(&bits, &value, 4);
  return numberBytes(bits, 4);
}

QByteArray tlpBytes(int pointType, int logical, int parameter) {
  QByteArray b;
  b.append(static_cast<char>(pointType)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
  return b;
}

// A Lattor site whose data the collection gathers: its one point of history
// definitions (point type 8) offers 15 history points. Configured: 0 and 1
// averages of the inlet and outlet pressures, 2 an accumulation, 3 a
// current value whose newest hourly value is no number, 6 an FST minute
// time; 4 has archive type 0 and 5 the TLP 0, 0, 0, so neither is collected. The
// district regulator's hourly log has wrapped (its pointer at 130), its
// daily log of 35 days too (pointer at 10); the low-pressure point's logs
// are partly unwritten (300 hours, 20 of 35 days). Both keep full logs.
Persona withLattorCollection(Persona p, bool lowPressurePoint) {
  const auto define = [&p](int h, const char* tag, const QByteArray& tlp, int archive, int rate) {
    const int point = h / 15 + 1;
    const int e = h % 15;
    p.values.push_back({8, point, 4 * e, QByteArray(tag)});
    p.values.push_back({8, point, 4 * e + 1, tlp});
    p.values.push_back({8, point, 4 * e + 2, numberBytes(static_cast<quint32>(archive), 1)});
    p.values.push_back({8, point, 4 * e + 3, numberBytes(static_cast<quint32>(rate), 1)});
  };
  define(0, "PRES IN", tlpBytes(3, 0, 17), 128, 0);
  define(1, "PRES OUT", tlpBytes(3, 1, 17), 128, 0);
  define(2, "FLOW ACC", tlpBytes(35, 0, 5), 129, 3);
  define(3, "SETPOINT", tlpBytes(35, 0, 2), 130, 0);
  define(4, "UNUSED", tlpBytes(3, 2, 17), 0, 0);
  define(5, "NO TLP", tlpBytes(0, 0, 0), 128, 0);
  define(6, "FST TIME", tlpBytes(35, 0, 7), 64, 0);
  Persona::MidHistoryShape shape;
  if (lowPressurePoint) {
    shape.hours = 300;
    shape.dailyDays = 35;
    shape.dailyEntries = 20;
  } else {
    shape.hours = 840 + 130;
    shape.dailyDays = 35;
    shape.dailyEntries = 45;
    shape.nanPoint = 3;
  }
  p.midHistoryShape = shape;
  p.logRecords = 240;
  return p;
}

// The meters of a single-box or Kiv610 device (point type 41) with their
// history points (history point h at parameters 4h + 11 to 4h + 14: number,
// archive type, archive point, exponent). Meter 1: two square-root averages
// (exponents 0.5 and 1.0), accumulations per minute and per hour (code 4
// with the rate in the exponent), and a code no archive type has; meter 2 a
// plain average.
Persona withMeterHistory(Persona p) {
  p.numPoints[41] = 2;
  p.tags[41] = kMeters;
  auto point = [&](int meter, int h, int number, int code, QByteArray tlp, float exponent) {
    p.values.push_back({41, meter, 4 * h + 11, numberBytes(static_cast<quint32>(number), 1)});
    p.values.push_back({41, meter, 4 * h + 12, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({41, meter, 4 * h + 13, tlp});
    p.values.push_back({41, meter, 4 * h + 14, floatValueBytes(exponent)});
  };
  point(1, 1, 1, 1, tlpBytes(7, 0, 3), 0.5f);
  point(1, 2, 2, 1, tlpBytes(7, 0, 4), 1.0f);
  point(1, 3, 3, 4, tlpBytes(7, 0, 5), 2.0f);
  point(1, 4, 4, 4, tlpBytes(7, 0, 6), 3.0f);
  point(1, 5, 5, 9, tlpBytes(7, 0, 7), 0.0f);
  point(2, 1, 11, 2, tlpBytes(7, 1, 3), 0.0f);
  return p;
}

// A small-series device's history setup (device type 8 or 10): standard
// history points (point type 8), the 237's user texts (19.7), extended
// history points (point type 86), the counts (15.6, 15.7), the extended
// sample interval (86.1), the 237's history options (13.29 to 13.31) and
// the extended history's capacity in the log pointer reply. A 237 reports
// its largest counts in configuration bytes 92 and 93 (50 and 50), its
// user text points in byte 14 and its extended configuration points in
// byte 121; a 233 its history points in byte 14.
Persona withSmallSeriesHistory(Persona p, int flashReads = 0) {
  const bool is237 = p.reportedType == 10;
  const int standard = is237 ? 35 : 20, extended = is237 ? 20 : 4;
  p.flashWriteReads = flashReads;
  if (is237) {
    p.configBytes[92] = 50;
    p.configBytes[93] = 50;
    p.numPoints[19] = standard;
    p.numPoints[86] = 2;
    p.values.push_back({86, 1, 1, numberBytes(143, 1)});
    p.values.push_back({13, 1, 29, numberBytes(35, 1)});
    p.values.push_back({13, 1, 30, numberBytes(1, 1)});
    p.values.push_back({13, 1, 31, numberBytes(0, 1)});
    p.logPointerWords[8] = 3131;
  } else {
    p.configBytes[14] = 15;
    p.values.push_back({86, 1, 1, numberBytes(60, 1)});
    p.logPointerWords[8] = 5040;
  }
  p.values.push_back({15, 1, 6, numberBytes(static_cast<quint32>(standard), 2)});
  p.values.push_back({15, 1, 7, numberBytes(static_cast<quint32>(extended), 2)});
  auto standardPoint = [&](int n, QByteArray tlp, int code, int rate) {
    const int point = (n - 1) / 15 + 1, k = (n - 1) % 15;
    p.values.push_back({8, point, 4 * k + 1, tlp});
    p.values.push_back({8, point, 4 * k + 2, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({8, point, 4 * k + 3, numberBytes(static_cast<quint32>(rate), 1)});
  };
  standardPoint(1, tlpBytes(47, 0, 41), 134, 0);
  standardPoint(9, tlpBytes(3, 0, 17), 128, 0);
  standardPoint(10, tlpBytes(46, 0, 51), 128, is237 ? 1 : 5);
  // A pair of codes no archive type has, and (on the 233) one only older firmware wrote.
  standardPoint(11, tlpBytes(3, 1, 17), 200, 9);
  standardPoint(12, tlpBytes(47, 0, 42), 129, is237 ? 3 : 2);
  if (is237) {
    standardPoint(20, tlpBytes(5, 0, 17), 129, 2);
    p.values.push_back({19, 1, 7, QByteArray("Volume")});
    p.values.push_back({19, 9, 7, QByteArray("DP")});
  }
  auto extendedPoint = [&](int n, QByteArray tlp, int code, int rate) {
    const int perPoint = is237 ? (rt::versionAtLeast(p.dictionaryVersion, QStringLiteral("1.50")) ? 50 : 25) : 15;
    const int point = (n - 1) / perPoint + 1, k = (n - 1) % perPoint;
    p.values.push_back({86, point, 4 * k + 2, QByteArray(tlp.left(2)).append('\0')});
    p.values.push_back({86, point, 4 * k + 3, tlp});
    p.values.push_back({86, point, 4 * k + 4, numberBytes(static_cast<quint32>(code), 1)});
    p.values.push_back({86, point, 4 * k + 5, numberBytes(static_cast<quint32>(rate), 1)});
  };
  extendedPoint(1, tlpBytes(3, 0, 17), 128, 0);
  extendedPoint(2, tlpBytes(47, 0, 41), 129, is237 ? 2 : 11);
  extendedPoint(3, tlpBytes(3, 2, 17), 130, 0);
  return p;
}

// Sets a parameter of a point from bytes cut or zero filled to its size (nothing when undefined).
void setPointPadded(PointStore& store, int pointType, int point, int parameter, QByteArray bytes) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  store.setValue(pointType, point, parameter, bytes.left(def->length).leftJustified(def->length, '\0'));
}

// A flagship user point type's parameters in the device's points, sized by
// the definition's data type codes (0 BIN, 1 INT8, 2 INT16, 3 INT32, 4 UINT8,
// 5 UINT16, 6 UINT32, 7 FL, 8 TLP, 9 to 15 texts of 3, 7, 10, 12, 20, 30 and
// 40 characters, 16 DOUBLE, 17 TIME).
void defineUserPointType960(PointStore& store, int pointType, const Persona::UserPointType& type) {
  static const std::pair<const char*, int> kTypes[] = {
      {"BIN", 1}, {"INT8", 1}, {"INT16", 2}, {"INT32", 4}, {"UINT8", 1}, {"UINT16", 2},
      {"UINT32", 4}, {"FL", 4}, {"TLP", 3}, {"AC", 3}, {"AC", 7}, {"AC", 10},
      {"AC", 12}, {"AC", 20}, {"AC", 30}, {"AC", 40}, {"DOUBLE", 8}, {"TIME", 4}};
  std::vector<ParameterDef> parameters;
  for (std::size_t i = 0; i < type.parameters.size(); ++i) {
    const std::uint8_t code = type.parameters[i].dataType;
    const std::pair<const char*, int> kind = code < std::size(kTypes) ? kTypes[code] : kTypes[4];
    parameters.push_back({static_cast<int>(i), QString::fromLatin1(kind.first), kind.second});
  }
  store.definePointType(pointType, parameters);
}

// A 237's user point type as its device defines it: its template point
// (point type 21, one point per user point type from 22) with the type's
// name and parameter count, the template's parameters (opcode 123, their
// data types in the older series' codes: 2 UINT8, 4 UINT16, 7 FL, 10 AC of
// 20), and the point type's parameters in the device's points.
void defineUserPointType237(PointStore& store, UserData& userData, int pointType, const Persona::UserPointType& type) {
  const int index = pointType <= 77 ? pointType - 22 : pointType - 122;
  std::vector<ParameterDef> parameters;
  std::vector<TemplateParameter> templates;
  for (std::size_t i = 0; i < type.parameters.size(); ++i) {
    const Persona::UserParameter& u = type.parameters[i];
    const std::pair<const char*, int> kind = u.dataType == 2   ? std::pair{"UINT8", 1}
                                             : u.dataType == 4 ? std::pair{"UINT16", 2}
                                             : u.dataType == 7 ? std::pair{"FL", 4}
                                                               : std::pair{"AC", 20};
    parameters.push_back({static_cast<int>(i), QString::fromLatin1(kind.first), kind.second});
    TemplateParameter t;
    t.pointType = static_cast<std::uint8_t>(pointType);
    t.access = u.access == 0 ? 1 : 0;
    t.dataType = u.dataType;
    t.parameter = static_cast<std::uint8_t>(i);
    t.abbreviation = u.abbreviation;
    t.name = u.description;
    templates.push_back(t);
  }
  store.definePointType(pointType, parameters);
  setPointPadded(store, 21, index, 0, type.description);
  setPointPadded(store, 21, index, 2, numberBytes(static_cast<quint64>(type.parameters.size()), 2));
  userData.setTemplateParameters(index, templates);
}

// Single-box meters of types 2, 3, 16 and 18: an orifice meter (1992,
// alarming, entered heating value, wet basis, a composition of exactly 100
// mole percent, its differential pressure from analog input 1) and a metric
// turbine meter whose energy units are CCF/MBTU, each with its run
// calculation settings (point type 41).
Persona withSingleBoxMeters(Persona p) {
  p = withSite(p, olderSite(), {{0, 1}});
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  p.values.push_back({7, 1, 3, numberBytes(4 | 16, 1)});
  p.values.push_back({7, 1, 4, numberBytes(16, 1)});
  p.values.push_back({7, 2, 3, numberBytes(2 | 4 | 8, 1)});
  p.values.push_back({7, 2, 43, numberBytes(1, 1)});
  p.values.push_back({7, 1, 13, QByteArray("Sales meter run")});
  p.values.push_back({7, 1, 46, QByteArray("\3\0\16", 3)});
  const std::pair<int, float> composition[] = {{23, 1.5F}, {24, 0.5F}, {28, 92.0F}, {29, 4.0F}, {30, 1.5F}, {31, 0.5F}};
  for (const auto& [parameter, percent] : composition) real(7, 1, parameter, percent);
  real(7, 1, 6, 1020.5F);
  real(7, 1, 8, 1.0F);
  real(7, 1, 9, 4.026F);
  real(7, 1, 10, 2.5F);
  real(7, 1, 21, 5.0F);
  real(7, 2, 21, 1.0025F);
  p.values.push_back({41, 1, 2, numberBytes(8, 1)});
  real(41, 1, 1, 14.73F);
  real(41, 1, 4, 68.0F);
  return p;
}

// The live values of the meter runs above for the values and plate change
// forms: a flowing run whose rates, inputs and accumulations move on every
// read, its factors and diameters (orifice 2 in, pipe 4 in, Fpv 1.002), on
// the single-box series its values points (10 and 42) and the unit set 2 of
// run 1; the inputs' scan states for a freeze, the third analog input off
// scan already (bit 128 of its parameter 15). `metric` turns both runs of
// the mid series to metric units; `iso` makes run 1 of the 237 an ISO
// venturi meter.
Persona withMeterValues(Persona p, bool metric = false, bool iso = false) {
  const bool singleBox = p.numPoints.count(7) && !p.numPoints.count(46);
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  if (singleBox) {
    p.numPoints[10] = 2;
    p.numPoints[42] = 2;
    p.values.push_back({7, 1, 43, numberBytes(2, 1)});
    for (int n = 1; n <= 2; ++n) {
      real(10, n, 15, 1.002F);
      real(42, n, 21, 2.0F);
      real(42, n, 22, 4.0F);
      real(42, n, 23, 0.5F);
      real(7, n, 21, 1.0025F);
    }
  } else {
    // Run 1 measures on analog inputs 1 to 3 (I/O positions 6 to 8, after the
    // discrete inputs and outputs).
    for (int i = 0; i < 3; ++i) p.values.push_back({46, 1, 48 + i, tlpBytes(3, 6 + i, 14)});
    for (int n = 1; n <= 2; ++n) {
      real(47, n, 12, 1.002F);
      real(47, n, 17, 2.0F);
      real(47, n, 18, 4.0F);
      real(47, n, 19, 0.5F);
    }
    if (metric) {
      p.values.push_back({46, 1, 2, numberBytes(16 | 8, 1)});
      p.values.push_back({46, 2, 2, numberBytes(2 | 16 | 8, 1)});
    }
    if (iso) {
      p.values.push_back({46, 1, 2, numberBytes(16 | 128, 1)});
      p.values.push_back({46, 1, 88, numberBytes(10, 1)});
    }
  }
  // The third input of run 1 of the mid series (I/O position 8).
  p.values.push_back({3, 9, 15, numberBytes(128, 1)});
  p.movingMeterValues = true;
  return p;
}

// The plate change's own variations of the mid series' values personas: the
// first input of run 1 on a multivariable sensor (point type 40, its poll
// mode 1: scanning), and the system units metric (the plate change reads
// them from "15.1.25").
Persona withPlateChangeSensor(Persona p) {
  p.numPoints[40] = 1;
  p.values.push_back({40, 1, 0, QByteArray("MVS 1     ")});
  p.values.push_back({40, 1, 1, numberBytes(1, 2)});
  p.values.push_back({40, 1, 3, numberBytes(1, 1)});
  p.values.push_back({46, 1, 47, tlpBytes(40, 0, 8)});
  return p;
}

Persona withMetricSystemUnits(Persona p) {
  p.values.push_back({15, 1, 25, numberBytes(1, 1)});
  return p;
}

// Meter runs of the 230 and 520 series for their meter setup: run 1 an
// orifice meter (AGA, flow alarming, entered heating value on a wet basis,
// stacked DP off, a composition of exactly 100 mole percent, its
// differential pressure from analog input 1), run 2 a turbine meter on
// pulse input 1 with a variable K-factor table, each with its calibration
// and sampler settings (point type 45) and, on the 237, its calculation
// names (point type 47). The mid series counts its runs as point type 7
// too, which is what the Meter menu looks at.
Persona withSmallSeriesMeters(Persona p) {
  const bool is237 = p.dictionaryType == 10;
  std::map<int, QStringList> site = is237 ? midSite(true)
                                          : std::map<int, QStringList>{{1, kDiscreteInputs.mid(0, 4)},
                                                                       {2, kDiscreteOutputs.mid(0, 2)},
                                                                       {3, kAnalogInputs.mid(0, 5)},
                                                                       {5, kPulseInputs.mid(0, 1)}};
  site[46] = kMeters;
  p = withSite(p, site, {{0, 1}, {45, 2}, {47, 2}, {7, 2}});
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  auto whole = [&](int type, int n, int parameter, quint32 v) { p.values.push_back({type, n, parameter, numberBytes(v, 1)}); };
  whole(46, 1, 2, 16);
  whole(46, 2, 2, 2 | 16);
  whole(46, 1, 3, 8);
  whole(46, 2, 3, 8 | 128);
  whole(46, 1, 4, 16);
  whole(46, 2, 4, 16);
  whole(46, 1, 57, 1);
  whole(46, 2, 57, 3);
  p.values.push_back({46, 1, 1, QByteArray("Sales meter run")});
  p.values.push_back({46, 2, 1, QByteArray("Check meter run")});
  p.values.push_back({46, 1, 48, tlpBytes(3, 0, 14)});
  p.values.push_back({46, 1, 49, tlpBytes(3, 1, 14)});
  p.values.push_back({46, 1, 50, tlpBytes(3, 2, 14)});
  p.values.push_back({46, 2, 48, tlpBytes(5, 0, 13)});
  p.values.push_back({46, 2, 59, tlpBytes(5, 0, 17)});
  const std::pair<int, float> composition[] = {{23, 1.5F}, {24, 0.5F}, {28, 92.0F}, {29, 4.0F}, {30, 1.5F}, {31, 0.5F}};
  for (const auto& [parameter, percent] : composition) real(46, 1, parameter, percent);
  real(46, 1, 6, 1.0F);
  real(46, 2, 6, 1.0F);
  real(46, 1, 7, 4.026F);
  real(46, 1, 10, 2.5F);
  real(46, 1, 43, 0.5F);
  real(46, 2, 43, 100.0F);
  real(46, 1, 13, 14.73F);
  real(46, 1, 14, 60.0F);
  real(46, 1, 17, 1020.5F);
  for (int row = 0; row < 5; ++row) {
    real(46, 2, 61 + row, 100.0F + static_cast<float>(row) * 0.25F);
    real(46, 2, 66 + row, 10.0F * static_cast<float>(row + 1));
  }
  real(46, 2, 60, 2.0F);
  real(45, 1, 3, 32.174F);
  real(45, 1, 6, 1.0F);
  real(45, 2, 6, 1.0F);
  if (is237) {
    p.values.push_back({47, 1, 72, QByteArray("AGA3-1992")});
    p.values.push_back({47, 2, 72, QByteArray("AGA7-2006")});
    p.values.push_back({47, 1, 73, QByteArray("AGA8 Detailed")});
    p.values.push_back({47, 2, 73, QByteArray("AGA8 Detailed")});
  } else {
    whole(45, 1, 13, 1);
    whole(45, 2, 13, 2);
  }
  return p;
}

// Flagship samplers, odorizers and multivariable sensors: two samplers
// (the first enabled at 10 units an hour, from an analog input to a
// discrete output) and two sensors with calibration values, the first
// keeping its tag and address on a reset (configuration code 2); the
// sensors leave poll mode 4 and clear a factory-default command after two
// reads.
Persona withSamplersAndSensors(Persona p) {
  std::map<int, QStringList> site = flagshipSite(p.reportedType != 11, p.reportedType == 15 ? 4 : 8);
  site[108] = QStringList{"MVS 1", "MVS 2"};
  p = withSite(p, site, {{99, 1}, {111, 2}});
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  p.values.push_back({111, 1, 0, numberBytes(1, 1)});
  p.values.push_back({111, 1, 1, QByteArray("\x67\0\x15", 3)});
  p.values.push_back({111, 1, 3, numberBytes(2, 1)});
  p.values.push_back({111, 1, 6, QByteArray("\x66\0\x08", 3)});
  real(111, 1, 4, 10.0F);
  real(111, 1, 5, 1.5F);
  // The sensors are I/O points: they sit on the places after the I/O points
  // of the lower point types (setTags gives them their places in that order).
  int firstPlace = 0;
  for (const auto& [type, tags] : site)
    if (type < 108 && type >= 101) firstPlace += static_cast<int>(tags.size());
  for (int n = firstPlace + 1; n <= firstPlace + 2; ++n) {
    p.values.push_back({108, n, 2, numberBytes(1, 1)});
    p.values.push_back({108, n, 68, numberBytes(n == firstPlace + 1 ? 2 : 1, 1)});
    for (int i = 0; i < 5; ++i) {
      real(108, n, 13 + i, 50.0F * static_cast<float>(i) + 1.0F);
      real(108, n, 29 + i, 200.0F * static_cast<float>(i) + 2.0F);
      real(108, n, 44 + i, 75.0F * static_cast<float>(i) - 39.0F);
    }
    real(108, n, 18, 100.0F);
    real(108, n, 34, 400.0F);
    real(108, n, 49, 60.0F);
    real(108, n, 12, 0.02F);
    real(108, n, 64, 0.25F);
    real(108, n, 66, 0.1F);
  }
  p.mvsSensorReads = 2;
  return p;
}

// The EFM report's flagship turbine run (point 1 of point type 115) of the
// station with history: its uncorrected flow from pulse input "Turbine 1",
// its pressure from "PT-101" and its temperature from the RTD "Meter Temp";
// variable K-factors selected, the twelve-point table from 3 to 600 Hz, and
// the values point (116) of a run that flows.
Persona withEfmTurbine(Persona p) {
  p.numPoints[114] = p.numPoints[113];
  p.numPoints[116] = p.numPoints[115];
  auto real = [&](int type, int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({type, n, parameter, numberBytes(raw, 4)});
  };
  auto tlp = [&](int n, int parameter, int pointType, int logical, int archived) {
    QByteArray b;
    b.append(static_cast<char>(pointType)).append(static_cast<char>(logical)).append(static_cast<char>(archived));
    p.values.push_back({115, n, parameter, b});
  };
  p.values.push_back({91, 1, 2, QByteArray("North Well")});
  // The device's own count of its meter runs: two orifice, one linear.
  p.values.push_back({91, 1, 17, numberBytes(2, 2)});
  p.values.push_back({91, 1, 18, numberBytes(1, 2)});
  p.values.push_back({112, 1, 12, numberBytes(1, 1)});
  p.values.push_back({115, 1, 1, QByteArray("Sales turbine")});
  p.values.push_back({115, 1, 10, numberBytes(0, 1)});
  p.values.push_back({115, 1, 24, numberBytes(1, 1)});
  p.values.push_back({115, 1, 49, numberBytes(0, 1)});
  real(115, 1, 11, 52.4F);
  real(115, 1, 12, 60.0F);
  real(115, 1, 22, 0.5F);
  tlp(1, 13, 105, 0, 13);
  tlp(1, 15, 103, 1, 21);
  tlp(1, 17, 106, 0, 22);
  const float frequencies[12] = {3, 6, 12, 25, 50, 75, 100, 150, 200, 300, 450, 600};
  for (int i = 0; i < 12; ++i) {
    real(115, 1, 25 + 2 * i, 52.9F - 0.05F * static_cast<float>(i));
    real(115, 1, 26 + 2 * i, frequencies[i]);
  }
  const float values[][2] = {{2, 41.7F},    {3, 43.1F},    {4, 1.0214F},  {5, 1.0031F},  {6, 1.0046F},
                             {7, 0.9938F},  {8, 0.0521F},  {10, 0.0473F}, {11, 1.0F},    {12, 612.4F},
                             {13, 1001.8F}, {14, 18744.F}, {15, 30122.F}, {22, 633.2F},  {23, 1035.9F},
                             {24, 19380.F}, {25, 31140.F}, {27, 14.62F},  {28, 23.91F},  {29, 447.3F},
                             {30, 719.5F}};
  for (const auto& v : values) real(116, 1, static_cast<int>(v[0]), v[1]);
  // Its station segment logs its meter runs' values (fillEfmHistorySite).
  p.efmHistory = true;
  return p;
}

// The EFM report's orifice run whose history fills the standard daily and
// hourly tables: its station segment logs the eight values each table
// prints for the first orifice run (fillEfmHistorySite).
Persona withEfmOrifice(Persona p) {
  p = withMeterRunCounts(p);
  p.numPoints[114] = p.numPoints[113];
  p.numPoints[116] = p.numPoints[115];
  p.values.push_back({91, 1, 2, QByteArray("South Pad")});
  p.efmHistory = true;
  return p;
}

// The EFM report's 237 Coriolis meter (point 1 of point types 46, 47 and
// 31), a linear meter whose kind text is "CORIOLIS" and whose input type is
// 1 (mass), with the mid series' history points of the meter run.
Persona withEfmCoriolis(Persona p) {
  p = withCollectedHistory520(p);
  p.numPoints[31] = 1;
  p.numPoints[45] = 1;
  p.numPoints[47] = p.numPoints[46];
  p.values.push_back({15, 1, 2, QByteArray("Coriolis Pad")});
  p.values.push_back({46, 1, 2, numberBytes(2, 1)});
  p.values.push_back({47, 1, 72, QByteArray("CORIOLIS")});
  p.values.push_back({47, 1, 73, QByteArray("AGA8 Detail")});
  p.values.push_back({31, 1, 2, numberBytes(1, 1)});
  // Its correction for the pressure effect on the mass flow, calibrated at 1200 PSIG.
  p.values.push_back({31, 1, 3, numberBytes(1, 1)});
  for (const auto& [parameter, v] : {std::pair{4, 1200.0F}, std::pair{5, -0.0008F}}) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({31, 1, parameter, numberBytes(raw, 4)});
  }
  return p;
}

// FST 1 running with code of eight steps and an END: five one-byte steps,
// two jumps to the label of the fifth and a constant (the older controllers
// keep numbers low byte first), and the code offsets of its steps.
Persona withRunningFst(Persona p, bool lowByteFirst = false) {
  const QByteArray jump = QByteArray::fromHex(lowByteFirst ? "15340400" : "15340004") + "FIVE  ";
  const QByteArray value = QByteArray::fromHex(lowByteFirst ? "1724D0070000" : "172407D00000");
  p.fsts[1] = {QByteArrayLiteral("V1.00"), QByteArrayLiteral("Pump control"),
               QByteArray::fromHex("0606060606") + jump + value + jump + QByteArray::fromHex("20"), true};
  p.fstSteps[1] = {0, 1, 2, 3, 4, 5, 15, 21, 31};
  return p;
}

// The older series' multivariable sensors: two sensors on a small site,
// the first an "MVS 318" with its voltage, the second a "2570" whose alarm
// status has two bits set; calibration values, alarm limits and live values.
// A configuration read brings the first sensor's own tag. On the 237 a
// sensor module sits in slot 4 with the version text given ("": none).
Persona withOlderSensors(Persona p, const QString& moduleVersion = {}) {
  const int type = p.dictionaryType;
  std::map<int, QStringList> site = type == 8 || type == 10 ? midSite(type == 10) : olderSite();
  site[40] = QStringList{"MVS 1", "MVS 2"};
  p = withSite(p, site, {{0, 1}});
  auto real = [&](int n, int parameter, float v) {
    quint32 raw = 0;
    std::memcpy(&raw, &v, 4);
    p.values.push_back({40, n, parameter, numberBytes(raw, 4)});
  };
  auto whole = [&](int n, int parameter, quint32 v, int size) { p.values.push_back({40, n, parameter, numberBytes(v, size)}); };
  for (int n = 1; n <= 2; ++n) {
    whole(n, 1, static_cast<quint32>(n), 2);
    whole(n, 2, n == 1 ? 8 : 128, 1);
    whole(n, 3, 1, 1);
    whole(n, 4, 3, 1);
    whole(n, 5, n == 1 ? 0 : 9, 1);
    whole(n, 34, n == 1 ? 17 : 1, 1);
    whole(n, 35, n == 1 ? 0 : 4, 1);
    whole(n, 55, n == 1 ? 4 : 3, 1);
    real(n, 7, 12.5F);
    real(n, 8, 42.5F * static_cast<float>(n));
    real(n, 9, 350.25F);
    real(n, 10, 65.5F);
    real(n, 11, 0.0F);
    real(n, 12, 0.02F);
    for (int i = 0; i < 5; ++i) {
      real(n, 13 + i, 50.0F * static_cast<float>(i));
      real(n, 18 + i, 200.0F * static_cast<float>(i));
      real(n, 23 + i, 75.0F * static_cast<float>(i) - 40.0F);
    }
    real(n, 31, 42.0F);
    real(n, 32, 350.0F);
    real(n, 33, 65.0F);
    real(n, 36, 5.0F);
    real(n, 37, 200.0F);
    real(n, 38, 1.0F);
    real(n, 39, 0.0F);
    real(n, 52, 0.1F);
    real(n, 53, 0.25F);
  }
  if (type == 10) {
    p.numPoints[20] = 6;
    if (!moduleVersion.isEmpty()) p.modules[4] = {26, 0, QStringLiteral("MVS"), 0, QStringLiteral("MVS  ") + moduleVersion};
  }
  p.mvsPollModeReads = 1;
  p.mvsSensorTags[1] = QStringLiteral("FT-101 MVS");
  return p;
}

// The flags and I/O setup screens of the small series. A 237 with its
// on-board six-point I/O in slot 4 (point 5: every channel analog, AI-1's
// resistor fitted, PI-2 at the low level) and an auxiliary six-point module
// in slot 7 (point 8: AI-1 and PI-1 digital), four comm ports, a Com3 pass
// through to COM1 (13.25 = 11) and, on firmware from 1.32, the free flash
// configuration bytes (20.23 of point 1, a float) that a save leaves: no
// number when the configuration exceeds them.
// The I/O position table holds a point on every channel of both modules: the
// on-board module's RTD (place 2) and channels AI, AI, AO, DO, PI, PI (8 to
// 13, its configuration clearing every channel's bit), the auxiliary
// module's DI, AI, AO, DO, DI, PI (32 to 37, bits 0 and 4 set); the site's
// other inputs stand on places of no module.
Persona withFlagsAndSixPointIo(Persona p, std::optional<float> freeBytes = std::nullopt) {
  p.numPoints[20] = 12;
  p.tags[14] = QStringList{"Local Port", "Comm 1", "Comm 2", "Comm 3"};
  p.numPoints[14] = 4;
  p.tags[4] = kAnalogOutputs;
  p.tags[5] = QStringList{"Turbine 1", "Water Mtr", "Aux Pulse"};
  for (int type : {1, 2, 3, 4, 5}) p.numPoints[type] = static_cast<int>(p.tags[type].size());
  const std::pair<int, std::uint8_t> places[] = {
      {0, 3},  {2, 3},  {3, 1},  {4, 1},                                // no module's, and the RTD
      {8, 3},  {9, 3},  {10, 4}, {11, 2}, {12, 5}, {13, 5},            // the on-board module
      {32, 1}, {33, 3}, {34, 4}, {35, 2}, {36, 1}, {37, 5}};           // the auxiliary module
  for (const auto& [place, type] : places) p.ioPositions[place] = type;
  p.modules[4] = {23, 0, QString()};
  p.modules[7] = {25, 0, QString()};
  p.values.push_back({20, 5, 11, numberBytes(0x80 | 0x200, 4)});
  p.values.push_back({20, 8, 11, numberBytes(0x01 | 0x10, 4)});
  p.values.push_back({13, 1, 25, numberBytes(11, 1)});
  p.values.push_back({13, 1, 19, numberBytes(1, 1)});
  if (freeBytes) p.values.push_back({20, 1, 23, floatBytes(*freeBytes)});
  return p;
}

// A 233 whose termination board reports `termination` (13.24: 1 four-point
// installed, 3 six-point installed) with the I/O word `word` (13.26).
Persona withTerminationBoard(Persona p, int termination, int word) {
  p.values.push_back({13, 1, 24, numberBytes(static_cast<quint64>(termination), 1)});
  p.values.push_back({13, 1, 26, numberBytes(static_cast<quint64>(word), 1)});
  p.values.push_back({13, 1, 19, numberBytes(1, 1)});
  return p;
}

const std::map<QString, Persona>& personas() {
  static const std::map<QString, Persona> all = {
      {QStringLiteral("452"), withSingleBoxHistory(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}}))},
      {QStringLiteral("452-mc"), withSingleBoxHistory(make(2, 16, "1.10", "W38002X    Ver1.05", 1, true))},
      {QStringLiteral("610"), withSingleBoxHistory(withSite(make(3, 3, "1.20", "W39001X    Ver1.20", 1), olderSite(), {{0, 1}}))},
      {QStringLiteral("610-mc"), withSingleBoxHistory(make(3, 18, "1.10", "W39002X    Ver2.12", 1, true))},
      {QStringLiteral("523"), withHistoryPoints(make(4, 4, "1.10", "W40001X    Ver2.30", 0))},
      // A type 4 device that identifies as another family has the points of
      // that family's dictionary: the 237 (type 10, Measurement Canada: the
      // rows of "1.00") and the 233 (type 8).
      {QStringLiteral("523-as-237-mc"), make(4, 10, "1.00", "W40002X    Ver1.20", 1000, true)},
      {QStringLiteral("523-as-233"), withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}})},
      // The Marlix 234: a 233 with the pulse input module, told apart by its subtype.
      {QStringLiteral("523-as-234"), withSite(make(4, 8, "1.20", "W40004X    Ver1.20", 234), midSite(false), {{0, 1}})},
      {QStringLiteral("960"), withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}})},
      {QStringLiteral("960-displays"),
       withDisplays(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("960-inputs"), withInputs(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      // The same site on the firmware before: a file saved from one is downloaded into the other.
      {QStringLiteral("960-3.20"), withSite(make(6, 6, "3.20", "W68001X    Ver3.20"), flagshipSite(true, 8), {{99, 1}})},
      {QStringLiteral("960-update"), make(6, 6, "3.30", "W68001X    Ver3.30", -1, false, true)},
      {QStringLiteral("960-as-pv4400"), withSite(make(6, 11, "1.00", "W68003X    Ver1.00"), flagshipSite(false, 4), {{99, 1}})},
      {QStringLiteral("960l"), withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4), {{99, 1}})},
      {QStringLiteral("237"),
       withLcdUserListPoints(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}))},
      {QStringLiteral("237-apps"),
       withApplicationModules(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}))},
      {QStringLiteral("237-update"), make(10, 10, "1.20", "W41001X    Ver1.20", -1, false, true)},
      {QStringLiteral("237-enhanced-comm"),
       withEnhancedComm(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}))},
      // The settings screens: a Kiv960 of series 0 and one of series 1 with
      // backplanes, modules and the keypad display; the older types' comm
      // ports, the 237's on its slot modules.
      {QStringLiteral("960-settings"),
       withSettings(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("960-s1-settings"),
       withSettings(withInputs(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}})))},
      {QStringLiteral("452-ports"),
       withPorts(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}, {19, 12}}),
                 {"Local Port", "Comm 1", "Comm 2"})},
      {QStringLiteral("523-ports"), withPorts(make(4, 4, "1.10", "W40001X    Ver2.30", 0), {"Local Port", "Comm 1", "Comm 2"})},
      {QStringLiteral("233-ports"),
       withPorts(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}}),
                 {"Local Port", "Comm 1", "Comm 2"})},
      {QStringLiteral("237-radio"),
       withPorts(withSite(make(10, 10, "1.30", "W41001X    Ver1.30"), midSite(true), {{0, 1}}),
                 {"RS-232", "RS-485", "Slot 6", "Slot 5"}, 43, 40)},
      // The same slots on a firmware that knows the network radio module:
      // the comm port of its slot has nothing to configure.
      {QStringLiteral("237-radio-1.90"),
       withModuleVersions(withPorts(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}}),
                                    {"RS-232", "RS-485", "Slot 6", "Slot 5"}, 43, 40),
                          {{5, "NIM  1.04"}, {6, "232  1.01"}})},
      {QStringLiteral("237-modem"),
       withPorts(withSite(make(10, 10, "1.30", "W41001X    Ver1.30"), midSite(true), {{0, 1}}),
                 {"RS-232", "RS-485", "Slot 6", "Slot 5"}, 41, 42)},
      // Devices for the configuration download: every family with the
      // point types that its download items name.
      {QStringLiteral("960-download"),
       withDownloadItems(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}),
                         kFlagshipDownloadTypes)},
      // A Kiv960 with a data logger module: three segments of 30 history
      // points, all of the module's 90, and a fourth segment without points.
      // Its module keeps files in segments 1 to 3 (namedDataLoggerFiles).
      {QStringLiteral("logger-960"),
       withDataLoggerFiles(withDataLogger(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}),
                                          {30, 30, 30, 0}),
                           QStringLiteral("logger-960"))},
      // The same logger on a Kiv960 with its Internet Parameters (point type
      // 137): its own addresses, and the Gratuitous ARP switch on, its timer
      // at 30 and its reset at 0 (parameters 176 to 178).
      {QStringLiteral("logger-960-ethernet"),
       withEthernet(withDataLoggerFiles(
           withDataLogger(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}),
                          {30, 30, 30, 0}),
           QStringLiteral("logger-960")))},
      {QStringLiteral("960l-download"),
       withDownloadItems(withDownloadItems(withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4),
                                                    {{99, 1}}),
                                           kFlagshipDownloadTypes),
                         kTransactionDownloadTypes)},
      // The transaction history's sets and points on the firmware that has them.
      {QStringLiteral("960l-transactions-1.30"),
       withTransactionSets(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}))},
      // The weights-and-measures lock, its rollbacks and its constant log.
      {QStringLiteral("960l-lock-1.30"),
       withConfigurationLock(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}))},
      {QStringLiteral("pv4400-download"),
       withDownloadItems(withSite(make(11, 11, "2.20", "W68003X    Ver2.20"), flagshipSite(false, 4), {{99, 1}}),
                         kFlagshipDownloadTypes)},
      {QStringLiteral("237-download"),
       withDownloadItems(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}),
                         k237DownloadTypes)},
      {QStringLiteral("233-download"),
       withDownloadItems(withConfigByte(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false),
                                                           {{0, 1}}),
                                                  85, 2),
                         kOlderDownloadTypes)},
      {QStringLiteral("610-download"),
       withDownloadItems(withSite(make(3, 3, "1.20", "W39001X    Ver1.20", 1), olderSite(), {{0, 1}, {19, 16}}),
                         kOlderDownloadTypes)},
      // The network modules in other slots than a file of "960-download" or
      // "237-download" has them at: IEC 62591 in slot 4, RTU network in slot 2
      // (on the 237, of a firmware that knows the network module: slots 4 and 5).
      {QStringLiteral("960-network"),
       withNetworkModules(withDownloadItems(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8),
                                                     {{99, 1}}),
                                            kFlagshipDownloadTypes),
                          4, 2)},
      {QStringLiteral("237-network"),
       withNetworkModules(withDownloadItems(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}}),
                                            k237DownloadTypes),
                          4, 5)},
      // A Kiv960 on firmware 2.00, whose keypad display the download writes.
      {QStringLiteral("960-2.00"), withSite(make(6, 6, "2.00", "W68001X    Ver2.00"), flagshipSite(true, 8), {{99, 1}})},
      // A 233 on firmware 2.00, whose I/O points take their configurable I/O first.
      {QStringLiteral("233-io"),
       withDownloadItems(withConfigByte(withSite(make(4, 8, "1.20", "W40003X    Ver2.00", 233), midSite(false),
                                                 {{0, 1}}),
                                        85, 2),
                         kOlderDownloadTypes)},
      {QStringLiteral("lattor"),
       withStationName(withDownloadItems(withSite(make(12, 12, "1.10", "W43001X    Ver1.10"), olderSite(), {{0, 1}}),
                                         kLattorDownloadTypes),
                       "Hillcrest Reg")},
      // For the opcode table, radio power, LCD user list and memory screens
      // (their values: fillSettingsSite).
      {QStringLiteral("452-tables"),
       withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 2}, {19, 12}, {43, 2}, {44, 1}})},
      {QStringLiteral("237-tables"), withSite(make(10, 10, "1.30", "W41001X    Ver1.30"), midSite(true), {{0, 2}, {44, 2}})},
      {QStringLiteral("960-tables"),
       withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 2}, {100, 2}})},
      {QStringLiteral("237-ecm"), withEcmSettings(withPorts(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true),
                                                                   {{0, 1}}),
                                                          {"RS-232", "RS-485", "Slot 6", "Slot 5"}, 40, 45))},
      // The I/O monitor: a point of every type it offers, on a Kiv960, a 237 and a 452.
      {QStringLiteral("960-monitor"),
       withMonitoredPoints(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("237-monitor"),
       withMonitoredPoints(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}}))},
      {QStringLiteral("452-monitor"),
       withMonitoredPoints(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}, {19, 12}}))},
      // The device clock with daylight saving rules: a Kiv960L and a 237 of protocol 1.90; a Kiv960
      // of protocol 3.30, before its daylight saving rules.
      {QStringLiteral("960l-clock"),
       withClockPoint(withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4), {{99, 1}}))},
      {QStringLiteral("960-clock"),
       withClockPoint(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("237-clock"), withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}})},
      // History segments on both sides of each form's version threshold.
      {QStringLiteral("960-history-2.00"),
       withHistorySegments(withSite(make(6, 6, "2.00", "W68001X    Ver2.00"), flagshipSite(true, 8), {{99, 1}}), 11, 0)},
      {QStringLiteral("960-history-2.02"),
       withHistorySegments(withSite(make(6, 6, "2.02", "W68001X    Ver2.02"), flagshipSite(true, 8), {{99, 1}}), 11, 0)},
      {QStringLiteral("960-history-3.30"),
       withHistorySegments(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}), 13, 1)},
      {QStringLiteral("960-history-3.60"),
       withHistorySegments(withSite(make(6, 6, "3.60", "W68001X    Ver3.60"), flagshipSite(true, 8), {{99, 1}}), 13, 1)},
      {QStringLiteral("960l-history-1.20"),
       withHistorySegments(withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4), {{99, 1}}), 11, 0)},
      {QStringLiteral("960l-history-1.30"),
       withHistorySegments(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}), 13, 1)},
      {QStringLiteral("pv4400-history-1.00"),
       withHistorySegments(withSite(make(6, 11, "1.00", "W68003X    Ver1.00"), flagshipSite(false, 4), {{99, 1}}), 11, 0)},
      {QStringLiteral("pv4400-history-1.10"),
       withHistorySegments(withSite(make(11, 11, "1.10", "W68003X    Ver1.10"), flagshipSite(false, 4), {{99, 1}}), 11, 0)},
      // The history point configuration of the Lattor types.
      {QStringLiteral("lattor-history"),
       withHistoryPoints(withSite(make(12, 12, "1.10", "W43001X    Ver1.10"), olderSite(), {{0, 1}}))},
      {QStringLiteral("lattor-lpp-history"),
       withHistoryPoints(withSite(make(13, 13, "1.10", "W44001X    Ver1.10"), olderSite(), {{0, 1}}))},
      // The Lattor data collection: a district regulator with wrapped logs
      // and both time-of-day profiles, a low-pressure point with logs not yet full.
      {QStringLiteral("lattor-collect"),
       withLattorCollection(withSite(make(12, 12, "1.10", "W43001X    Ver1.10"), olderSite(), {{0, 1}}), false)},
      {QStringLiteral("lattor-lpp-collect"),
       withLattorCollection(withSite(make(13, 13, "1.10", "W44001X    Ver1.10"), olderSite(), {{0, 1}}), true)},
      {QStringLiteral("type7"), make(7, 7, "1.00", "")},
      {QStringLiteral("type9"), make(9, 8, "1.20", "W42001X    Ver1.20")},
      // A Kiv960 of protocol 3.70 for the download (its linear meter runs go as lists).
      {QStringLiteral("960-3.70-download"),
       withDownloadItems(withSite(make(6, 6, "3.70", "W68001X    Ver3.70"), flagshipSite(true, 8), {{99, 1}}),
                         kFlagshipDownloadTypes)},
      // The history points of the flagship segments, before and from each type's newer archive table.
      {QStringLiteral("960-history-points-3.59"),
       withSegmentHistoryPoints(withHistorySegments(
           withSite(make(6, 6, "3.59", "W68001X    Ver3.59"), flagshipSite(true, 8), {{99, 1}}), 13, 1))},
      {QStringLiteral("960l-history-points-1.30"),
       withSegmentHistoryPoints(withHistorySegments(
           withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}), 13, 1))},
      {QStringLiteral("pv4400-history-points-1.10"),
       withSegmentHistoryPoints(withHistorySegments(
           withSite(make(11, 11, "1.10", "W68003X    Ver1.10"), flagshipSite(false, 4), {{99, 1}}), 11, 0))},
      // Devices whose collection stores history: a 452 and a 233 whose
      // history points archive their meters and analog inputs.
      {QStringLiteral("452-collect"),
       withMeterRunCount(withCollectedHistory452(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}})), 7)},
      {QStringLiteral("233-collect"),
       withoutMeterRunByte(withMeterRunCount(
           withCollectedHistory520(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}})), 46))},
      // The same 233 archiving its meter's flow history columns.
      {QStringLiteral("233-collect-flow"),
       withoutMeterRunByte(withMeterRunCount(
           withCollectedHistory520(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}}), true),
           46))},
      // The liquid CFX collection: a Kiv960L running its liquid application,
      // the same application stopped, and one on a protocol before 1.30.
      {QStringLiteral("960l-liquid"),
       withLiquidMeters(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}),
                        "1.03.00", true)},
      // The liquid history wizard's Kiv960L: liquid meters, stations and
      // densitometers whose history lies in the flagship segments.
      {QStringLiteral("960l-liquid-history-1.30"),
       withLiquidHistory(withSegmentHistoryPoints(withHistorySegments(
           withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}), 13, 1)))},
      // The same, whose application names a meter's station by its tag.
      {QStringLiteral("960l-liquid-history-tagged-stations-1.30"),
       withLiquidHistory(withSegmentHistoryPoints(withHistorySegments(
                             withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}),
                             13, 1)),
                         true)},
      {QStringLiteral("960l-liquid-stopped"),
       withLiquidMeters(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}),
                        "1.03.00", false)},
      {QStringLiteral("960l-liquid-1.20"),
       withLiquidMeters(withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4), {{99, 1}}),
                        "1.03.00", true)},
      // A Kiv960L that shows a new history configuration only after some reads.
      {QStringLiteral("960l-slow-apply"),
       withSlowApply(withSegmentHistoryPoints(withHistorySegments(
                         withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}), 13, 1)),
                     2)},
      // A 237 with its meters' kinds and standard history points, for the meter history wizard.
      {QStringLiteral("237-history"),
       withLcdUserListPoints(
           withStandardHistory(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}})))},
      // The LCD user lists of the 237 on both sides of their units gate (the
      // version table has no 1.01 for the 237: it takes the rows of 1.00); the later one metric with a turbine run.
      {QStringLiteral("userlist-237-1.00"),
       withUserLists237(withSite(make(10, 10, "1.00", "W41001X    Ver1.00"), midSite(true), {{0, 1}}), false)},
      {QStringLiteral("userlist-237-1.01"),
       withUserLists237(withSite(make(10, 10, "1.00", "W41001X    Ver1.01"), midSite(true), {{0, 1}}), true)},
      // The lists past the gate (protocol 1.10), and a Measurement Canada 237
      // whose firmware 1.00m takes the rows of 1.00: the gate's side of 1.00.
      {QStringLiteral("userlist-237-1.10"),
       withUserLists237(withSite(make(10, 10, "1.10", "W41001X    Ver1.10"), midSite(true), {{0, 1}}), true)},
      {QStringLiteral("userlist-237-1.00m"),
       withUserLists237(withSite(make(10, 10, "1.00", "W41001X    Ver1.00m", -1, true), midSite(true), {{0, 1}}),
                        false)},
      // The station and orifice meter setup on both sides of each version threshold.
      {QStringLiteral("960-meter-1.51"), withMeterRuns(make(6, 6, "1.51", "W68001X    Ver1.51"), 0)},
      {QStringLiteral("960-meter-1.52"), withMeterRuns(make(6, 6, "1.52", "W68001X    Ver1.52"), 0)},
      {QStringLiteral("960-meter-3.10-s1"), withMeterRuns(make(6, 6, "3.10", "W68001X    Ver3.10"), 1)},
      {QStringLiteral("960-meter-3.10-s2"), withMeterRuns(make(6, 6, "3.10", "W68001X    Ver3.10"), 2)},
      {QStringLiteral("960-meter-3.60"), withMeterRuns(make(6, 6, "3.60", "W68001X    Ver3.60"), 1)},
      {QStringLiteral("pv4400-meter-2.09"), withMeterRuns(make(11, 11, "2.09", "W68003X    Ver2.09"), 0)},
      {QStringLiteral("pv4400-meter-2.10"), withMeterRuns(make(11, 11, "2.10", "W68003X    Ver2.10"), 0)},
      {QStringLiteral("pv4400-meter-2.11"), withMeterRuns(make(11, 11, "2.11", "W68003X    Ver2.11"), 0)},
      {QStringLiteral("960l-meter-1.29"), withMeterRuns(make(15, 15, "1.29", "W69001X    Ver1.29"), 0)},
      // Its station segment logs its meter runs' values (fillEfmHistorySite).
      {QStringLiteral("960l-meter-1.30"), withEfmHistory(withMeterRuns(make(15, 15, "1.30", "W69001X    Ver1.30"), 0))},
      // Viewing the history of a Lattor device with FST-archived points.
      {QStringLiteral("lattor-fst-history"),
       withFstHistory(withSite(make(12, 12, "1.10", "W43001X    Ver1.10"), olderSite(), {{0, 1}}))},
      // Viewing the extended history of a 233.
      {QStringLiteral("233-extended-history"),
       withExtendedHistory(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}}))},
      // The history display's site (sim_history_view.h) on series 1 and on series 0.
      {QStringLiteral("960-history-view"), withHistoryView(make(6, 6, "3.30", "W68001X    Ver3.30"), 1)},
      {QStringLiteral("960-history-view-s0"), withHistoryView(make(6, 6, "3.30", "W68001X    Ver3.30"), 0)},
      // The meters' history points of the single-box series and the Kiv610 types.
      {QStringLiteral("452-meter-history"),
       withMeterHistory(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}}))},
      {QStringLiteral("610-meter-history"),
       withMeterHistory(withSite(make(3, 3, "1.20", "W39001X    Ver1.20", 1), olderSite(), {{0, 1}}))},
      // The small series' history setup and sizing on both sides of each version threshold.
      {QStringLiteral("233-setup-1.19"),
       withSmallSeriesHistory(withSite(make(4, 8, "1.19", "W40003X    Ver1.19", 233), midSite(false), {{0, 1}}))},
      {QStringLiteral("233-setup-1.20"),
       withSmallSeriesHistory(withSite(make(4, 8, "1.20", "W40003X    Ver1.20", 233), midSite(false), {{0, 1}}))},
      {QStringLiteral("237-setup-1.19"),
       withSmallSeriesHistory(withSite(make(10, 10, "1.19", "W41001X    Ver1.19"), midSite(true), {{0, 1}}))},
      {QStringLiteral("237-setup-1.20"),
       withSmallSeriesHistory(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}))},
      {QStringLiteral("237-setup-1.50"),
       withSmallSeriesHistory(withSite(make(10, 10, "1.50", "W41001X    Ver1.50"), midSite(true), {{0, 1}}))},
      // A 237 whose save of its configuration to flash memory never ends.
      {QStringLiteral("237-setup-flash-never"),
       [] {
         // Its clear of the flash configuration never completes either.
         Persona p = withSmallSeriesHistory(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}), -1);
         p.flashClearNever = true;
         return p;
       }()},
      // The flags and I/O setup screens: a 237 on both sides of the free
      // flash bytes' version and one whose configuration exceeds them, a Kiv610 of sub type 654, a 237 that answers
      // only at 9600 baud after a cold start, and a 233 with a four-point and
      // one with a six-point termination board.
      {QStringLiteral("flags-237-1.31"),
       withFlagsAndSixPointIo(withSite(make(10, 10, "1.31", "W41001X    Ver1.31"), midSite(true), {{0, 1}}), 5000)},
      {QStringLiteral("flags-237-1.32"),
       withFlagsAndSixPointIo(withSite(make(10, 10, "1.32", "W41001X    Ver1.32"), midSite(true), {{0, 1}}), 5000)},
      {QStringLiteral("flags-237-1.32-exceeded"),
       withFlagsAndSixPointIo(withSite(make(10, 10, "1.32", "W41001X    Ver1.32"), midSite(true), {{0, 1}}),
                              -1.0f)},
      {QStringLiteral("flags-610-654"), withSite(make(3, 3, "1.20", "W39001X    Ver1.20", 654), olderSite(), {{0, 1}})},
      {QStringLiteral("flags-237-back-at-9600"),
       [] {
         Persona p = withFlagsAndSixPointIo(withSite(make(10, 10, "1.31", "W41001X    Ver1.31"), midSite(true), {{0, 1}}));
         p.backAt9600 = true;
         return p;
       }()},
      {QStringLiteral("io-233-4pt"),
       withTerminationBoard(withSite(make(4, 8, "1.20", "W40003X    Ver2.00", 233), midSite(false), {{0, 1}}), 1, 0)},
      {QStringLiteral("io-233-6pt"),
       withTerminationBoard(withSite(make(4, 8, "1.20", "W40003X    Ver2.00", 233), midSite(false), {{0, 1}}), 3, 0x11)},
      // The single-box meter setup on both sides of its version threshold, the
      // Kiv610 and the Measurement Canada variants.
      {QStringLiteral("452-meter-1.09"), withSingleBoxMeters(make(2, 2, "1.09", "W38001X    Ver1.09", 1))},
      {QStringLiteral("452-meter-1.10"), withSingleBoxMeters(make(2, 2, "1.10", "W38001X    Ver1.10", 1))},
      {QStringLiteral("610-meter"), withSingleBoxMeters(make(3, 3, "1.20", "W39001X    Ver1.20", 1))},
      {QStringLiteral("452-mc-meter"), withSingleBoxMeters(make(2, 16, "1.10", "W38002X    Ver1.10", 1, true))},
      {QStringLiteral("610-mc-meter"), withSingleBoxMeters(make(3, 18, "1.10", "W39002X    Ver2.12", 1, true))},
      // The meter setup of the 230 and 520 series on both sides of each version threshold.
      {QStringLiteral("meter-237-1.39"), withSmallSeriesMeters(make(10, 10, "1.39", "W41001X    Ver1.39"))},
      {QStringLiteral("meter-237-1.40"), withSmallSeriesMeters(make(10, 10, "1.40", "W41001X    Ver1.40"))},
      {QStringLiteral("meter-523-2.40"), withSmallSeriesMeters(make(4, 4, "2.40", "W40001X    Ver2.40", 0))},
      {QStringLiteral("meter-523-2.41"), withSmallSeriesMeters(make(4, 4, "2.41", "W40001X    Ver2.41", 0))},
      {QStringLiteral("meter-523-2.48"), withSmallSeriesMeters(make(4, 4, "2.48", "W40001X    Ver2.48", 0))},
      {QStringLiteral("meter-524-2.41"), withSmallSeriesMeters(make(5, 5, "2.41", "W40001X    Ver2.41", 0))},
      // The live values of those meter runs on both sides of the values forms'
      // version thresholds ("1.20" of the 237, "1.10" of the single-box series),
      // a metric mid-series site and an ISO venturi meter.
      {QStringLiteral("values-237-1.19"), withMeterValues(withSmallSeriesMeters(make(10, 10, "1.19", "W41001X    Ver1.19")))},
      {QStringLiteral("values-237-1.20"), withMeterValues(withSmallSeriesMeters(make(10, 10, "1.20", "W41001X    Ver1.20")))},
      {QStringLiteral("values-237-iso"),
       withMeterValues(withSmallSeriesMeters(make(10, 10, "1.20", "W41001X    Ver1.20")), false, true)},
      {QStringLiteral("values-523-metric"),
       withMeterValues(withSmallSeriesMeters(make(4, 4, "2.41", "W40001X    Ver2.41", 0)), true)},
      // The ISO venturi meter below the "1.20" Upstream Temperature gate; the
      // plate change's sensor input and metric system units.
      {QStringLiteral("values-237-iso-1.19"),
       withMeterValues(withSmallSeriesMeters(make(10, 10, "1.19", "W41001X    Ver1.19")), false, true)},
      // Its version compared as text: "1.9" counts as later than "1.20".
      {QStringLiteral("values-237-iso-1.9"),
       withMeterValues(withSmallSeriesMeters(make(10, 10, "1.9", "W41001X    Ver1.9")), false, true)},
      {QStringLiteral("plate-523-mvs"),
       withPlateChangeSensor(withMeterValues(withSmallSeriesMeters(make(4, 4, "2.41", "W40001X    Ver2.41", 0))))},
      {QStringLiteral("plate-523-metric"),
       withMetricSystemUnits(withMeterValues(withSmallSeriesMeters(make(4, 4, "2.41", "W40001X    Ver2.41", 0)), true))},
      {QStringLiteral("values-233"), withMeterValues(withSmallSeriesMeters(make(4, 8, "1.20", "W40003X    Ver1.20", 233)))},
      {QStringLiteral("values-452-1.09"), withMeterValues(withSingleBoxMeters(make(2, 2, "1.09", "W38001X    Ver1.09", 1)))},
      {QStringLiteral("values-452-1.10"), withMeterValues(withSingleBoxMeters(make(2, 2, "1.10", "W38001X    Ver1.10", 1)))},
      {QStringLiteral("values-610"), withMeterValues(withSingleBoxMeters(make(3, 3, "1.20", "W39001X    Ver1.20", 1)))},
      // Samplers, odorizers and multivariable sensors on both sides of the
      // calibration values form's version thresholds.
      {QStringLiteral("960-mvs-2.01"), withSamplersAndSensors(make(6, 6, "2.01", "W68001X    Ver2.01"))},
      {QStringLiteral("960-mvs-2.02"), withSamplersAndSensors(make(6, 6, "2.02", "W68001X    Ver2.02"))},
      {QStringLiteral("960-mvs-3.19"), withSamplersAndSensors(make(6, 6, "3.19", "W68001X    Ver3.19"))},
      {QStringLiteral("960-mvs-3.20"), withSamplersAndSensors(make(6, 6, "3.20", "W68001X    Ver3.20"))},
      {QStringLiteral("pv4400-mvs"), withSamplersAndSensors(make(11, 11, "2.20", "W68003X    Ver2.20"))},
      {QStringLiteral("960l-mvs"), withSamplersAndSensors(make(15, 15, "1.30", "W69001X    Ver1.30"))},
      // FSTs on the device: FST 1 running, FST 2 stopped, on a Marlix 452, a Kiv960, a 237 and a Kiv960L.
      {QStringLiteral("452-fst"),
       withFsts(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}, {19, 12}}), true)},
      {QStringLiteral("960-fst"),
       withFsts(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}), false)},
      {QStringLiteral("237-fst"), withFsts(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}}), false)},
      {QStringLiteral("960l-fst"),
       withFsts(withSite(make(15, 15, "1.20", "W69001X    Ver1.20"), flagshipSite(true, 4), {{99, 1}}), false)},
      // The older series' multivariable sensors on both sides of their forms' version thresholds.
      {QStringLiteral("452-mvs-1.09"), withOlderSensors(make(2, 2, "1.09", "W38001X    Ver1.09", 1))},
      {QStringLiteral("452-mvs-1.10"), withOlderSensors(make(2, 2, "1.10", "W38001X    Ver1.10", 1))},
      {QStringLiteral("452-mvs-1.12"), withOlderSensors(make(2, 2, "1.12", "W38001X    Ver1.12", 1))},
      {QStringLiteral("610-mvs"), withOlderSensors(make(3, 3, "1.20", "W39001X    Ver1.20", 1))},
      {QStringLiteral("233-mvs"), withOlderSensors(make(4, 8, "1.20", "W40003X    Ver1.20", 233))},
      {QStringLiteral("237-mvs-1.60"), withOlderSensors(make(10, 10, "1.60", "W41001X    Ver1.60"), QStringLiteral("1.14"))},
      {QStringLiteral("237-mvs-1.61"), withOlderSensors(make(10, 10, "1.61", "W41001X    Ver1.61"), QStringLiteral("1.14"))},
      {QStringLiteral("237-mvs-module-2.00"),
       withOlderSensors(make(10, 10, "1.61", "W41001X    Ver1.61"), QStringLiteral("2.00"))},
      {QStringLiteral("237-mvs-no-module"), withOlderSensors(make(10, 10, "1.61", "W41001X    Ver1.61"))},
      // The EFM report's turbine run with a variable K-factor, its orifice run
      // whose history fills its standard tables, and the 237's Coriolis meter.
      {QStringLiteral("960-efm-turbine"),
       withEfmTurbine(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("960-efm-orifice"),
       withEfmOrifice(withSite(make(6, 6, "3.30", "W68001X    Ver3.30"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("237-efm-coriolis"),
       withMeterRunCount(withEfmCoriolis(withSite(make(10, 10, "1.90", "W41001X    Ver1.90"), midSite(true), {{0, 1}})), 46)},
      // The FST monitor on both sides of each register-table threshold.
      {QStringLiteral("fst-monitor-237-1.20"), withRunningFst(withSite(make(10, 10, "1.20", "W41001X    Ver1.20"), midSite(true), {{0, 1}}))},
      {QStringLiteral("fst-monitor-237-1.30"), withRunningFst(withSite(make(10, 10, "1.30", "W41001X    Ver1.30"), midSite(true), {{0, 1}}))},
      {QStringLiteral("fst-monitor-960-2.01"), withRunningFst(withSite(make(6, 6, "2.01", "W68001X    Ver2.01"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("fst-monitor-960-2.02"), withRunningFst(withSite(make(6, 6, "2.02", "W68001X    Ver2.02"), flagshipSite(true, 8), {{99, 1}}))},
      {QStringLiteral("fst-monitor-pv4400-1.09"), withRunningFst(withSite(make(11, 11, "1.09", "W68003X    Ver1.09"), flagshipSite(false, 8), {{99, 1}}))},
      {QStringLiteral("fst-monitor-pv4400-1.10"), withRunningFst(withSite(make(11, 11, "1.10", "W68003X    Ver1.10"), flagshipSite(false, 8), {{99, 1}}))},
      {QStringLiteral("fst-monitor-960l"), withRunningFst(withSite(make(15, 15, "1.30", "W69001X    Ver1.30"), flagshipSite(true, 4), {{99, 1}}))},
      {QStringLiteral("fst-monitor-452"), withRunningFst(withSite(make(2, 2, "1.20", "W38001X    Ver1.20", 1), olderSite(), {{0, 1}}), true)},
  };
  return all;
}

// The I/O point types whose points the device numbers by their place in its I/O position table.
bool ioPointType(int reportedType, int pointType) {
  if (reportedType == 10 || reportedType == 4) return pointType >= 1 && pointType <= 5;
  return (pointType >= 1 && pointType <= 5) || (pointType >= 101 && pointType <= 109) || pointType == 140 ||
         pointType == 141 || pointType == 85;
}

void setTags(Device& device, PointStore& store, const Persona& persona) {
  for (const auto& [place, pointType] : persona.ioPositions) device.setIoPosition(place, pointType);
  // The next place of a point type: the persona's own table, else the next free one.
  int place = 0;
  auto nextPlace = [&](int pointType, int& searched) {
    if (persona.ioPositions.empty()) return place < device.ioPositionCount() ? place++ : -1;
    while (searched < device.ioPositionCount() && device.ioPosition(searched) != pointType) ++searched;
    return searched < device.ioPositionCount() ? searched++ : -1;
  };
  for (const auto& [pointType, tags] : persona.tags) {
    const ParameterDef* def = store.parameter(pointType, 0);
    const bool io = ioPointType(device.kivType(), pointType);
    int searched = 0;
    for (int i = 0; i < tags.size(); ++i) {
      int point = i;
      if (io) {
        point = nextPlace(pointType, searched);
        if (point < 0) break;
        device.setIoPosition(point, static_cast<std::uint8_t>(pointType));
      }
      if (def && def->dataType == QLatin1String("AC"))
        store.setValue(pointType, point, 0, rt::toAnsi(tags.at(i)).left(def->length).leftJustified(def->length, ' '));
    }
  }
}

}  // namespace

QStringList personaNames() {
  QStringList names;
  for (const auto& [name, persona] : personas()) names << name;
  for (const auto& [name, persona] : meterCalibrationPersonas()) names << name;
  for (const auto& [name, persona] : meterValuesPersonas()) names << name;
  for (const auto& [name, persona] : keypadPersonas()) names << name;
  for (const auto& [name, persona] : modulePersonas()) names << name;
  for (const auto& [name, persona] : modbusPersonas960()) names << name;
  for (const auto& [name, persona] : userDisplayPersonas()) names << name;
  for (const auto& [name, persona] : outputsModbusPersonas()) names << name;
  for (const auto& [name, persona] : mvsSensorPersonas()) names << name;
  for (const auto& [name, persona] : hartPersonas()) names << name;
  for (const auto& [name, persona] : firmwarePersonas()) names << name;
  for (const auto& [name, persona] : lcdPersonas()) names << name;
  for (const auto& [name, persona] : deviceSecurityPersonas()) names << name;
  for (const auto& [name, persona] : ioModulePersonas()) names << name;
  for (const auto& [name, persona] : apmPersonas()) names << name;
  for (const auto& [name, persona] : userProgramPersonas()) names << name;
  for (const auto& [name, persona] : singleBoxFlashPersonas()) names << name;
  for (const auto& [name, persona] : showroomPersonas()) names << name;
  for (const auto& [name, persona] : pidAndPimPersonas()) names << name;
  for (const auto& [name, persona] : lattorPersonas()) names << name;
  for (const auto& [name, persona] : zefraPersonas()) names << name;
  for (const auto& [name, persona] : wiHartPersonas()) names << name;
  for (const auto& [name, persona] : rtunetPersonas()) names << name;
  return names;
}

std::optional<Persona> namedPersona(const QString& name) {
  const auto it = personas().find(name);
  if (it != personas().end()) return it->second;
  for (auto& [n, persona] : meterCalibrationPersonas())
    if (n == name) return persona;
  for (auto& [n, persona] : meterValuesPersonas())
    if (n == name) return persona;
  if (name.startsWith(QLatin1String("keypad-")))
    for (auto& [n, persona] : keypadPersonas())
      if (n == name) return persona;
  for (auto& [n, persona] : modulePersonas())
    if (n == name) return persona;
  for (auto& [n, persona] : modbusPersonas960())
    if (n == name) return persona;
  if (name == QLatin1String("960-user-displays") || name == QLatin1String("960-stepping-displays") ||
      name.startsWith(QLatin1String("admin-")) || name.endsWith(QLatin1String("-program-displays")))
    for (auto& [n, persona] : userDisplayPersonas())
      if (n == name) return persona;
  for (auto& [n, persona] : outputsModbusPersonas())
    if (n == name) return persona;
  if (name.startsWith(QLatin1String("mvs-")))
    for (auto& [n, persona] : mvsSensorPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("hart-")))
    for (auto& [n, persona] : hartPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("wihart-")))
    for (auto& [n, persona] : wiHartPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("fw-")))
    for (auto& [n, persona] : firmwarePersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("rtunet-")))
    for (auto& [n, persona] : rtunetPersonas())
      if (n == name) return persona;
  if (name.endsWith(QLatin1String("-lcd")))
    for (auto& [n, persona] : lcdPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("security-")))
    for (auto& [n, persona] : deviceSecurityPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("acio-")))
    for (auto& [n, persona] : ioModulePersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("apm-")))
    for (auto& [n, persona] : apmPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("up-")))
    for (auto& [n, persona] : userProgramPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("flash-")))
    for (auto& [n, persona] : singleBoxFlashPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("showroom-")))
    for (auto& [n, persona] : showroomPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("pid-")) || name.startsWith(QLatin1String("pim-")))
    for (auto& [n, persona] : pidAndPimPersonas())
      if (n == name) return persona;
  if (name.startsWith(QLatin1String("zefra-")))
    for (auto& [n, persona] : zefraPersonas())
      if (n == name) return persona;
  if (name == QLatin1String("lattor-lpp") || name == QLatin1String("lattor-dr"))
    for (auto& [n, persona] : lattorPersonas())
      if (n == name) return persona;
  return std::nullopt;
}

namespace {

// The history point types of the flagship segments.
constexpr int kSegmentPointTypes[] = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 142, 143};

// Writes of archive types are held back: the code written shows from the
// `reads`-th parameter read after the write on.
void installSlowApply(Device& device, PointStore& store, int reads) {
  struct Held {
    int pointType, point;
    QByteArray bytes;
  };
  struct State {
    std::vector<Held> held;
    int readsLeft = 0;
  };
  auto state = std::make_shared<State>();
  const Device::Handler write = device.handler(opcode::kWriteList);
  const Device::Handler read = device.handler(opcode::kReadList);
  if (!write || !read) return;
  device.setHandler(
      opcode::kWriteList,
      [&store, state, write, reads](const QByteArray& data) {
        std::map<std::pair<int, int>, QByteArray> before;
        for (int type : kSegmentPointTypes)
          for (int n = 0; n < 256 && store.parameter(type, 3); ++n) {
            const QByteArray v = store.value(type, n, 3);
            if (!v.isEmpty()) before[{type, n}] = v;
          }
        const QByteArray reply = write(data);
        for (const auto& [at, old] : before) {
          const QByteArray now = store.value(at.first, at.second, 3);
          if (now == old) continue;
          state->held.push_back({at.first, at.second, now});
          store.setValue(at.first, at.second, 3, old);
          state->readsLeft = reads;
        }
        return reply;
      },
      Access::Write);
  device.setHandler(opcode::kReadList, [&store, state, read](const QByteArray& data) {
    if (!state->held.empty() && --state->readsLeft <= 0) {
      for (const Held& h : state->held) store.setValue(h.pointType, h.point, 3, h.bytes);
      state->held.clear();
    }
    return read(data);
  });
}

}  // namespace

Persona withFirmware(Persona persona, const QString& firmware) {
  persona.firmware = firmware;
  // The head of the version text (part number and "Ver") stays, the firmware after it changes.
  const qsizetype ver = persona.versionText.lastIndexOf(QLatin1String("Ver"), -1, Qt::CaseInsensitive);
  persona.versionText = (ver < 0 ? persona.versionText + QStringLiteral("    Ver") : persona.versionText.left(ver + 3)) + firmware;
  // The device's parameters are those of its firmware: the dictionary's rows
  // of the versions up to it, the rows the program takes for it too.
  persona.dictionaryVersion = firmware;
  return persona;
}

void applyPersona(Device& device, PointStore& store, UserData& userData, const Persona& given,
                  const QString& dictionaryPath) {
  const Persona persona = given.firmware.isEmpty() ? given : withFirmware(given, given.firmware);
  store.loadDictionary(dictionaryPath, persona.dictionaryType, persona.dictionaryVersion);
  installPointHandlers(device, store);
  installCommPortHandlers(device, store);
  installWiHartTables(device, store);
  if (persona.numPoints.count(172) && persona.numPoints.count(173)) {
    installRtuNetCommissioning(device, store);
    installRtuNetDiscovery(device, store, static_cast<RtuNetDiscovery>(std::clamp(persona.rtunetDiscovery, 0, 2)));
  } else if (persona.numPoints.count(174) && persona.numPoints.count(175)) {
    installRtuNetInitialize(device, store);
  }
  installUserDataHandlers(device, userData);
  installPidLoops(device, store);
  device.setProtocolVersion(persona.dictionaryVersion);
  device.setFirmwareVersion(persona.versionText);
  device.setLogLayoutType(persona.dictionaryType);
  device.setConfigLayoutType(persona.dictionaryType);

  const int reported = device.kivType();
  if (flagship(reported)) {
    device.setConfigByte(6, persona.firmwareUpdateMode ? 0 : 1);
    setPadded(store, 91, 3, rt::toAnsi(persona.versionText));
  } else {
    if (reported == 10) device.setConfigByte(86, persona.firmwareUpdateMode ? 1 : 0);
    setPadded(store, 15, 11, rt::toAnsi(persona.versionText));
  }
  if (persona.subType >= 0) {
    QByteArray sub;
    sub.append(static_cast<char>(persona.subType & 0xFF));
    sub.append(static_cast<char>((persona.subType >> 8) & 0xFF));
    setPadded(store, 15, 24, sub);
  }
  if (persona.measurementCanada) setPadded(store, 15, 23, QByteArray(1, static_cast<char>(0x80)));
  for (const auto& [pointType, count] : persona.numPoints) device.setNumPoints(pointType, count);
  // A PV4400 has no stations and no meter runs, nor their values points.
  if (persona.dictionaryType == 11)
    for (int pointType = 112; pointType <= 116; ++pointType) device.setNumPoints(pointType, 0);
  // Every running device holds its one point of system variables, the point
  // its version text lives in: a save from it carries that text to the file.
  const int systemPoint = flagship(reported) ? 91 : 15;
  if (!persona.firmwareUpdateMode && !persona.numPoints.count(systemPoint) && store.parameter(systemPoint, 0))
    device.setNumPoints(systemPoint, 1);
  // A flagship device keeps its clock in a point of its own (136) as well.
  if (flagship(reported) && !persona.firmwareUpdateMode && !persona.numPoints.count(136) && store.parameter(136, 0))
    device.setNumPoints(136, 1);
  // A flagship's user point types are defined before their tags are set: a
  // type its user program adds has the parameters its definition gives,
  // whether or not the dictionary holds a type of that number (the program
  // takes such a type from the device's definition too).
  if (flagship(reported))
    for (const auto& [pointType, type] : persona.userPointTypes) defineUserPointType960(store, pointType, type);
  setTags(device, store, persona);
  if (persona.series != 0) device.setSeries(persona.series);
  if (persona.inputs960) fillInputs960(device, store);
  for (const auto& [position, value] : persona.configBytes) device.setConfigByte(position, value);
  for (const auto& [slot, module] : persona.modules) {
    setPointPadded(store, 20, slot, 0, QByteArray(1, static_cast<char>(module.type)));
    setPointPadded(store, 20, slot, 16, QByteArray(1, static_cast<char>(module.application)));
    setPointPadded(store, 20, slot, 30, rt::toAnsi(module.name));
    QByteArray config;
    for (int i = 0; i < 4; ++i) config.append(static_cast<char>((module.channelConfig >> (8 * i)) & 0xFF));
    setPointPadded(store, 20, slot, 11, config);
    if (!module.version.isEmpty()) setPointPadded(store, 20, slot, 3, rt::toAnsi(module.version));
  }
  // A 237's user point types are defined before the persona's values fill them.
  if (persona.dictionaryType == 10)
    for (const auto& [pointType, type] : persona.userPointTypes) defineUserPointType237(store, userData, pointType, type);
  // A device of the older families at rest reports its last save to flash
  // done (13.19 = 1); a persona's own value comes after.
  if (!flagship(reported) && store.hasPointType(13)) setPointPadded(store, 13, 0, 19, QByteArray(1, '\1'));
  for (const Persona::Value& v : persona.values) setPointPadded(store, v.pointType, v.point - 1, v.parameter, v.bytes);
  for (const auto& [slot, display] : persona.displays) {
    userData.setDisplayKind(slot, display.type);
    userData.setDisplayHead(slot, display.image.isEmpty() ? displayHead(slot, display) : display.image);
  }
  for (const auto& [pointType, type] : persona.userPointTypes) {
    userData.setPointTypeKind(pointType, type.programSlot);
    userData.setDefinition(pointType, userPointTypeDefinition(pointType, type));
  }
  if (persona.slowApplyReads > 0) installSlowApply(device, store, persona.slowApplyReads);
  if (persona.mvsSensorReads > 0) {
    // The handlers keep the sensor's state.
    MvsSensor sensor(device, store);
    sensor.setConfigurationReads(persona.mvsSensorReads);
    sensor.setInputStep(persona.mvsInputStep);
    sensor.setDefaultsReads(persona.mvsSensorReads);
  }
  if (persona.mvsPollModeReads > 0) {
    // The handlers keep the sensors' state.
    MvsPollModes sensors(device, store);
    sensors.setReadsPerStep(persona.mvsPollModeReads);
    sensors.setDefaultsReads(persona.mvsPollModeReads);
    for (const auto& [point, tag] : persona.mvsSensorTags) sensors.setSensorTag(point - 1, tag);
  }
  if (persona.movingMeterValues) installMovingMeterValues(device, store);
  if (persona.polledInputValues) installPolledAnalogInputs(device, store);
  if (persona.rtunetValues) installRtuNetValues(device, store);
  if (flagship(reported)) installKeypadDisplayHandler(device);
  if (flagship(reported)) installFirmwareUpdate(device);
  if (!flagship(reported)) installSmallFirmwareUpdate(device, store, persona.dictionaryType);
  if (!flagship(reported))
    if (const std::shared_ptr<SmallUserPrograms> programs =
            installSmallUserPrograms(device, store, userData, persona.dictionaryType))
      for (const auto& [slot, program] : persona.smallPrograms) placeSmallUserProgram(*programs, userData, slot, program);
  if (persona.zefraKernel) installZefraKernel(device, store);
  installSegmentFlash(device, store, persona.dictionaryType);
  installDeviceSecurity(device, store);
  if (!persona.logPointerWords.empty()) {
    const Device::Handler pointers = device.handler(opcode::kLogPointers);
    device.setHandler(opcode::kLogPointers, [pointers, words = persona.logPointerWords](const QByteArray& data) {
      QByteArray reply = pointers ? pointers(data) : QByteArray();
      for (const auto& [position, value] : words) {
        if (reply.size() < position + 2) reply.append(QByteArray(position + 2 - reply.size(), '\0'));
        reply[position] = static_cast<char>(value & 0xFF);
        reply[position + 1] = static_cast<char>(value >> 8);
      }
      return reply;
    });
  }
  if (persona.numPoints.count(156)) installDataLogger(device, store);
  // A data logger module answers for its files, an empty store when the persona names none.
  if (persona.numPoints.count(156) || !persona.dataLoggerFiles.isEmpty()) {
    std::shared_ptr<DataLoggerFiles> files = namedDataLoggerFiles(persona.dataLoggerFiles);
    installDataLoggerFiles(device, files ? files : std::make_shared<DataLoggerFiles>());
  }
  installSettingsActionHandlers(device, store, persona.flashWriteReads,
                                {.flashClearNever = persona.flashClearNever, .backAt9600 = persona.backAt9600});
  if (persona.numPoints.count(137) || persona.numPoints.count(80)) installConnectionTests(device, store);
  if (flagship(reported)) installDeviceImages(device, store);
  if (flagship(reported) || persona.dictionaryType == 10) installModuleBootLoaders(device, store);
  if (persona.dictionaryType == 8 || persona.dictionaryType == 10) installSmallModules233(device);
  // The Marlix 234's pulse interface module answers before the 233's own modules.
  if (persona.dictionaryType == 8 && persona.subType == 234) installPulseInterfaceModule(device);
  if (persona.dictionaryType == 10) installLcdModule(device, store);
  if (flagship(reported) || persona.dictionaryType == 10) {
    const std::shared_ptr<IecModules> iec = installIecModules(device, store);
    for (size_t i = 0; i < persona.iecStatistics.size() && i < iec->counters.size(); ++i)
      iec->counters[i] = persona.iecStatistics[i];
  }
  if (flagship(reported) || persona.dictionaryType == 10) installUserPrograms960(device, store, userData);
  if (persona.numPoints.count(122)) installZefraKernel(store);
  if (!persona.networkDevices.empty()) installRtuNetRemotes(device, persona.networkDevices, dictionaryPath, &store);
  reportAddress(device, store);
}

void fillHistoryTags(HistoryTags& tags, const Persona& persona) {
  for (const Persona::HistoryTag& t : persona.historyTags) tags.setPoint(t.area, t.position, t.tag, t.period);
}

void applyPersonaValues(PointStore& store, const Persona& persona) {
  for (const Persona::Value& v : persona.values) setPointPadded(store, v.pointType, v.point - 1, v.parameter, v.bytes);
}

void reportAddress(Device& device, PointStore& store) {
  const int devicePoint = device.isFlagship() ? 91 : 15;
  const Simulator& sim = device.simulator();
  setPadded(store, devicePoint, 0, QByteArray(1, static_cast<char>(sim.address())));
  setPadded(store, devicePoint, 1, QByteArray(1, static_cast<char>(sim.group())));
}

bool shortenPointType(PointStore& store, int pointType, int count) {
  if (count < 0 || !store.hasPointType(pointType) || count >= store.parameterCount(pointType)) return false;
  std::vector<ParameterDef> kept;
  for (int p = 0; p < count; ++p)
    if (const ParameterDef* def = store.parameter(pointType, p)) kept.push_back(*def);
  store.definePointType(pointType, kept);
  return true;
}

}  // namespace kivsim

namespace kivsim {

void applyPersonaFsts(FstStore& fsts, PointStore& store, const Persona& persona) {
  for (const auto& [number, fst] : persona.fsts) {
    fsts.setFst(number, {fst.version, fst.description, fst.code});
    if (fsts.pointType() > 0)
      store.setValue(fsts.pointType(), number - 1, 24, QByteArray(1, static_cast<char>(fst.running ? 1 : 0)));
  }
}

}  // namespace kivsim
