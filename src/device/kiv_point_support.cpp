// Point counting by device family from the stored configuration reply.
#include "device/kiv_point_support.h"
#include "dictionary/device_families.h"

#include "dictionary/config_data_store.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"

namespace KivPointSupport {

namespace {
constexpr int kFlagshipScanLength = 240;
constexpr int kOlderScanLength = 70;
}  // namespace

int positionScanLength(qint16 kivType) { return devfamily::isFlagship(kivType) ? kFlagshipScanLength : kOlderScanLength; }

// Gives the count byte at a position of the stored configuration reply, or 0 when the position is
// negative or past the reply's end, so a short reply reads as no points.
qint16 countAt(const ConfigDataStore& configData, int position) {
  if (position < 0) return 0;
  const ConfigReplyCache& reply = supported(configData.as<ConfigReplyCache>());
  // Byte 5 sets the limit: with 20 there, position 25 is the last one read and 26 already gives 0.
  if (position >= reply.KivConfig(5) + 6) return 0;
  return reply.KivConfig(position);
}

// The family exceptions stand before the general rules and must stay there: type 86 would
// otherwise be read from position 110 by the rule for types above 21, and type 6 from position 12.
qint16 olderSeriesNumPoints(const ConfigDataStore& c, qint16 d, qint16 p) {
  if (p == 86 && devfamily::isMarlix233(d)) return 1;
  if (p == 6 && devfamily::isDistrictRegulator(d)) return 0;
  if (p == 21) return (devfamily::isSingleBoxOrKiv610(d) || devfamily::isMarlix233(d)) ? 20 : 0;
  if (p > 21) return countAt(c, p + 24);
  switch (p) {
    case 0: return countAt(c, 25);
    case 1: return countAt(c, 6);
    case 2: return countAt(c, 8);
    case 3: return countAt(c, 7);
    case 4: return countAt(c, 9);
    case 5: return countAt(c, 11);
    case 6: return countAt(c, 12);
    case 7:
    case 10: return countAt(c, 10);
    case 8:
      if (devfamily::isMarlix233(d))
        return devfamily::atLeast(c.KivProtocolVersion, devfamily::version::kHistoryPoints233) ? 3 : 1;
      return 1;
    // Only types 3 and 18 report point type 9; no reply position holds it on the others.
    case 9: return devfamily::isKiv610(d) ? 8 : 0;
    case 12:
    case 13:
    case 15: return 1;
    case 14: return countAt(c, 23);
    case 16: return countAt(c, 18);
    case 17: return countAt(c, 22);
    case 19: {
      if (devfamily::isMarlix233(d)) return countAt(c, 14);
      // Added as int, so the total is whole when the check below sees it: 100 + 100 + 60 gives 260
      // and throws, while 255 still passes.
      const int sum = countAt(c, 14) + countAt(c, 15) + countAt(c, 16);
      // The counts are bytes: a sum beyond one byte overflows.
      if (sum > 255) throw rt::Error(rt::kOverflow);
      return static_cast<qint16>(sum);
    }
    default: return 0;  // 11, 18, 20 and negative types
  }
}

}  // namespace KivPointSupport

namespace KivSupport_230 {

namespace {

qint16 numPoints230(const ConfigDataStore& c, qint16 t) {
  // Byte i of the stored configuration reply.
  const auto at = [&c](int i) -> qint16 { return supported(c.as<ConfigReplyCache>()).KivConfig(i); };
  switch (t) {
    case 0: return at(25);
    case 1: return at(6);
    case 2: return at(8);
    case 3: return at(7);
    case 4: return at(9);
    case 5: return at(11);
    case 6: return at(12);
    case 7:
    case 10: return at(10);
    // Rounds up to whole groups of 15: 30 gives 2, 31 gives 3, and 0 stays 0.
    case 8: return static_cast<qint16>((at(92) + 14) / 15);
    case 12:
    case 13:
    case 15: return 1;
    case 14: return at(23);
    case 16: return at(18);
    case 17: return at(22);
    case 19: return at(14);
    case 20: return at(94);
    case 21:
      if (!devfamily::atLeast(c.KivProtocolVersion, devfamily::version::kUserPointTypes237)) return 20;
      // A byte of 6 gives 56, 7 gives 68; older protocol versions have left with 20 before this
      // byte is read.
      return at(129) > 6 ? 68 : 56;
    default: break;
  }
  // Two runs with different offsets: types 22 to 59 read positions 46 to 83, types 60 to 199 read
  // 95 to 234. The gap between them holds positions 92 and 94, which types 8 and 20 use above.
  if (t >= 22 && t <= 59) return at(t + 24);
  if (t >= 60 && t <= 199) return at(t + 35);
  return 0;  // 9, 11, 18, negative, 200 and above
}

}  // namespace

qint16 NumPoints_230(const ConfigDataStore& configData, qint16 iPointType) { return numPoints230(configData, iPointType); }

}  // namespace KivSupport_230
