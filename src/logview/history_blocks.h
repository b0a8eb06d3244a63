// How the flagship history display reads a log by opcode 139 command 1: the
// blocks of entries from the one before the current index down to entry 0,
// then from the end of the log down to the current index, sized so that a
// reply's entries stay within 240 bytes, and the request of one block for a
// group of up to 59 points. Also the texts of the values.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace historyread {

// Points one request asks for at most, and the entry bytes a reply holds at most.
inline constexpr int kMostPointsPerRequest = 59;
inline constexpr int kMostEntryBytes = 240;
// Where a reply's first entry starts among its data bytes.
inline constexpr int kFirstEntryByte = 7;

struct Block {
  qint32 start = 0;  // the index of the block's first (oldest) entry
  int entries = 0;
  bool operator==(const Block&) const = default;
};

// Entries a block holds for `points` points: 60 / (points + 1) (one for more
// than 59 points), at most `entries`.
int blockSize(int points, qint32 entries);
// The blocks of a log of `entries` entries whose current index is `index`,
// newest first; together they hold exactly `entries` entries. None for an
// empty log or an index outside it.
std::vector<Block> blocksOf(qint32 entries, qint32 index, int points);

// The data bytes of the request (opcode 139) for `block` of log
// `historyType` of `segment` for `points` (1 to 59 point numbers).
QByteArray blockRequest(int segment, int historyType, const Block& block, const std::vector<std::uint8_t>& points);

// The text of a value read for a point of `archiveType`: a time for the time
// types 2 and 67, else the single-precision value as "0.0000" (the number
// converter's text where the bytes are no number).
QString valueText(int archiveType, const std::uint8_t* bytes);
// A time stamp as the grid shows it: "mm/dd/yyyy hh:nn:ss".
QString stampText(qint64 secondsSince1970);

}  // namespace historyread
