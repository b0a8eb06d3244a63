// Moving live values of the simulated analog inputs.
#include "sim_live_values.h"

#include <QByteArray>
#include <cmath>
#include <cstring>
#include <set>

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

struct AnalogInputType {
  int pointType;
  int scanModeParameter;
  int liveValueParameter;
  bool bitField;  // off scan when bit 128 is set; else on scan when the value is 1
};

constexpr AnalogInputType kAnalogInputs[] = {{103, 2, 21, false}, {3, 15, 14, true}};

}  // namespace

MovingAnalogInputs::MovingAnalogInputs(const Device& device, PointStore& store, int intervalMs)
    : SteppingValues(device, store) {
  startSteps(intervalMs);
}

float MovingAnalogInputs::valueAt(int point, int step) {
  // A slow wave around a level of its own for each point.
  const double level = 50.0 + 10.0 * point;
  return static_cast<float>(level + 5.0 * std::sin(0.3 * step + point));
}

void MovingAnalogInputs::move(int step) {
  for (const AnalogInputType& t : kAnalogInputs) {
    const ParameterDef* live = store_.parameter(t.pointType, t.liveValueParameter);
    const ParameterDef* mode = store_.parameter(t.pointType, t.scanModeParameter);
    if (!live || !mode || live->length != 4) continue;
    // I/O points are numbered by their place in the I/O position table
    // where the device has one, else from 0 up to the count.
    std::set<int> points;
    for (int place = 0; place < device_.ioPositionCount(); ++place)
      if (device_.ioPosition(place) == t.pointType) points.insert(place);
    for (int point = 0; point < device_.numPoints(t.pointType); ++point) points.insert(point);
    for (int point : points) {
      const qint64 scanMode = numberOf(store_.value(t.pointType, point, t.scanModeParameter));
      const bool onScan = t.bitField ? (scanMode & 128) == 0 : scanMode == 1;
      if (!onScan) continue;
      const float v = valueAt(point, step);
      QByteArray bytes(4, '\0');
      std::memcpy(bytes.data(), &v, 4);  // little-endian, as the device sends it
      store_.setValue(t.pointType, point, t.liveValueParameter, bytes);
    }
  }
}

std::vector<ScanModeWrite> scanModeWrites(const Simulator& sim, const PointStore& store) {
  constexpr int kOpcode = 4;
  constexpr int kLength = 5;
  constexpr int kData = 6;
  std::vector<ScanModeWrite> out;
  for (const QByteArray& frame : sim.requests()) {
    if (frame.size() < kData + 2 || static_cast<quint8>(frame[kOpcode]) != opcode::kWriteList) continue;
    const int length = static_cast<quint8>(frame[kLength]);
    if (kData + length > frame.size()) continue;
    for (const WrittenValue& w : writtenValues(frame.mid(kData, length), store))
      for (const AnalogInputType& t : kAnalogInputs)
        if (t.pointType == w.pointType && t.scanModeParameter == w.parameter)
          out.push_back({w.pointType, w.point, numberOf(w.value)});
  }
  return out;
}

}  // namespace kivsim
