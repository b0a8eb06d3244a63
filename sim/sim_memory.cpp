// The simulated device's memory image and its answer to the memory read.
#include "sim_memory.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kTablePointerOffset = 120;
constexpr int kEntryBytes = 9;

}  // namespace

void MemoryImage::write(quint32 address, const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes_[address + static_cast<quint32>(i)] = static_cast<std::uint8_t>(bytes[i]);
}

QByteArray MemoryImage::read(quint32 address, int count) const {
  QByteArray out(count, '\0');
  for (int i = 0; i < count; ++i) {
    const auto it = bytes_.find(address + static_cast<quint32>(i));
    if (it != bytes_.end()) out[i] = static_cast<char>(it->second);
  }
  return out;
}

void MemoryImage::setTableStart(quint32 pointerBlock, quint32 tableAddress, const std::vector<TableEntry>& entries) {
  write(kRootAddress, numberBytes(pointerBlock, 4));
  write(pointerBlock + kTablePointerOffset, numberBytes(tableAddress, 4));
  for (const TableEntry& e : entries) {
    QByteArray entry(2, '\0');
    entry.append(static_cast<char>(e.count));
    entry.append(static_cast<char>(e.length & 0xFF));
    entry.append(static_cast<char>(e.length >> 8));
    entry.append(numberBytes(e.start, 4));
    write(tableAddress + static_cast<quint32>(kEntryBytes * e.pointType), entry);
  }
}

void installMemoryHandlers(Device& device, MemoryImage& image) {
  device.setHandler(opcode::kReadMemory, [&image](const QByteArray& data) {
    if (data.size() != 4) throw ErrorAnswer{kErrorInvalidRequest};
    quint32 address = 0;
    for (int b = 0; b < 4; ++b) address |= quint32(static_cast<std::uint8_t>(data[b])) << (8 * b);
    return image.read(address, image.blockSize());
  });
}

}  // namespace kivsim
