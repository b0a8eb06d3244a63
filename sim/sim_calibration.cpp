// The device's side of a sensor calibration.
#include "sim_calibration.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

#include <QByteArray>
#include <array>
#include <cstring>
#include <vector>

namespace kivsim {

namespace {

constexpr int kAnalogInput = 3;
constexpr int kAiCalibration = 56;
constexpr int kSensor = 40;
constexpr int kRawCount = 17;
constexpr int kOffsetReading = 11;
constexpr int kValueToApply = 12;
constexpr int kLiveReading = 13;
constexpr int kMode = 15;
constexpr int kCommand = 16;
constexpr int kSensorSelector = 28;
constexpr int kSensorCommand = 29;
// Raw counts 1 to 5 are parameters 1 to 5, engineering values 6 to 10.
constexpr int kPoints = 5;


// Any size but four bytes gives 0, so an empty or differently sized value reads as zero.
float floatOf(const QByteArray& b) {
  float v = 0;
  if (b.size() == 4) std::memcpy(&v, b.constData(), 4);
  return v;
}
// Only two-byte values are sign-extended: FF FF gives -1, but a single FF gives 255 and four of
// them 4294967295.
qint64 intOf(const QByteArray& b) {
  qint64 v = 0;
  for (int i = 0; i < b.size() && i < 8; ++i) v |= qint64(static_cast<std::uint8_t>(b[i])) << (8 * i);
  if (b.size() == 2) v = static_cast<qint16>(v);
  return v;
}

}  // namespace

// Shared between the SensorCalibration object and the handlers it registers. It holds plain
// references, so the device and the store must outlive every call into it.
struct SensorCalibration::State {
  const Device& device;
  PointStore& store;
  // A write stores this plus one in readsLeft, so with 2 the first two reads leave the work
  // pending and the third completes it.
  int readsWhileRunning = 2;
  // While this is off, a pending mode is neither counted down nor dropped; switching it on resumes
  // from the same count.
  bool modesConfirmed = true;
  bool commandsCleared = true;
  // Pending work by (point type, point): reads left, then what it does.
  struct Pending {
    int readsLeft = 0;
    int value = 0;  // the mode or step written
  };
  std::map<int, Pending> modes;     // 56 points
  std::map<int, Pending> steps;     // 56 points
  std::map<int, Pending> commands;  // 40 points
  // An entry exists from the first write of mode 1 or 2 until mode 4 or 5. Slots 0 to 4 hold the
  // raw counts, 5 to 9 the engineering values.
  std::map<int, std::array<QByteArray, 2 * kPoints>> saved;  // tables kept at calibrate mode
  std::map<int, int> stepsDone;
  std::map<int, int> rawReads;

  State(const Device& d, PointStore& s) : device(d), store(s) {}

  // The analog input an AI calibration point belongs to: the input on the
  // same I/O place, or on the device types that number the calibration
  // points by the inputs' logical numbers, that input's place.
  int inputOf(int point) const {
    const int type = device.kivType();
    if (type != 4 && type != 5 && type != 8 && type != 12 && type != 13) return point;
    // `found` advances only at analog inputs, because the && skips the increment elsewhere. With
    // inputs at places 1 and 2 only, point 1 gives place 2.
    for (int i = 0, found = 0; i < device.ioPositionCount(); ++i)
      if (device.ioPosition(i) == kAnalogInput && found++ == point) return i;
    // With fewer inputs than the point number, the point itself serves as the place.
    return point;
  }

  QByteArray get(int type, int point, int parameter) const { return store.value(type, point, parameter); }
  void set(int type, int point, int parameter, const QByteArray& bytes) { store.setValue(type, point, parameter, bytes); }
  bool defined(int type, int parameter) const { return store.parameter(type, parameter) != nullptr; }
  // An undefined parameter has length 0, which makes numberBytes return an empty array.
  int length(int type, int parameter) const {
    const ParameterDef* d = store.parameter(type, parameter);
    return d ? d->length : 0;
  }

