// The devices of the AC I/O module form.
#include "sim_io_module_personas.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

constexpr int kAcio = 140;
constexpr int kBackplane = 87;
constexpr int kSlotModule = 139;
constexpr int kPlacesPerModule = 16;
constexpr int kChannels = 4;

QByteArray byte(int v) { return numberBytes(static_cast<quint64>(v), 1); }

// Channel k (from 1) at point `point`: its mode, output flags and relay as the header says.
void addChannel(Persona& p, int point, int k) {
  auto put = [&](int parameter, const QByteArray& v) { p.values.push_back({kAcio, point, parameter, v}); };
  const bool output = k > 1;
  put(1, byte(k == 1 ? 1 : 0));
  put(2, byte(output ? 1 : 0));
  put(3, byte(1));
  put(7, floatBytes(1.0F));
  put(8, floatBytes(1.0F));
  put(11, floatBytes(12.0F * static_cast<float>(k)));
  put(25, byte(k == 4 ? 1 : 0));
  put(27, byte(0));
  put(28, byte(k == 3 ? 1 : 0));
  put(30, floatBytes(2.5F));
  put(31, floatBytes(15.0F));
  put(32, QByteArray("Percent   "));
  put(39, floatBytes(25.0F));
  put(40, byte(k == 3 ? 1 : k == 4 ? 2 : 0));
  put(45, floatBytes(60.0F));
  put(46, byte(1));
}

Persona flagshipAcio(int type, const char* version, const char* part, int backplanes) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.configBytes[10] = 0;
  // The device's own comm ports and information point, and the module slots of its picture.
  p.numPoints[kSlotModule] = 27;
  p.numPoints[91] = 1;
  p.tags[95] = {"LOI", "COM1", "COM2", "LAN"};
  p.numPoints[95] = 4;
  constexpr int slot = 2;
  for (int c = 0; c < kChannels; ++c) {
    const int place = slot * kPlacesPerModule + c;
    p.ioPositions[place] = kAcio;
    p.tags[kAcio] << QStringLiteral("ACIO %1").arg(c + 1);
    addChannel(p, place + 1, c + 1);
  }
  p.numPoints[kAcio] = kChannels;
  if (backplanes > 0) p.numPoints[kBackplane] = backplanes;
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> ioModulePersonas() {
  struct Made {
    const char* name;
    int type;
    const char* version;
    const char* part;
    int backplanes;
  };
  static const Made kMade[] = {
      {"acio-960-2.02", 6, "2.02", "W68001X", 0},       {"acio-960-2.10", 6, "2.10", "W68001X", 0},
      {"acio-960-backplanes", 6, "3.30", "W68001X", 2}, {"acio-pv4400", 11, "2.20", "W68003X", 0},
      {"acio-960l", 15, "1.20", "W69001X", 0},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade)
    all.emplace_back(QString::fromLatin1(m.name), flagshipAcio(m.type, m.version, m.part, m.backplanes));
  return all;
}

}  // namespace kivsim
