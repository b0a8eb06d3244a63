// The newest-first walk over a device's circular log: from the entry just
// below a starting slot down to the log's first slot, then on from its last
// slot down to the slot the device writes next, in spans of at most a given
// number of entries, each span one request's worth.
#pragma once

#include <QtGlobal>
#include <optional>

namespace ringwalk {

// One request's entries: `count` entries from index `start` up.
struct Span {
  qint32 start = 0;
  int count = 0;
  bool operator==(const Span&) const = default;
};

// A circular log of `size` entries at indexes `base` to `base + size - 1`;
// the device writes next at `base + newest`, so the newest entry stands just
// below it.
struct RingLog {
  qint32 size = 0;
  qint32 newest = 0;
  qint32 base = 0;
};

class RingWalk {
 public:
  // The whole log, from its newest entry back to its oldest.
  RingWalk(const RingLog& log, int most);
  // The entries from `first` up to `last`, newest first, round past the log's
  // last slot where `last` stands below `first`; once the walk has gone round
  // past the first slot it never reaches below the slot the device writes next.
  static RingWalk between(const RingLog& log, int most, qint32 first, qint32 last);

  // The next span, newest first; nothing once every entry was given, and none
  // at all for an empty log or one whose next slot stands outside it.
  std::optional<Span> next();

 private:
  // `total` entries at the most, from the one just below `base + from` back.
  RingWalk(const RingLog& log, int most, qint32 from, qint32 total);

  RingLog log_;
  int most_;
  qint32 position_;
  qint32 remaining_;
  bool wrapped_ = false;
};

}  // namespace ringwalk
