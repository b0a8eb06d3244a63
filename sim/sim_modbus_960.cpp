// Devices for the Modbus configuration screen: what each holds of its comm
// ports' Modbus settings and of the device-wide Modbus tables.
#include "sim_modbus_960.h"

#include "sim_bytes.h"

namespace kivsim {

namespace {

QByteArray number(quint32 v, int bytes) { return numberBytes(v, bytes); }
QByteArray text(const char* t, int length = 10) { return QByteArray(t).leftJustified(length, ' ', true); }
QByteArray tlp(int pointType, int logical, int parameter) {
  return number(static_cast<quint32>(pointType), 1) + number(static_cast<quint32>(logical), 1) +
         number(static_cast<quint32>(parameter), 1);
}

// The Modbus settings of each comm port: port n's slave exception status is n - 1 (port 6 shows 5 as a number).
void modbusPorts(Persona& p, int ports) {
  p.numPoints[117] = ports;
  for (int n = 1; n <= ports; ++n) {
    p.values.push_back({117, n, 0, number(n == 3 ? 1 : 0, 1)});
    p.values.push_back({117, n, 1, number(n % 2, 1)});
    p.values.push_back({117, n, 3, number(static_cast<quint32>(n - 1), 1)});
    p.values.push_back({117, n, 6, number(static_cast<quint32>(10 * n), 2)});
    p.values.push_back({117, n, 28, number(3, 1)});
    p.values.push_back({117, n, 29, number(2, 1)});
  }
}

// Register tables: table 1 maps two ranges, table 2 one (on a conversion code the short lists lack).
void registerTables(Persona& p, int tables, bool flagship) {
  p.numPoints[118] = tables;
  p.values.push_back({118, 1, 0, text("Host Map")});
  const int analogInputs = flagship ? 103 : 3;
  const std::vector<std::vector<QByteArray>> table1{
      {number(100, 2), number(109, 2), tlp(analogInputs, 0, 21), number(0, 1), number(0, 1), number(255, 1)},
      {number(7001, 2), number(7010, 2), tlp(analogInputs, 1, 21), number(1, 1), number(65, 1), number(1, 1)}};
  for (size_t r = 0; r < table1.size(); ++r)
    for (size_t c = 0; c < table1[r].size(); ++c)
      p.values.push_back({118, 1, static_cast<int>(6 * r + c + 1), table1[r][c]});
  if (tables >= 2) {
    p.values.push_back({118, 2, 0, text("SCADA")});
    p.values.push_back({118, 2, 1, number(400, 2)});
    p.values.push_back({118, 2, 2, number(419, 2)});
    p.values.push_back({118, 2, 5, number(37, 1)});
    p.values.push_back({118, 2, 6, number(0, 1)});
  }
}

Persona flagshipModbus(int type, const char* part, const char* version, int series) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = QString::fromLatin1(version);
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + QString::fromLatin1(version);
  p.series = static_cast<std::uint8_t>(series);
  p.tags[95] = {"Local Port", "Ethernet", "RS-232", "Comm 3", "Radio"};
  p.numPoints[95] = 5;
  p.tags[103] = {"FT-101 DP", "PT-101", "TT-101"};
  p.numPoints[103] = 3;
  p.tags[124] = {"General", "Meter 1", "Meter 2"};
  p.numPoints[124] = 3;
  modbusPorts(p, 5);
  registerTables(p, 3, true);
  // The history table: events, date and time registers, two groups and the index mode.
  p.numPoints[119] = 1;
  p.values.push_back({119, 1, 0, number(32, 2)});
  p.values.push_back({119, 1, 1, number(7000, 2)});
  p.values.push_back({119, 1, 2, number(7001, 2)});
  const quint32 groups[2][6] = {{701, 801, 1, 1, 10, 0}, {702, 802, 2, 11, 20, 65}};
  for (int g = 0; g < 2; ++g)
    for (int c = 0; c < 6; ++c)
      p.values.push_back({119, 1, 6 * g + 3 + c, number(groups[g][c], c < 2 ? 2 : 1)});
  p.values.push_back({119, 1, 123, number(1, 1)});
  // The master side: a modem for each comm port after the first, three tables each, the TCP/IP settings.
  p.numPoints[120] = 4;
  p.numPoints[121] = 12;
  p.values.push_back({121, 1, 0, text("Wells")});
  p.numPoints[137] = 1;
  p.values.push_back({137, 1, 171, number(15, 1)});
  return p;
}

Persona marlix237Modbus() {
  Persona p;
  p.reportedType = 10;
  p.dictionaryType = 10;
  p.dictionaryVersion = QStringLiteral("1.30");
  p.versionText = QStringLiteral("W41001X    Ver1.30");
  p.tags[14] = {"Local Port", "Comm 1", "ECM Port"};
  p.numPoints[14] = 3;
  p.tags[3] = {"FT-101 DP", "PT-101", "TT-101"};
  p.numPoints[3] = 3;
  // An Enhanced Comm module in slot 6 serves the third comm port.
  p.numPoints[20] = 7;
  p.modules[5] = {40, 0, QString()};
  p.modules[6] = {45, 0, QString()};
  p.modules[6].version = QStringLiteral("ECM  1.06");
  p.values.push_back({20, 6, 1, number(40, 1)});
  p.values.push_back({20, 7, 1, number(45, 1)});
  p.numPoints[80] = 2;
  p.values.push_back({80, 2, 16, number(20, 1)});
  modbusPorts(p, 5);
  registerTables(p, 2, false);
  p.numPoints[120] = 2;
  p.numPoints[121] = 6;
  // The history access registers: events, indexes, date and time, EFM Modbus on with the 2000 year format.
  p.numPoints[55] = 1;
  p.values.push_back({55, 1, 0, number(32, 2)});
  p.values.push_back({55, 1, 1, number(7100, 2)});
  p.values.push_back({55, 1, 2, number(7200, 2)});
  p.values.push_back({55, 1, 3, number(7300, 2)});
  p.values.push_back({55, 1, 55, number(7000, 2)});
  p.values.push_back({55, 1, 56, number(7001, 2)});
  p.values.push_back({55, 1, 57, number(3, 1)});
  const quint32 row1[5] = {701, 1, 4, 2, 65};
  const quint32 row11[5] = {711, 5, 8, 4, 74};
  for (int k = 0; k < 5; ++k) {
    p.values.push_back({55, 1, 5 + k, number(row1[k], k == 0 ? 2 : 1)});
    p.values.push_back({55, 1, 58 + k, number(row11[k], k == 0 ? 2 : 1)});
  }
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> modbusPersonas960() {
  return {
      {QStringLiteral("modbus-960"), flagshipModbus(6, "W68001X", "3.10", 0)},
      {QStringLiteral("modbus-960-s1"), flagshipModbus(6, "W68001X", "3.10", 1)},
      {QStringLiteral("modbus-pv4400"), flagshipModbus(11, "W68003X", "2.20", 0)},
      {QStringLiteral("modbus-960l"), flagshipModbus(15, "W69001X", "1.10", 0)},
      {QStringLiteral("modbus-237"), marlix237Modbus()},
  };
}

}  // namespace kivsim
