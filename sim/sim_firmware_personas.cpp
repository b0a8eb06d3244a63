// The flagship devices of the firmware update form.
#include "sim_firmware_personas.h"
#include "sim_rtunet_opening.h"

#include <algorithm>
#include <span>
#include <optional>

#include "sim_bytes.h"
#include "sim_rtunet_key.h"

namespace kivsim {

namespace {

// The configuration reply's device port (frame bytes 7 and 8, low byte first).
constexpr int kPortLow = 7;
constexpr int kPortHigh = 8;
constexpr int kSerialPort = 2;

Persona onSerialPort(Persona p, std::uint8_t series, int locked) {
  p.series = series;
  p.configBytes[kPortLow] = kSerialPort;
  p.configBytes[kPortHigh] = 0;
  if (locked >= 0) p.values.push_back({91, 1, 51, numberBytes(static_cast<quint64>(locked), 1)});
  return p;
}

// A Kiv960 that holds device images and modules: two expansions of its
// four (15 module slots), application modules in slots 1, 5 and 12, IEC62591
// modules in slots 2 and 14 with a field device point each, an RTU network
// module in slot 3, free flash and the owner of its device port 2.
Persona withModules(Persona p) {
  p.numPoints[139] = 15;
  p.numPoints[177] = std::max(p.numPoints[177], 2);
  p.numPoints[87] = 5;
  for (int e = 2; e <= 5; ++e) p.values.push_back({87, e, 6, numberBytes(e <= 3 ? 1 : 0, 1)});
  const std::pair<int, int> modules[] = {{1, 27}, {2, 36}, {3, 43}, {5, 27}, {12, 27}, {14, 36}};
  for (const auto& [slot, type] : modules) {
    p.values.push_back({139, slot, 0, numberBytes(static_cast<quint64>(type), 1)});
    p.values.push_back({139, slot, 6, QByteArray("2.1") + QByteArray::number(slot % 10)});
  }
  // The application modules' sub-types (100 takes an image of any sub-type)
  // and every module running its firmware.
  for (const auto& [slot, subType] : {std::pair{1, 100}, {5, 101}, {12, 100}})
    p.values.push_back({139, slot, 12, numberBytes(static_cast<quint64>(subType), 4)});
  for (int slot : {1, 3, 5, 12}) p.values.push_back({139, slot, 1, numberBytes(0, 1)});
  p.values.push_back({91, 1, 42, floatBytes(1234567)});
  p.values.push_back({95, 3, 43, numberBytes(0, 1)});
  return p;
}

// The main-unit update of the small and mid series: a Marlix 523 and a 524
// (the mid series), a Marlix 233 and a 237, each on firmware on both sides
// of "1.40" (the 237's gate), and a 237 reached through its Enhanced Comm
// module. All of them carry out the update on point type 59.
std::vector<std::pair<QString, Persona>> smallSeriesPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    int reportedType;  // 0: the base's own
    bool enhancedComm = false;  // linked through an Enhanced Comm module in slot 6
  };
  static const Made kMade[] = {
      {"fw-523-1.10", "523", "1.10", 0},       {"fw-523-2.00", "523", "2.00", 0},
      {"fw-524-1.10", "523", "1.10", 5},       {"fw-524-2.00", "523", "2.00", 5},
      {"fw-233-1.20", "523-as-233", "1.20", 0}, {"fw-233-2.00", "523-as-233", "2.00", 0},
      {"fw-237-1.30", "237", "1.30", 0},       {"fw-237-1.40", "237", "1.40", 0},
      {"fw-237-ecm-1.30", "237-enhanced-comm", "1.30", 0},
      // A 237 that identifies as a 523 of sub type 237 names the port the
      // program is linked through: here its Enhanced Comm module's.
      {"fw-523-as-237-ecm-1.30", "523-as-237-mc", "1.30", 0, true},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    if (m.reportedType != 0) {
      base->reportedType = static_cast<std::uint8_t>(m.reportedType);
      base->dictionaryType = m.reportedType;
      base->versionText = QStringLiteral("W40005X    Ver1.10");
    }
    if (m.enhancedComm) {
      base->numPoints[20] = 7;
      base->modules[6] = {45, 0, QString()};
      base->configBytes[85] = 2;
    }
    all.emplace_back(QString::fromLatin1(m.name), withFirmware(*base, QString::fromLatin1(m.firmware)));
  }
  return all;
}

