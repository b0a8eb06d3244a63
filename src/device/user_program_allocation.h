// The user programs of a Marlix 452 or Kiv610 as its memory holds them:
// the program memory is 24 segments; a segment allocation table, reached
// through two pointers from the block at 2 to the power 28 (its bytes 0 to 3
// point to a block whose bytes 204 to 207 point to the table), keeps one
// owner byte per segment, and each program's first code segment begins with
// the program's 64-byte header (segment counts, slot, CRC and title).
// Every pointer, count and segment number is checked against the reply that
// brought it and against the 24 segments before it is used.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/failure.h"

class ViewAccess;

namespace userprog {

constexpr int kSegments = 24;
constexpr int kSlots = 8;
constexpr int kHeaderBytes = 64;
constexpr int kTitleBytes = 32;

// A segment's base in the device's address form: the segment number in the
// high 16 bits, offset 0 in the low 16 (segments 0 to 7 from 0x60000000,
// 8 to 23 from 0xA0000000, 0x04000000 apart).
quint32 segmentBase(int segment);
// The segment number of a segment (0x6000 to 0x7C00, 0xA000 to 0xDC00).
quint16 segmentNumber(int segment);
// The segment index whose segment number is `number`; -1 for none.
int segmentOfNumber(qint64 number);

// One installed program as its header and the allocation table give it.
struct UserProgramEntry {
  std::uint8_t startSegment = 0;
  std::uint8_t codeSegments = 0;
  std::uint8_t dataStart = 0;
  std::uint8_t dataSegments = 0;
  std::uint8_t slot = 0;
  QByteArray name;  // 32 characters, one per byte
  quint16 crc = 0;

  // The segments the program occupies, only those of the 24 that exist.
  std::vector<int> codeSegmentList() const;
  std::vector<int> dataSegmentList() const;
};

// The segments where a program starts: a segment whose owner byte differs
// from the one before it, has a non-zero low nibble and bit 0x20 clear.
std::vector<int> programStarts(const std::array<std::uint8_t, kSegments>& owners);

// The allocation table's owner bytes; `found` false when a block of the
// chain after the first brought too few bytes (a table that cannot be
// followed lists no program). The read fails, with the device's or the
// reply's reason when there is one, when the first block brought too few
// bytes or any read of the chain failed on the line or at the device.
struct AllocationTable {
  bool found = false;
  std::array<std::uint8_t, kSegments> owners{};
};
rt::Result<AllocationTable> readAllocationTable(ViewAccess& view);

// The header at the start segment's base, with its start segment; the
// failure when the read failed or brought fewer than 64 bytes.
rt::Result<UserProgramEntry> readProgramHeader(ViewAccess& view, int startSegment);

// The programs the device lists, in segment order. The failure of the first
// read or of a header read, with its reason; the entries read before stay
// in `entries`. Shows nothing: the caller tells the failure.
rt::Outcome readUserPrograms(ViewAccess& view, std::vector<UserProgramEntry>& entries);

// The segments any of `entries` occupies.
std::array<bool, kSegments> segmentsInUse(const std::vector<UserProgramEntry>& entries);

}  // namespace userprog
