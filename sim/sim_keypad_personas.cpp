// The simulated flagship devices' keypad display and the keypad access personas.
#include "sim_keypad_personas.h"

namespace kivsim {

namespace {

// Made by the program's keypad display writer from the site display its
// tests build (tests/displays/keypad_image_test.cpp), which keeps the
// two in step.
constexpr char kSiteImageHex[] =
    "000E444953504C41595F434F4E4649470001886C000000000000000B00082F53746174696F6E000001000000BD000D2F"
    "53746174696F6E2F466C6F770062002B0001310000000000000002676203800002800301000203000000020200000000"
    "00000000000000000A000000000009466C6F77207261746500030A000000000000157B666F726D61743A22252E326620"
    "4D43462F64227D0000000B00020000670011020100000000000000000000000C00000000000B5363616E20706572696F"
    "6400670003030C000000000000117B666F726D61743A223D252D2E3366227D000000090002000062002B000000000017"
    "00142F53746174696F6E2F54616E6B735C2F5069747300000100000069001C2F53746174696F6E2F54616E6B735C2F50"
    "6974732F4C6576656C203100000000000000000000000000000000000001020200000000000000000000000A00000000"
    "670104030A0000000000000F7B666F726D61743A2225662073227D0000000B0002000067010400020000000E00072F45"
    "76656E7473000180010100030000000B00072F416C61726D730000000400000059000D2F53637265656E205361766572"
    "00000000000000000000000000000000000001020000000000000000000000000A0000000000074669656C6420310000"
    "0A000000000000000000000B0002000000074669656C64203200000500000016000F2F494F2043616C6962726174696F"
    "6E000100000200060000000C00082F486973746F72790000FFFF00000000";

QByteArray uint16(int v) {
  QByteArray b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

const char* const kGroupNames[] = {"Operators", "Technicians", "Engineers", "Supervisors", "Metering",
                                   "Maintenance", "Contractors", "Auditors"};

// Device users with their group slots (the device writes a user's groups
// first, then 255 in every free slot) and the security groups' names.
Persona withKeypadUsers(Persona p, int users) {
  p.numPoints[92] = users;
  p.numPoints[123] = 1;
  for (int u = 0; u < users; ++u) {
    p.values.push_back({92, u + 1, 0, QByteArray("Operator ") + QByteArray::number(u + 1)});
    // Every user is in one of the first four groups, every third also in "Metering".
    std::vector<int> groups{u % 4};
    if (u % 3 == 0) groups.push_back(4);
    for (int s = 0; s < 20; ++s)
      p.values.push_back({92, u + 1, 6 + s, uint16(s < static_cast<int>(groups.size()) ? groups[s] : 255)});
  }
  for (int g = 0; g < 20; ++g)
    p.values.push_back({123, 1, g, g < 8 ? QByteArray(kGroupNames[g]) : QByteArray("Group ") + QByteArray::number(g + 1)});
  return p;
}

}  // namespace

QByteArray keypadSiteImage() { return QByteArray::fromHex(kSiteImageHex); }

std::vector<std::pair<QString, Persona>> keypadPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    int users;
  };
  static const Made kMade[] = {
      {"keypad-960-3.20", "960", "3.20", 16},       {"keypad-960-3.30", "960", "3.30", 20},
      {"keypad-pv4400-2.11", "pv4400-mvs", "2.11", 16}, {"keypad-pv4400-2.20", "pv4400-mvs", "2.20", 20},
      {"keypad-960l-1.00", "960l", "1.00", 16},     {"keypad-960l-1.10", "960l", "1.10", 20},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    all.emplace_back(QString::fromLatin1(m.name),
                     withKeypadUsers(withFirmware(*base, QString::fromLatin1(m.firmware)), m.users));
  }
  return all;
}

}  // namespace kivsim
