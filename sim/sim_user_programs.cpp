// The user program slots of a 452-family device in its memory image.
#include "sim_user_programs.h"

#include "sim_bytes.h"
#include "sim_memory.h"

namespace kivsim {
namespace {

constexpr int kSlots = 24;
constexpr int kPointerToStatus = 204;
constexpr int kTaskByte = 19;
constexpr int kNameStart = 32;
constexpr int kNameLength = 32;

}  // namespace

quint32 userProgramSlotAddress(int slot) {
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
