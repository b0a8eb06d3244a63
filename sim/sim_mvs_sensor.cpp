// The simulated multivariable sensor's configuration read and factory-default reset.
#include "sim_mvs_sensor.h"

#include "sim_points.h"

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

}  // namespace

struct MvsSensor::State {
  State(PointStore& s, std::shared_ptr<MvsFactoryDefaults> d) : store(s), defaults(std::move(d)) {}
  PointStore& store;
  std::shared_ptr<MvsFactoryDefaults> defaults;
  int configurationReads = 2;
  std::map<int, int> configuring;  // point: reads left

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
    if (w.parameter == kCommand) defaults->commandWritten(w.point, v);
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
    if (r.parameter == kCommand) defaults->commandRead(r.point);
  }
};

// The sensor's defaults: calibration values over its ranges, no effect,
// offset or bias; its tag and address too unless its code keeps them.
MvsSensor::MvsSensor(Device& device, PointStore& store)
    : MvsSensorDefaults(store, {.pointType = kSensorPointType,
                                .tag = kTag,
                                .address = kAddress,
                                .sensorCode = kSensorCode,
                                .command = kCommand,
                                .keepsTagAndAddress = kConfiguration,
                                .firstDp = 13,
                                .firstSp = 29,
                                .firstTemperature = 44,
                                .zeroed = {12, 64, 66}}),
      state_(std::make_shared<State>(store, defaults_)) {
  watchParameterLists(device, store, state_);
}

MvsSensor::~MvsSensor() = default;

void MvsSensor::setConfigurationReads(int reads) { state_->configurationReads = reads; }

}  // namespace kivsim
