// kivsim::MemoryImage: the simulated device's memory as the memory read
// (opcode 148) sees it: a sparse image of bytes (unset bytes read as 0), with
// a helper that lays out the chain of pointers to the table-start definitions
// (the block at 2 to the power 28 points to a block whose bytes 120 to 123
// point to 60 entries of 9 bytes: count, length and start of each point type).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <vector>

namespace kivsim {

class Device;

class MemoryImage {
 public:
  // One point type's table-start entry as the device stores it.
  struct TableEntry {
    int pointType = 0;
    std::uint8_t count = 0;
    quint16 length = 0;
    quint32 start = 0;  // as stored, before the program's adjustment of types 1 to 5
  };

  void write(quint32 address, const QByteArray& bytes);
  QByteArray read(quint32 address, int count) const;
  // Bytes a memory read answers (240 by default).
  void setBlockSize(int bytes) { blockSize_ = bytes; }
  int blockSize() const { return blockSize_; }

  // The pointer chain and the definition block at `tableAddress`.
  void setTableStart(quint32 pointerBlock, quint32 tableAddress, const std::vector<TableEntry>& entries);

  static constexpr quint32 kRootAddress = 268435456;

 private:
  std::map<quint32, std::uint8_t> bytes_;
  int blockSize_ = 240;
};

// Makes `device` answer opcode 148 (4-byte address, low byte first) with the
// image's block at that address. `image` must outlive the handlers' use.
void installMemoryHandlers(Device& device, MemoryImage& image);

}  // namespace kivsim