  // A point never given a table gets that of a 0 to 100 input.
  void ensureTable(int point) {
    if (!defined(kAiCalibration, 10)) return;
    // The last table entry decides: a table counts as missing only when both its raw count and its
    // engineering value are zero.
    if (intOf(get(kAiCalibration, point, 5)) != 0 || floatOf(get(kAiCalibration, point, 10)) != 0) return;
    const qint64 raw[kPoints] = {800, 1600, 2400, 3200, 4000};
    const float eu[kPoints] = {0, 25, 50, 75, 100};
    for (int i = 0; i < kPoints; ++i) {
      set(kAiCalibration, point, 1 + i, numberBytes(raw[i], length(kAiCalibration, 1 + i)));
      set(kAiCalibration, point, 6 + i, floatBytes(eu[i]));
    }
  }

  // The raw count of the AI calibration point's input.
  qint64 rawCount(int point) const { return intOf(get(kAnalogInput, inputOf(point), kRawCount)); }

  // The raw count moves a little on every read around the middle of the table.
  void moveRaw(int point) {
    if (!defined(kAnalogInput, kRawCount)) return;
    // The counter belongs to the input, and the sequence is repeatable: 2380, 2393, 2406, 2419,
    // 2391 and so on, always within 2380 to 2420.
    const int n = rawReads[point]++;
    const qint64 raw = 2400 + (n * 13) % 41 - 20;
    const int len = length(kAnalogInput, kRawCount);
    if (len == 4 && store.parameter(kAnalogInput, kRawCount)->dataType == QStringLiteral("FL"))
      set(kAnalogInput, point, kRawCount, floatBytes(static_cast<float>(raw)));
    else
      set(kAnalogInput, point, kRawCount, numberBytes(raw, len));
  }

  // The engineering value of a raw count by the point's table.
  float scaled(int point, qint64 raw) const {
    qint64 r[kPoints];
    float e[kPoints];
    for (int i = 0; i < kPoints; ++i) {
      r[i] = intOf(get(kAiCalibration, point, 1 + i));
      e[i] = floatOf(get(kAiCalibration, point, 6 + i));
    }
    // Picks the segment ending at the first raw count not below `raw`, which relies on ascending
    // counts. `i` stays within 1 to 4, so values outside the table extend the first or last
    // segment: with the default table, 4400 gives 112.5.
    int i = 1;
    while (i < kPoints - 1 && raw > r[i]) ++i;
    const double d = static_cast<double>(r[i] - r[i - 1]);
    // In the default table 2393 falls between 1600 and 2400, giving 25 * 793 / 800 + 25, about
    // 49.78. Two equal raw counts would divide by zero, so the lower point's value is returned
    // instead.
    return d == 0 ? e[i - 1] : static_cast<float>((e[i] - e[i - 1]) * (raw - r[i - 1]) / d + e[i - 1]);
  }

  void keepTable(int point) {
    auto& kept = saved[point];
    for (int i = 0; i < 2 * kPoints; ++i) kept[static_cast<std::size_t>(i)] = get(kAiCalibration, point, 1 + i);
  }
  // Does nothing when no table was kept. The copy stays in `saved`; the caller erases it.
  void restoreTable(int point) {
    auto it = saved.find(point);
    if (it == saved.end()) return;
    for (int i = 0; i < 2 * kPoints; ++i) set(kAiCalibration, point, 1 + i, it->second[static_cast<std::size_t>(i)]);
  }

  // Table changes tied to a mode happen at once, while the mode's own completion waits for reads.
  // Writing again before completion replaces the pending entry and restarts its count. A zero
  // command starts nothing and leaves a pending one in place.
  void written(const WrittenValue& w) {
    if (w.pointType == kAiCalibration && w.parameter == kMode) {
      const int mode = static_cast<int>(intOf(w.value));
      ensureTable(w.point);
      // Only the first write of mode 1 or 2 keeps the table, so a later one cannot overwrite the
      // copy with half-calibrated points. ensureTable has to run first, or an unset table would be
      // kept.
      if ((mode == 1 || mode == 2) && !saved.count(w.point)) keepTable(w.point);
      if (mode == 4) restoreTable(w.point);
      // Must follow the restore, which needs the copy. Mode 5 drops it without restoring, so the
      // new table stands.
      if (mode == 4 || mode == 5) saved.erase(w.point);
      modes[w.point] = {readsWhileRunning + 1, mode};
    } else if (w.pointType == kAiCalibration && w.parameter == kCommand && intOf(w.value) != 0) {
      steps[w.point] = {readsWhileRunning + 1, static_cast<int>(intOf(w.value))};
    } else if (w.pointType == kSensor && w.parameter == kSensorCommand && intOf(w.value) != 0) {
      commands[w.point] = {readsWhileRunning + 1, static_cast<int>(intOf(w.value))};
    }
  }

