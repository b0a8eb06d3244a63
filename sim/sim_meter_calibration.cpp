// The meter calibration personas.
#include "sim_meter_calibration.h"

#include <cstring>

#include "runtime/ansi.h"
#include "sim_bytes.h"

namespace kivsim {

namespace {

QByteArray tlp(int type, int logical, int parameter) {
  QByteArray b;
  b.append(static_cast<char>(type));
  b.append(static_cast<char>(logical));
  b.append(static_cast<char>(parameter));
  return b;
}
QByteArray text(const QString& t) { return rt::toAnsi(t); }

// A device as the program identifies it: the Measurement Canada variants
// report the type of their family with the flag set, types 5 and 8 report
// type 4 with their subtype; the firmware text is one the program supports.
Persona base(int type, const QString& version, const char* part) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = version;
  QString firmware = version;
  switch (type) {
    case 2: case 3: p.subType = 1; break;
    case 16: p.reportedType = 2; p.subType = 1; p.measurementCanada = true; firmware = QStringLiteral("1.05"); break;
    case 18: p.reportedType = 3; p.subType = 1; p.measurementCanada = true; firmware = QStringLiteral("2.12"); break;
    case 4: case 5: p.subType = 0; firmware = QStringLiteral("2.30"); break;
    case 8: p.reportedType = 4; p.subType = 233; break;
    default: break;
  }
  p.versionText = QString::fromLatin1(part) + QStringLiteral("    Ver") + firmware;
  return p;
}

// The part number an older-series device of `type` reports.
const char* olderPart(int type) {
  switch (type) {
    case 10: return "W41001X";
    case 8: return "W40003X";
    case 4:
    case 5:
    case 12:
    case 13: return "W40001X";
    case 3:
    case 18: return "W39001X";
    default: return "W38001X";
  }
}

}  // namespace