// One module of a 237's firmware personas: slot (from 0), module type, sub-type
// (parameter 15), the revision text (a head of five characters, then the
// version) and the build date.
struct Module237 {
  int slot;
  int type;
  int subType;
  const char* revision;
  const char* buildDate;
};

// A 237 whose modules the device detects in their slots (parameter 1), each
// with its firmware texts; the configuration keeps the slots it had (the
// modules detected there are not installed in it unless it says so).
Persona with237Modules(Persona p, std::initializer_list<Module237> modules, int slotCount) {
  p.numPoints[20] = std::max(p.numPoints[20], slotCount);
  for (const Module237& m : modules) {
    p.values.push_back({20, m.slot + 1, 1, numberBytes(static_cast<quint64>(m.type), 1)});
    p.values.push_back({20, m.slot + 1, 3, QByteArray(m.revision)});
    p.values.push_back({20, m.slot + 1, 5, QByteArray(m.buildDate)});
    p.values.push_back({20, m.slot + 1, 15, numberBytes(static_cast<quint64>(m.subType), 1)});
  }
  return p;
}

// The module firmware of the 237: the on-board I/O, three I/O modules of
// different kinds (one tab), a network radio module whose firmware is 1.10,
// a HART interface and an Enhanced Comm module.
Persona withModuleKinds237(Persona p) {
  return with237Modules(p,
                        {{4, 23, 0, "IO6  2.05", "Mar 02 2025"},
                         {5, 28, 0, "RTD  1.02", "Apr 11 2025"},
                         {7, 29, 0, "AIDI 1.04", "Apr 12 2025"},
                         {8, 30, 0, "DOR  1.01", "Apr 13 2025"},
                         {9, 43, 0, "NRM  1.10", "May 20 2025"},
                         {10, 33, 0, "HART 1.20", "Jun 01 2025"},
                         {11, 45, 0, "ECM  1.06", "Jun 02 2025"}},
                        12);
}

// The head of a user display of form type 2, the display of one point type's
// points: as any display head (section 1000 with its length and version,
// format 2, the display number, the name ended by a zero byte), the form
// type 2, a zero, the point type, then the version, device type, time stamp
// and update mode, an empty menu definition, a reserved byte and no tree
// definition. Numbers go high byte first.
QByteArray pointTypeDisplayHead(int slot, const QByteArray& name, int pointType) {
  QByteArray head = QByteArray("\x03\xE8", 2) + QByteArray(4, '\0') + QByteArray("\3\2", 2);
  head.append(static_cast<char>((slot >> 8) & 0xFF));
  head.append(static_cast<char>(slot & 0xFF));
  head += name + '\0';
  head += QByteArray("\2\0", 2) + QByteArray(1, static_cast<char>(pointType));
  head += QByteArray("\1\0\0", 3) + QByteArray(1, '\x0A') + QByteArray(4, '\0') + QByteArray(1, '\0');
  head += QByteArray(3, '\0');
  for (int i = 0; i < 4; ++i) head[2 + i] = static_cast<char>((head.size() >> (8 * (3 - i))) & 0xFF);
  return head;
}

// The application modules of "237-apps" (slots 5 and 6) with their sub-type
// 5, and the application's points: user point type 22 ("Pump Data", three
// points) behind the application's display.
Persona withApplicationFirmware237(Persona p) {
  p.userPointTypes[22] = {0, "Pump Data", "PUMP",
                          {{10, 0, "Point tag", "TAG"}, {7, 0, "Pump speed", "SPEED"}, {2, 0, "Pump mode", "MODE"}}};
  p.numPoints[21] = 1;
  p.numPoints[22] = 3;
  for (int k = 1; k <= 3; ++k) {
    p.values.push_back({22, k, 0, QByteArray("Pump ") + QByteArray::number(k)});
    p.values.push_back({22, k, 1, floatBytes(1000.0F + static_cast<float>(k))});
    p.values.push_back({22, k, 2, numberBytes(static_cast<quint64>(k), 1)});
  }
  p.displays[0].image = pointTypeDisplayHead(0, "Pump Status", 22);
  return with237Modules(p, {{5, 27, 5, "APP  1.00", "Jan 05 2026"}, {6, 27, 5, "APP  1.00", "Jan 05 2026"}}, 7);
}

