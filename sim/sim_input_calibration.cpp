// The device's side of calibrating analog, RTD and HART inputs.
#include "sim_input_calibration.h"

#include "app/clock.h"
#include "device/device_opcodes.h"
#include "sim_device.h"
#include "sim_points.h"

#include <QByteArray>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace kivsim {

namespace {

constexpr int kHart = 85;
constexpr int kHartMode = 5;
constexpr int kHartValue = 15;
constexpr int kHartRaw = 18;
constexpr int kHartCalibrate = 3;
constexpr int kHartCancel = 4;
constexpr int kPoints = 5;

// A multivariable sensor's calibration: the value to apply, the sensor code,
// the command, the first of each quantity's five values, its zero shifts.
struct SensorLayout {
  int pointType, value, code, command;
  int firstValues[3];   // differential pressure, static pressure, temperature
  int shiftOfCode[9];   // the parameter an offset code sets (0: none)
};
constexpr std::array<SensorLayout, 2> kSensors{{
    {108, 61, 59, 60, {13, 29, 44}, {0, 0, 0, 0, 12, 0, 0, 0, 64}},
    {40, 30, 28, 29, {13, 18, 23}, {0, 0, 0, 0, 12, 52, 0, 0, 53}},
}};
const SensorLayout* sensorOf(int pointType) {
  for (const SensorLayout& l : kSensors)
    if (l.pointType == pointType) return &l;
  return nullptr;
}

// Where an input keeps its calibration.
struct Layout {
  int pointType;
  int rawCount;      // the live raw count
  int value;         // the value, through the table, with the zero shift
  int firstRaw;      // the five raw counts (zero, mid 1 to 3, span)
  int firstValue;    // their five engineering values
  int zeroShift;
  int setValue;
  int mode;
  int type;
};
constexpr std::array<Layout, 3> kLayouts{{
    {3, 17, 32, 20, 25, 30, 31, 34, 35},
    {103, 7, 20, 8, 13, 18, 19, 34, 35},
    {106, 8, 21, 9, 14, 19, 20, 35, 36},
}};

const Layout* layoutOf(int pointType) {
  for (const Layout& l : kLayouts)
    if (l.pointType == pointType) return &l;
  return nullptr;
}

// The place in the device's table (zero, mid 1, mid 2, mid 3, span) of a step's value.
int placeOfStep(int step) { return step == 1 ? 0 : step == 2 ? 4 : step - 2; }

}  // namespace

struct InputCalibration::State {
  PointStore& store;
  int modeDelayMs = 1500;
  int typeDelayMs = 1500;
  int sensorDelayMs = 1500;
  bool modesReached = true;
  bool valuesNumeric = true;
  struct Pending {
    qint64 dueMs = 0;
    int value = 0;
  };
  // Work under way by (point type, point): the mode to show, the step to take.
  std::map<std::pair<int, int>, Pending> modes, steps, sensorCommands;
  std::map<std::pair<int, int>, std::array<QByteArray, 2 * kPoints>> kept;
  std::map<std::pair<int, int>, int> stepsDone;
  std::map<std::pair<int, int>, int> reads;
  std::map<std::pair<int, int>, double> heldRaw;

  explicit State(PointStore& s) : store(s) {}

