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
constexpr const char* kTable = "the user program table";
// The code of a block whose reply held fewer bytes than it needs (a
// negative one: no device's or run-time error has it).
constexpr int kTooFewBytes = -2;

using Block = std::array<std::uint8_t, kReadBuffer>;

quint32 pointerAt(const Block& block, int offset) {
  return quint32(block[offset]) | quint32(block[offset + 1]) << 8 | quint32(block[offset + 2]) << 16 |
         quint32(block[offset + 3]) << 24;
}

// A memory block of the view's device; it fails unless the reply held at
// least the `needed` bytes of `what`, so that no byte of an earlier block
// passes for one of this block.
rt::Outcome readBlock(ViewAccess& view, quint32 address, Block& block, int needed, const char* what) {
  block.fill(0);
  int received = 0;
  if (rt::Outcome read = KivReadWriteSupport::KivReadMemory(static_cast<qint32>(address), block, &view, &received);
      !read.ok())
    return read;
  if (received >= needed) return {};
  return {KivReadWriteSupport::kRequestFailed,
          rt::Failure{rt::FailureKind::BadReply, kTooFewBytes,
                      QStringLiteral("The device answered the read of its memory at %1 (hex) with %2 bytes, fewer than the "
                                     "%3 %4 needs.")
                          .arg(QString::number(address, 16).toUpper().rightJustified(8, QLatin1Char('0')))
                          .arg(received)
                          .arg(needed)
                          .arg(QString::fromLatin1(what))}};
}

// A read that failed, as an outcome: with its failure when it said why.
rt::Outcome failedRead(const rt::Failure* failure) {
  using KivReadWriteSupport::kRequestFailed;
  return failure ? rt::Outcome(kRequestFailed, *failure) : rt::Outcome(kRequestFailed);
}

// A failed read as a read that gives no value (its failure, when it said why).
template <class T>
rt::Result<T> failureOf(const rt::Outcome& read) {
  if (const rt::Failure* failure = read.failure()) return *failure;
  return std::nullopt;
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

rt::Result<AllocationTable> readAllocationTable(ViewAccess& view) {
  AllocationTable table;
  Block block{};
  if (const rt::Outcome root = readBlock(view, kRootBlock, block, kPointerToTables + 4, kTable); !root.ok())
    return failureOf<AllocationTable>(root);
  // Two fixed hops: the chain cannot come back on itself. A hop that brings
  // too few bytes ends the chain; one the device or the line failed fails
  // the read, so that a lost reply never passes for a device without programs.
  for (const auto& [offset, needed] : {std::pair{kPointerToTables, kPointerToAllocation + 4}, std::pair{kPointerToAllocation, kSegments}}) {
    const rt::Outcome hop = readBlock(view, pointerAt(block, offset), block, needed, kTable);
    if (hop.ok()) continue;
    if (hop.failure() && hop.failure()->code == kTooFewBytes) return table;
    return failureOf<AllocationTable>(hop);
  }
  table.found = true;
  std::copy_n(block.begin(), kSegments, table.owners.begin());
  return table;
}

rt::Result<UserProgramEntry> readProgramHeader(ViewAccess& view, int startSegment) {
  if (startSegment < 0 || startSegment >= kSegments)
    return rt::Failure{rt::FailureKind::Program, rt::kSubscriptOutOfRange,
                       rt::errorReportText(QStringLiteral("readProgramHeader"), rt::kSubscriptOutOfRange,
                                           QStringLiteral("Segment %1 is not one of the %2.").arg(startSegment).arg(kSegments))};
  Block block{};
  if (const rt::Outcome read = readBlock(view, segmentBase(startSegment), block, kHeaderBytes, "a user program's header"); !read.ok())
    return failureOf<UserProgramEntry>(read);
  UserProgramEntry entry;
  entry.startSegment = static_cast<std::uint8_t>(startSegment);
  entry.codeSegments = block[16];
  entry.dataStart = block[17];
  entry.dataSegments = block[18];
  entry.slot = block[19];
  entry.crc = static_cast<quint16>(block[30] | block[31] << 8);
  entry.name = QByteArray(reinterpret_cast<const char*>(block.data()) + 32, kTitleBytes);
  return entry;
}

rt::Outcome readUserPrograms(ViewAccess& view, std::vector<UserProgramEntry>& entries) {
  entries.clear();
  const rt::Result<AllocationTable> table = readAllocationTable(view);
  if (!table) return failedRead(table.failure());
  if (!table->found) return {};
  for (int start : programStarts(table->owners)) {
    rt::Result<UserProgramEntry> e = readProgramHeader(view, start);
    if (!e) return failedRead(e.failure());
    entries.push_back(*e);
  }
  return {};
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