// Seven I/O modules of the 237 (slots 4 to 10), one more than a tab has rows for.
Persona withSevenIoModules237(Persona p) {
  return with237Modules(p,
                        {{4, 28, 0, "RTD  1.02", "Apr 11 2025"},
                         {5, 29, 0, "AIDI 1.04", "Apr 12 2025"},
                         {6, 30, 0, "DOR  1.01", "Apr 13 2025"},
                         {7, 31, 0, "AODO 1.03", "Apr 14 2025"},
                         {8, 25, 0, "AUX  1.00", "Apr 15 2025"},
                         {9, 28, 0, "RTD  1.02", "Apr 11 2025"},
                         {10, 29, 0, "AIDI 1.04", "Apr 12 2025"}},
                        11);
}

// Two pulse input modules of the 237 (slots 5 and 6) beside its on-board I/O.
Persona withPulseInputs237(Persona p) {
  return with237Modules(p,
                        {{4, 23, 0, "IO6  2.05", "Mar 02 2025"},
                         {5, 19, 0, "PI   1.00", "Feb 10 2025"},
                         {6, 19, 0, "PI   1.00", "Feb 10 2025"}},
                        7);
}

// An LCD/touchscreen module of the 237 in its own slot (3) beside the on-board I/O.
Persona withLcdModule237(Persona p) {
  return with237Modules(p, {{3, 21, 0, "LCD  1.02", "Mar 20 2025"}, {4, 23, 0, "IO6  2.05", "Mar 02 2025"}}, 5);
}

// A 233 with its I/O termination board (point 1 of point type 58, of the
// given revision) and its pulse input module (point 2), and the termination
// type that lets the board be offered.
Persona with233Modules(Persona p, const char* boardRevision) {
  p.numPoints[58] = 2;
  p.values.push_back({58, 1, 0, QByteArray("IO Termination Board")});
  p.values.push_back({58, 1, 1, QByteArray("W40123X0012")});
  p.values.push_back({58, 1, 2, QByteArray(boardRevision)});
  p.values.push_back({58, 2, 0, QByteArray("Pulse Input Module")});
  p.values.push_back({58, 2, 1, QByteArray("W40188X0012")});
  p.values.push_back({58, 2, 2, QByteArray("1.00")});
  p.values.push_back({13, 1, 24, numberBytes(3, 1)});
  return p;
}

// The module tabs of the small series: 237s with every kind of firmware
// module on each side of "1.80" (the network radio module's gate), 237s
// with two application modules, a 237 with an LCD module, and 233s with a termination board and a
// pulse input module on each side of "2.12" (the board's gate).
std::vector<std::pair<QString, Persona>> moduleTabPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    Persona (*modules)(Persona);
  };
  static const Made kMade[] = {
      {"fw-237-modules-1.70", "237", "1.70", withModuleKinds237},
      {"fw-237-modules-1.80", "237", "1.80", withModuleKinds237},
      {"fw-237-app-modules-1.80", "237-apps", "1.80", withApplicationFirmware237},
      {"fw-237-seven-io-1.80", "237", "1.80", withSevenIoModules237},
      {"fw-237-pulse-inputs-1.80", "237", "1.80", withPulseInputs237},
      {"fw-237-lcd-1.80", "237", "1.80", withLcdModule237},
      {"fw-233-board-2.12", "523-as-233", "2.12", [](Persona p) { return with233Modules(p, "1.01"); }},
      {"fw-233-board-2.11", "523-as-233", "2.11", [](Persona p) { return with233Modules(p, "1.01"); }},
      {"fw-233-old-board-2.12", "523-as-233", "2.12", [](Persona p) { return with233Modules(p, "1.00"); }},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    all.emplace_back(QString::fromLatin1(m.name), m.modules(withFirmware(*base, QString::fromLatin1(m.firmware))));
  }
  return all;
}