Persona meterCalibrationPersona960(int type, const QString& version, const QString& moduleVersion) {
  Persona p = base(type, version, type == 15 ? "W69001X" : type == 11 ? "W68003X" : "W68001X");
  // Four analog inputs, two RTDs, two sensors, a system input and a thermocouple, in this order.
  const int places[][2] = {{0, 103}, {1, 103}, {2, 103}, {3, 103}, {4, 106}, {5, 106},
                           {6, 108}, {7, 108}, {8, 109}, {9, 107}};
  for (const auto& [place, pointType] : places) p.ioPositions[place] = static_cast<std::uint8_t>(pointType);
  p.tags[103] = {"FT-101 DP", "PT-101", "PT-102", "FT-101 LO"};
  p.tags[106] = {"TT-101", "TT-201"};
  p.tags[108] = {"MVS 1", "MVS 2"};
  p.tags[109] = {"Battery"};
  p.tags[107] = {"Stack TC"};
  p.tags[112] = {"Station 1"};
  p.tags[113] = {"Sales Mtr", "Check Mtr", "Spare Mtr"};
  p.tags[115] = {"Turbine 1", "Turbine 2"};
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  p.numPoints[114] = 3;
  p.numPoints[116] = 2;
  p.numPoints[136] = 1;
  p.numPoints[139] = 2;
  p.numPoints[125] = 4;
  p.numPoints[126] = 2;
  // The device keeps an I/O point at its place: point n of an I/O type is stored under its place + 1.
  auto set = [&p](int t, int n, int parameter, QByteArray bytes) {
    int point = n;
    int seen = 0;
    for (const auto& [place, pointType] : p.ioPositions)
      if (pointType == t && ++seen == n) point = place + 1;
    p.values.push_back({t, point, parameter, std::move(bytes)});
  };
  // Run 1: DP, SP and temperature all from sensor 1 (place 6).
  set(113, 1, 25, tlp(108, 6, 19));
  set(113, 1, 27, tlp(108, 6, 35));
  set(113, 1, 29, tlp(108, 6, 50));
  // Run 2: analog inputs for DP, SP and low DP (in use), an RTD for temperature.
  set(113, 2, 21, numberBytes(1, 1));
  set(113, 2, 24, tlp(103, 3, 21));
  set(113, 2, 25, tlp(103, 0, 21));
  set(113, 2, 27, tlp(103, 1, 21));
  set(113, 2, 29, tlp(106, 4, 21));
  // Run 3: a thermocouple for DP and a system input for SP.
  set(113, 3, 25, tlp(107, 9, 21));
  set(113, 3, 27, tlp(109, 8, 21));
  const float values[][3] = {{42.5F, 350.25F, 65.5F}, {12.0F, 480.0F, 71.25F}, {1.0F, 2.0F, 0.0F}};
  for (int n = 1; n <= 3; ++n)
    for (int k = 0; k < 3; ++k) set(113, n, 26 + 2 * k, floatBytes(values[n - 1][k]));
  for (int n = 1; n <= 3; ++n) {
    set(113, n, 1, text(QStringLiteral("Orifice run %1").arg(n)));
    set(113, n, 12, floatBytes(4.026F));
    set(113, n, 15, floatBytes(2.0F));
    set(113, n, 16, floatBytes(68.0F));
    set(114, n, 14, floatBytes(0.4967F));
  }
  set(113, 1, 3, numberBytes(5, 1));  // a tap location the report cannot name
  // Linear run 1: SP from sensor 2 (place 7), temperature from RTD 2; run 2: SP only.
  set(115, 1, 15, tlp(108, 7, 35));
  set(115, 1, 17, tlp(106, 5, 21));
  set(115, 2, 15, tlp(103, 2, 21));
  set(115, 1, 16, floatBytes(300.5F));
  set(115, 1, 18, floatBytes(60.0F));
  set(115, 2, 16, floatBytes(210.0F));
  set(115, 1, 2, numberBytes(1, 1));
  set(112, 1, 23, floatBytes(0.6F));
  set(112, 1, 16, floatBytes(14.73F));
  set(136, 1, 7, numberBytes(1766102400U, 4));
  // Inputs on scan, except analog input 3 (off scan before any freeze).
  for (int n = 1; n <= 4; ++n) set(103, n, 2, numberBytes(n == 3 ? 0 : 1, 1));
  for (int n = 1; n <= 2; ++n) set(106, n, 2, numberBytes(1, 1));
  for (int n = 1; n <= 2; ++n) set(108, n, 2, numberBytes(1, 1));
  // Sensor 1 is of the second variant; both sit on the sensor module.
  set(108, 1, 65, numberBytes(2, 1));
  set(108, 2, 65, numberBytes(1, 1));
  for (int n = 1; n <= 4; ++n) {
    set(103, n, 13, floatBytes(0.0F));
    set(103, n, 17, floatBytes(n == 1 ? 250.0F : 1000.0F));
  }
  set(108, 1, 13, floatBytes(-250.0F));
  set(108, 1, 17, floatBytes(250.0F));
  set(108, 1, 29, floatBytes(0.0F));
  set(108, 1, 33, floatBytes(1500.0F));
  set(108, 1, 44, floatBytes(-40.0F));
  set(108, 1, 48, floatBytes(200.0F));
  // The sensor module in slot 1 (the module point after the CPU's).
  set(139, 2, 0, numberBytes(108, 1));
  set(139, 2, 6, text(QStringLiteral("MVS  ") + moduleVersion));
  // History: run 1's DP and SP averages in the general segment, temperature
  // in segment 1; linear run 1's SP average there too but its temperature
  // average zero; a current value of run 2's DP that the check passes over.
  auto history = [&](int t, int n, QByteArray archived, int archive, float yesterday) {
    set(t, n, 2, std::move(archived));
    set(t, n, 3, numberBytes(static_cast<quint32>(archive), 1));
    set(t, n, 6, floatBytes(yesterday));
  };
  history(125, 1, tlp(113, 0, 26), 128, 41.75F);
  history(125, 2, tlp(113, 0, 28), 128, 349.5F);
  history(125, 3, tlp(115, 0, 18), 128, 0.0F);
  history(125, 4, tlp(113, 1, 26), 130, 11.0F);
  history(126, 1, tlp(113, 0, 30), 128, 64.0F);
  history(126, 2, tlp(115, 0, 16), 128, 301.0F);
  return p;
}

