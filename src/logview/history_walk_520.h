// How the history viewer of the mid and single-box series walks a circular
// log from its newest entry backwards in windows of at most 60 entries: the
// periodic, daily and extended logs by their shared time stamps (a window
// never crosses the log's wrap, and after the wrap never reaches below the
// newest entry), and the periodic log of an FST-archived point from that
// point's own position, each column on its own.
#pragma once

#include "device/ring_walk.h"

namespace historywalk {

inline constexpr int kWindowEntries = 60;

// One request's entries: `count` entries from index `start` up. The
// periodic, daily and extended logs are walked by a ring walk of windows.
using Window = ringwalk::Span;

// The walk over one column of FST-archived periodic history: `size`
// entries down from `position` (an index of 0 starts from the log's end).
class ColumnWalk {
 public:
  ColumnWalk(int size, int position) : size_(size), idx_(position), remaining_(size) {}
  bool done() const { return remaining_ < 1; }
  // Rows of this column already given.
  int rowsDone() const { return size_ - remaining_; }
  Window next();

 private:
  int size_;
  int idx_;
  int remaining_;
};

}  // namespace historywalk
