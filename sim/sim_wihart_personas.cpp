// The WirelessHART form's personas.
#include "sim_wihart_personas.h"

#include "sim_bytes.h"

#include <algorithm>

namespace kivsim {

namespace {

constexpr int kPlacesPerModule = 16;
constexpr int kModuleCode = 36;

QByteArray byte(int v) { return numberBytes(static_cast<quint64>(v), 1); }

struct Heard {
  const char* tag;
  quint32 id;
  int type;
  quint32 adapterId = 0;
  int adapterType = 0;
};

constexpr int kAdapterDeviceType = 9807;

// A commissioned device's variables and burst settings. The transmitter:
// its four process variables of each quality and limit status, two dynamic
// slots, discrete variables of a three-state class, a two-state class, none
// and an unknown class, and two burst messages (Windowed and On-Change).
// The adapter: good values in one burst message, no discrete variables.
void addVariables(Persona& p, int n, bool transmitter) {
  auto fl = [&](int parameter, float v) { p.values.push_back({177, n, parameter, floatBytes(v)}); };
  auto u8 = [&](int parameter, int v) { p.values.push_back({177, n, parameter, byte(v)}); };
  p.values.push_back({177, n, 7, numberBytes(0, 4)});
  p.values.push_back({177, n, 8, numberBytes(0, 2)});
  if (transmitter) {
    const struct {
      float value;
      int unit;
      int status;
    } pv[] = {{21.5f, 32, 192}, {70.7f, 33, 48}, {294.65f, 35, 80}, {12.0f, 39, 160}};
    for (int k = 0; k < 4; ++k) {
      fl(16 + 2 * k, pv[k].value);
      u8(17 + 2 * k, pv[k].unit);
      u8(60 + k, pv[k].status);
    }
    u8(26, 32);
    fl(27, 21.5f);
    u8(29, 33);
    fl(30, 70.7f);
    u8(37, 1);
    // Discrete variable 1: a motor set forward, running in reverse.
    u8(38, 1); u8(39, 1); u8(40, 1); u8(41, 2);
    // 2: a valve to open, its state not reported; 3: no class; 4: a class the catalogue lacks.
    u8(42, 2); u8(43, 0); u8(44, 3); u8(45, 4);
    u8(46, 0); u8(50, 9);
    u8(64, 3); u8(65, 2); u8(66, 0); u8(67, 0);
    fl(13, 60.0f);
    fl(73, 16.0f); u8(69, 1); fl(70, 50.0f); u8(71, 64); u8(72, 32);
    fl(77, 32.0f); fl(78, 3600.0f); u8(79, 4); fl(80, 0.0f); u8(81, 65); u8(82, 6);
    p.values.push_back({177, n, 86, numberBytes(7, 2)});
  } else {
    for (int k = 0; k < 4; ++k) {
      fl(16 + 2 * k, 14.7f + static_cast<float>(k));
      u8(17 + 2 * k, 6);
      u8(60 + k, 192);
    }
    u8(37, 0);
    fl(13, 30.0f);
    fl(73, 8.0f); u8(69, 0); u8(71, 65); u8(72, 6);
    fl(77, 8.0f); fl(78, 30.0f); u8(79, 0); u8(81, 65); u8(82, 6);
    p.values.push_back({177, n, 86, numberBytes(2, 2)});
  }
  u8(54, 0);
}

// The device tables: `slots` slots of which the listed ones (from 1) are
// taken, and the heard devices.
void addTables(Persona& p, int slotCount, const std::vector<std::pair<int, const char*>>& taken,
               const std::vector<Heard>& heard) {
  p.numPoints[177] = slotCount;
  // A module that has run a while: packets, retries and losses counted.
  p.iecStatistics = {48213, 47990, 223, 17, 3, 1204, 1198, 6, 2, 0x00012C4Fu,
                     915, 12, 4, 77, 76, 1, 3600, 2, 5, 0x01020304u};
  p.numPoints[176] = std::max<int>(static_cast<int>(heard.size()) + 4, 8);
  for (int n = 1; n <= slotCount; ++n) p.values.push_back({177, n, 9, byte(0)});
  int i = 0;
  for (const auto& [n, tag] : taken) {
    p.values.push_back({177, n, 9, byte(1)});
    p.values.push_back({177, n, 0, QByteArray(tag)});
    p.values.push_back({177, n, 4, numberBytes(0x10A0 + static_cast<quint32>(n), 4)});
    // The first a temperature transmitter, the second the wireless adapter (9807).
    p.values.push_back({177, n, 6, numberBytes(i == 0 ? 0xE1A3 : kAdapterDeviceType, 2)});
    p.values.push_back({177, n, 24, byte(5)});
    // The second device reports Configuration Changed only: still good.
    p.values.push_back({177, n, 11, byte(i == 0 ? 0 : 64)});
    p.values.push_back({177, n, 25, byte(0)});
    p.values.push_back({177, n, 28, byte(1)});
    p.values.push_back({177, n, 31, byte(250)});
    p.values.push_back({177, n, 34, byte(250)});
    addVariables(p, n, i == 0);
    ++i;
  }
  int e = 1;
  for (const Heard& h : heard) {
    p.values.push_back({176, e, 0, QByteArray(h.tag)});
    p.values.push_back({176, e, 1, numberBytes(h.id, 4)});
    p.values.push_back({176, e, 3, numberBytes(static_cast<quint64>(h.type), 2)});
    p.values.push_back({176, e, 5, byte(1)});
    p.values.push_back({176, e, 6, numberBytes(h.adapterId, 4)});
    p.values.push_back({176, e, 7, numberBytes(static_cast<quint64>(h.adapterType), 2)});
    ++e;
  }
}

const std::vector<Heard>& fourHeard() {
  static const std::vector<Heard> heard{
      {"TT-101", 0x2001, 0xE1A3}, {"PT-102", 0x2002, 0x1A21}, {"LT-103", 0x2003, 0x0017, 0x0C01, 0x17},
      {"FT-104", 0x2004, 0xE1A3, 0x0C02, 9807}};
  return heard;
}

// A flagship with the module on the first slot past its I/O modules, its
// field devices on the slot's I/O places.
Persona withFlagshipWiHart(Persona p, const char* revision) {
  int place = 0;
  // The I/O points keep the places they take in order when the table is made by hand.
  if (p.ioPositions.empty())
    for (const auto& [pointType, tags] : p.tags) {
      const bool io = (pointType >= 1 && pointType <= 5) || (pointType >= 101 && pointType <= 109) ||
                      pointType == 140 || pointType == 141 || pointType == 85;
      if (io)
        for (qsizetype i = 0; i < tags.size(); ++i) p.ioPositions[place++] = static_cast<std::uint8_t>(pointType);
    }
  for (const auto& [at, pointType] : p.ioPositions) place = std::max(place, at + 1);
  const int slot = std::max(3, (place + kPlacesPerModule - 1) / kPlacesPerModule);
  p.ioPositions[slot * kPlacesPerModule] = 177;
  p.numPoints[139] = std::max(p.numPoints[139], slot + 1);
  p.values.push_back({139, slot, 0, byte(kModuleCode)});
  p.values.push_back({139, slot, 1, byte(0)});
  p.values.push_back({139, slot, 2, byte(0)});
  p.values.push_back({139, slot, 3, QByteArray("1.02")});
  p.values.push_back({139, slot, 4, QByteArray("W38187X0012")});
  p.values.push_back({139, slot, 5, QByteArray("Mar 03 2024")});
  p.values.push_back({139, slot, 6, QByteArray(revision)});
  p.values.push_back({139, slot, 7, QByteArray("W38188X0012")});
  p.values.push_back({139, slot, 8, QByteArray("Jul 07 2025")});
  p.values.push_back({139, slot, 10, QByteArray("SN-004417")});
  p.values.push_back({139, slot, 11, QByteArray("IEC62591 Module")});
  p.values.push_back({139, slot, 12, numberBytes(1229, 4)});
  p.values.push_back({139, slot, 13, numberBytes(0x01020304u, 4)});
  p.values.push_back({139, slot, 14, numberBytes(0xFFFFFFFFu, 4)});
  p.values.push_back({139, slot, 15, numberBytes(0x0000ABCDu, 4)});
  p.values.push_back({139, slot, 16, numberBytes(0x80000000u, 4)});
  p.values.push_back({139, slot, 17, byte(4)});
  addTables(p, 6, {{2, "FT-7"}, {5, "PT-12"}}, fourHeard());
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> wiHartPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  const struct {
    const char* name;
    const char* base;
    const char* firmware;
    const char* revision;
  } flagships[] = {
      {"wihart-960-3.59", "960", "3.59", "1.20"},      {"wihart-960-3.60", "960", "3.60", "1.20"},
      {"wihart-960-3.83", "960", "3.83", "1.20"},      {"wihart-960l-1.40", "960l", "1.40", "1.19"},
      {"wihart-960l-1.63", "960l", "1.63", "1.19"},    {"wihart-pv4400", "pv4400-meter-2.09", "2.20", "1.19"},
      // The firmware that offers the two burst messages, with a module that keeps one.
      {"wihart-960-3.83-rev-1.19", "960", "3.83", "1.19"},
  };
  for (const auto& f : flagships)
    if (std::optional<Persona> base = namedPersona(QString::fromLatin1(f.base)))
      all.emplace_back(QString::fromLatin1(f.name),
                       withFlagshipWiHart(withFirmware(*base, QString::fromLatin1(f.firmware)), f.revision));
  // The module's revision as a Marlix 237 reports it, "IEC " and the number.
  const struct {
    const char* name;
    const char* firmware;
    const char* revision;
  } marlixes[] = {
      {"wihart-237-1.70", "1.70", "IEC  1.20"},
      {"wihart-237-1.83", "1.83", "IEC  1.20"},
      {"wihart-237-1.83-iec-1.10", "1.83", "IEC  1.10"},
  };
  for (const auto& m : marlixes)
    if (std::optional<Persona> base = namedPersona(QStringLiteral("237-wihart"))) {
      Persona p = withFirmware(*base, QString::fromLatin1(m.firmware));
      p.values.push_back({20, 6, 3, QByteArray(m.revision)});
      addTables(p, 20, {{2, "FT-7"}, {5, "PT-12"}}, fourHeard());
      all.emplace_back(QString::fromLatin1(m.name), p);
    }
  // Twenty free slots and 25 devices heard.
  if (std::optional<Persona> base = namedPersona(QStringLiteral("237-wihart"))) {
    Persona p = withFirmware(*base, QStringLiteral("1.83"));
    std::vector<Heard> heard;
    static const QList<QByteArray> tags = [] {
      QList<QByteArray> t;
      for (int i = 1; i <= 25; ++i) t << QByteArray("TX-") + QByteArray::number(i);
      return t;
    }();
    for (int i = 0; i < 25; ++i) heard.push_back({tags[i].constData(), 0x3000u + static_cast<quint32>(i), 0xE1A3});
    addTables(p, 20, {}, heard);
    all.emplace_back(QStringLiteral("wihart-237-full"), p);
  }
  return all;
}

}  // namespace kivsim