Persona meterCalibrationPersonaOlder(int type, const QString& version, const QString& moduleVersion) {
  Persona p = base(type, version, olderPart(type));
  const int meter = type == 2 || type == 3 || type == 16 || type == 18 ? 7 : 46;
  const bool sensors = type == 8 || type == 10;
  for (int place = 0; place < 4; ++place) p.ioPositions[place] = 3;
  p.tags[3] = {"FT-101 DP", "PT-101", "TT-101", "PT-102"};
  p.tags[meter] = {"Sales Mtr", "Check Mtr"};
  if (sensors) p.tags[40] = {"MVS 1"};
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  p.numPoints[12] = 1;
  // The mid series counts its meter runs as point type 7 too (configuration
  // byte 10), which is what the Meter menu looks at.
  if (meter == 46) p.numPoints[7] = 2;
  if (meter == 7) {
    p.numPoints[41] = 2;
    p.numPoints[42] = 2;
  } else if (type != 10) {
    p.numPoints[42] = 2;
    p.numPoints[41] = 2;
  }
  auto set = [&p](int t, int n, int parameter, QByteArray bytes) { p.values.push_back({t, n, parameter, std::move(bytes)}); };
  const int aiValue = 14;
  const int dp = meter == 7 ? 46 : 48, sp = meter == 7 ? 47 : 49, temp = meter == 7 ? 48 : 50;
  const int lowDp = meter == 7 ? 45 : 47, lowDpOn = meter == 7 ? 44 : 46;
  const int flags = meter == 7 ? 3 : 2;
  // Run 1: analog inputs 1 to 3 (input 3 off scan before any freeze).
  set(meter, 1, dp, tlp(3, 0, aiValue));
  set(meter, 1, sp, tlp(3, 1, aiValue));
  set(meter, 1, temp, tlp(3, 2, aiValue));
  for (int n = 1; n <= 4; ++n) set(3, n, 15, numberBytes(n == 3 ? 0x90 : 0x10, 1));
  if (sensors) {
    // Run 2: every input from the sensor, low DP in use; the sensor of the second variant.
    set(meter, 2, dp, tlp(40, 0, 8));
    set(meter, 2, lowDp, tlp(40, 0, 8));
    set(meter, 2, lowDpOn, numberBytes(1, 1));
    set(meter, 2, sp, tlp(40, 0, 9));
    set(meter, 2, temp, tlp(40, 0, 10));
    set(40, 1, 2, numberBytes(0x80, 1));
    set(40, 1, 3, numberBytes(1, 1));
  } else {
    // Run 2: a linear meter run on analog inputs 2 and 4.
    set(meter, 2, flags, numberBytes(2, 1));
    set(meter, 2, sp, tlp(3, 1, aiValue));
    set(meter, 2, temp, tlp(3, 3, aiValue));
  }
  const float values[][3] = {{42.5F, 350.25F, 65.5F}, {12.0F, 480.0F, 71.25F}};
  for (int n = 1; n <= 2; ++n)
    for (int k = 0; k < 3; ++k) set(meter, n, 51 + k, floatBytes(values[n - 1][k]));
  if (meter == 7) {
    for (int n = 1; n <= 2; ++n) {
      set(7, n, 5, floatBytes(0.6F));
      set(7, n, 9, floatBytes(4.026F));
      set(7, n, 10, floatBytes(2.0F));
      set(7, n, 11, floatBytes(68.0F));
      set(7, n, 4, numberBytes(8, 1));
      set(41, n, 1, floatBytes(14.73F));
      set(42, n, 23, floatBytes(0.4967F));
    }
  } else {
    for (int n = 1; n <= 2; ++n) set(42, n, 23, floatBytes(0.4967F));
    if (type == 10) for (int n = 1; n <= 2; ++n) set(46, n, 15, floatBytes(14.73F));
  }
  set(12, 1, 8, text(QStringLiteral("12/18/26")));
  // The history each family's BLM check reads.
  if (type == 10) {
    p.modules[4] = {26, 0, QStringLiteral("MVS"), 0, QStringLiteral("MVS  ") + moduleVersion};
    p.numPoints[20] = 6;
    p.numPoints[8] = 7;
    // A hundred history points; 1 to 3 hold run 1's three averages.
    p.numPoints[19] = 100;
    for (int h = 1; h <= 3; ++h) {
      set(8, 1, 4 * (h - 1) + 1, tlp(46, 0, 50 + h));
      set(8, 1, 4 * (h - 1) + 2, numberBytes(128, 1));
    }
    set(19, 1, 5, floatBytes(41.75F));
    set(19, 2, 5, floatBytes(349.5F));
    set(19, 3, 5, floatBytes(64.0F));
  } else if (meter == 46) {
    p.numPoints[19] = 8;
    set(19, 2, 5, floatBytes(41.75F));
    set(19, 3, 5, floatBytes(349.5F));
    set(19, 4, 5, floatBytes(64.0F));
  } else {
    // The configuration counts the history points at the count of point type 19.
    p.numPoints[19] = 4;
    auto history = [&](int h, int archive, int archivedType, int archivedPoint, int archivedParameter, float yesterday) {
      set(19, h, 1, numberBytes(static_cast<quint32>(archive), 1));
      set(19, h, 2, numberBytes(static_cast<quint32>(archivedType), 1));
      set(19, h, 3, numberBytes(static_cast<quint32>(archivedPoint), 1));
      set(19, h, 4, numberBytes(static_cast<quint32>(archivedParameter), 1));
      set(19, h, 5, floatBytes(yesterday));
    };
    history(1, 128, 10, 0, 0, 41.75F);
    history(2, 128, 10, 0, 1, 349.5F);
    history(3, 128, 10, 0, 2, 64.0F);
    history(4, 128, 10, 1, 1, 0.0F);
  }
  return p;
}