// A flagship with a module in the first slot from 3 that its I/O points
// leave free: its first I/O place holds the module's point type, the slot's
// point of the module point type its module code and its firmware text
// (parameter 6). The I/O places the device gave its points on its own are
// written out, so that they keep them. The slot is returned in `slotOut`.
Persona withFlagshipModule(Persona p, int firstPointType, int moduleCode, const QByteArray& firmware, int* slotOut) {
  constexpr int kPlacesPerModule = 16;
  int place = 0;
  if (p.ioPositions.empty())
    for (const auto& [pointType, tags] : p.tags) {
      const bool io = (pointType >= 1 && pointType <= 5) || (pointType >= 101 && pointType <= 109) ||
                      pointType == 140 || pointType == 141 || pointType == 85;
      if (io)
        for (qsizetype i = 0; i < tags.size(); ++i) p.ioPositions[place++] = static_cast<std::uint8_t>(pointType);
    }
  for (const auto& [at, pointType] : p.ioPositions) place = std::max(place, at + 1);
  const int slot = std::max(3, (place + kPlacesPerModule - 1) / kPlacesPerModule);
  p.ioPositions[slot * kPlacesPerModule] = static_cast<std::uint8_t>(firstPointType);
  p.numPoints[firstPointType] = std::max(p.numPoints[firstPointType], 1);
  p.numPoints[139] = std::max(p.numPoints[139], slot + 1);
  p.values.push_back({139, slot, 0, numberBytes(static_cast<quint64>(moduleCode), 1)});
  p.values.push_back({139, slot, 6, firmware});
  if (slotOut) *slotOut = slot;
  return p;
}

// A flagship with a network radio module (point type 173, module code 43)
// whose firmware text ends in the given version.
Persona withRadioModule(Persona p, const char* radioVersion) {
  return withFlagshipModule(std::move(p), 173, 43, QByteArray("NRM  ") + radioVersion, nullptr);
}

// The IEC 62591 module's upgrade: a Kiv960 whose module (its field devices
// of point type 177 on its I/O places, module code 36) reports its board
// healthy, and a Marlix 237 with the module in slot 5, both running the
// module's firmware 1.10.
std::vector<std::pair<QString, Persona>> iecModulePersonas() {
  std::vector<std::pair<QString, Persona>> all;
  if (std::optional<Persona> base = namedPersona(QStringLiteral("960"))) {
    int slot = 0;
    Persona p = withFlagshipModule(withFirmware(*base, QStringLiteral("1.50")), 177, 36, "IEC  1.10", &slot);
    p.values.push_back({139, slot, 2, numberBytes(0, 1)});
    all.emplace_back(QStringLiteral("fw-960-iec-1.50"), onSerialPort(p, 0, -1));
  }
  if (std::optional<Persona> base = namedPersona(QStringLiteral("237-wihart")))
    all.emplace_back(QStringLiteral("fw-237-iec-1.80"),
                     with237Modules(withFirmware(*base, QStringLiteral("1.80")), {{5, 36, 0, "IEC  1.10", "Jul 07 2025"}}, 12));
  return all;
}

// Kiv960s on each side of "3.70" and Kiv960Ls on each side of "1.50" (the
// controller firmware a radio module above "1.00" needs), and a Kiv960
// whose radio module runs "1.00".
std::vector<std::pair<QString, Persona>> radioModulePersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    const char* radio;
  };
  static const Made kMade[] = {
      {"fw-960-nrm-3.60", "960", "3.60", "1.10"},   {"fw-960-nrm-3.70", "960", "3.70", "1.10"},
      {"fw-960-nrm-1.00-3.60", "960", "3.60", "1.00"}, {"fw-960l-nrm-1.40", "960l", "1.40", "1.01"},
      {"fw-960l-nrm-1.50", "960l", "1.50", "1.01"},
      // Before the stale data timeout of the radio network (3.60).
      {"fw-960-nrm-3.50", "960", "3.50", "1.10"},
      // Between the timeout's 3.60 and the module's 3.70, and a module of 1.00 on 3.70.
      {"fw-960-nrm-3.62", "960", "3.62", "1.10"},
      {"fw-960-nrm-1.00-3.70", "960", "3.70", "1.00"},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = withRadioModule(withFirmware(*base, QString::fromLatin1(m.firmware)), m.radio);
    all.emplace_back(QString::fromLatin1(m.name), onSerialPort(p, 0, -1));
  }
  return all;
}

