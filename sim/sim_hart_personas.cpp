// The devices of the HART form: flagship devices with a smart and a legacy
// HART module, and a Marlix 237 with a HART interface module.
#include "sim_hart_personas.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

constexpr int kHart = 85;
constexpr int kHartExtended = 84;
constexpr int kSlotModule = 139;
constexpr int kSmartHartModule = 33;
constexpr int kPlacesPerModule = 16;
constexpr int kChannelsPerModule = 4;

QByteArray byte(int v) { return numberBytes(static_cast<quint64>(v), 1); }

QByteArray text(const char* t, int length) {
  return QByteArray(t).left(length).leftJustified(length, ' ');
}

// The first parameter of field device d's block (d from 1).
int deviceBlock(int d) { return 21 + 47 * (d - 1); }

// What channel k (from 1) of a module keeps, at point `point` (from 1: the
// wire point's number plus one):
// channels 3 and 7 are analog outputs, channel 2 runs three devices in
// multidrop, the others one device point to point. A smart module's channel
// (and a 237's) keeps the termination resistor in bit 31 of parameter 7, a
// legacy one its pass-through time-out; `extended`: the channel's point of
// type 84 sits on the same place.
void addChannel(Persona& p, int point, int k, bool smart, bool extended) {
  auto real = [&](int parameter, float v) { p.values.push_back({kHart, point, parameter, floatBytes(v)}); };
  const bool output = k % 4 == 3;
  const bool multidrop = k % 4 == 2;
  p.values.push_back({kHart, point, 1, byte(output ? 1 : 0)});
  p.values.push_back({kHart, point, 2, byte(multidrop ? 2 : 1)});
  p.values.push_back({kHart, point, 3, byte(multidrop ? 3 : 1)});
  p.values.push_back({kHart, point, 4, byte(1)});
  p.values.push_back({kHart, point, 5, byte(1)});
  // Legacy modules keep the pass-through time-out; smart ones the resistor in bit 31 (enabled).
  p.values.push_back({kHart, point, 7, numberBytes(smart ? 0 : 2000, 4)});
  real(8, 42.5F + static_cast<float>(k));
  real(16, 0.0F);
  real(17, 250.0F);
  p.values.push_back({kHart, point, 18, numberBytes(1234, 2)});
  p.values.push_back({kHart, point, 19, numberBytes(output ? 5150 : 740, 2)});
  p.values.push_back({kHart, point, 20, numberBytes(output ? 26400 : 3700, 2)});
  const int devices = multidrop ? 3 : 1;
  for (int d = 1; d <= devices; ++d) {
    const int b = deviceBlock(d);
    p.values.push_back({kHart, point, b, byte(2)});
    p.values.push_back({kHart, point, b + 1, byte(multidrop ? d : 0)});
    // Channel 2's devices stand in each comm state: communicating, a comm error, no device.
    p.values.push_back({kHart, point, b + 2, byte(multidrop ? (d == 1 ? 1 : d == 2 ? 2 : 0) : 1)});
    // The first channel's device reports a malfunction with its PV out of limits.
    p.values.push_back({kHart, point, b + 5, byte(k == 1 && d == 1 ? 0x81 : 0)});
    // Units: PV and range in PSI, SV in degC, TV undefined, FV "Special", the slots by the variables.
    for (const auto& [offset, unit] : std::initializer_list<std::pair<int, int>>{
             {10, 6}, {13, 32}, {16, 0}, {19, 253}, {23, 6}, {26, 32}, {29, 57}, {32, 39}, {39, 6}, {43, 6}})
      p.values.push_back({kHart, point, b + offset, byte(unit)});
    const QByteArray tag = QByteArray("PT-") + QByteArray::number(k) + QByteArray::number(d);
    p.values.push_back({kHart, point, b + 4, text(tag.constData(), 8)});
    p.values.push_back({kHart, point, b + 11, floatBytes(120.0F + static_cast<float>(10 * k + d))});
    p.values.push_back({kHart, point, b + 34, text("PRESSURE TRANSMITTER", 32)});
    p.values.push_back({kHart, point, b + 35, text("WELL 7 TUBING", 16)});
    p.values.push_back({kHart, point, b + 36, numberBytes(0x00A1B2C3u + static_cast<quint64>(k), 4)});
  }
  if (!extended) return;
  // The channel's extended data: alarming on, the high alarm active, device 1 alarming on its low alarm.
  auto x = [&](int parameter, const QByteArray& v) { p.values.push_back({kHartExtended, point, parameter, v}); };
  x(0, byte(1));
  x(1, byte(0x04));
  x(2, floatBytes(10.0F));
  x(3, floatBytes(240.0F));
  x(4, floatBytes(2.0F));
  x(5, byte(1));
  x(6, byte(0x01));
  x(10, floatBytes(100.0F));
  x(11, floatBytes(121.0F));
  x(12, byte(0));
  x(13, byte(0));
  x(50, text("PSIG", 10));
}

