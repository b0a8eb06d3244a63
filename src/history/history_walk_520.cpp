// The window walks of the mid and single-box series' history logs.
#include "history/history_walk_520.h"

#include <algorithm>

namespace historywalk {

LogWalk::LogWalk(int size, int newest, int base)
    : size_(size), base_(base), newest_(newest + base), cur_(newest + base), remaining_(size) {}

std::optional<Window> LogWalk::next() {
  if (remaining_ <= 0 || size_ <= 0) return std::nullopt;
  int start = cur_ - kWindowEntries;
  if (start < base_) {
    if (cur_ == base_) {
      start = base_ + size_ - kWindowEntries;
      wrapped_ = true;
    } else {
      start = base_;
    }
  }
  if (wrapped_ && start < newest_) start = newest_;
  // A log smaller than a window starts at its first entry.
  start = std::max(start, base_);
  int count = cur_ - start;
  if (count <= 0) count += size_;
  // No more than the entries left: a walk never reads an entry twice.
  if (count > remaining_) {
    start += count - remaining_;
    count = remaining_;
  }
  if (count < 1 || count > kWindowEntries) return std::nullopt;
  cur_ = start;
  return Window{start, count};
}

Window ColumnWalk::next() {
  const int l = idx_ == 0 ? size_ : idx_;
  int start = std::max(l - kWindowEntries, 0);
  int count = l - start;
  if (remaining_ < count) {
    count = remaining_;
    start = l - count;
  }
  remaining_ -= count;
  idx_ = start;
  return {start, count};
}

}  // namespace historywalk