// The RTU network: an access point's radio network of 25 entries in its
// commissioned (173) and discovered (172) lists, three commissioned, on its
// radio module (module type 43, "NRM  1.10", the access point's bit set,
// Network ID 7 on channel 3).
void withRadioNetwork(Persona& p, int pointType, int point, bool accessPoint, bool small) {
  p.numPoints[173] = 25;
  p.numPoints[172] = 25;
  // The radio module's export and import tables, which a network download fills.
  p.numPoints[174] = 32;
  p.numPoints[175] = 128;
  // Their values and the imports' states move on every read.
  p.rtunetValues = true;
  QStringList tags;
  for (int i = 1; i <= 25; ++i) tags << QStringLiteral("RTU %1").arg(i);
  p.tags[173] = tags;
  // Three entries in use, each with its radio: the second reports that it
  // has no update and a weak signal.
  for (int i = 1; i <= 3; ++i) {
    p.values.push_back({173, i, 14, numberBytes(1, 1)});
    p.values.push_back({173, i, 1, numberBytes(100 + i, 1)});
    p.values.push_back({173, i, 2, numberBytes(7, 1)});
  }
  // A fair link for each: a battery, the signal well above the noise, most packets good.
  for (int i = 1; i <= 3; ++i) {
    p.values.push_back({173, i, 9, numberBytes(13, 1)});
    p.values.push_back({173, i, 10, numberBytes(85, 1)});
    p.values.push_back({173, i, 11, numberBytes(20, 1)});
    p.values.push_back({173, i, 12, floatBytes(96.5f)});
  }
  p.values.push_back({173, 2, 7, numberBytes(4, 1)});
  p.values.push_back({173, 2, 10, numberBytes(50, 1)});
  p.values.push_back({173, 2, 11, numberBytes(40, 1)});
  // Device 2 lets requests pass through to it.
  p.values.push_back({173, 2, 16, numberBytes(1, 1)});
  // The access point knows the types of the devices behind it: device 2 a
  // Kiv960, device 3 a Marlix 237 (which it reports as type 4).
  if (accessPoint) {
    p.values.push_back({173, 2, 5, numberBytes(6, 1)});
    p.values.push_back({173, 3, 5, numberBytes(4, 1)});
  }
  // Three devices heard and not yet commissioned, in the list's first entries.
  const char* const heard[] = {"Well 7", "Tank 3", "Meter 12"};
  for (int i = 1; i <= 3; ++i) {
    p.values.push_back({172, i, 0, QByteArray(heard[i - 1])});
    p.values.push_back({172, i, 1, numberBytes(109 + i, 1)});
    p.values.push_back({172, i, 3, numberBytes(1, 1)});
  }
  p.values.push_back({pointType, point, small ? 11 : 12, numberBytes(7 + 3 * 256, 4)});
  p.values.push_back({pointType, point, small ? 12 : 13, numberBytes(accessPoint ? 1 : 0, 4)});
  if (!small) {
    p.values.push_back({pointType, point, 15, numberBytes(20, 4)});
    // The module's radio: noise, signal and good packets, its address,
    // joined and commissioned (status 3), stale data after 60 seconds.
    p.values.push_back({pointType, point, 17, numberBytes(22, 1)});
    p.values.push_back({pointType, point, 18, QByteArray("-64")});
    p.values.push_back({pointType, point, 19, QByteArray("97")});
    p.values.push_back({pointType, point, 21, QByteArray(accessPoint ? "1" : "2")});
    p.values.push_back({pointType, point, 23, numberBytes(3, 1)});
    p.values.push_back({pointType, point, 27, numberBytes(60, 2)});
  }
}

// A network device's own tables: exports in entries 1, 2 and 6 of 32, imports
// in entries 1, 4 and 5 of 128 (the others not in use, data ID 0), the
// imports from devices 1 and 3, one forwarded into its first analog input.
void withOwnExchanges(Persona& p) {
  const struct {
    int entry;
    const char* tag;
    int type, point, parameter;
    int dataId;
  } exports[] = {{1, "FLOW", 103, 0, 21, 1}, {2, "PRESS", 103, 1, 21, 2}, {6, "TEMP", 103, 2, 21, 3}};
  for (const auto& e : exports) {
    p.values.push_back({174, e.entry, 0, QByteArray(e.tag)});
    QByteArray tlp;
    tlp.append(static_cast<char>(e.type)).append(static_cast<char>(e.point)).append(static_cast<char>(e.parameter));
    p.values.push_back({174, e.entry, 1, tlp});
    p.values.push_back({174, e.entry, 3, numberBytes(static_cast<quint64>(e.dataId), 4)});
  }
  const struct {
    int entry;
    const char* tag;
    int source;
    int dataId;
    QByteArray forward;
  } imports[] = {{1, "LEVEL", 1, 11, QByteArray("\x67\x00\x15", 3)},
                 {4, "DP", 3, 12, QByteArray(3, '\0')},
                 {5, "SP", 3, 13, QByteArray(3, '\0')}};
  for (const auto& m : imports) {
    p.values.push_back({175, m.entry, 0, QByteArray(m.tag)});
    p.values.push_back({175, m.entry, 2, numberBytes(static_cast<quint64>(m.dataId), 4)});
    p.values.push_back({175, m.entry, 8, numberBytes(static_cast<quint64>(m.source), 2)});
    p.values.push_back({175, m.entry, 9, m.forward});
  }
}

