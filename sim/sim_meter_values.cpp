// The meter values personas and the moving values of their meter runs.
#include "sim_meter_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/clock.h"
#include "runtime/ansi.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kOrificeValues = 114;
constexpr int kLinearValues = 116;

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

// A meter run of the smaller families as a flowing meter keeps it: the
// differential pressure, static pressure and temperature it reports move
// slowly; the flow rates follow them by the square-root law of an orifice;
// each day's, month's and running totals grow with the flow over the
// program's time, while yesterday's and last month's stay put (no contract
// day passes in a session).
struct RunLayout {
  int inputType, dp, sp, temperature;         // the inputs the run reports
  int rateType, volumeDay, energyDay, extension;  // the rates (-1: none)
  int volumeHour, energyHour;
  int totalsType;
  int volume, minutes, energy, uncorrected;  // each group: today, yesterday, month, previous month, accumulated
};
// The 237 and the mid series (46 and 47), and the single-box series (10 and 42).
constexpr RunLayout kSmallSeriesRun{46, 51, 52, 53, 47, 0, 1, 4, 2, 3, 47, 36, 41, 46, 51};
constexpr RunLayout kSingleBoxRun{10, 0, 1, 2, 10, 3, 4, 9, -1, -1, 42, 1, 6, 11, 16};

constexpr double kHeatingValue = 1.02;  // MMBtu a thousand cubic feet

}  // namespace

MeterRunReading meterRunReading(int point, qint64 ms) {
  const double t = static_cast<double>(ms) / 1000.0;
  MeterRunReading r;
  r.dp = 50.0 + 10.0 * std::sin(t / 40.0 + point);
  r.sp = 350.0 + 15.0 * std::sin(t / 90.0 + 2.0 * point);
  r.temperature = 60.0 + 3.0 * std::sin(t / 300.0 + point);
  r.extension = r.dp * (r.sp + 14.73);
  // The basic orifice law: a thousand cubic feet a day.
  r.volumeDay = 18.0 * std::sqrt(std::max(0.0, r.extension) / ((r.temperature + 459.67) / 520.0));
  r.energyDay = r.volumeDay * kHeatingValue;
  return r;
}

void installMovingMeterValues(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(opcode::kReadList);
  if (!read) return;
  const RunLayout* run = device.numPoints(kSmallSeriesRun.inputType) > 0 ? &kSmallSeriesRun
                         : device.numPoints(kSingleBoxRun.inputType) > 0 ? &kSingleBoxRun
                                                                          : nullptr;
  struct Totals {
    qint64 lastMs = 0;
    std::vector<std::array<double, 4>> today;  // volume, minutes, energy, uncorrected of each run
    std::vector<std::array<double, 4>> day;    // a whole day of each at the flow of the first read
  };
  auto totals = std::make_shared<Totals>();
  auto reads = std::make_shared<int>(0);
  device.setHandler(opcode::kReadList, [&device, &store, read, reads, run, totals](const QByteArray& data) {
    ++*reads;
    // The flagship series' values points: each float one step on.
    for (int pointType : {kOrificeValues, kLinearValues}) {
      const int points = device.numPoints(pointType);
      for (int parameter = 0; parameter < store.parameterCount(pointType); ++parameter) {
        const ParameterDef* def = store.parameter(pointType, parameter);
        if (!def || def->dataType != QLatin1String("FL")) continue;
        for (int n = 0; n < points; ++n) store.setValue(pointType, n, parameter, floatBytes(movingMeterValue(n, parameter, *reads)));
      }
    }
    if (run) {
      const qint64 now = app::msecs();
      const int runs = device.numPoints(run->inputType);
      const bool first = totals->today.empty();
      if (first) {
        totals->today.assign(static_cast<std::size_t>(runs), {0, 0, 0, 0});
        totals->day.assign(static_cast<std::size_t>(runs), {0, 0, 0, 0});
      }
      const double hours = first ? 0.0 : static_cast<double>(std::max<qint64>(0, now - totals->lastMs)) / 3.6e6;
      totals->lastMs = now;
      auto put = [&store](int pointType, int n, int parameter, double v) {
        const ParameterDef* def = store.parameter(pointType, parameter);
        if (parameter >= 0 && def && def->dataType == QLatin1String("FL"))
          store.setValue(pointType, n, parameter, floatBytes(static_cast<float>(v)));
      };
      for (int n = 0; n < runs && n < static_cast<int>(totals->today.size()); ++n) {
        const MeterRunReading r = meterRunReading(n, now);
        put(run->inputType, n, run->dp, r.dp);
        put(run->inputType, n, run->sp, r.sp);
        put(run->inputType, n, run->temperature, r.temperature);
        put(run->rateType, n, run->volumeDay, r.volumeDay);
        put(run->rateType, n, run->energyDay, r.energyDay);
        put(run->rateType, n, run->extension, r.extension);
        put(run->rateType, n, run->volumeHour, r.volumeDay / 24.0);
        put(run->rateType, n, run->energyHour, r.energyDay / 24.0);
        // The day so far: the session began some hours into it.
        std::array<double, 4>& today = totals->today[static_cast<std::size_t>(n)];
        const double rates[4] = {r.volumeDay / 24.0, 60.0, r.energyDay / 24.0, 1.1 * r.volumeDay / 24.0};
        const double begun = 9.0 + n;  // hours of the day before the session
        const int groups[4] = {run->volume, run->minutes, run->energy, run->uncorrected};
        std::array<double, 4>& days = totals->day[static_cast<std::size_t>(n)];
        for (int g = 0; g < 4; ++g) {
          const auto k = static_cast<std::size_t>(g);
          if (first) {
            today[k] = rates[g] * begun;
            days[k] = rates[g] * 24.0;
          } else {
            today[k] += rates[g] * hours;
          }
          // The closed periods stand as they were at the session's start.
          const double day = days[k];
          const double t = today[k];
          put(run->totalsType, n, groups[g], t);
          put(run->totalsType, n, groups[g] + 1, 0.97 * day);
          put(run->totalsType, n, groups[g] + 2, 14.0 * day + t);
          put(run->totalsType, n, groups[g] + 3, 30.5 * day);
          put(run->totalsType, n, groups[g] + 4, 400.0 * day + t);
        }
      }
    }
    return read(data);
  });
}

}  // namespace kivsim
