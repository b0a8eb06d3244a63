// The devices of the AC I/O module form.
#include "sim_io_module_personas.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

constexpr int kAcio = 140;
constexpr int kBackplane = 87;
constexpr int kSlotModule = 139;
// Places count from 0 across all slots, so slot 2 starts at place 2 * 16 = 32 and its module takes
// 32 to 35, leaving 36 to 47 unused.
constexpr int kPlacesPerModule = 16;
constexpr int kChannels = 4;

QByteArray byte(int v) { return numberBytes(static_cast<quint64>(v), 1); }

// Channel k (from 1) at point `point`: its mode, output flags and relay as the header says.
void addChannel(Persona& p, int point, int k) {
  // Values are appended without a check for duplicates, so a parameter should be put once per
  // point.
  auto put = [&](int parameter, const QByteArray& v) { p.values.push_back({kAcio, point, parameter, v}); };
  const bool output = k > 1;
  put(1, byte(k == 1 ? 1 : 0));
  put(2, byte(output ? 1 : 0));
  put(3, byte(1));
  put(7, floatBytes(1.0F));
  put(8, floatBytes(1.0F));
  // Each channel gets its own reading, 12, 24, 36 and 48 for channels 1 to 4, so a mixed-up
  // channel shows.
  put(11, floatBytes(12.0F * static_cast<float>(k)));
  put(25, byte(k == 4 ? 1 : 0));
  put(27, byte(0));
  put(28, byte(k == 3 ? 1 : 0));
  put(30, floatBytes(2.5F));
  put(31, floatBytes(15.0F));
  // Text is padded with blanks to ten characters; keep that width when changing it.
  put(32, QByteArray("Percent   "));
  put(39, floatBytes(25.0F));
  // The chain reads as 1 for channel 3, 2 for channel 4 and 0 for channels 1 and 2.
  put(40, byte(k == 3 ? 1 : k == 4 ? 2 : 0));
  put(45, floatBytes(60.0F));
  put(46, byte(1));
}

// A flagship device of `type` at `version`: its own comm ports and
// information point, and the module slots of its picture.
Persona flagshipDevice(int type, const char* version, const char* part) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.configBytes[10] = 0;
  p.numPoints[kSlotModule] = 27;
  p.numPoints[91] = 1;
  // The count below must stay equal to the number of names listed here.
  p.tags[95] = {"LOI", "COM1", "COM2", "LAN"};
  p.numPoints[95] = 4;
  return p;
}

// Builds on flagshipDevice and seats four channels in slot 2. Each channel is entered three times,
// as I/O place, tag and values, and all three must agree.
Persona flagshipAcio(int type, const char* version, const char* part, int backplanes) {
  Persona p = flagshipDevice(type, version, part);
  constexpr int slot = 2;
  for (int c = 0; c < kChannels; ++c) {
    const int place = slot * kPlacesPerModule + c;
    p.ioPositions[place] = kAcio;
    p.tags[kAcio] << QStringLiteral("ACIO %1").arg(c + 1);
    // Places count from 0 but the points of values from 1, so channel 1 sits at place 32 and its
    // values are stored under point 33.
    addChannel(p, place + 1, c + 1);
  }
  p.numPoints[kAcio] = kChannels;
  // With 0 backplanes the persona keeps whatever flagshipDevice left for this type.
  if (backplanes > 0) p.numPoints[kBackplane] = backplanes;
  return p;
}

constexpr int kApm = 141;