// The access point's list reports device `device`'s communication failed
// (communication status 2): it cannot be dropped on the canvas or downloaded.
void withFailedLink(Persona& p, int device) { p.values.push_back({173, device, 8, numberBytes(2, 1)}); }

// `keySize`: the network's encryption key size (1 128 bits, 2 256 bits), with the test key.
Persona rtunetFlagship(const char* base, const char* firmware, bool accessPoint, int keySize = 0) {
  std::optional<Persona> b = namedPersona(QString::fromLatin1(base));
  if (!b) return Persona{};
  int slot = 0;
  Persona p = withFlagshipModule(withFirmware(*b, QString::fromLatin1(firmware)), 173, 43, "NRM  1.10", &slot);
  withRadioNetwork(p, 139, slot, accessPoint, false);
  if (keySize) withNetworkKey(p, 139, slot, keySize);
  if (!accessPoint) withOwnExchanges(p);
  return onSerialPort(p, 0, -1);
}

// A network device running two user programs (slots 0 and 1 of four) that
// add user point types, one point each: on a flagship 60 and 61 of the
// first program and 62 of the second, 40 parameters each; on the Marlix 237
// 22 (3 parameters) and 180 (2) of the first and 25 (14) of the second, the
// addresses of their definitions in each program's memory (point type 21,
// parameter 1).
void withNetworkUserPrograms(Persona& p, bool small) {
  p.numPoints[94] = std::max(p.numPoints[94], 4);
  const char* const names[] = {"Well Optimizer", "Tank Gauging"};
  for (int slot = 0; slot < 2; ++slot) {
    p.values.push_back({94, slot + 1, 0, QByteArray(names[slot])});
    p.values.push_back({94, slot + 1, 1, small ? QByteArrayLiteral("1.02") : QByteArrayLiteral("2.10")});
    p.values.push_back({94, slot + 1, 2, QByteArrayLiteral("03/11/2026")});
    p.values.push_back({94, slot + 1, 6, numberBytes(1, 1)});
  }
  struct Made {
    int pointType;
    std::uint8_t slot;
    const char* description;
    const char* abbreviation;
    int parameters;
    quint32 address;  // the Marlix 237's definition address
  };
  const Made flagship[] = {{60, 0, "Plunger Cycle", "PLCYC", 40, 0},
                           {61, 0, "Plunger Timers", "PLTMR", 40, 0},
                           {62, 1, "Tank Levels", "TANKS", 40, 0}};
  const Made marlix[] = {{22, 0, "Well Test", "WTEST", 3, 0x5A1000},
                         {25, 1, "Tank Strapping", "STRAP", 14, 0x3EC100},
                         {180, 0, "Well Alarms", "WALRM", 2, 0x5A8000}};
  for (const Made& m : small ? std::span<const Made>(marlix) : std::span<const Made>(flagship)) {
    Persona::UserPointType type;
    type.programSlot = m.slot;
    type.description = m.description;
    type.abbreviation = m.abbreviation;
    for (int k = 0; k < m.parameters; ++k) {
      Persona::UserParameter u;
      // A text first (code 10 in both families' tables), then numbers of one
      // byte and floats in turn (the small series' codes: 2 UINT8, 7 FL; the
      // flagship's: 4 UINT8, 7 FL).
      u.dataType = k == 0 ? 10 : k % 2 ? (small ? 2 : 4) : 7;
      u.access = k % 5 == 4 ? 1 : 0;
      u.description = QByteArray("Value ") + QByteArray::number(k + 1);
      u.abbreviation = QByteArray("V") + QByteArray::number(k + 1);
      if (k == 0) {
        u.description = QByteArrayLiteral("Point tag");
        u.abbreviation = QByteArrayLiteral("TAG");
      }
      type.parameters.push_back(u);
    }
    p.userPointTypes[m.pointType] = type;
    p.numPoints[m.pointType] = std::max(p.numPoints[m.pointType], 1);
    if (small) {
      const int logical = m.pointType <= 77 ? m.pointType - 21 : m.pointType - 121;
      p.numPoints[21] = std::max(p.numPoints[21], logical);
      p.values.push_back({21, logical, 1, numberBytes(m.address, 4)});
    }
  }
}

}  // namespace

