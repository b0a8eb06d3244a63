// The simulated multivariable sensor's configuration read and factory-default reset.
#include "sim_mvs_sensor.h"

#include "sim_device.h"
#include "sim_points.h"

#include <cstring>
#include <map>

namespace kivsim {

namespace {

constexpr int kSensorPointType = 108;
constexpr int kTag = 0;
constexpr int kAddress = 1;
constexpr int kPollMode = 2;
constexpr int kSensorCode = 59;
constexpr int kCommand = 60;
constexpr int kConfiguration = 68;
constexpr int kPollConfiguration = 4;
constexpr int kPollNormal = 1;
constexpr int kFactoryDefaults = 7;
constexpr int kSensorSetup = 6;
constexpr int kKeepsTagAndAddress = 2;

QByteArray floatBytes(float v) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

}  // namespace

struct MvsSensor::State {
  explicit State(PointStore& s) : store(s) {}
  PointStore& store;
  int configurationReads = 2;
  int defaultsReads = 3;
  std::map<int, int> configuring;  // point: reads left
  std::map<int, int> resetting;
  std::map<int, int> resetsDone;

  int byteAt(int point, int parameter) const {
    const QByteArray v = store.value(kSensorPointType, point, parameter);
    return v.isEmpty() ? 0 : static_cast<unsigned char>(v[0]);
  }
  void setByte(int point, int parameter, int value) {
    store.setValue(kSensorPointType, point, parameter, QByteArray(1, static_cast<char>(value)));
  }

  void written(const WrittenValue& w) {
    if (w.pointType != kSensorPointType || w.value.isEmpty()) return;
    const int v = static_cast<unsigned char>(w.value[0]);
    if (w.parameter == kPollMode) {
      if (v == kPollConfiguration) configuring[w.point] = configurationReads;
      else configuring.erase(w.point);
    }
    if (w.parameter == kCommand && v == kSensorSetup && byteAt(w.point, kSensorCode) == kFactoryDefaults)
      resetting[w.point] = defaultsReads;
  }

  void read(const ReadParameter& r) {
    if (r.pointType != kSensorPointType) return;
    if (r.parameter == kPollMode) {
      auto it = configuring.find(r.point);
      if (it != configuring.end() && it->second > 0 && --it->second == 0) {
        configuring.erase(it);
        setByte(r.point, kPollMode, kPollNormal);
      }
    }
    if (r.parameter == kCommand) {
      auto it = resetting.find(r.point);
      if (it != resetting.end() && it->second > 0 && --it->second == 0) {
        resetting.erase(it);
        reset(r.point);
      }
    }
  }

  // The sensor's defaults: calibration values over its ranges, no effect,
  // offset or bias; its tag and address too unless its code keeps them.
  void reset(int point) {
    const float dp[] = {0.0F, 62.5F, 125.0F, 187.5F, 250.0F};
    const float sp[] = {0.0F, 250.0F, 500.0F, 750.0F, 1000.0F};
    const float tt[] = {-40.0F, 0.0F, 100.0F, 200.0F, 300.0F};
    for (int i = 0; i < 5; ++i) {
      store.setValue(kSensorPointType, point, 13 + i, floatBytes(dp[i]));
      store.setValue(kSensorPointType, point, 29 + i, floatBytes(sp[i]));
      store.setValue(kSensorPointType, point, 44 + i, floatBytes(tt[i]));
    }
    for (int parameter : {12, 64, 66})
      if (store.parameter(kSensorPointType, parameter)) store.setValue(kSensorPointType, point, parameter, floatBytes(0.0F));
    if (byteAt(point, kConfiguration) != kKeepsTagAndAddress) {
      store.setValue(kSensorPointType, point, kTag, QByteArray("MVS Deflt "));
      store.setValue(kSensorPointType, point, kAddress, QByteArray("\1\0", 2));
    }
    setByte(point, kSensorCode, 0);
    setByte(point, kCommand, 0);
    ++resetsDone[point];
  }
};

MvsSensor::MvsSensor(Device& device, PointStore& store) : state_(std::make_shared<State>(store)) {
  std::shared_ptr<State> state = state_;
  watchParameterLists(
      device, store, [state](const WrittenValue& w) { state->written(w); },
      [state](const ReadParameter& r) { state->read(r); });
}

MvsSensor::~MvsSensor() = default;

void MvsSensor::setConfigurationReads(int reads) { state_->configurationReads = reads; }
void MvsSensor::setDefaultsReads(int reads) { state_->defaultsReads = reads; }
int MvsSensor::resets(int point) const {
  auto it = state_->resetsDone.find(point);
  return it == state_->resetsDone.end() ? 0 : it->second;
}

}  // namespace kivsim
