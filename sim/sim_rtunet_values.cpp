// The export and import values of an RTU network device, stepping on each read.
#include "sim_rtunet_values.h"

#include <memory>

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Makes export and import values change with every parameter-list read. The installed handler
// advances the step, move writes the values computed for it into the store, and then the earlier
// read handler answers from there. The values depend only on entry and step, so a test can compute
// what to expect.
constexpr int kExports = 174;
constexpr int kImports = 175;
constexpr int kStatusCodes[] = {0, 1, 2, 3, 7};

}  // namespace

RtuNetValues::RtuNetValues(const Device& device, PointStore& store) : SteppingValues(device, store) {}

float RtuNetValues::exportValueAt(int point, int step) {
  // Entry 0 after 3 steps gives 101.5; the hundreds tell the entries apart.
  return static_cast<float>(100 * (point + 1)) + static_cast<float>(step) / 2.0F;
}

float RtuNetValues::importValueAt(int point, int step) {
  return static_cast<float>(-50 * (point + 1)) + static_cast<float>(step) / 4.0F;
}

// Neighbouring entries are one code apart: entry 3 at step 1 takes index 4, code 7.
int RtuNetValues::importStatusAt(int point, int step) { return kStatusCodes[(point + step) % 5]; }

void RtuNetValues::move(int step) {
  const ParameterDef* exported = store_.parameter(kExports, 4);
  // Values are written only where the dictionary gives them four bytes, the size of a float.
  if (exported && exported->length == 4)
    for (int point = 0; point < device_.numPoints(kExports); ++point)
      store_.setValue(kExports, point, 4, floatBytes(exportValueAt(point, step)));
  const ParameterDef* imported = store_.parameter(kImports, 3);
  const ParameterDef* status = store_.parameter(kImports, 4);
  for (int point = 0; point < device_.numPoints(kImports); ++point) {
    if (imported && imported->length == 4) store_.setValue(kImports, point, 3, floatBytes(importValueAt(point, step)));
    if (status && status->length > 0)
      store_.setValue(kImports, point, 4, numberBytes(static_cast<quint64>(importStatusAt(point, step)), status->length));
  }
}

void installRtuNetValues(Device& device, PointStore& store) {
  const Device::Handler read = device.handler(opcode::kReadList);
  // The read handler has to be installed first; otherwise nothing is wrapped and the values stay
  // still.
  if (!read) return;
  auto values = std::make_shared<RtuNetValues>(device, store);
  device.setHandler(opcode::kReadList, [values, read](const QByteArray& data) {
    values->step();
    return read(data);
  });
}

}  // namespace kivsim
