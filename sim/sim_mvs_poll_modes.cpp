// The simulated older-series multivariable sensor: its poll-mode commands
// and its factory-default reset.
#include "sim_mvs_poll_modes.h"

#include "sim_discrete.h"
#include "sim_points.h"
#include "runtime/ansi.h"

#include <algorithm>
#include <deque>
#include <map>

namespace kivsim {

namespace {

// The first seven are the point type and its parameter numbers, the last three are values of the
// poll mode. That is why 1 appears both as the address parameter and as normal polling.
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

}  // namespace

struct MvsPollModes::State {
  State(PointStore& s, std::shared_ptr<MvsFactoryDefaults> d) : store(s), defaults(std::move(d)) {}
  PointStore& store;
  std::shared_ptr<MvsFactoryDefaults> defaults;
  int readsPerStep = 1;
  int holdAt = 0;
  // Read when a 4 is written, so a change applies to the next configuration read and not to one
  // under way.
  int configurationEnd = kNormalPoll;
  std::map<int, QString> sensorTags;
  // The modes still to show by point, and the reads left at the current one.
  struct Steps {
    std::deque<int> modes;
    int readsLeft = 0;
    bool configuration = false;
  };
  std::map<int, Steps> running;

  void written(const WrittenValue& w) {
    if (w.pointType != kSensor) return;
    if (w.parameter == kPollMode) {
      // The mode comes from the store and not from the written bytes, so this must run after the
      // write has been stored.
      const int mode = numberAt(store, kSensor, w.point, kPollMode);
      // A new poll-mode write cancels the sequence under way, even when the new mode starts none.
      running.erase(w.point);
      Steps steps;
      // The last entry is the resting mode. With one read per step, a write of 5 shows 7 at the
      // first read, 8 at the second and 1 at the third.
      if (mode == kSetTagAddress) steps.modes = {7, 8, kNormalPoll};
      else if (mode == kPollConfig) steps.modes = {9, configurationEnd};
      steps.configuration = mode == kPollConfig;
      // A held write shows its mode for good.
      if (holdAt != 0 && std::find(steps.modes.begin(), steps.modes.end(), holdAt) != steps.modes.end())
        while (steps.modes.front() != holdAt) steps.modes.pop_front();
      // The count also covers the written mode itself: with two reads per step, the first read
      // still finds 5 and the second 7.
      steps.readsLeft = readsPerStep;
      if (!steps.modes.empty()) running[w.point] = steps;
    }
    if (w.parameter == kCommand) defaults->commandWritten(w.point, numberAt(store, kSensor, w.point, kCommand));
  }

  void read(const ReadParameter& r) {
    if (r.pointType != kSensor) return;
    if (r.parameter == kPollMode) step(r.point);
    if (r.parameter == kCommand) defaults->commandRead(r.point);
  }

  void step(int point) {
    auto it = running.find(point);
    if (it == running.end()) return;
    Steps& s = it->second;
    // Reads short of the count leave the mode alone. An entry in running has at least one mode
    // left, since empty ones are neither stored nor kept, so front() below is valid.
    if (--s.readsLeft > 0) return;
    const int next = s.modes.front();
    // The held mode is not removed from the queue, so later reads come back here and set it again.
    // Returning before the tag is written means a configuration read held at 9 never brings the
    // sensor's tag.
    if (holdAt != 0 && next == holdAt) {
      setNumber(store, kSensor, point, kPollMode, next);
      return;
    }
    s.modes.pop_front();
    setNumber(store, kSensor, point, kPollMode, next);
    s.readsLeft = readsPerStep;
    // The configuration read has brought the sensor's own tag once the device leaves mode 4.
    const auto tag = sensorTags.find(point);
    // The stored tag has a fixed width: a longer one is cut to the parameter's length and a
    // shorter one is filled with spaces.
    const ParameterDef* d = store.parameter(kSensor, kTag);
    if (s.configuration && tag != sensorTags.end() && !tag->second.isEmpty() && d)
      store.setValue(kSensor, point, kTag, rt::toAnsi(tag->second).left(d->length).leftJustified(d->length, ' '));
    // The tag is written at the first step only, here the change from 4 to 9. Clearing the flag
    // keeps the later step from overwriting a tag changed in between.
    s.configuration = false;
    if (s.modes.empty()) running.erase(it);
  }
};

// The sensor's defaults: calibration values over its ranges and no
// manual values, pressure effect, offset or bias.
MvsPollModes::MvsPollModes(Device& device, PointStore& store)
    : MvsSensorDefaults(store, {.pointType = kSensor,
                                .tag = kTag,
                                .address = kAddress,
                                .sensorCode = kSensorCode,
                                .command = kCommand,
                                .keepsTagAndAddress = kSensorType,
                                .firstDp = 13,
                                .firstSp = 18,
                                .firstTemperature = 23,
                                .zeroed = {12, 31, 32, 33, 52, 53}}),
      state_(std::make_shared<State>(store, defaults_)) {
  // The watcher shares the state with this object, so the setters below act on the same data that
  // written and read use.
  watchParameterLists(device, store, state_);
}

MvsPollModes::~MvsPollModes() = default;

// A count below 1 is raised to 1, so this setting cannot stop a sequence; holdWriteAt is the way
// to do that.
void MvsPollModes::setReadsPerStep(int reads) { state_->readsPerStep = reads < 1 ? 1 : reads; }
void MvsPollModes::holdWriteAt(int mode) { state_->holdAt = mode; }
void MvsPollModes::setSensorTag(int point, const QString& tag) { state_->sensorTags[point] = tag; }
void MvsPollModes::endConfigurationAt(int mode) { state_->configurationEnd = mode; }

}  // namespace kivsim
