// The factory-default countdown and calibration values of the simulated
// multivariable sensors.
#include "sim_mvs_defaults.h"

#include "sim_bytes.h"
#include "sim_points.h"

namespace kivsim {

bool MvsDefaultsCountdown::due(int point) {
  auto it = pending_.find(point);
  if (it == pending_.end() || it->second <= 0 || --it->second != 0) return false;
  pending_.erase(it);
  return true;
}

int MvsDefaultsCountdown::resets(int point) const {
  auto it = done_.find(point);
  return it == done_.end() ? 0 : it->second;
}

void writeDefaultCalibrationValues(PointStore& store, int pointType, int point, int firstDp, int firstSp,
                                   int firstTemperature) {
  const float dp[] = {0.0F, 62.5F, 125.0F, 187.5F, 250.0F};
  const float sp[] = {0.0F, 250.0F, 500.0F, 750.0F, 1000.0F};
  const float tt[] = {-40.0F, 0.0F, 100.0F, 200.0F, 300.0F};
  for (int i = 0; i < 5; ++i) {
    store.setValue(pointType, point, firstDp + i, floatBytes(dp[i]));
    store.setValue(pointType, point, firstSp + i, floatBytes(sp[i]));
    store.setValue(pointType, point, firstTemperature + i, floatBytes(tt[i]));
  }
}

}  // namespace kivsim
