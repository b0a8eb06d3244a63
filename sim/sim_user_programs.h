// The user programs of a 452-family device as its memory holds them: the
// block at 2 to the power 28 points (bytes 0 to 3) to a block whose bytes 204
// to 207 point to 24 status bytes, one per program slot; a program fills one
// or more slots in a row (the same status byte), and its first slot's block
// begins with the program's 64-byte header: the marker "ALLOCATED LOAD  ",
// its code segment count (byte 16), data start and count (17, 18), the task
// it runs in (19), its load address (24 to 27), CRC (30, 31) and name (32 to
// 63).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace kivsim {

class MemoryImage;

struct UserProgramSlot {
  int slot = 0;            // 0 to 23
  std::uint8_t status = 0;  // low four bits not 0 and bit 5 clear: a program starts here
  std::uint8_t task = 0;    // 0 to 7: COM1, COM2, LOI, LCD, USER1 to USER4
  QByteArray name;          // up to 32 characters, blank filled
  std::uint8_t codeSegments = 1;
  std::uint8_t dataStart = 0;
  std::uint8_t dataSegments = 0;
  quint16 crc = 0;
};

// The memory address of a program slot's block.
quint32 userProgramSlotAddress(int slot);

// Lays out the pointer chain from `pointerBlock` to the status table at
// `statusTable` and each slot's block. The pointer block may be the one that
// also points to the table-start definitions (its bytes 120 to 123).
void setUserPrograms(MemoryImage& image, quint32 pointerBlock, quint32 statusTable,
                     const std::vector<UserProgramSlot>& programs);

// A block written at the start of a program slot as the device takes it: a
// user program's header (its marker "ALLOCATED LOAD  " in any case, or 16
// blanks) allocates the slots its code and data need (a free program number,
// bit 5 set on the data slots), in place of a program that started there; a
// header whose marker is all zero (the clear of an area) frees every slot of
// the status byte it lands on. Any other block, or a block elsewhere, leaves
// the table as it is; so does an image without the pointer chain.
void noteUserProgramBlock(MemoryImage& image, quint32 address, const QByteArray& bytes);

// The pointer block and status table where the simulator keeps them.
constexpr quint32 kUserProgramPointerBlock = 0x00200000;
constexpr quint32 kUserProgramStatusTable = 0x00280000;

}  // namespace kivsim