std::vector<std::pair<QString, Persona>> firmwarePersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;  // empty: the base's own
    std::uint8_t series;
    int locked;  // the lock's value (below 0: left alone)
    bool modules = false;
    int moduleInBoot = 0;  // the slot of a module left in boot mode (0: none)
  };
  static const Made kMade[] = {
      {"fw-960-s0", "960", "", 0, -1},
      {"fw-960-s1", "960", "", 1, -1},
      {"fw-960-s2", "960", "", 2, -1},
      {"fw-pv4400-1.00-locked", "pv4400-download", "1.00", 0, 1},
      {"fw-pv4400-1.10-locked", "pv4400-download", "1.10", 0, 1},
      {"fw-pv4400-1.10", "pv4400-download", "1.10", 0, 0},
      {"fw-960l", "960l", "", 0, -1},
      {"fw-960-1.40", "960", "1.40", 0, -1, true},
      {"fw-960-1.50", "960", "1.50", 0, -1, true},
      {"fw-960-module-in-boot", "960", "1.50", 0, -1, true, 5},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (auto& small : smallSeriesPersonas()) all.push_back(std::move(small));
  for (auto& tabs : moduleTabPersonas()) all.push_back(std::move(tabs));
  for (auto& radio : radioModulePersonas()) all.push_back(std::move(radio));
  for (auto& iec : iecModulePersonas()) all.push_back(std::move(iec));
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *m.firmware ? withFirmware(*base, QString::fromLatin1(m.firmware)) : *base;
    if (m.modules) p = withModules(p);
    if (m.moduleInBoot) p.values.push_back({139, m.moduleInBoot, 1, numberBytes(1, 1)});
    all.emplace_back(QString::fromLatin1(m.name), onSerialPort(p, m.series, m.locked));
  }
  return all;
}

