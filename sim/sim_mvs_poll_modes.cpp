// The simulated older-series multivariable sensor: its poll-mode commands
// and its factory-default reset.
#include "sim_mvs_poll_modes.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_mvs_defaults.h"
#include "sim_points.h"
#include "runtime/ansi.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace kivsim {

namespace {

constexpr int kSensor = 40;
constexpr int kTag = 0;
constexpr int kAddress = 1;
constexpr int kPollMode = 3;
constexpr int kSensorCode = 28;
constexpr int kCommand = 29;
constexpr int kSensorType = 55;
constexpr int kNormalPoll = 1;
constexpr int kPollConfig = 4;
constexpr int kSetTagAddress = 5;
constexpr int kFactoryDefaults = 7;
constexpr int kSensorSetup = 6;
constexpr int kKeepsTagAndAddress = 2;

}  // namespace

struct MvsPollModes::State {
  explicit State(PointStore& s) : store(s) {}
  PointStore& store;
  int readsPerStep = 1;
  int holdAt = 0;
  MvsDefaultsCountdown defaults;
  int configurationEnd = kNormalPoll;
  std::map<int, QString> sensorTags;
  // The modes still to show by point, and the reads left at the current one.
  struct Steps {
    std::deque<int> modes;
    int readsLeft = 0;
    bool configuration = false;
  };
  std::map<int, Steps> running;

  // A whole number of the parameter as the dictionary types it.
  int numberAt(int point, int parameter) const {
    const QByteArray v = store.value(kSensor, point, parameter);
    const ParameterDef* d = store.parameter(kSensor, parameter);
    if (v.isEmpty() || !d) return 0;
    if (d->dataType == QLatin1String("FL") && v.size() >= 4) {
      float f = 0;
      std::memcpy(&f, v.constData(), 4);
      return static_cast<int>(f);
    }
    int n = 0;
    for (int i = v.size() - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v[i]);
    return n;
  }
  void setNumber(int point, int parameter, int value) {
    const ParameterDef* d = store.parameter(kSensor, parameter);
    if (!d) return;
    if (d->dataType == QLatin1String("FL")) {
      store.setValue(kSensor, point, parameter, floatBytes(static_cast<float>(value)));
      return;
    }
    QByteArray b(d->length, '\0');
    for (int i = 0; i < d->length; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    store.setValue(kSensor, point, parameter, b);
  }

  void written(const WrittenValue& w) {
    if (w.pointType != kSensor) return;
    if (w.parameter == kPollMode) {
      const int mode = numberAt(w.point, kPollMode);
      running.erase(w.point);
      Steps steps;
      if (mode == kSetTagAddress) steps.modes = {7, 8, kNormalPoll};
      else if (mode == kPollConfig) steps.modes = {9, configurationEnd};
      steps.configuration = mode == kPollConfig;
      // A held write shows its mode for good.
      if (holdAt != 0 && std::find(steps.modes.begin(), steps.modes.end(), holdAt) != steps.modes.end())
        while (steps.modes.front() != holdAt) steps.modes.pop_front();
      steps.readsLeft = readsPerStep;
      if (!steps.modes.empty()) running[w.point] = steps;
    }
    if (w.parameter == kCommand && numberAt(w.point, kCommand) == kSensorSetup &&
        numberAt(w.point, kSensorCode) == kFactoryDefaults)
      defaults.start(w.point);
  }

  void read(const ReadParameter& r) {
    if (r.pointType != kSensor) return;
    if (r.parameter == kPollMode) step(r.point);
    if (r.parameter == kCommand && defaults.due(r.point)) reset(r.point);
  }

  void step(int point) {
    auto it = running.find(point);
    if (it == running.end()) return;
    Steps& s = it->second;
    if (--s.readsLeft > 0) return;
    const int next = s.modes.front();
    if (holdAt != 0 && next == holdAt) {
      setNumber(point, kPollMode, next);
      return;
    }
    s.modes.pop_front();
    setNumber(point, kPollMode, next);
    s.readsLeft = readsPerStep;
    // The configuration read has brought the sensor's own tag once the device leaves mode 4.
    const auto tag = sensorTags.find(point);
    const ParameterDef* d = store.parameter(kSensor, kTag);
    if (s.configuration && tag != sensorTags.end() && !tag->second.isEmpty() && d)
      store.setValue(kSensor, point, kTag, rt::toAnsi(tag->second).left(d->length).leftJustified(d->length, ' '));
    s.configuration = false;
    if (s.modes.empty()) running.erase(it);
  }

  // The sensor's defaults: calibration values over its ranges and no
  // manual values, pressure effect, offset or bias.
  void reset(int point) {
    writeDefaultCalibrationValues(store, kSensor, point, 13, 18, 23);
    for (int parameter : {12, 31, 32, 33, 52, 53}) store.setValue(kSensor, point, parameter, floatBytes(0.0F));
    if (numberAt(point, kSensorType) != kKeepsTagAndAddress) {
      store.setValue(kSensor, point, kTag, QByteArray("MVS Deflt "));
      setNumber(point, kAddress, 1);
    }
    setNumber(point, kSensorCode, 0);
    setNumber(point, kCommand, 0);
    defaults.done(point);
  }
};

MvsPollModes::MvsPollModes(Device& device, PointStore& store) : state_(std::make_shared<State>(store)) {
  std::shared_ptr<State> state = state_;
  watchParameterLists(
      device, store, [state](const WrittenValue& w) { state->written(w); },
      [state](const ReadParameter& r) { state->read(r); });
}

MvsPollModes::~MvsPollModes() = default;

void MvsPollModes::setReadsPerStep(int reads) { state_->readsPerStep = reads < 1 ? 1 : reads; }
void MvsPollModes::holdWriteAt(int mode) { state_->holdAt = mode; }
void MvsPollModes::setSensorTag(int point, const QString& tag) { state_->sensorTags[point] = tag; }
void MvsPollModes::setDefaultsReads(int reads) { state_->defaults.reads = reads; }
void MvsPollModes::endConfigurationAt(int mode) { state_->configurationEnd = mode; }
int MvsPollModes::resets(int point) const { return state_->defaults.resets(point); }

}  // namespace kivsim
