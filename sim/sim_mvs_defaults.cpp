// The factory-default command and reset of the simulated multivariable sensors.
#include "sim_mvs_defaults.h"

#include "sim_bytes.h"
#include "sim_discrete.h"
#include "sim_points.h"

#include <utility>

namespace kivsim {

namespace {

// A command needs both values: 7 in the sensor-code parameter and 6 in the command register. The 2
// is compared with the parameter the layout names in keepsTagAndAddress.
constexpr int kFactoryDefaults = 7;
constexpr int kSensorSetup = 6;
constexpr int kKeepsTagAndAddress = 2;

// The sensor's default calibration values: five each for the differential
// pressure, the static pressure and the temperature, from the parameters given.
void writeDefaultCalibrationValues(PointStore& store, int pointType, int point, int firstDp, int firstSp,
                                   int firstTemperature) {
  const float dp[] = {0.0F, 62.5F, 125.0F, 187.5F, 250.0F};
  const float sp[] = {0.0F, 250.0F, 500.0F, 750.0F, 1000.0F};
  const float tt[] = {-40.0F, 0.0F, 100.0F, 200.0F, 300.0F};
  // Each group takes five consecutive parameters: with firstDp 13, the values 0 to 250 go to
  // parameters 13 to 17.
  for (int i = 0; i < 5; ++i) {
    store.setValue(pointType, point, firstDp + i, floatBytes(dp[i]));
    store.setValue(pointType, point, firstSp + i, floatBytes(sp[i]));
    store.setValue(pointType, point, firstTemperature + i, floatBytes(tt[i]));
  }
}

}  // namespace

MvsFactoryDefaults::MvsFactoryDefaults(PointStore& store, MvsDefaultsLayout layout)
    : store_(store), layout_(std::move(layout)) {}

void MvsFactoryDefaults::commandWritten(int point, int command) {
  // The code is looked up in the store at the moment the command is written, so it must be there
  // first. Giving the command again restarts the countdown.
  if (command == kSensorSetup && numberAt(store_, layout_.pointType, point, layout_.sensorCode) == kFactoryDefaults)
    pending_[point] = reads_;
}

void MvsFactoryDefaults::commandRead(int point) {
  auto it = pending_.find(point);
  // With 3 reads, the first two leave 2 and 1, and the third reaches 0 and resets. Testing for 0
  // or less before the decrement keeps a command given with such a count pending for good.
  if (it == pending_.end() || it->second <= 0 || --it->second != 0) return;
  pending_.erase(it);
  reset(point);
}

int MvsFactoryDefaults::resets(int point) const {
  auto it = done_.find(point);
  return it == done_.end() ? 0 : it->second;
}

void MvsFactoryDefaults::reset(int point) {
  const int type = layout_.pointType;
  writeDefaultCalibrationValues(store_, type, point, layout_.firstDp, layout_.firstSp, layout_.firstTemperature);
  for (int parameter : layout_.zeroed)
    if (store_.parameter(type, parameter)) store_.setValue(type, point, parameter, floatBytes(0.0F));
  if (numberAt(store_, type, point, layout_.keepsTagAndAddress) != kKeepsTagAndAddress) {
    store_.setValue(type, point, layout_.tag, QByteArray("MVS Deflt "));
    setNumber(store_, type, point, layout_.address, 1);
  }
  // Clearing both registers is what shows a polling reader that the command is done.
  setNumber(store_, type, point, layout_.sensorCode, 0);
  setNumber(store_, type, point, layout_.command, 0);
  ++done_[point];
}

}  // namespace kivsim
