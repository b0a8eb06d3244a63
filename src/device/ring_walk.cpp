// The newest-first walk over a device's circular log.
#include "device/ring_walk.h"

#include <algorithm>

namespace ringwalk {

RingWalk::RingWalk(const RingLog& log, int most) : RingWalk(log, most, log.newest, log.size) {}

RingWalk::RingWalk(const RingLog& log, int most, qint32 from, qint32 total)
    : log_(log), most_(most), position_(log.base + from), remaining_(total) {
  if (log.size <= 0 || log.newest < 0 || log.newest >= log.size || most < 1) remaining_ = 0;
}

RingWalk RingWalk::between(const RingLog& log, int most, qint32 first, qint32 last) {
  qint32 total = last - first + 1;
  if (total <= 0) total += log.size;
  return RingWalk(log, most, last + 1, total);
}

std::optional<Span> RingWalk::next() {
  if (remaining_ < 1) return std::nullopt;
  const qint32 newest = log_.base + log_.newest;
  const int per = static_cast<int>(std::min<qint32>(most_, remaining_));
  qint32 start = position_ - per;
  if (start < log_.base) {
    if (position_ != log_.base) {
      start = log_.base;
    } else {
      start = log_.base + log_.size - per;
      wrapped_ = true;
    }
  }
  if (wrapped_ && start < newest) start = newest;
  qint32 count = position_ - start;
  if (count <= 0) count += log_.size;
  if (count <= 0 || count > most_) {
    remaining_ = 0;
    return std::nullopt;
  }
  position_ = start;
  remaining_ -= count;
  return Span{start, static_cast<int>(count)};
}

}  // namespace ringwalk
