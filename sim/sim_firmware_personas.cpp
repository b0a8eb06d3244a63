// The flagship devices of the firmware update form.
#include "sim_firmware_personas.h"

#include <optional>

#include "sim_bytes.h"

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

}  // namespace

std::vector<std::pair<QString, Persona>> firmwarePersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;  // empty: the base's own
    std::uint8_t series;
    int locked;  // the lock's value (below 0: left alone)
  };
  static const Made kMade[] = {
      {"fw-960-s0", "960", "", 0, -1},
      {"fw-960-s1", "960", "", 1, -1},
      {"fw-960-s2", "960", "", 2, -1},
      {"fw-pv4400-1.00-locked", "pv4400-download", "1.00", 0, 1},
      {"fw-pv4400-1.10-locked", "pv4400-download", "1.10", 0, 1},
      {"fw-pv4400-1.10", "pv4400-download", "1.10", 0, 0},
      {"fw-960l", "960l", "", 0, -1},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *m.firmware ? withFirmware(*base, QString::fromLatin1(m.firmware)) : *base;
    all.emplace_back(QString::fromLatin1(m.name), onSerialPort(p, m.series, m.locked));
  }
  return all;
}

}  // namespace kivsim
