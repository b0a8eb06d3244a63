// The user program slots of a 452-family device in its memory image.
#include "sim_user_programs.h"

#include "sim_bytes.h"
#include "sim_memory.h"

#include <algorithm>

namespace kivsim {
namespace {

// Keeps the program status table in a device's memory image in step with the program blocks
// written to it. setUserPrograms lays out the pointer chain, the table and the headers;
// noteUserProgramBlock later follows that chain back to the table, edits a copy of its 24 bytes
// and writes it back whole. The image is the only state, so a noted block changes nothing until
// the chain is laid out.
constexpr int kSlots = 24;
constexpr int kPointerToStatus = 204;
constexpr int kTaskByte = 19;
constexpr int kNameStart = 32;
constexpr int kNameLength = 32;

constexpr int kMarkerBytes = 16;

// The status table's address, 0 where the image holds no pointer chain.
quint32 statusTableOf(const MemoryImage& image) {
  const quint32 block = word32At(image.read(MemoryImage::kRootAddress, 4), 0);
  return block == 0 ? 0 : word32At(image.read(block + kPointerToStatus, 4), 0);
}

// Only an exact start address matches, so a block further into a program's area is not taken for a
// header.
int slotAt(quint32 address) {
  for (int s = 0; s < kSlots; ++s)
    if (userProgramSlotAddress(s) == address) return s;
  return -1;
}

bool startsProgram(std::uint8_t b) { return (b & 0x0F) != 0 && (b & 0x20) == 0; }

void freeStatus(QByteArray& status, char b) {
  for (char& c : status)
    if (c == b) c = '\0';
}

void allocate(QByteArray& status, int slot, const QByteArray& header) {
  const auto old = static_cast<std::uint8_t>(status[slot]);
  // The program that started here gives up its code and data marks first, so that its number can
  // be taken again below.
  if (startsProgram(old)) {
    freeStatus(status, static_cast<char>(old));
    freeStatus(status, static_cast<char>(old | 0x20));
  }
  int number = 1;
  while (number < 16 && (status.contains(static_cast<char>(0x10 | number)) || status.contains(static_cast<char>(0x30 | number))))
    ++number;
  // The low four bits hold numbers 1 to 15; with none free the header marks no slot.
  if (number == 16) return;
  const auto mark = [&status](int first, int count, int b) {
    for (int s = first; s < first + count && s < kSlots; ++s)
      if (s >= 0) status[s] = static_cast<char>(b);
  };
  // Slot 3 with bytes 16 to 18 at 2, 10 and 1, and number 1 free, puts 0x11 in slots 3 and 4 and
  // 0x31 in slot 10. A code count of 0 still takes one slot.
  mark(slot, std::max(1, static_cast<int>(static_cast<std::uint8_t>(header[16]))), 0x10 | number);
  mark(static_cast<std::uint8_t>(header[17]), static_cast<std::uint8_t>(header[18]), 0x30 | number);
}

}  // namespace

void noteUserProgramBlock(MemoryImage& image, quint32 address, const QByteArray& bytes) {
  const int slot = slotAt(address);
  const quint32 table = statusTableOf(image);
  if (slot < 0 || table == 0 || bytes.size() < 20) return;
  QByteArray status = image.read(table, kSlots);
  const QByteArray marker = bytes.left(kMarkerBytes);
  if (marker == QByteArray(kMarkerBytes, '\0')) {
    // The status byte is passed by value because the loop zeroes status[slot] itself on the way.
    if (status[slot] != '\0') freeStatus(status, status[slot]);
  } else if (marker.toUpper() == QByteArrayLiteral("ALLOCATED LOAD  ") || marker == QByteArray(kMarkerBytes, ' ')) {
    allocate(status, slot, bytes);
  } else {
    return;
  }
  image.write(table, status);
}

quint32 userProgramSlotAddress(int slot) {
  // Two ranges with a gap between them: slot 7 is at 0x7C000000, slot 8 at 0xA0000000 and slot 23
  // at 0xDC000000.
  return slot < 8 ? 0x60000000u + quint32(slot) * 0x04000000u : 0xA0000000u + quint32(slot - 8) * 0x04000000u;
}

void setUserPrograms(MemoryImage& image, quint32 pointerBlock, quint32 statusTable,
                     const std::vector<UserProgramSlot>& programs) {
  image.write(MemoryImage::kRootAddress, numberBytes(pointerBlock, 4));
  image.write(pointerBlock + kPointerToStatus, numberBytes(statusTable, 4));
  QByteArray status(kSlots, '\0');
  for (const UserProgramSlot& s : programs) {
    if (s.slot < 0 || s.slot >= kSlots) continue;
    status[s.slot] = static_cast<char>(s.status);
    // A slot without a name gets its status byte only, as the further slots of a longer program
    // do.
    if (s.name.isEmpty()) continue;
    QByteArray block(kNameStart + kNameLength, '\0');
    block.replace(0, 16, QByteArrayLiteral("ALLOCATED LOAD  "));
    block[16] = static_cast<char>(s.codeSegments);
    block[17] = static_cast<char>(s.dataStart);
    block[18] = static_cast<char>(s.dataSegments);
    block[kTaskByte] = static_cast<char>(s.task);
    block.replace(24, 4, numberBytes((userProgramSlotAddress(s.slot) >> 16) * 16, 4));
    block.replace(30, 2, numberBytes(s.crc, 2));
    block.replace(kNameStart, kNameLength, s.name.left(kNameLength).leftJustified(kNameLength, ' '));
    image.write(userProgramSlotAddress(s.slot), block);
  }
  image.write(statusTable, status);
}

}  // namespace kivsim
