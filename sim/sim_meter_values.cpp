// The meter values personas and the moving values of their meter runs.
#include "sim_meter_values.h"

#include <cstring>
#include <memory>

#include "runtime/ansi.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

namespace kivsim {

namespace {

constexpr int kOrificeValues = 114;
constexpr int kLinearValues = 116;
constexpr int kParameterRead = 180;

QString versionText(int type, const QString& version) {
  const char* part = type == 15 ? "W69001X" : type == 11 ? "W68003X" : "W68001X";
  return QString::fromLatin1(part) + QStringLiteral("    Ver") + version;
}

}  // namespace

float movingMeterValue(int point, int parameter, int reads) {
  return static_cast<float>(100 * (point + 1) + parameter) + static_cast<float>(reads) / 4.0F;
}

Persona meterValuesPersona(int type, const QString& version, int series) {
  Persona p;
  p.reportedType = static_cast<std::uint8_t>(type);
  p.dictionaryType = type;
  p.dictionaryVersion = version;
  p.versionText = versionText(type, version);
  p.series = static_cast<std::uint8_t>(series);
  p.tags = {{103, {"DP 1", "SP 1", "Flow 3"}},
            {105, {"Turbine 1", "Accum 2"}},
            {106, {"Meter Temp"}},
            {112, {"Station 1", "Station 2", "Station 3"}},
            {113, {"Orifice 1", "Orifice 2"}},
            {114, {QString(), QString()}},
            {115, {"Linear 1", "Linear 2"}},
            {116, {QString(), QString()}}};
  for (const auto& [pointType, tags] : p.tags) p.numPoints[pointType] = static_cast<int>(tags.size());
  p.numPoints[99] = 1;
  auto value = [&p](int pointType, int point, int parameter, QByteArray bytes) {
    p.values.push_back({pointType, point, parameter, std::move(bytes)});
  };
  for (int s = 1; s <= 3; ++s) {
    value(112, s, 4, numberBytes(static_cast<quint32>(s - 1), 1));
    value(112, s, 60, floatBytes(0.9980F - 0.001F * static_cast<float>(s)));
    value(112, s, 66, numberBytes(s == 1 ? 0 : 1, 1));
  }
  // The orifice runs: the first on station 1 (US, gauge), the second on station 2 (kPa, absolute).
  for (int m = 1; m <= 2; ++m) {
    value(113, m, 1, QByteArray("Orifice run ") + QByteArray::number(m));
    value(113, m, 2, numberBytes(static_cast<quint32>(m - 1), 1));
    value(113, m, 11, numberBytes(static_cast<quint32>(m - 1), 1));
    value(113, m, 26, floatBytes(42.5F * static_cast<float>(m)));
    value(113, m, 28, floatBytes(350.0F + static_cast<float>(m)));
    value(113, m, 30, floatBytes(61.5F));
  }
  // The linear runs: a volume meter on station 1 with variable K factors and
  // a mass meter on an accumulator on station 3 (bar).
  for (int m = 1; m <= 2; ++m) {
    value(115, m, 1, QByteArray("Linear run ") + QByteArray::number(m));
    value(115, m, 2, numberBytes(static_cast<quint32>(m - 1), 1));
    value(115, m, 10, numberBytes(m == 1 ? 0 : 2, 1));
    value(115, m, 11, floatBytes(m == 1 ? 100.0F : 250.0F));
    value(115, m, 12, floatBytes(10.0F));
    value(115, m, 14, floatBytes(1234.5F * static_cast<float>(m)));
    value(115, m, 16, floatBytes(420.0F));
    value(115, m, 18, floatBytes(58.0F));
    value(115, m, 24, numberBytes(m == 1 ? 1 : 0, 1));
    value(115, m, 49, numberBytes(static_cast<quint32>(m - 1), 1));
    value(115, m, 54, numberBytes(static_cast<quint32>(m - 1), 1));
    value(115, m, 52, floatBytes(-0.35F));
    for (int n = 1; n <= 12; ++n) {
      value(115, m, 23 + 2 * n, floatBytes(100.0F + static_cast<float>(n)));
      value(115, m, 24 + 2 * n, floatBytes(10.0F * static_cast<float>(n)));
    }
  }
  p.movingMeterValues = true;
  return p;
}

std::vector<std::pair<QString, Persona>> meterValuesPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  for (const char* v : {"1.20", "1.30", "1.50", "1.52", "3.03", "3.04", "3.09", "3.10", "3.61", "3.62", "10.00"})
    for (int series : {1, 2})
      all.push_back({QStringLiteral("meters-960-%1-s%2").arg(QLatin1String(v)).arg(series),
                     meterValuesPersona(6, QString::fromLatin1(v), series)});
  for (const char* v : {"2.19", "2.20"})
    all.push_back({QStringLiteral("meters-pv4400-%1").arg(QLatin1String(v)), meterValuesPersona(11, QString::fromLatin1(v))});
  for (const char* v : {"1.49", "1.50"})
    all.push_back({QStringLiteral("meters-960l-%1").arg(QLatin1String(v)), meterValuesPersona(15, QString::fromLatin1(v))});
  return all;
}

namespace {

// The flowing values of the smaller families' meter runs: the 237's and the
// mid series' rates and accumulations (point type 47), the single-box
// series' inputs and rates (10) and accumulations (42). Their diameters and
// factors stay as set.
bool movesSmallSeriesValue(int pointType, int parameter) {
  switch (pointType) {
    case 47: return parameter <= 3 || (parameter >= 36 && parameter <= 55) || (parameter >= 61 && parameter <= 67);
    case 10: return parameter <= 4;
    case 42: return parameter >= 1 && parameter <= 20;
    default: return true;
  }
}

}  // namespace

void installMovingMeterValues(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(kParameterRead);
  if (!read) return;
  auto reads = std::make_shared<int>(0);
  device.setHandler(kParameterRead, [&device, &store, read, reads](const QByteArray& data) {
    ++*reads;
    for (int pointType : {kOrificeValues, kLinearValues, 47, 10, 42}) {
      const int points = device.numPoints(pointType);
      for (int parameter = 0; parameter < store.parameterCount(pointType); ++parameter) {
        const ParameterDef* def = store.parameter(pointType, parameter);
        if (!def || def->dataType != QLatin1String("FL") || !movesSmallSeriesValue(pointType, parameter)) continue;
        for (int n = 0; n < points; ++n) store.setValue(pointType, n, parameter, floatBytes(movingMeterValue(n, parameter, *reads)));
      }
    }
    return read(data);
  });
}

}  // namespace kivsim
