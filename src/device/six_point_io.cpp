// The six-point I/O word's rules.
#include "device/six_point_io.h"

namespace sixpointio {

Questions questionsOf(qint64 word) {
  auto clear = [word](int mask) { return (word & mask) == 0; };
  Questions q;
  q.resistorAi1 = clear(kChannelBits[0].mask);
  q.resistorAi2 = clear(kChannelBits[1].mask);
  q.levelPi1 = clear(kChannelBits[3].mask);
  q.levelPi2 = clear(kChannelBits[4].mask);
  return q;
}

}  // namespace sixpointio
