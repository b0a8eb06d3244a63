// The PID loops of the simulated device: their definitions, and the values
// of running loops moving one step before each read.
#include "sim_pid.h"

#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <QByteArray>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace kivsim {

namespace {

constexpr int kLoops = 3;  // loops set up per point type

struct Tlp {
  int type;
  int point;  // from 0, as the device counts
  int parameter;
};
constexpr Tlp kUndefined{0, 0, 0};

// Where the values of one series' loop lie.
struct LoopLayout {
  int pointType;
  int mode;            // the mode parameter
  bool modeIsBits;     // bit 0 set: Auto (older series); else 2 Auto, 3 Remote SP
  int status;          // loop status: 1 primary in control
  int period;          // loop period (seconds)
  int setpoint, pv, output, overrideSetpoint, overridePv;
};
constexpr LoopLayout kLayouts[] = {
    {110, 1, false, 36, 2, 11, 9, 37, 26, 24},
    {6, 1, true, 2, 16, 14, 22, 23, 26, 34},
    {48, 1, true, 2, 3, 6, 13, 25, 16, 23},
};

bool has(const PointStore& store, int pointType, int parameter, const char* dataType) {
  const ParameterDef* d = store.parameter(pointType, parameter);
  return d && d->dataType == QLatin1String(dataType);
}

void setTlp(PointStore& store, int pointType, int point, int parameter, Tlp tlp) {
  if (!has(store, pointType, parameter, "TLP")) return;
  QByteArray b(3, '\0');
  b[0] = static_cast<char>(tlp.type);
  b[1] = static_cast<char>(tlp.point);
  b[2] = static_cast<char>(tlp.parameter);
  store.setValue(pointType, point, parameter, b);
}

void setFloat(PointStore& store, int pointType, int point, int parameter, float value) {
  if (!has(store, pointType, parameter, "FL")) return;
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &value, 4);  // the device's byte order is the PC's (little-endian)
  store.setValue(pointType, point, parameter, b);
}

float floatOf(const PointStore& store, int pointType, int point, int parameter) {
  const QByteArray b = store.value(pointType, point, parameter);
  if (b.size() != 4) return 0;
  float v = 0;
  std::memcpy(&v, b.constData(), 4);
  return v;
}

void setByte(PointStore& store, int pointType, int point, int parameter, int value) {
  const ParameterDef* d = store.parameter(pointType, parameter);
  if (!d || d->length != 1) return;
  store.setValue(pointType, point, parameter, QByteArray(1, static_cast<char>(value & 0xFF)));
}

// Loop `point` of the flagship series: 0 all defined and running, 1 without
// an output and with a local setpoint, 2 without its process variable.
void setUpFlagship(PointStore& store, int point) {
  const int t = 110;
  setTlp(store, t, point, 8, point == 2 ? kUndefined : Tlp{103, 0, 21});
  setTlp(store, t, point, 10, point == 1 ? kUndefined : Tlp{98, 0, 1});
  setTlp(store, t, point, 23, Tlp{103, 1, 21});
  setTlp(store, t, point, 25, Tlp{98, 0, 2});
  setTlp(store, t, point, 38, point == 1 ? kUndefined : Tlp{104, 0, 12});
  setTlp(store, t, point, 39, Tlp{102, 0, 8});
  setTlp(store, t, point, 40, Tlp{102, 1, 8});
  setTlp(store, t, point, 55, Tlp{102, 2, 8});
  setTlp(store, t, point, 56, Tlp{102, 3, 8});
  setByte(store, t, point, 1, point == 0 ? 2 : 1);  // Auto, else Manual
  setByte(store, t, point, 36, point == 0 ? 1 : 0);
  setFloat(store, t, point, 42, 100);
  setFloat(store, t, point, 13, 100);
  setFloat(store, t, point, 28, 100);
}

// The Marlix 237's loops (point type 48 with its control type): 0 a primary
// loop in control, 1 an override control loop with its override loop in
// control, 2 a disabled override-only loop in Manual with tracking, and 3 a
// loop whose status no release names (5), on a discrete output.
struct Loop237 {
  int optionBits, controlType, status;
};
constexpr Loop237 kLoops237[] = {{1, 1, 1}, {1 | 8, 0, 2}, {64, 2, 0}, {1 | 4, 0, 5}};

void setText(PointStore& store, int pointType, int point, int parameter, const char* text) {
  const ParameterDef* d = store.parameter(pointType, parameter);
  if (!d || d->dataType != QLatin1String("AC")) return;
  store.setValue(pointType, point, parameter, QByteArray(text).leftJustified(d->length, ' ', true));
}

void setUp237(PointStore& store, int point) {
  const int t = 48;
  const Loop237& l = kLoops237[point % 4];
  setByte(store, t, point, 1, l.optionBits);
  setByte(store, t, point, 30, l.controlType);
  setByte(store, t, point, 2, l.status);
  // Soft points stand in for the output: the 237's sites have no analog outputs.
  setTlp(store, t, point, 26, l.optionBits & 4 ? Tlp{2, 0, 3} : Tlp{17, 1, 2});
  setTlp(store, t, point, 27, Tlp{2, 1, 3});
  setText(store, t, point, 32, "kPa");
  setText(store, t, point, 33, "kPa");
  setText(store, t, point, 34, "%");
  setFloat(store, t, point, 28, 0);
  setFloat(store, t, point, 29, 100);
  setFloat(store, t, point, 35, 0);
  setFloat(store, t, point, 36, 1000);
  setFloat(store, t, point, 37, 0);
  setFloat(store, t, point, 38, 1000);
  setFloat(store, t, point, 8, 0.5F);
  setFloat(store, t, point, 9, 1);
  setFloat(store, t, point, 18, 0.25F);
  setFloat(store, t, point, 19, 1);
  setFloat(store, t, point, 31, 5);
}

