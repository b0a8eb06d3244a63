// The column walk of the mid and single-box series' FST-archived periodic history.
#include "logview/history_walk_520.h"

#include <algorithm>

namespace historywalk {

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
