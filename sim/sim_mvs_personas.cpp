// The flagship devices of the multivariable sensor form's version gates.
#include "sim_mvs_personas.h"

#include "sim_bytes.h"

#include <algorithm>

namespace kivsim {

namespace {

// Points count from 0, so module point 2 is the third. The 108 here is a value stored in parameter
// 0 of that point; the literal 108 further down is the sensors' point type.
constexpr int kModulePointType = 139;
constexpr int kModulePoint = 2;
constexpr int kMvsModuleType = 108;

// The persona's sensor module and what its first sensor keeps.
Persona withSensorModule(Persona p, const char* flashRevision, const char* partNumber, int sensorKind) {
  // Point 2 exists only when the type has at least three points. A persona that already has more
  // keeps its count.
  p.numPoints[kModulePointType] = std::max(p.numPoints[kModulePointType], 3);
  p.values.push_back({kModulePointType, kModulePoint, 0, numberBytes(kMvsModuleType, 1)});
  p.values.push_back({kModulePointType, kModulePoint, 6, QByteArray(flashRevision)});
  p.values.push_back({kModulePointType, kModulePoint, 7, QByteArray(partNumber)});
  p.values.push_back({kModulePointType, kModulePoint, 11, QByteArray("MVS Module")});
  // The sensors sit on the device's I/O places: the first is the lowest point given a poll mode.
  int first = 0;
  // A first of 0 means none found yet, and the order of the values does not matter: poll modes
  // given for points 9, 5 and 12 leave 5. The presence of a value for parameter 2 counts, whatever
  // the mode is.
  for (const Persona::Value& v : p.values)
    if (v.pointType == 108 && v.parameter == 2 && (first == 0 || v.point < first)) first = v.point;
  // Without such a point no sensor kind is stored, while the module's values above stay in the
  // persona.
  if (first > 0) p.values.push_back({108, first, 65, numberBytes(static_cast<quint64>(sensorKind), 1)});
  p.mvsInputStep = 0.5F;
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> mvsSensorPersonas() {
  // One row for each persona: the named persona it starts from, the firmware version that replaces
  // that persona's own, and what withSensorModule writes into it.
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    const char* flashRevision;
    const char* partNumber;
    int sensorKind;
  };
  // Rows that share a base differ in as little as possible: 2.01 and 2.02 differ in firmware and
  // sensor kind, 3.19 and 3.20 in firmware alone. The order here is the order of the returned
  // list.
  static const Made kMade[] = {
      {"mvs-960-1.40", "960-mvs-3.20", "1.40", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-1.50", "960-mvs-3.20", "1.50", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-2.01", "960-mvs-3.20", "2.01", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-2.02", "960-mvs-3.20", "2.02", "MVS  2.05", "W38270X0012", 1},
      {"mvs-960-3.19", "960-mvs-3.20", "3.19", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-3.20", "960-mvs-3.20", "3.20", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-3.60", "960-mvs-3.20", "3.60", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960-kind2", "960-mvs-3.20", "3.60", "MVS  1.90", "W38270X0012", 2},
      {"mvs-960-part", "960-mvs-3.20", "3.60", "MVS  2.05", "W40155", 0},
      {"mvs-pv4400-1.99", "pv4400-mvs", "1.99", "MVS  2.05", "W38270X0012", 0},
      {"mvs-pv4400-2.00", "pv4400-mvs", "2.00", "MVS  2.05", "W38270X0012", 0},
      {"mvs-pv4400-2.20", "pv4400-mvs", "2.20", "MVS  2.05", "W38270X0012", 0},
      {"mvs-pv4400-2.40", "pv4400-mvs", "2.40", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960l-1.00", "960l-mvs", "1.00", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960l-1.10", "960l-mvs", "1.10", "MVS  2.05", "W38270X0012", 0},
      {"mvs-960l-1.40", "960l-mvs", "1.40", "MVS  2.05", "W38270X0012", 1},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    // A base name that namedPersona does not know drops its row without a message, so a mistyped
    // name shows up only as a shorter list.
    if (!base) continue;
    all.emplace_back(QString::fromLatin1(m.name), withSensorModule(withFirmware(*base, QString::fromLatin1(m.firmware)),
                                                                    m.flashRevision, m.partNumber, m.sensorKind));
  }
  return all;
}

}  // namespace kivsim