void setUpOlder(PointStore& store, int t, int point) {
  // Soft points as inputs: they exist on every device of the older series.
  const Tlp pv{17, 0, 2};
  const Tlp output{4, 0, 6};
  if (t == 6) {
    setTlp(store, t, point, 4, point == 2 ? kUndefined : pv);
    setTlp(store, t, point, 5, point == 1 ? kUndefined : output);
    setTlp(store, t, point, 7, Tlp{17, 0, 3});
    setTlp(store, t, point, 9, Tlp{17, 0, 4});
    setTlp(store, t, point, 10, Tlp{4, 1, 6});
    setTlp(store, t, point, 12, Tlp{17, 0, 5});
    store.setValue(t, point, 8, QByteArray("L"));
    store.setValue(t, point, 13, QByteArray("G"));
  } else {
    setTlp(store, t, point, 5, point == 2 ? kUndefined : pv);
    setTlp(store, t, point, 15, Tlp{17, 0, 4});
    setTlp(store, t, point, 26, point == 1 ? kUndefined : output);
    setTlp(store, t, point, 27, Tlp{2, 0, 3});
  }
  setByte(store, t, point, 1, point == 0 ? 1 : 0);  // bit 0: Auto
  setByte(store, t, point, 2, point == 0 ? 1 : 0);
  if (t == 48 && has(store, t, 30, "UINT8")) setUp237(store, point);
}

// The loops set up of a point type: the Marlix 237 has one of each status.
int loopsOf(const PointStore& store, int pointType) {
  return pointType == 48 && has(store, pointType, 30, "UINT8") ? 4 : kLoops;
}

// One step of a running loop: the process variable swings about the
// setpoint and the output answers it.
void step(PointStore& store, const LoopLayout& l, int point, int tick) {
  const QByteArray mode = store.value(l.pointType, point, l.mode);
  if (mode.isEmpty()) return;
  const int m = static_cast<std::uint8_t>(mode[0]);
  const bool running = l.modeIsBits ? (m & 1) != 0 : (m == 2 || m == 3);
  if (!running) return;
  const double phase = (tick + point * 7) / 6.0;
  const float sp = floatOf(store, l.pointType, point, l.setpoint);
  const float pv = static_cast<float>(sp + 5.0 * std::sin(phase));
  setFloat(store, l.pointType, point, l.pv, pv);
  setFloat(store, l.pointType, point, l.overridePv, static_cast<float>(floatOf(store, l.pointType, point,
                                                                                l.overrideSetpoint) +
                                                                       3.0 * std::cos(phase)));
  setFloat(store, l.pointType, point, l.output, static_cast<float>(50.0 - 20.0 * std::sin(phase - 0.5)));
}

}  // namespace

void installPidLoops(Device& device, PointStore& store) {
  for (const LoopLayout& l : kLayouts) {
    if (!store.hasPointType(l.pointType)) continue;
    for (int point = 0; point < loopsOf(store, l.pointType); ++point) {
      if (l.pointType == 110) setUpFlagship(store, point);
      else setUpOlder(store, l.pointType, point);
      setFloat(store, l.pointType, point, l.setpoint, 50);
      setFloat(store, l.pointType, point, l.overrideSetpoint, 40);
      setFloat(store, l.pointType, point, l.period, 1);
      // The process variables stand at their setpoints and the output mid-way
      // before the first step, so that a form read before any trend sample
      // shows what the trend then plots about.
      setFloat(store, l.pointType, point, l.pv, 50);
      setFloat(store, l.pointType, point, l.overridePv, 40);
      setFloat(store, l.pointType, point, l.output, 50);
    }
  }
  // A parameter-list read that asks for a loop (as a trend of it does) finds
  // it one step on; whole-point reads, as a save makes them, find it as it
  // stood, so that two reads of a configuration agree.
  auto tick = std::make_shared<int>(0);
  PointStore* s = &store;
  const Device::Handler read = device.handler(opcode::kReadList);
  if (!read) return;
  device.setHandler(opcode::kReadList, [s, read, tick](const QByteArray& request) {
    ++*tick;
    const int k = request.isEmpty() ? 0 : static_cast<std::uint8_t>(request[0]);
    std::set<std::pair<int, int>> asked;
    for (int i = 0; i < k && 3 + 3 * i < request.size(); ++i)
      asked.insert({static_cast<std::uint8_t>(request[1 + 3 * i]), static_cast<std::uint8_t>(request[2 + 3 * i])});
    for (const LoopLayout& l : kLayouts)
      for (int point = 0; point < loopsOf(*s, l.pointType); ++point)
        if (asked.count({l.pointType, point})) step(*s, l, point, *tick);
    return read(request);
  });
}

}  // namespace kivsim