Persona calibrationValuesPersona(int type) {
  Persona p = base(type, QStringLiteral("1.20"), olderPart(type));
  const int places[] = {0, 1, 3, 64};
  for (int place : places) p.ioPositions[place] = 3;
  p.ioPositions[2] = 1;
  p.tags[3] = {"FT-101 DP", "PT-101", "TT-101", "Battery"};
  p.tags[1] = {"Door Open"};
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  p.numPoints[12] = 1;
  if (type == 10) {
    // Input l at place places[l - 1]: its device point is that place + 1.
    for (int l = 1; l <= 4; ++l) {
      const int point = places[l - 1] + 1;
      p.values.push_back({3, point, 20, numberBytes(static_cast<quint32>(l * 100), 2)});
      p.values.push_back({3, point, 29, floatBytes(100.0F * static_cast<float>(l))});
      p.values.push_back({3, point, 34, numberBytes(static_cast<quint32>(l), 1)});
    }
    return p;
  }
  p.numPoints[56] = 70;
  for (int n = 1; n <= 70; ++n) {
    p.values.push_back({56, n, 0, text(QStringLiteral("AI Cal %1").arg(n))});
    p.values.push_back({56, n, 1, numberBytes(static_cast<quint32>(n * 100), 2)});
    p.values.push_back({56, n, 10, floatBytes(250.0F)});
  }
  return p;
}

std::vector<std::pair<QString, Persona>> meterCalibrationPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  for (const char* v : {"2.01", "2.02", "3.00", "3.20", "10.00"})
    all.emplace_back(QStringLiteral("metercal-960-") + QString::fromLatin1(v), meterCalibrationPersona960(6, QString::fromLatin1(v)));
  for (const char* v : {"1.11", "1.12", "2.20"})
    all.emplace_back(QStringLiteral("metercal-pv4400-") + QString::fromLatin1(v), meterCalibrationPersona960(11, QString::fromLatin1(v)));
  for (const char* v : {"1.09", "1.10"})
    all.emplace_back(QStringLiteral("metercal-960l-") + QString::fromLatin1(v), meterCalibrationPersona960(15, QString::fromLatin1(v)));
  for (const char* v : {"1.09", "1.10", "1.12", "1.9"})
    all.emplace_back(QStringLiteral("metercal-452-") + QString::fromLatin1(v), meterCalibrationPersonaOlder(2, QString::fromLatin1(v)));
  const std::pair<int, const char*> older[] = {{3, "610"}, {4, "523"}, {5, "524"}, {8, "233"}, {10, "237"}, {16, "452-mc"}, {18, "610-mc"}};
  for (const auto& [type, name] : older)
    all.emplace_back(QStringLiteral("metercal-") + QString::fromLatin1(name), meterCalibrationPersonaOlder(type, QStringLiteral("1.20")));
  for (const char* v : {"1.99", "MVS"})
    all.emplace_back(QStringLiteral("metercal-237-module-") + QString::fromLatin1(v),
                     meterCalibrationPersonaOlder(10, QStringLiteral("1.20"), v == QLatin1String("MVS") ? QString() : QString::fromLatin1(v)));
  for (int type : {2, 3, 4, 8, 10})
    all.emplace_back(QStringLiteral("aical-") + QString::number(type), calibrationValuesPersona(type));
  return all;
}

}  // namespace kivsim
