// The Lattor application forms' personas.
#include "sim_lattor_personas.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v)); }
QByteArray text(const char* t, int length = 10) { return QByteArray(t).leftJustified(length, ' ', true); }
// A point reference as the device keeps it: point type, logical point (from 0), parameter.
QByteArray tlp(int pointType, int logical, int parameter) {
  QByteArray b;
  b.append(static_cast<char>(pointType));
  b.append(static_cast<char>(logical));
  b.append(static_cast<char>(parameter));
  return b;
}

// The place of the k-th point (from 0) of an I/O point type in the device's
// I/O table, as the simulator hands places out: the persona's own table, else
// the I/O points in the order of their point types. A reference to an I/O
// point names its place, not its logical number.
int ioPlace(const Persona& p, int pointType, int k) {
  if (!p.ioPositions.empty()) {
    int found = 0;
    for (const auto& [place, type] : p.ioPositions)
      if (type == pointType && found++ == k) return place;
    return k;
  }
  int place = 0;
  for (const auto& [type, tags] : p.tags) {
    if (type < 1 || type > 5) continue;
    if (type == pointType) return place + k;
    place += static_cast<int>(tags.size());
  }
  return k;
}
QByteArray ioTlp(const Persona& p, int pointType, int k, int parameter) {
  return tlp(pointType, ioPlace(p, pointType, k), parameter);
}

// A holiday n (1 to 30) of point type 37: point 1 keeps 1 to 15, point 2 16 to 30.
void holiday(Persona& p, int n, const char* name, int day, int month, int year) {
  const int point = n <= 15 ? 1 : 2;
  const int first = 4 * ((n - 1) % 15);
  p.values.push_back({37, point, first, text(name)});
  p.values.push_back({37, point, first + 1, byte(day)});
  p.values.push_back({37, point, first + 2, byte(month)});
  p.values.push_back({37, point, first + 3, numberBytes(static_cast<quint64>(year), 2)});
}

}  // namespace

std::vector<std::pair<QString, Persona>> lattorPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  if (std::optional<Persona> lpp = namedPersona(QStringLiteral("lattor-lpp-history"))) {
    Persona p = *lpp;
    p.numPoints[32] = 2;
    p.numPoints[33] = 1;
    p.tags[32] = QStringList{"DR North", "DR South"};
    p.tags[33] = QStringList{"LP Control"};
    // Link 1: enabled, alarms on, the setpoint at its minimum limit; the
    // regulator runs its outer loop with PID calculation enabled.
    p.values.push_back({32, 1, 1, byte(128 | 16 | 1)});
    p.values.push_back({32, 1, 2, byte(0)});
    p.values.push_back({32, 1, 3, byte(2)});
    p.values.push_back({32, 1, 5, text("ATDT5551234", 20)});
    p.values.push_back({32, 1, 14, byte(2)});
    p.values.push_back({32, 1, 8, floatBytes(1.5f)});
    // Link 2: its last call failed; limit state 3; adaptive, PID calculation disabled.
    p.values.push_back({32, 2, 1, byte(3)});
    p.values.push_back({32, 2, 2, byte(1)});
    p.values.push_back({32, 2, 3, byte(3)});
    p.values.push_back({32, 2, 14, byte(131)});
    p.values.push_back({33, 1, 1, ioTlp(p, 3, 1, 14)});
    p.values.push_back({33, 1, 3, floatBytes(7.0f)});
    p.values.push_back({33, 1, 6, byte(1)});
    p.values.push_back({33, 1, 7, numberBytes(15, 2)});
    p.values.push_back({33, 1, 10, floatBytes(11.5f)});
    p.values.push_back({33, 1, 11, byte(4)});
    all.emplace_back(QStringLiteral("lattor-lpp"), std::move(p));
  }
  if (std::optional<Persona> dr = namedPersona(QStringLiteral("lattor"))) {
    Persona p = *dr;
    // A tag is ten characters on the device: a longer one would be cut short.
    p.tags[35] = QStringList{"Reg North", "Reg South"};
    p.tags[34] = QStringList{"LPP East", "LPP West"};
    // Discrete output (bit 2), position feedback (bit 5), off (bit 7) over outer loop (2).
    p.values.push_back({35, 1, 1, byte(128 | 32 | 4 | 2)});
    p.values.push_back({35, 1, 2, byte(16 | 64)});
    p.values.push_back({35, 1, 3, byte(2)});
    p.values.push_back({35, 1, 4, floatBytes(5.0f)});
    p.values.push_back({35, 1, 6, ioTlp(p, 3, 1, 14)});
    p.values.push_back({35, 1, 8, floatBytes(45.0f)});
    p.values.push_back({35, 1, 18, ioTlp(p, 2, 0, 3)});
    p.values.push_back({35, 1, 19, ioTlp(p, 2, 1, 3)});
    p.values.push_back({35, 1, 24, ioTlp(p, 3, 2, 14)});
    p.values.push_back({35, 1, 27, floatBytes(11.0f)});
    p.values.push_back({36, 1, 5, byte(1)});
    // The link: port LOI (bit 3), alarms on, limit state 2.
    p.values.push_back({34, 1, 1, byte(8 | 16 | 2)});
    p.values.push_back({34, 1, 3, byte(7)});
    holiday(p, 1, "New Year", 1, 1, 2027);
    holiday(p, 2, "Bad Date", 31, 2, 2027);
    holiday(p, 16, "Christmas", 25, 12, 2027);
    all.emplace_back(QStringLiteral("lattor-dr"), std::move(p));
  }
  return all;
}

}  // namespace kivsim
