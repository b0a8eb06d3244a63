// Devices of the discrete output and mid-series Modbus screens: each a whole
// device with the points those screens show and values of each kind.
#include "sim_personas_outputs_modbus.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v & 0xFF)); }
QByteArray tlp(int pointType, int logical, int parameter) {
  return byte(pointType) + byte(logical) + byte(parameter);
}

Persona device(int reported, int dictionaryType, const char* firmware, const char* part, int subType = -1) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(reported);
  p.dictionaryType = dictionaryType;
  p.dictionaryVersion = QString::fromLatin1(firmware);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(firmware);
  p.subType = subType;
  return p;
}

// Discrete outputs of every DOUT type (latched, TDO toggle, momentary, and
// one whose mode values no type stands for), physical (102) and virtual
// (82), with an active alarm, an inverted output and the TDO settings.
Persona withOutputs(Persona p) {
  p.tags[95] = QStringList{"Local Port", "Comm 1"};
  p.tags[101] = QStringList{"Pump 1 Run", "Door Open"};
  p.tags[102] = QStringList{"Pump 1", "Pump 2", "Heater", "Horn"};
  p.tags[82] = QStringList{"Soft Pump", "Soft Valve", "Soft Horn", "Soft Light"};
  for (const auto& [type, tags] : p.tags) p.numPoints[type] = static_cast<int>(tags.size());
  // The outputs on the first places of the I/O table, so that logical output n is point n of the device.
  for (int place = 0; place < 4; ++place) p.ioPositions[place] = 102;
  p.ioPositions[4] = 101;
  p.ioPositions[5] = 101;
  struct Mode {
    int mom, tog, tdo;
  };
  const Mode modes[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}};
  for (int t : {102, 82}) {
    for (int n = 1; n <= 4; ++n) {
      const Mode& m = modes[n - 1];
      p.values.push_back({t, n, 10, byte(m.mom)});
      p.values.push_back({t, n, 12, byte(m.tog)});
      p.values.push_back({t, n, 13, byte(m.tdo)});
      p.values.push_back({t, n, 1, QByteArray("Percent")});
      p.values.push_back({t, n, 2, byte(1)});
      p.values.push_back({t, n, 8, byte(n % 2)});
      p.values.push_back({t, n, 14, floatBytes(2.5f * n)});
      p.values.push_back({t, n, 16, floatBytes(1.0f)});
      p.values.push_back({t, n, 17, floatBytes(9.0f)});
      p.values.push_back({t, n, 19, floatBytes(100.0f)});
      p.values.push_back({t, n, 20, floatBytes(12.5f * n)});
    }
    // The second output has its point-fail and scanning-disabled alarms active, the third is inverted.
    p.values.push_back({t, 2, 6, byte(0xC0)});
    p.values.push_back({t, 3, t == 102 && p.dictionaryType != 6 ? 25 : 26, byte(1)});
  }
  return p;
}

// The Modbus settings of the mid series: ASCII with EFM Modbus and event
// logging off, an exception status, scales, three register map functions
// (the first row of each by parameter, the second by point) and history
// access registers of every archive type.
Persona withModbus(Persona p) {
  p.tags[14] = QStringList{"Local Port", "Comm 1"};
  p.tags[54] = QStringList{"Floats", "Meter Vals", "Statuses"};
  for (const auto& [type, tags] : p.tags) p.numPoints[type] = static_cast<int>(tags.size());
  p.numPoints[53] = 1;
  p.numPoints[55] = 1;
  p.values.push_back({53, 1, 0, byte(0x0B)});
  p.values.push_back({53, 1, 1, byte(3)});
  p.values.push_back({53, 1, 2, numberBytes(32767, 2)});
  p.values.push_back({53, 1, 3, numberBytes(0, 2)});
  for (int n = 1; n <= 8; ++n) {
    p.values.push_back({53, 1, 2 * n + 2, floatBytes(1000.0f * n)});
    p.values.push_back({53, 1, 2 * n + 3, floatBytes(0.0f)});
  }
  for (int f = 1; f <= 3; ++f) {
    p.values.push_back({54, f, 1, numberBytes(1000 * f + 1, 2)});
    p.values.push_back({54, f, 2, numberBytes(1000 * f + 8, 2)});
    p.values.push_back({54, f, 3, tlp(3, 128 + f, 8)});
    p.values.push_back({54, f, 4, byte(f)});
    p.values.push_back({54, f, 5, numberBytes(1000 * f + 11, 2)});
    p.values.push_back({54, f, 6, numberBytes(1000 * f + 12, 2)});
    p.values.push_back({54, f, 7, tlp(17, f - 1, 2)});
  }
  p.values.push_back({55, 1, 0, numberBytes(32, 2)});
  p.values.push_back({55, 1, 1, numberBytes(33, 2)});
  p.values.push_back({55, 1, 2, numberBytes(34, 2)});
  p.values.push_back({55, 1, 3, numberBytes(35, 2)});
  for (int r = 1; r <= 3; ++r) {
    p.values.push_back({55, 1, 5 * r, numberBytes(700 + r, 2)});
    p.values.push_back({55, 1, 5 * r + 1, byte(1)});
    p.values.push_back({55, 1, 5 * r + 2, byte(8)});
    p.values.push_back({55, 1, 5 * r + 3, byte(1 + r)});
    p.values.push_back({55, 1, 5 * r + 4, byte(0)});
  }
  p.values.push_back({55, 1, 55, numberBytes(7000, 2)});
  p.values.push_back({55, 1, 56, numberBytes(7001, 2)});
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> outputsModbusPersonas() {
  std::vector<std::pair<QString, Persona>> list;
  const auto add = [&list](const char* name, Persona p) { list.emplace_back(QString::fromLatin1(name), std::move(p)); };
  add("outputs-960-3.00", withOutputs(device(6, 6, "3.00", "W68001X")));
  add("outputs-960-3.01", withOutputs(device(6, 6, "3.01", "W68001X")));
  add("outputs-pv4400-1.12", withOutputs(device(11, 11, "1.12", "W68003X")));
  add("outputs-pv4400-1.13", withOutputs(device(11, 11, "1.13", "W68003X")));
  add("outputs-960l", withOutputs(device(15, 15, "1.20", "W69001X")));
  add("modbus-523-2.43", withModbus(device(4, 4, "2.43", "W40001X", 0)));
  add("modbus-523-2.44", withModbus(device(4, 4, "2.44", "W40001X", 0)));
  add("modbus-524-2.43", withModbus(device(5, 5, "2.43", "W40005X", 0)));
  add("modbus-524-2.44", withModbus(device(5, 5, "2.44", "W40005X", 0)));
  // The 233 reports the mid series' type with its own subtype.
  add("modbus-233-1.99", withModbus(device(4, 8, "1.99", "W40003X", 233)));
  add("modbus-233-2.00", withModbus(device(4, 8, "2.00", "W40003X", 233)));
  add("modbus-233-2.11", withModbus(device(4, 8, "2.11", "W40003X", 233)));
  add("modbus-233-2.12", withModbus(device(4, 8, "2.12", "W40003X", 233)));
  return list;
}

}  // namespace kivsim