  // Mode 2 ends up showing 3; every other mode goes back to 0.
  void modeDone(int point, int mode) {
    const int shown = mode == 2 ? 3 : 0;
    set(kAiCalibration, point, kMode, numberBytes(shown, length(kAiCalibration, kMode)));
  }

  // Steps 1 to 5 pair the applied value with the input's raw count at completion: step 3 fills
  // parameters 8 and 3. Step 6 stores only the offset reading, and other numbers just clear the
  // command and are counted.
  void stepDone(int point, int step) {
    const QByteArray value = get(kAiCalibration, point, kValueToApply);
    if (step >= 1 && step <= kPoints) {
      set(kAiCalibration, point, 5 + step, value);
      set(kAiCalibration, point, step, numberBytes(rawCount(point), length(kAiCalibration, step)));
    } else if (step == 6) {
      set(kAiCalibration, point, kOffsetReading, value);
    }
    set(kAiCalibration, point, kCommand, numberBytes(0, length(kAiCalibration, kCommand)));
    ++stepsDone[point];
  }

  void commandDone(int point) {
    set(kSensor, point, kSensorSelector, QByteArray(length(kSensor, kSensorSelector), '\0'));
    set(kSensor, point, kSensorCommand, QByteArray(length(kSensor, kSensorCommand), '\0'));
  }

  // A read of a running mode or command counts it down.
  void read(int type, int point, int parameter) {
    if (type == kAnalogInput && parameter == kRawCount) moveRaw(point);
    // Reading either parameter refreshes the live reading alone; the offset reading changes only
    // through step 6.
    if (type == kAiCalibration && (parameter == kLiveReading || parameter == kOffsetReading)) {
      ensureTable(point);
      // The input's raw count moves whichever of its readings is asked.
      moveRaw(inputOf(point));
      const float live = scaled(point, rawCount(point));
      set(kAiCalibration, point, kLiveReading, floatBytes(live));
    }
    // Shared by the three pending maps. The value is copied before the erase invalidates the
    // iterator, and the entry is gone before `done` runs.
    auto countDown = [this](std::map<int, Pending>& pending, int p, bool allowed, auto done) {
      auto it = pending.find(p);
      if (it == pending.end() || !allowed) return;
      if (--it->second.readsLeft > 0) return;
      const int value = it->second.value;
      pending.erase(it);
      done(p, value);
    };
    if (type == kAiCalibration && parameter == kMode)
      countDown(modes, point, modesConfirmed, [this](int p, int v) { modeDone(p, v); });
    if (type == kAiCalibration && parameter == kCommand)
      countDown(steps, point, commandsCleared, [this](int p, int v) { stepDone(p, v); });
    if (type == kSensor && parameter == kSensorCommand)
      countDown(commands, point, commandsCleared, [this](int p, int) { commandDone(p); });
  }
};

SensorCalibration::SensorCalibration(Device& device, PointStore& store)
    : state_(std::make_shared<State>(device, store)) {
  // The handlers capture their own shared pointer, so the state stays alive for them even after
  // this object is destroyed.
  std::shared_ptr<State> state = state_;
  watchParameterLists(
      device, store, [state](const WrittenValue& w) { state->written(w); },
      [state](const ReadParameter& r) { state->read(r.pointType, r.point, r.parameter); });
}

SensorCalibration::~SensorCalibration() = default;

// At least 1, so a write needs two or more reads to complete. Work already pending keeps the count
// it was given.
void SensorCalibration::setReadsWhileRunning(int reads) { state_->readsWhileRunning = reads < 1 ? 1 : reads; }
void SensorCalibration::setModesConfirmed(bool on) { state_->modesConfirmed = on; }
// Holds back both the calibration steps and the sensor commands.
void SensorCalibration::setCommandsCleared(bool on) { state_->commandsCleared = on; }
// Looks up without inserting, so a point with no completed step gives 0.
int SensorCalibration::stepsDone(int point) const {
  auto it = state_->stepsDone.find(point);
  return it == state_->stepsDone.end() ? 0 : it->second;
}

}  // namespace kivsim