// Advanced pulse module point `point`: point 1 with pair 1 at Level B and pair
// 2 at Level A, its fourth input a pulse input, the prover between its
// detectors and an alarm bit of each pair set; point 2 with pair 1 on marker
// pulses, the fourth input a pulse output and its pulse output's buffer
// overrun.
void addApmPoint(Persona& p, int point) {
  auto put = [&](int parameter, const QByteArray& v) { p.values.push_back({kApm, point, parameter, v}); };
  auto u32 = [](quint64 v) { return numberBytes(v, 4); };
  const bool first = point == 1;
  put(1, byte(first ? 1 : 5));
  put(2, byte(first ? 0 : 2));
  put(3, byte(0));
  put(4, byte(1));
  // The first three puts interleave: input n owns parameters 2 + 3n to 4 + 3n, so input 1 fills 5
  // to 7 and input 4 fills 14 to 16, just below the 17 put after the loop. The other three fill 62
  // to 65, 89 to 92 and 109 to 112.
  for (int n = 1; n <= 4; ++n) {
    put(2 + 3 * n, u32(1000U * static_cast<unsigned>(n)));
    put(3 + 3 * n, floatBytes(10.0F * static_cast<float>(n)));
    put(4 + 3 * n, floatBytes(1.0F));
    // Six characters, one digit and three blanks make ten; this holds only while n has a single
    // digit.
    put(61 + n, QByteArray("Input ") + QByteArray::number(n) + QByteArray("   "));
    put(88 + n, QByteArray("Meter ") + QByteArray::number(n) + QByteArray("   "));
    put(108 + n, floatBytes(0.5F));
  }
  put(17, u32(5000));
  put(18, floatBytes(30.0F));
  put(19, u32(7000));
  put(20, floatBytes(70.0F));
  put(21, u32(1234));
  put(22, u32(1200));
  put(23, floatBytes(12.34567F));
  put(24, floatBytes(98.7654F));
  put(25, byte(1));
  // These two are bit masks: point 1 has bit 1 here and bit 4 in parameter 29, point 2 only bit 7
  // here.
  put(28, byte(first ? 0x02 : 0x80));
  put(29, byte(first ? 0x10 : 0));
  put(35, byte(first ? 1 : 0));
  put(36, byte(0));
  put(37, byte(first ? 1 : 3));
  put(38, byte(first ? 1 : 0));
  // This parameter is two bytes wide, unlike its one-byte and four-byte neighbours.
  put(41, numberBytes(250, 2));
  put(42, byte(first ? 1 : 0));
  put(43, byte(first ? 0 : 1));
  put(44, floatBytes(1.0F));
  put(46, byte(0));
  put(49, u32(80));
  put(50, u32(100));
  put(53, byte(first ? 0 : 1));
  put(87, byte(8));
  put(88, byte(2));
}

// Unlike flagshipAcio, this sets no I/O places: the values go straight under points 1 and 2, in
// the order of the two tags.
Persona flagshipApm(int type, const char* version, const char* part, int series) {
  Persona p = flagshipDevice(type, version, part);
  p.series = static_cast<std::uint8_t>(series);
  p.tags[kApm] = {"APM 1", "APM 2"};
  p.numPoints[kApm] = 2;
  addApmPoint(p, 1);
  addApmPoint(p, 2);
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> apmPersonas() {
  struct Made {
    const char* name;
    int type;
    const char* version;
    const char* part;
    int series;
  };
  // The names are lookup keys and repeat the version by hand, so a changed version needs its name
  // changed too.
  static const Made kMade[] = {
      {"apm-960-3.20", 6, "3.20", "W68001X", 0},    {"apm-960-3.60", 6, "3.60", "W68001X", 0},
      {"apm-960s1-3.10", 6, "3.10", "W68001X", 1},  {"apm-960s1-3.69", 6, "3.69", "W68001X", 1},
      {"apm-960s1-3.70", 6, "3.70", "W68001X", 1},  {"apm-pv4400-2.20", 11, "2.20", "W68003X", 1},
      {"apm-pv4400-2.40", 11, "2.40", "W68003X", 1}, {"apm-960l-1.30", 15, "1.30", "W69001X", 1},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade)
    all.emplace_back(QString::fromLatin1(m.name), flagshipApm(m.type, m.version, m.part, m.series));
  return all;
}

std::vector<std::pair<QString, Persona>> ioModulePersonas() {
  struct Made {
    const char* name;
    int type;
    const char* version;
    const char* part;
    int backplanes;
  };
  // The first two rows differ only in version, and only the third has backplanes.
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
