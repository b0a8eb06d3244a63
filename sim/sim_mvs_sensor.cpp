// The simulated multivariable sensor's configuration read and factory-default reset.
#include "sim_mvs_sensor.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_mvs_defaults.h"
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

}  // namespace

struct MvsSensor::State {
  explicit State(PointStore& s) : store(s) {}
  PointStore& store;
  int configurationReads = 2;
  MvsDefaultsCountdown defaults;
  std::map<int, int> configuring;  // point: reads left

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
      defaults.start(w.point);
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
    if (r.parameter == kCommand && defaults.due(r.point)) reset(r.point);
  }

  // The sensor's defaults: calibration values over its ranges, no effect,
  // offset or bias; its tag and address too unless its code keeps them.
  void reset(int point) {
    writeDefaultCalibrationValues(store, kSensorPointType, point, 13, 29, 44);
    for (int parameter : {12, 64, 66})
      if (store.parameter(kSensorPointType, parameter)) store.setValue(kSensorPointType, point, parameter, floatBytes(0.0F));
    if (byteAt(point, kConfiguration) != kKeepsTagAndAddress) {
      store.setValue(kSensorPointType, point, kTag, QByteArray("MVS Deflt "));
      store.setValue(kSensorPointType, point, kAddress, QByteArray("\1\0", 2));
    }
    setByte(point, kSensorCode, 0);
    setByte(point, kCommand, 0);
    defaults.done(point);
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
void MvsSensor::setDefaultsReads(int reads) { state_->defaults.reads = reads; }
int MvsSensor::resets(int point) const { return state_->defaults.resets(point); }

}  // namespace kivsim
