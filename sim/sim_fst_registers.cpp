// The FST registers of the simulated device: moved on by each whole-point
// read of a running FST and by each step written in trace mode.
#include "sim_fst_registers.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_fst.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <QtEndian>
#include <cstring>

namespace kivsim {
namespace {

constexpr int kRunStatus = 24;
constexpr int kCompareFlag = 23;
constexpr int kCodeSize = 25;
constexpr int kInstructionPointer = 26;
constexpr int kLastRegister = 33;
// Trace mode's step values of the run status.
constexpr int kStepFlagship = 8;
constexpr int kStepOlder = 9;
// The start pointers of the older controllers' FSTs in their memory area.
constexpr int kStartPointersAt = 220;

}  // namespace

std::vector<int> FstRegisters::stepsOf(int number) const {
  const auto it = steps_.find(number);
  if (it != steps_.end() && !it->second.empty()) return it->second;
  int size = 0;
  if (fsts_) {
    const auto f = fsts_->fsts().find(number);
    if (f != fsts_->fsts().end()) size = static_cast<int>(f->second.code.size());
  }
  std::vector<int> steps;
  for (int i = 0; i < std::max(size, 1); ++i) steps.push_back(i);
  return steps;
}

int FstRegisters::step(int number) const {
  const auto it = current_.find(number);
  return it == current_.end() ? 0 : it->second;
}

int FstRegisters::address(int number) const {
  const std::vector<int> steps = stepsOf(number);
  const int offset = steps[static_cast<size_t>(step(number)) % steps.size()];
  if (!older_ || !fsts_ || number < 1 || number > 4) return offset;
  const QByteArray memory = fsts_->olderMemory();
  const int at = kStartPointersAt + 2 * (number - 1);
  if (memory.size() < at + 2) return offset;
  return word16At(memory, at) + offset;
}

void FstRegisters::writeIp(PointStore& store, int pointType, int number) const {
  const ParameterDef* def = store.parameter(pointType, kInstructionPointer);
  if (def) store.setValue(pointType, number - 1, kInstructionPointer, numberBytes(address(number), def->length));
}

void FstRegisters::stepOn(PointStore& store, int pointType, int number) {
  const size_t count = stepsOf(number).size();
  current_[number] = static_cast<int>((static_cast<size_t>(step(number)) + 1) % count);
  writeIp(store, pointType, number);
}

void FstRegisters::poll(PointStore& store, int pointType, int number) {
  ++polls_;
  // Only a running FST moves on by itself; in trace mode it waits for its steps.
  const qint64 status = number > 0 ? numberOf(store.value(pointType, number - 1, kRunStatus)) : 0;
  if (status != 1) return;
  for (int p = 1; p <= kLastRegister; ++p) {
    if (p == kRunStatus || p == kCodeSize || p == kInstructionPointer) continue;
    const ParameterDef* def = store.parameter(pointType, p);
    if (!def) continue;
    const QByteArray old = store.value(pointType, number - 1, p);
    if (p == kCompareFlag && def->length == 1) {
      store.setValue(pointType, number - 1, p, numberBytes((numberOf(old) + 1) & 0xFF, 1));
    } else if (def->dataType == QLatin1String("FL") && def->length == 4) {
      float v = 0;
      if (old.size() == 4) {
        const quint32 bits = qFromLittleEndian<quint32>(old.constData());
        std::memcpy(&v, &bits, sizeof v);
      }
      v += 0.25f * static_cast<float>(p);
      quint32 bits = 0;
      std::memcpy(&bits, &v, sizeof v);
      QByteArray bytes(4, '\0');
      qToLittleEndian(bits, bytes.data());
      store.setValue(pointType, number - 1, p, bytes);
    }
  }
  stepOn(store, pointType, number);
}

void installFstRegisters(Device& device, PointStore& store, FstStore& fsts, FstRegisters& registers) {
  const int type = device.kivType();
  const bool older = type == 2 || type == 3 || type == 16 || type == 18;
  registers.setStore(&fsts, older);
  const int pointType = device.isFlagship() ? 96 : 16;
  // Every FST's instruction pointer starts at its first step's address.
  for (int n = 1; n <= 6 && store.parameter(pointType, kInstructionPointer); ++n)
    if (!store.value(pointType, n - 1, kInstructionPointer).isEmpty() || fsts.fsts().count(n))
      store.setValue(pointType, n - 1, kInstructionPointer,
                     numberBytes(registers.address(n), store.parameter(pointType, kInstructionPointer)->length));
  if (const Device::Handler read = device.handler(opcode::kReadPoint)) {
    device.setHandler(opcode::kReadPoint, [&store, &registers, read, pointType](const QByteArray& data) {
      if (data.size() >= 2 && byteAt(data, 0) == pointType) registers.poll(store, pointType, byteAt(data, 1) + 1);
      return read(data);
    });
  }
  watchParameterLists(
      device, store,
      [&store, &registers, pointType](const WrittenValue& w) {
        if (w.pointType != pointType || w.parameter != kRunStatus) return;
        const qint64 v = numberOf(w.value);
        if (v == kStepFlagship || v == kStepOlder) registers.stepOn(store, pointType, w.point + 1);
      },
      [](const ReadParameter&) {});
}

}  // namespace kivsim