// A flagship device: four analog inputs in slot 1, then its HART modules,
// each of four channels (`smart`: the module's kind, slot by slot from 2).
Persona flagshipHart(int type, const char* version, const char* part, std::initializer_list<bool> modules) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.configBytes[10] = 0;
  for (int c = 0; c < 4; ++c) p.ioPositions[kPlacesPerModule + c] = 103;
  p.tags[103] = {"FT-101 DP", "PT-101", "TT-101", "LT-201"};
  p.numPoints[103] = 4;
  p.tags[95] = {"Local Port", "Comm 1", "Comm 2", "Ethernet"};
  p.numPoints[95] = 4;
  p.numPoints[91] = 1;
  p.numPoints[kSlotModule] = 27;
  int slot = 2;
  int channel = 0;
  int smartChannels = 0;
  for (const bool smart : modules) {
    for (int c = 0; c < kChannelsPerModule; ++c) {
      const int place = slot * kPlacesPerModule + c;
      p.ioPositions[place] = kHart;
      ++channel;
      p.tags[kHart] << QStringLiteral("HART %1").arg(channel);
      addChannel(p, place + 1, channel, smart, smart);
    }
    if (smart) smartChannels += kChannelsPerModule;
    p.values.push_back({kSlotModule, slot + 1, 0, byte(smart ? kSmartHartModule : 0)});
    p.values.push_back({kSlotModule, slot + 1, 11, QByteArray(smart ? "  HART-2 Module " : "  HART Module   ")});
    ++slot;
  }
  p.numPoints[kHart] = channel;
  if (smartChannels > 0) p.numPoints[kHartExtended] = smartChannels;
  return p;
}

// The Marlix 237 of eight slots with a HART interface module in slot 5 and its four channels.
Persona marlix237Hart() {
  std::optional<Persona> base = namedPersona(QStringLiteral("237-slots-8"));
  Persona p = base ? *base : Persona{};
  p.modules[5] = {kSmartHartModule, 0, QString()};
  p.values.push_back({20, 6, 1, byte(kSmartHartModule)});
  p.values.push_back({20, 6, 2, QByteArray("HART Interface")});
  p.tags[kHart] = {"HART 1", "HART 2", "HART 3", "HART 4"};
  p.numPoints[kHart] = 4;
  for (int k = 1; k <= 4; ++k) addChannel(p, k, k, true, false);
  return p;
}

// The Marlix 237 with HART interface modules in slots 5 and 6 (channels 1
// to 4 and 5 to 8), both in the installed-module mask, with the faults of
// channels 1, 2 and 5: channel 1's analog input out of range and its device
// 1 failing to answer, channel 2's analog output readback, channel 5's
// analog input out of range and its device 1's status in error.
Persona marlix237TwoHartModules() {
  std::optional<Persona> base = namedPersona(QStringLiteral("237-slots-8"));
  Persona p = base ? *base : Persona{};
  p.modules[5] = {kSmartHartModule, 0, QString()};
  p.modules[6] = {kSmartHartModule, 0, QString()};
  for (int point : {6, 7}) {
    p.values.push_back({20, point, 1, byte(kSmartHartModule)});
    p.values.push_back({20, point, 2, QByteArray("HART Interface")});
  }
  p.values.push_back({20, 1, 8, numberBytes((1u << 5) | (1u << 6), 4)});
  p.values.push_back({20, 6, 10, numberBytes(0x21, 4)});
  p.values.push_back({20, 6, 20, numberBytes(0x01, 2)});
  p.values.push_back({20, 6, 21, numberBytes(0x00, 1)});
  p.values.push_back({20, 7, 10, numberBytes(0x01, 4)});
  p.values.push_back({20, 7, 20, numberBytes(0x00, 2)});
  p.values.push_back({20, 7, 21, numberBytes(0x01, 1)});
  p.tags[kHart] = {};
  for (int k = 1; k <= 8; ++k) p.tags[kHart] << QStringLiteral("HART %1").arg(k);
  p.numPoints[kHart] = 8;
  for (int k = 1; k <= 8; ++k) addChannel(p, k, k, true, false);
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> hartPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  struct Made {
    const char* name;
    int type;
    const char* version;
    const char* part;
  };
  static const Made kMixed[] = {
      {"hart-960-3.09", 6, "3.09", "W68001X"},      {"hart-960-3.10", 6, "3.10", "W68001X"},
      {"hart-pv4400-2.19", 11, "2.19", "W68003X"}, {"hart-pv4400-2.20", 11, "2.20", "W68003X"},
      {"hart-960l-1.01", 15, "1.01", "W69001X"},   {"hart-960l-1.02", 15, "1.02", "W69001X"},
  };
  for (const Made& m : kMixed)
    all.emplace_back(QString::fromLatin1(m.name), flagshipHart(m.type, m.version, m.part, {true, false}));
  all.emplace_back(QStringLiteral("hart-960-legacy"), flagshipHart(6, "3.30", "W68001X", {false}));
  all.emplace_back(QStringLiteral("hart-237"), marlix237Hart());
  all.emplace_back(QStringLiteral("hart-237-two-modules"), marlix237TwoHartModules());
  return all;
}

}  // namespace kivsim
