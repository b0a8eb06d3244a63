// Opcode 139 command 1 over the simulated history logs: minute logs from the
// device clock, periodic and daily logs as written; time-type history points
// (archive types 2 and 67) answer the entry's time as a count of seconds.
#include "sim_history_blocks.h"
#include "sim_bytes.h"

#include <QtEndian>
#include <cstring>

#include "kiv_sim.h"
#include "runtime/date_time.h"
#include "sim_history_logs.h"
#include "sim_points.h"

namespace kivsim {

namespace {

// Reply bytes after the frame header: seven echoed bytes, then the entries.
constexpr int kEchoed = 7;
constexpr int kMostEntryBytes = 240;
constexpr int kMostPoints = 59;

[[noreturn]] void refuse() { throw ErrorAnswer{kErrorInvalidRequest}; }

int at(const QByteArray& data, int i) { return byteAt(data, i); }


bool isTimeType(int archiveType) { return archiveType == 2 || archiveType == 67; }

}  // namespace

QByteArray historyBlockReply(const HistoryArchive& archive, const QByteArray& data) {
  if (data.size() < 8) refuse();
  const int segment = at(data, 1);
  const int first = at(data, 2) | (at(data, 3) << 8);
  const int type = at(data, 4);
  const int count = at(data, 5);
  const int points = at(data, 7);
  if (type > 2 || count < 1 || points < 1 || points > kMostPoints || data.size() != 8 + points) refuse();
  if (count * 4 * (points + 1) > kMostEntryBytes) refuse();
  const auto seg = archive.segments.find(segment);
  if (seg == archive.segments.end()) refuse();
  const HistorySegmentDef& s = seg->second;
  const HistoryLog& log = archive.log(segment, type);
  if (log.entries() == 0 || first >= log.entries()) refuse();
  std::vector<const HistoryPointDef*> asked;
  for (int k = 0; k < points; ++k) {
    const HistoryPointDef* def = nullptr;
    for (const HistoryPointDef& p : s.points)
      if (p.point == at(data, 8 + k)) def = &p;
    if (!def) refuse();
    asked.push_back(def);
  }
  // The minute log follows the clock: slot k is the latest minute k.
  qint64 clockMinute = -1;
  if (type == 0 && archive.minuteClock) clockMinute = rt::secondsSince1970(archive.minuteClock()) / 60;
  QByteArray reply = data.left(kEchoed);
  for (int e = 0; e < count; ++e) {
    const int slot = (first + e) % log.entries();
    quint32 stamp = log.stamp(slot);
    if (clockMinute >= 0) {
      const qint64 back = ((clockMinute % 60) - slot + 60) % 60;
      stamp = static_cast<quint32>((clockMinute - back) * 60);
    }
    append32(reply, stamp);
    for (const HistoryPointDef* p : asked) {
      const auto raw = archive.rawValues.find({segment, p->point});
      if (raw != archive.rawValues.end()) {
        append32(reply, raw->second);
        continue;
      }
      if (isTimeType(p->archiveType)) {
        append32(reply, stamp);
        continue;
      }
      const float f = clockMinute >= 0 ? HistoryArchive::valueAt(segment, p->point, stamp) : log.value(slot, p->point);
      quint32 bits;
      std::memcpy(&bits, &f, 4);
      append32(reply, bits);
    }
  }
  return reply;
}

}  // namespace kivsim
