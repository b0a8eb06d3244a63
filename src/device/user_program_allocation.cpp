// The segment allocation table of the single-box series and its walk.
#include "device/user_program_allocation.h"

#include <algorithm>

#include "device/kiv_utility_requests.h"

namespace userprog {

namespace {

constexpr quint32 kRootBlock = 268435456;  // 2 to the power 28
constexpr int kPointerToTables = 0;
constexpr int kPointerToAllocation = 204;
constexpr int kReadBuffer = 256;

using Block = std::array<std::uint8_t, kReadBuffer>;

quint32 pointerAt(const Block& block, int offset) {
  return quint32(block[offset]) | quint32(block[offset + 1]) << 8 | quint32(block[offset + 2]) << 16 |
         quint32(block[offset + 3]) << 24;
}

// A memory block of the view's device; true only when the reply held at
// least `needed` bytes, so that no byte of an earlier block passes for one
// of this block.
bool readBlock(ViewAccess& view, quint32 address, Block& block, int needed) {
  block.fill(0);
  int received = 0;
  if (KivReadWriteSupport::KivReadMemory(static_cast<qint32>(address), block, &view, &received) != 0) return false;
  return received >= needed;
}

std::vector<int> run(int first, int count) {
  std::vector<int> out;
  for (int s = first; s < first + count && s < kSegments; ++s)
    if (s >= 0) out.push_back(s);
  return out;
}

}  // namespace

quint32 segmentBase(int segment) {
  return segment < 8 ? 0x60000000u + quint32(segment) * 0x04000000u : 0xA0000000u + quint32(segment - 8) * 0x04000000u;
}

quint16 segmentNumber(int segment) { return static_cast<quint16>(segmentBase(segment) >> 16); }

int segmentOfNumber(qint64 number) {
  for (int s = 0; s < kSegments; ++s)
    if (segmentNumber(s) == number) return s;
  return -1;
}

std::vector<int> UserProgramEntry::codeSegmentList() const { return run(startSegment, codeSegments); }
std::vector<int> UserProgramEntry::dataSegmentList() const { return run(dataStart, dataSegments); }

std::vector<int> programStarts(const std::array<std::uint8_t, kSegments>& owners) {
  std::vector<int> starts;
  std::uint8_t previous = 0;
  for (int s = 0; s < kSegments; ++s) {
    const std::uint8_t b = owners[static_cast<std::size_t>(s)];
    // A program over several segments in a row carries one owner byte.
    if (b != previous && (b & 0x0F) != 0 && (b & 0x20) == 0) starts.push_back(s);
    previous = b;
  }
  return starts;
}

AllocationTable readAllocationTable(ViewAccess& view) {
  AllocationTable table;
  Block block{};
  table.root = readBlock(view, kRootBlock, block, kPointerToTables + 4);
  if (!table.root) return table;
  // Two fixed hops: the chain cannot come back on itself.
  table.found = readBlock(view, pointerAt(block, kPointerToTables), block, kPointerToAllocation + 4) &&
                readBlock(view, pointerAt(block, kPointerToAllocation), block, kSegments);
  if (table.found) std::copy_n(block.begin(), kSegments, table.owners.begin());
  return table;
}

bool readProgramHeader(ViewAccess& view, int startSegment, UserProgramEntry& entry) {
  if (startSegment < 0 || startSegment >= kSegments) return false;
  Block block{};
  if (!readBlock(view, segmentBase(startSegment), block, kHeaderBytes)) return false;
  entry.startSegment = static_cast<std::uint8_t>(startSegment);
  entry.codeSegments = block[16];
  entry.dataStart = block[17];
  entry.dataSegments = block[18];
  entry.slot = block[19];
  entry.crc = static_cast<quint16>(block[30] | block[31] << 8);
  entry.name = QByteArray(reinterpret_cast<const char*>(block.data()) + 32, kTitleBytes);
  return true;
}

bool readUserPrograms(ViewAccess& view, std::vector<UserProgramEntry>& entries) {
  entries.clear();
  const AllocationTable table = readAllocationTable(view);
  if (!table.root) return false;
  if (!table.found) return true;
  for (int start : programStarts(table.owners)) {
    UserProgramEntry e;
    if (!readProgramHeader(view, start, e)) return false;
    entries.push_back(e);
  }
  return true;
}

std::array<bool, kSegments> segmentsInUse(const std::vector<UserProgramEntry>& entries) {
  std::array<bool, kSegments> used{};
  for (const UserProgramEntry& e : entries) {
    for (int s : e.codeSegmentList()) used[static_cast<std::size_t>(s)] = true;
    for (int s : e.dataSegmentList()) used[static_cast<std::size_t>(s)] = true;
  }
  return used;
}

}  // namespace userprog