std::vector<std::pair<QString, Persona>> rtunetPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  {
    // Behind it, device 2 a Kiv960 and device 3 a Marlix 237 of the network,
    // whose communication has failed (on this access point and the ones made
    // from it only: on the others device 3 answers).
    Persona ap = rtunetFlagship("960", "3.70", true, 1);
    withFailedLink(ap, 3);
    ap.networkDevices = {{2, QStringLiteral("rtunet-node-960-3.70")}, {3, QStringLiteral("rtunet-node-237-1.90")}};
    all.emplace_back(QStringLiteral("rtunet-ap-960-3.70"), ap);
    {
      // Its devices 2 and 3 at addresses of their own (group 2, addresses 12
      // and 13), which the access point passes frames on to.
      Persona passing = ap;
      for (int i : {2, 3}) {
        passing.values.push_back({173, i, 3, numberBytes(2, 1)});
        passing.values.push_back({173, i, 4, numberBytes(10 + i, 1)});
      }
      all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-passthru"), passing);
      // Its device 3 at device 2's address (group 2, address 12): the access
      // point could not tell the two apart, so neither is connected to.
      Persona same = passing;
      same.values.push_back({173, 3, 4, numberBytes(12, 1)});
      all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-same-address"), same);
      // Its device 2 at unit 0 (group 2), which the access point passes no
      // frame to, and without the radio ID the access point learns at the
      // commissioning (0): neither connected to nor identified.
      Persona unreachable = passing;
      unreachable.values.push_back({173, 2, 4, numberBytes(0, 1)});
      unreachable.values.push_back({173, 2, 1, numberBytes(0, 1)});
      all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-unreachable"), unreachable);
    }
    {
      // Its device 3 no longer in use: a network file that lists devices 2
      // and 3 commissioned has device 3 confirmed by no entry of this list.
      Persona fewer = ap;
      fewer.values.push_back({173, 3, 14, numberBytes(0, 1)});
      fewer.values.push_back({173, 3, 1, numberBytes(0, 1)});
      all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-fewer"), fewer);
      // No remote device in use at all: a new network, whose window offers
      // a template when the PC keeps no network file of it.
      Persona fresh = fewer;
      fresh.values.push_back({173, 2, 14, numberBytes(0, 1)});
      fresh.values.push_back({173, 2, 1, numberBytes(0, 1)});
      all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-new"), fresh);
    }
    // The same access point running a user program ("Pump Control" in slot 0)
    // that adds user point type 200 ("Pump Data", one point).
    ap.numPoints[94] = std::max(ap.numPoints[94], 1);
    ap.values.push_back({94, 1, 0, QByteArrayLiteral("Pump Control")});
    ap.values.push_back({94, 1, 1, QByteArrayLiteral("1.00")});
    ap.values.push_back({94, 1, 2, QByteArrayLiteral("01/05/2026")});
    ap.values.push_back({94, 1, 6, numberBytes(1, 1)});
    ap.userPointTypes[200] = {0, "Pump Data", "PUMP", {{10, 0, "Point tag", "TAG"}, {7, 0, "Pump speed", "SPEED"}}};
    ap.numPoints[200] = 1;
    ap.values.push_back({200, 1, 0, QByteArrayLiteral("Pump 1")});
    ap.values.push_back({200, 1, 1, floatBytes(1450.0F)});
    all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-user"), ap);
  }
  // Every access point passes opcode 205 on to the same two devices behind it.
  const std::vector<std::pair<int, QString>> behind = {{2, QStringLiteral("rtunet-node-960-3.70")},
                                                       {3, QStringLiteral("rtunet-node-237-1.90")}};
  {
    Persona ap = rtunetFlagship("960l", "1.50", true, 2);
    ap.networkDevices = behind;
    all.emplace_back(QStringLiteral("rtunet-ap-960l-1.50"), ap);
  }
  {
    Persona node = rtunetFlagship("960", "3.70", false);
    withNetworkUserPrograms(node, false);
    all.emplace_back(QStringLiteral("rtunet-node-960-3.70"), node);
  }
  // The Marlix 237 keeps its radio module on point type 20, in slot 5.
  if (std::optional<Persona> base = namedPersona(QStringLiteral("237-radio-1.90"))) {
    Persona p = *base;
    p.numPoints[20] = std::max(p.numPoints[20], 6);
    p.values.push_back({20, 6, 1, numberBytes(43, 1)});
    p.values.push_back({20, 6, 3, QByteArray("NRM  1.10")});
    Persona node = p;
    withRadioNetwork(p, 20, 6, true, true);
    p.networkDevices = behind;
    all.emplace_back(QStringLiteral("rtunet-ap-237-1.90"), p);
    withRadioNetwork(node, 20, 6, false, true);
    withNetworkUserPrograms(node, true);
    all.emplace_back(QStringLiteral("rtunet-node-237-1.90"), node);
    // The same network device on firmware before the soft points' own
    // parameter lists, and an access point with it as device 3.
    all.emplace_back(QStringLiteral("rtunet-node-237-1.19"), withFirmware(node, QStringLiteral("1.19")));
    Persona older = rtunetFlagship("960", "3.70", true);
    older.networkDevices = {{2, QStringLiteral("rtunet-node-960-3.70")}, {3, QStringLiteral("rtunet-node-237-1.19")}};
    all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-237-1.19"), older);
  }
  {
    // The export and import points of the design's limits: behind this access
    // point device 2 has a single export point and a single import point (one
    // drop fills it), device 3 its full tables (room to spare), and the access
    // point two export points and two import points.
    Persona ap = rtunetFlagship("960", "3.70", true);
    ap.numPoints[174] = 2;
    ap.numPoints[175] = 2;
    ap.networkDevices = {{2, QStringLiteral("rtunet-node-960-3.70-one-point")},
                         {3, QStringLiteral("rtunet-node-237-1.90")}};
    all.emplace_back(QStringLiteral("rtunet-ap-960-3.70-limits"), ap);
    Persona node = rtunetFlagship("960", "3.70", false);
    withNetworkUserPrograms(node, false);
    node.numPoints[174] = 1;
    node.numPoints[175] = 1;
    all.emplace_back(QStringLiteral("rtunet-node-960-3.70-one-point"), node);
  }
  for (auto& withFile : netCfgPersonas(all)) all.push_back(std::move(withFile));
  return all;
}

}  // namespace kivsim
