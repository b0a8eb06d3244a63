// Moving values of the points the I/O monitor shows.
#include "sim_monitor.h"

#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_points.h"

#include <cmath>

namespace kivsim {

namespace {

// The PID loops' mode and active-loop parameters, with how many values each runs through.
struct ModeParameter {
  int pointType;
  int parameter;
  int values;
};
constexpr ModeParameter kModes[] = {{6, 1, 2}, {6, 2, 3}, {48, 1, 2}, {48, 2, 3}, {110, 1, 4}, {110, 36, 3}};

bool isModeParameter(int pointType, int parameter) {
  for (const ModeParameter& m : kModes)
    if (m.pointType == pointType && m.parameter == parameter) return true;
  return false;
}

}  // namespace

const std::vector<int>& MonitoredValues::pointTypes() {
  static const std::vector<int> types{1,   2,   3,   4,   5,   6,   10,  33,  35,  36,  40,  46,  47,  48,  101, 102,
                                      103, 104, 105, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116, 140, 141};
  return types;
}

MonitoredValues::MonitoredValues(const Device& device, PointStore& store, int intervalMs)
    : SteppingValues(device, store) {
  step();
  startSteps(intervalMs);
}

void MonitoredValues::move(int step) {
  for (int t : pointTypes()) {
    if (!store_.hasPointType(t)) continue;
    const std::vector<int> points = devicePointsOf(device_, t);
    for (size_t k = 0; k < points.size(); ++k) {
      const int point = points[k];
      for (int p = 0; p < 256; ++p) {
        const ParameterDef* def = store_.parameter(t, p);
        if (!def) continue;
        if (isModeParameter(t, p)) continue;
        if (def->dataType != QLatin1String("FL") || def->length != 4) continue;
        // A level of its own for each parameter and point, and a slow wave around it.
        const double level = 10.0 * (p % 7 + 1) + 3.0 * static_cast<double>(k);
        setNumber(store_, t, point, p, level + 2.5 * std::sin(0.4 * step + p + static_cast<double>(k)));
      }
    }
  }
  for (const ModeParameter& m : kModes) {
    if (!store_.parameter(m.pointType, m.parameter)) continue;
    const std::vector<int> points = devicePointsOf(device_, m.pointType);
    for (size_t k = 0; k < points.size(); ++k)
      setNumber(store_, m.pointType, points[k], m.parameter, (step / 3 + static_cast<int>(k)) % m.values);
  }
}

}  // namespace kivsim
