// The devices of the flagship user program administrator.
#include "sim_user_program_personas.h"

#include <QLatin1String>
#include <optional>

#include "sim_bytes.h"
#include "sim_user_data.h"

namespace kivsim {

namespace {

struct Program {
  int slot;  // from 1
  const char* name;
  int status;
  std::vector<int> displays;  // display numbers from 0
};

QByteArray text(const char* t, int length) { return QByteArray(t).left(length).leftJustified(length, ' '); }

Persona withPrograms(Persona p, int slotTotal, const std::vector<Program>& programs, bool small) {
  p.numPoints[94] = slotTotal;
  for (int s = 1; s <= slotTotal; ++s) p.values.push_back({94, s, 0, text("No Program", 20)});
  for (const Program& g : programs) {
    p.values.push_back({94, g.slot, 0, text(g.name, 20)});
    p.values.push_back({94, g.slot, 1, QByteArray("1.0") + QByteArray::number(g.slot)});
    p.values.push_back({94, g.slot, 2, QByteArray("12/01/2026 10:15:00")});
    p.values.push_back({94, g.slot, 3, QByteArray("2.10")});
    p.values.push_back({94, g.slot, 6, numberBytes(static_cast<quint64>(g.status), 1)});
    p.values.push_back({94, g.slot, 7, floatBytes(51200.0F * static_cast<float>(g.slot))});
    p.values.push_back({94, g.slot, 8, floatBytes(16384.0F)});
    p.values.push_back({94, g.slot, 9, numberBytes(3, 1)});
    p.values.push_back({94, g.slot, 10, numberBytes(0xC0000000u + static_cast<quint64>(g.slot) * 0x100u, 4)});
    p.values.push_back({94, g.slot, 11, floatBytes(small ? 48879.0F : 4711.0F)});
    p.values.push_back({94, g.slot, 12, numberBytes(g.slot == 1 ? 0xFFFFFFFFu : 0x2Au, 4)});
    for (int d : g.displays)
      p.displays[d] = {static_cast<std::uint8_t>(g.slot - 1), QStringLiteral("%1 %2").arg(QLatin1String(g.name)).arg(d + 1),
                       QString()};
  }
  if (!small) {
    // The user program environment and the flash of the device.
    p.numPoints[138] = 1;
    p.values.push_back({138, 1, 0, QByteArray("LIB 2.10")});
    p.values.push_back({138, 1, 1, numberBytes(20480, 4)});
    p.values.push_back({138, 1, 2, numberBytes(45056, 4)});
    p.values.push_back({138, 1, 3, numberBytes(1048576, 4)});
    p.values.push_back({138, 1, 4, numberBytes(3145728, 4)});
    p.values.push_back({91, 1, 41, floatBytes(409600.0F)});
    p.values.push_back({91, 1, 42, floatBytes(1638400.0F)});
  }
  // A display of the user's own, owned by no program.
  p.displays[small ? 20 : 9] = {254, QStringLiteral("Site Overview"), QString()};
  return p;
}

UserData::ProgramSlot slot233(int firstCode, int codeSegments, int firstData, int dataSegments, const char* name) {
  UserData::ProgramSlot s;
  s.firstCodeSegment = static_cast<std::uint8_t>(firstCode);
  s.codeSegments = static_cast<std::uint8_t>(codeSegments);
  s.firstDataSegment = static_cast<std::uint8_t>(firstData);
  s.dataSegments = static_cast<std::uint8_t>(dataSegments);
  s.name = QByteArray(name).leftJustified(32, ' ');
  return s;
}

// Two programs: "Gas Calc" in User Pgm 1 (code segment 1, data segments 1
// and 2), enabled and owning display 4; "LOI Driver" in User Comm Pgm 1
// (code segments 3 and 4, data segment 5), disabled.
Persona with233Programs(Persona p) {
  p.smallPrograms[0] = slot233(0, 1, 0, 2, "Gas Calc");
  p.smallPrograms[2] = slot233(2, 2, 4, 1, "LOI Driver");
  p.values.push_back({13, 1, 7, numberBytes(1, 1)});
  p.values.push_back({13, 1, 3, numberBytes(0, 1)});
  p.displays[3] = {0, QStringLiteral("Gas Calc 4"), QString()};
  p.displays[12] = {254, QStringLiteral("Site Overview"), QString()};
  return p;
}

const std::vector<Program>& flagshipPrograms() {
  static const std::vector<Program> programs = {
      {1, "Pump Logic", 2, {2, 4}}, {2, "Tank Levels", 1, {7}}, {4, "Gas Chromat", 130, {}}};
  return programs;
}

}  // namespace

std::vector<std::pair<QString, Persona>> userProgramPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;  // empty: the base's own
    int lock;              // the PV4400's Weights and Measures lock (below 0: none)
  };
  static const Made kMade[] = {
      {"up-960", "960", "", -1},          {"up-960-3.01", "960", "3.01", -1},    {"up-960l", "960l", "", -1},
      {"up-pv4400", "pv4400-download", "", 0}, {"up-pv4400-locked", "pv4400-download", "", 1},
      {"up-pv4400-2.10", "pv4400-download", "2.10", 0}, {"up-237", "237", "1.40", -1},
      {"up-237-1.33", "237", "1.33", -1},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *m.firmware ? withFirmware(*base, QString::fromLatin1(m.firmware)) : *base;
    const bool small = p.dictionaryType == 10;
    p.displays.clear();
    p = small ? withPrograms(p, 7, {{1, "Plunger Lift", 2, {0, 1}}, {3, "Tank Gauging", 1, {5}}}, true)
              : withPrograms(p, 4, flagshipPrograms(), false);
    if (m.lock >= 0) p.values.push_back({91, 1, 51, numberBytes(static_cast<quint64>(m.lock), 1)});
    all.emplace_back(QString::fromLatin1(m.name), p);
  }
  // A Marlix 233 on each side of the firmware that takes the programs'
  // displays, and one on the firmware from which the program reads the
  // device's display table.
  for (const char* firmware : {"2.00", "2.11", "2.12"}) {
    std::optional<Persona> base = namedPersona(QStringLiteral("523-as-233"));
    if (!base) continue;
    all.emplace_back(QStringLiteral("up-233-") + QLatin1String(firmware), with233Programs(withFirmware(*base, QLatin1String(firmware))));
  }
  return all;
}

}  // namespace kivsim
