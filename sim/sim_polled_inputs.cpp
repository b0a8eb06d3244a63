// Analog input values that move a step on each parameter read.
#include "sim_polled_inputs.h"

#include <memory>
#include <set>

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kAnalogInput = 103;
constexpr int kLiveValue = 21;

}  // namespace

PolledAnalogInputs::PolledAnalogInputs(const Device& device, PointStore& store) : SteppingValues(device, store) {}

float PolledAnalogInputs::valueAt(int point, int step) {
  // A level of its own for each point, up by a quarter on each read.
  return static_cast<float>(10 * (point + 1)) + static_cast<float>(step) / 4.0F;
}

void PolledAnalogInputs::move(int step) {
  const ParameterDef* live = store_.parameter(kAnalogInput, kLiveValue);
  if (!live || live->length != 4) return;
  // I/O points by their place in the I/O position table where the device
  // has one, else from 0 up to the count.
  std::set<int> points;
  for (int place = 0; place < device_.ioPositionCount(); ++place)
    if (device_.ioPosition(place) == kAnalogInput) points.insert(place);
  for (int point = 0; point < device_.numPoints(kAnalogInput); ++point) points.insert(point);
  for (int point : points) {
    store_.setValue(kAnalogInput, point, kLiveValue, floatBytes(valueAt(point, step)));
  }
}

void installPolledAnalogInputs(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(opcode::kReadList);
  if (!read) return;
  auto values = std::make_shared<PolledAnalogInputs>(device, store);
  device.setHandler(opcode::kReadList, [values, read](const QByteArray& data) {
    values->step();
    return read(data);
  });
}

}  // namespace kivsim
