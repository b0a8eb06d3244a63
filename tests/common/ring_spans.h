// The spans a newest-first ring walk gives, in order: for the tests of the
// walk itself and of the history readers that walk a log with it.
#pragma once

#include "device/ring_walk.h"

#include <vector>

namespace testring {

// Every span of `walk`; a walk that gives more than a thousand stops there,
// so that one which never ends fails its test instead of hanging it.
inline std::vector<ringwalk::Span> spansOf(ringwalk::RingWalk walk) {
  std::vector<ringwalk::Span> out;
  while (const auto span = walk.next()) {
    out.push_back(*span);
    if (out.size() > 1000) break;
  }
  return out;
}

}  // namespace testring