  // A parameter's value as a number, by its data type.
  double number(int type, int point, int parameter) const {
    const ParameterDef* d = store.parameter(type, parameter);
    const QByteArray b = store.value(type, point, parameter);
    if (!d || b.isEmpty()) return 0;
    if (d->dataType == QLatin1String("FL") && b.size() == 4) {
      float v = 0;
      std::memcpy(&v, b.constData(), 4);
      return v;
    }
    qint64 v = 0;
    for (int i = 0; i < b.size() && i < 8; ++i) v |= qint64(static_cast<std::uint8_t>(b[i])) << (8 * i);
    if (d->dataType.startsWith(QLatin1String("INT")) && b.size() < 8 && (v >> (8 * b.size() - 1)) & 1)
      v -= qint64(1) << (8 * b.size());
    return static_cast<double>(v);
  }
  void setNumber(int type, int point, int parameter, double value) {
    const ParameterDef* d = store.parameter(type, parameter);
    if (!d) return;
    QByteArray b(d->length, '\0');
    if (d->dataType == QLatin1String("FL") && d->length == 4) {
      const float v = static_cast<float>(value);
      std::memcpy(b.data(), &v, 4);
    } else {
      const qint64 v = std::llround(value);
      for (int i = 0; i < d->length && i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    store.setValue(type, point, parameter, b);
  }
  void setNotANumber(int type, int point, int parameter) {
    const ParameterDef* d = store.parameter(type, parameter);
    if (!d || d->dataType != QLatin1String("FL")) return;
    const float v = std::numeric_limits<float>::quiet_NaN();
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    store.setValue(type, point, parameter, b);
  }

  // An input always has a table: raw counts 800 to 4000 where none are
  // set, and engineering values spread evenly from its zero to its span
  // (0 to 100 where neither is set) where its mid points are not.
  void ensureTable(const Layout& l, int point) {
    bool rawSet = false, midsSet = false;
    for (int i = 0; i < kPoints; ++i) rawSet = rawSet || number(l.pointType, point, l.firstRaw + i) != 0;
    for (int i = 1; i < kPoints - 1; ++i) midsSet = midsSet || number(l.pointType, point, l.firstValue + i) != 0;
    if (!rawSet)
      for (int i = 0; i < kPoints; ++i) setNumber(l.pointType, point, l.firstRaw + i, 800 + 800 * i);
    if (midsSet) return;
    double zero = number(l.pointType, point, l.firstValue), span = number(l.pointType, point, l.firstValue + 4);
    if (zero == 0 && span == 0) span = 100;
    for (int i = 0; i < kPoints; ++i) setNumber(l.pointType, point, l.firstValue + i, zero + (span - zero) * i / 4);
  }

  double scaled(const Layout& l, int point, double raw) const {
    double r[kPoints], e[kPoints];
    for (int i = 0; i < kPoints; ++i) {
      r[i] = number(l.pointType, point, l.firstRaw + i);
      e[i] = number(l.pointType, point, l.firstValue + i);
    }
    int i = 1;
    while (i < kPoints - 1 && raw > r[i]) ++i;
    const double d = r[i] - r[i - 1];
    return d == 0 ? e[i - 1] : (e[i] - e[i - 1]) * (raw - r[i - 1]) / d + e[i - 1];
  }

  // The raw count moves a little around the middle of the table on every
  // read, unless it is held still.
  double movedRaw(int type, int point) {
    if (auto held = heldRaw.find({type, point}); held != heldRaw.end()) return held->second;
    const int n = reads[{type, point}]++;
    return 2400 + (n * 13) % 41 - 20;
  }

  void written(const WrittenValue& w) {
    const std::pair<int, int> key{w.pointType, w.point};
    const int value = static_cast<int>(number(w.pointType, w.point, w.parameter));
    if (const SensorLayout* l = sensorOf(w.pointType)) {
      if (w.parameter == l->command && value != 0) sensorCommands[key] = {app::msecs() + sensorDelayMs, value};
      return;
    }
    if (w.pointType == kHart && w.parameter == kHartMode) {
      if (value == kHartCancel) modes[key] = {app::msecs() + modeDelayMs, 0};
      else modes.erase(key);
      return;
    }
    const Layout* l = layoutOf(w.pointType);
    if (!l) return;
    if (w.parameter == l->mode) {
      ensureTable(*l, w.point);
      if ((value == 1 || value == 2) && !kept.count(key)) {
        auto& table = kept[key];
        for (int i = 0; i < 2 * kPoints; ++i)
          table[static_cast<std::size_t>(i)] = store.value(l->pointType, w.point, i < kPoints ? l->firstRaw + i
                                                                                             : l->firstValue + i - kPoints);
      }
      if (value == 3) {
        if (auto it = kept.find(key); it != kept.end())
          for (int i = 0; i < 2 * kPoints; ++i)
            store.setValue(l->pointType, w.point, i < kPoints ? l->firstRaw + i : l->firstValue + i - kPoints,
                           it->second[static_cast<std::size_t>(i)]);
      }
      if (value == 3 || value == 4) kept.erase(key);
      if (value >= 1 && value <= 4) modes[key] = {app::msecs() + modeDelayMs, value <= 2 ? 2 : 0};
    } else if (w.parameter == l->type && value >= 1 && value <= 6) {
      steps[key] = {app::msecs() + typeDelayMs, value};
    }
  }

  void stepDone(const Layout& l, int point, int step) {
    const double value = number(l.pointType, point, l.setValue);
    if (step <= kPoints) {
      const int place = placeOfStep(step);
      setNumber(l.pointType, point, l.firstValue + place, value);
      setNumber(l.pointType, point, l.firstRaw + place, number(l.pointType, point, l.rawCount));
    } else {
      setNumber(l.pointType, point, l.zeroShift, value);
    }
    setNumber(l.pointType, point, l.type, 0);
    ++stepsDone[{l.pointType, point}];
  }

  // A sensor's command carried out: a step's value taken, an offset kept,
  // then the code and command cleared.
  void sensorDone(const SensorLayout& l, int point, int command) {
    const int code = static_cast<int>(number(l.pointType, point, l.code));
    const double value = number(l.pointType, point, l.value);
    if (command >= 1 && command <= kPoints && code >= 1 && code <= 3)
      setNumber(l.pointType, point, l.firstValues[code - 1] + placeOfStep(command), value);
    if (command == 1 && code >= 4 && code <= 8 && l.shiftOfCode[code] != 0)
      setNumber(l.pointType, point, l.shiftOfCode[code], value);
    setNumber(l.pointType, point, l.code, 0);
    setNumber(l.pointType, point, l.command, 0);
  }

  // Before a read is answered: work that is due is done, readings move.
  void read(const ReadParameter& r) {
    const std::pair<int, int> key{r.pointType, r.point};
    const qint64 now = app::msecs();
    if (const SensorLayout* l = sensorOf(r.pointType)) {
      if (auto it = sensorCommands.find(key); it != sensorCommands.end() && now >= it->second.dueMs) {
        const int command = it->second.value;
        sensorCommands.erase(it);
        sensorDone(*l, r.point, command);
      }
      if (!valuesNumeric && (r.parameter == 18 || r.parameter == 31)) setNotANumber(r.pointType, r.point, r.parameter);
      return;
    }
    if (auto it = modes.find(key); it != modes.end() && modesReached && now >= it->second.dueMs) {
      const int shown = it->second.value;
      modes.erase(it);
      const Layout* l = layoutOf(r.pointType);
      setNumber(r.pointType, r.point, l ? l->mode : kHartMode, shown);
    }
    if (r.pointType == kHart) {
      if (r.parameter == kHartRaw) setNumber(kHart, r.point, kHartRaw, movedRaw(kHart, r.point));
      if (r.parameter == kHartValue) {
        if (valuesNumeric) setNumber(kHart, r.point, kHartValue, 50 + (reads[key] % 7) * 0.01);
        else setNotANumber(kHart, r.point, kHartValue);
      }
      return;
    }
    const Layout* l = layoutOf(r.pointType);
    if (!l) return;
    // An input always has a table, as a device's inputs do.
    ensureTable(*l, r.point);
    if (auto it = steps.find(key); it != steps.end() && now >= it->second.dueMs) {
      const int step = it->second.value;
      steps.erase(it);
      stepDone(*l, r.point, step);
    }
    if (r.parameter == l->rawCount) {
      setNumber(l->pointType, r.point, l->rawCount, movedRaw(l->pointType, r.point));
    } else if (r.parameter == l->value) {
      if (!valuesNumeric) {
        setNotANumber(l->pointType, r.point, l->value);
        return;
      }
      const double raw = movedRaw(l->pointType, r.point);
      setNumber(l->pointType, r.point, l->value,
                scaled(*l, r.point, raw) + number(l->pointType, r.point, l->zeroShift));
    }
  }
};

InputCalibration::InputCalibration(Device& device, PointStore& store) : state_(std::make_shared<State>(store)) {
  watchParameterLists(device, store, state_);
  // A whole-point read of an input finds its table too, as a list read does
  // (the request: point type, point, number of parameters, first parameter).
  if (const Device::Handler readPoint = device.handler(opcode::kReadPoint)) {
    device.setHandler(
        opcode::kReadPoint,
        [readPoint, state = state_](const QByteArray& data) {
          if (data.size() == 4)
            if (const Layout* l = layoutOf(static_cast<std::uint8_t>(data[0])); l && state->store.hasPointType(l->pointType))
              state->ensureTable(*l, static_cast<std::uint8_t>(data[1]));
          return readPoint(data);
        },
        Access::Read);
  }
}

InputCalibration::~InputCalibration() = default;

void InputCalibration::holdRawCount(int pointType, int point, double raw) { state_->heldRaw[{pointType, point}] = raw; }

void InputCalibration::setModeDelay(int ms) { state_->modeDelayMs = ms < 0 ? 0 : ms; }
void InputCalibration::setTypeDelay(int ms) { state_->typeDelayMs = ms < 0 ? 0 : ms; }
void InputCalibration::setSensorDelay(int ms) { state_->sensorDelayMs = ms < 0 ? 0 : ms; }
void InputCalibration::setModesReached(bool on) { state_->modesReached = on; }
void InputCalibration::setValuesNumeric(bool on) { state_->valuesNumeric = on; }
int InputCalibration::stepsDone(int pointType, int point) const {
  auto it = state_->stepsDone.find({pointType, point});
  return it == state_->stepsDone.end() ? 0 : it->second;
}

}  // namespace kivsim
