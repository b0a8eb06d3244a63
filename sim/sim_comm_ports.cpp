// The comm port owner rule and the keypad display's version request.
#include "sim_comm_ports.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

#include "runtime/ansi.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kPorts = 95;
constexpr int kOwner = 43;
constexpr int kUserPrograms = 94;
constexpr int kRunFlag = 4;
// The keypad display's version request: 5 data bytes (7, then 1 and 1 as 16-bit numbers).
constexpr int kVersionRequestLength = 5;
constexpr int kVersionAt = 49;  // reply data byte
constexpr int kVersionLength = 20;

bool userProgramRunning(const Device& device, const PointStore& store) {
  for (int p = 0; p < device.numPoints(kUserPrograms); ++p) {
    const QByteArray flag = store.value(kUserPrograms, p, kRunFlag);
    if (!flag.isEmpty() && flag[0] != 0) return true;
  }
  return false;
}

}  // namespace

void installCommPortHandlers(Device& device, PointStore& store) {
  Device::Handler write = device.handler(opcode::kWriteList);
  if (!write) return;
  device.setHandler(
      opcode::kWriteList,
      [&device, &store, write](const QByteArray& data) {
        // One TLP of a port's owner given to a user program, while one runs: refused.
        for (const WrittenValue& w : writtenValues(data, store)) {
          const int value = w.value.isEmpty() ? 0 : static_cast<std::uint8_t>(w.value[0]);
          if (w.pointType == kPorts && w.parameter == kOwner && value >= 5 && value <= 12 &&
              userProgramRunning(device, store))
            throw ErrorAnswer{kErrorUserProgramRunning};
        }
        return write(data);
      },
      Access::Write);
}

void installKeypadDisplayHandler(Device& device, const QString& firmwareVersion) {
  const QByteArray version = rt::toAnsi(firmwareVersion).left(kVersionLength).leftJustified(kVersionLength, ' ');
  device.setHandler(
      opcode::kDeviceImage,
      [version](const QByteArray& data) {
        if (data.size() != kVersionRequestLength) throw ErrorAnswer{kErrorInvalidRequest};
        QByteArray reply(kVersionAt, '\0');
        reply[0] = data[0];
        reply.append(version);
        return reply;
      },
      Access::Read);
}

}  // namespace kivsim
