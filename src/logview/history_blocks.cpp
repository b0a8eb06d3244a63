// Block sequences, block requests and value texts of the flagship history read.
#include "logview/history_blocks.h"

#include "device/ring_walk.h"
#include "link/hex_conversion.h"
#include "runtime/date_time.h"
#include "runtime/compact_number.h"
#include "runtime/format.h"

#include <algorithm>
#include <span>

namespace historyread {

namespace {

constexpr std::uint8_t kCommandBlock = 1;

}  // namespace

int blockSize(int points, qint32 entries) {
  const int b = points <= kMostPointsPerRequest ? 60 / (points + 1) : 1;
  return static_cast<int>(std::min<qint64>(b, std::max<qint32>(entries, 0)));
}

std::vector<Block> blocksOf(qint32 entries, qint32 index, int points) {
  std::vector<Block> out;
  if (points <= 0) return out;
  ringwalk::RingWalk walk({entries, index}, blockSize(points, entries));
  while (const std::optional<ringwalk::Span> span = walk.next()) out.push_back({span->start, span->count});
  return out;
}

QByteArray blockRequest(int segment, int historyType, const Block& block, const std::vector<std::uint8_t>& points) {
  const int k = static_cast<int>(points.size());
  QByteArray data;
  data.append(static_cast<char>(kCommandBlock));
  data.append(static_cast<char>(segment));
  data.append(static_cast<char>(block.start & 0xFF));
  data.append(static_cast<char>((block.start >> 8) & 0xFF));
  data.append(static_cast<char>(historyType));
  data.append(static_cast<char>(block.entries));
  data.append('\1');
  data.append(static_cast<char>(k));
  for (std::uint8_t p : points) data.append(static_cast<char>(p));
  return data;
}

QString stampText(qint64 secondsSince1970) {
  return rt::dateFromSecondsSince1970(secondsSince1970).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

QString valueText(int archiveType, const std::uint8_t* bytes) {
  const std::span<const std::uint8_t> four(bytes, 4);
  if (archiveType == 2 || archiveType == 67) {
    const quint32 v = quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24);
    if (v <= 2147483647u) return stampText(v);
    return QString::number(v);
  }
  const QString text = HexConversion::HexToFLOAT(four, 0);
  double value = 0;
  if (rt::isNumeric(text, &value)) return rt::compactNumber(value, QStringLiteral("0.0000"));
  return text;
}

}  // namespace historyread
