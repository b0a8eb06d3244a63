// The simulated flagship history: circular periodic and daily logs per
// segment, the segment and history points kept in the point store, and the
// answers to the configured point list (139) and the entry reads (135).
#include "sim_history_logs.h"
#include "sim_bytes.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

#include "kiv_sim.h"
#include "runtime/date_time.h"
#include "sim_device.h"
#include "sim_history_blocks.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Keeps minute, periodic and daily logs per segment as rings, mirrors the segment setup and log
// indexes into a PointStore, and answers history requests from the logs. HistoryArchive::fill
// writes entries through HistoryLog::write and then calls syncPoints, so the store follows the
// logs. installHistoryArchive attaches the store and registers two handlers that hold a reference
// to the archive, which must outlive their use. The site functions build sample segments and may
// run before or after the install, since both paths sync. Code that edits a segment directly has
// to call syncPoints itself.
constexpr int kSegmentPointType = 124;
constexpr int kMostEntriesPerRequest = 60;

[[noreturn]] void refuse() { throw ErrorAnswer{kErrorInvalidRequest}; }

int at(const QByteArray& data, int i) { return byteAt(data, i); }


quint32 secondsOf(const QDateTime& t) { return static_cast<quint32>(rt::secondsSince1970(t)); }

// A number in a parameter of its own size, little-endian.
void setNumber(PointStore& store, int pointType, int point, int parameter, qint64 value) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  // A parameter the store does not define is skipped, so one list of settings can serve stores
  // with different parameters.
  if (!def) return;
  QByteArray b(def->length, '\0');
  // 840 in a two-byte parameter becomes 48 03 in hex. A value wider than the parameter loses its
  // high bytes, and the limit of 8 keeps the shift below the 64 bits of `value`.
  for (int i = 0; i < def->length && i < 8; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  store.setValue(pointType, point, parameter, b);
}

void setText(PointStore& store, int pointType, int point, int parameter, const QByteArray& text) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  // Long text is cut and short text padded with spaces, so the value has exactly the parameter's
  // length.
  store.setValue(pointType, point, parameter, text.left(def->length).leftJustified(def->length, ' '));
}

}  // namespace

// A negative count gives an empty log; cast as it is, it would become a huge size.
HistoryLog::HistoryLog(int entries)
    : stamps_(static_cast<std::size_t>(std::max(entries, 0)), kUnwrittenStamp),
      values_(static_cast<std::size_t>(std::max(entries, 0))) {}

// Throws for a slot outside the log, and reads 0 for a point the entry lacks, such as one
// configured after the entry was written.
float HistoryLog::value(int slot, int point) const {
  const auto& v = values_.at(static_cast<std::size_t>(slot));
  const auto it = v.find(point);
  return it == v.end() ? 0.0f : it->second;
}

void HistoryLog::write(quint32 stamp, const std::map<int, float>& values) {
  // An empty log has no slot to write, and the modulo below would divide by zero.
  if (stamps_.empty()) return;
  stamps_[static_cast<std::size_t>(index_)] = stamp;
  values_[static_cast<std::size_t>(index_)] = values;
  index_ = (index_ + 1) % entries();
}

// Segments 0 to 10 map to point types 125 to 135, segment 11 to 142 and higher ones to 143.
int HistoryArchive::pointTypeOf(int segment) {
  if (segment <= 10) return 125 + segment;
  return segment == 11 ? 142 : 143;
}

// Segment 1, point 2 in hour 100 since 1970 gives 1200 + (100 % 97) * 0.5 = 1201.5. The hour part
// is at most 48, below the step of 100 between points. The result depends on the arguments alone,
// so block reads can compute clock-driven minute values without a stored entry.
float HistoryArchive::valueAt(int segment, int point, quint32 stamp) {
  // Distinct per segment, point and hour, and exact in single precision.
  return static_cast<float>(segment * 1000 + point * 100) + static_cast<float>((stamp / 3600) % 97) * 0.5f;
}

// Type 0 picks the minute log, 2 the daily one and other values the periodic one. An unknown
// segment throws from at().
HistoryLog& HistoryArchive::log(int segment, int historyType) {
  HistorySegmentDef& s = segments.at(segment);
  if (historyType == 0) return s.minute;
  return historyType == 2 ? s.daily : s.periodic;
}

const HistoryLog& HistoryArchive::log(int segment, int historyType) const {
  const HistorySegmentDef& s = segments.at(segment);
  if (historyType == 0) return s.minute;
  return historyType == 2 ? s.daily : s.periodic;
}

void HistoryArchive::fill(int segment, int historyType, int count, const QDateTime& newest, int stepSeconds) {
  const quint32 last = secondsOf(newest);
  // Oldest first, so the index ends just past the newest entry. Writing 45 entries into an empty
  // log of 35 keeps the newest 35 and leaves the index at 10.
  for (int k = count - 1; k >= 0; --k) {
    const quint32 stamp = last - static_cast<quint32>(k * stepSeconds);
    std::map<int, float> values;
    // Values are made for the points configured at this moment, so a segment needs its points
    // before it is filled.
    for (const HistoryPointDef& p : segments.at(segment).points) values[p.point] = valueAt(segment, p.point, stamp);
    log(segment, historyType).write(stamp, values);
  }
  // The writes moved the log's index, which the store also reports.
  syncPoints();
}

void HistoryArchive::append(int segment, int historyType, const QDateTime& stamp) {
  // With a single entry k is 0, so the step of 0 plays no part and the stamp is used as given.
  fill(segment, historyType, 1, stamp, 0);
}

void HistoryArchive::syncPoints() {
  // Before the install there is no store; the logs still change, and the install's own sync
  // catches up.
  if (!store_) return;
  PointStore& store = *store_;
  for (const auto& [number, s] : segments) {
    setText(store, kSegmentPointType, number, 0, s.description);
    setNumber(store, kSegmentPointType, number, 1, static_cast<qint64>(s.points.size()));
    setNumber(store, kSegmentPointType, number, 3, s.periodic.entries());
    setNumber(store, kSegmentPointType, number, 4, s.daily.entries());
    setNumber(store, kSegmentPointType, number, 5, s.periodic.index());
    setNumber(store, kSegmentPointType, number, 6, s.daily.index());
    setNumber(store, kSegmentPointType, number, 7, s.sampleMinutes);
    setNumber(store, kSegmentPointType, number, 8, s.contractHour);
    setNumber(store, kSegmentPointType, number, 12, static_cast<qint64>(s.points.size()));
    const int pointType = pointTypeOf(number);
    for (const HistoryPointDef& p : s.points) {
      setText(store, pointType, p.point, 0, p.tag);
      setText(store, pointType, p.point, 1, p.tag);
      // setNumber and setText check for the parameter themselves; this direct write has to do it
      // here.
      if (store.parameter(pointType, 2))
        store.setValue(pointType, p.point, 2, QByteArray(reinterpret_cast<const char*>(p.tlp), 3));
      setNumber(store, pointType, p.point, 3, p.archiveType);
      setNumber(store, pointType, p.point, 4, p.averaging);
    }
  }
}

void installHistoryArchive(Device& device, PointStore& store, HistoryArchive& archive) {
  // Has to come before the sync, which does nothing without a store.
  archive.store_ = &store;
  archive.syncPoints();
  device.setHandler(opcode::kHistory, [&archive](const QByteArray& data) {
    if (!data.isEmpty() && at(data, 0) == 1) return historyBlockReply(archive, data);
    // Apart from block reads, only command 0 with a segment is answered. Segment 0 as
    // fillHistorySite builds it replies 0, 0, 2, 0, 1: the request, two points, then their
    // numbers.
    if (data.size() != 2 || at(data, 0) != 0) refuse();
    const auto it = archive.segments.find(at(data, 1));
    if (it == archive.segments.end()) refuse();
    QByteArray reply = data;
    reply.append(static_cast<char>(it->second.points.size()));
    for (const HistoryPointDef& p : it->second.points) reply.append(static_cast<char>(p.point));
    return reply;
  });
  device.setHandler(opcode::kHistoryEntries960, [&archive](const QByteArray& data) {
    if (data.size() != 6) refuse();
    const auto it = archive.segments.find(at(data, 0));
    if (it == archive.segments.end()) refuse();
    const int point = at(data, 1);
    const int what = at(data, 2);
    const int first = at(data, 3) | (at(data, 4) << 8);
    const int count = at(data, 5);
    if (what < 1 || what > 4 || count < 1 || count > kMostEntriesPerRequest) refuse();
    const HistorySegmentDef& s = it->second;
    // 1 and 3 read the periodic log, 2 and 4 the daily one; 3 and 4 return stamps instead of
    // values.
    const HistoryLog& log = (what == 2 || what == 4) ? s.daily : s.periodic;
    // An empty log is refused here too, since 0 >= 0, which keeps the modulo below from dividing
    // by zero.
    if (first >= log.entries()) refuse();
    const bool stamps = what >= 3;
    // An entry has one stamp for all its points, so a stamp request may carry any point number.
    if (!stamps) {
      bool configured = false;
      for (const HistoryPointDef& p : s.points) configured = configured || p.point == point;
      if (!configured) refuse();
    }
    QByteArray reply = data.left(5);
    for (int k = 0; k < count; ++k) {
      // Reads wrap round the ring: first index 838 with count 4 in a log of 840 gives slots 838,
      // 839, 0 and 1.
      const int slot = (first + k) % log.entries();
      if (stamps) {
        append32(reply, log.stamp(slot));
      } else {
        const float f = log.value(slot, point);
        quint32 raw;
        std::memcpy(&raw, &f, 4);
        append32(reply, raw);
      }
    }
    return reply;
  });
}

void fillHistorySite(const Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now) {
  if (!device.isFlagship()) return;
  const auto tlp = [](HistoryPointDef& p, int pointType, int logical, int parameter) {
    p.tlp[0] = static_cast<std::uint8_t>(pointType);
    p.tlp[1] = static_cast<std::uint8_t>(logical);
    p.tlp[2] = static_cast<std::uint8_t>(parameter);
  };
  const auto pointOf = [&](int number, const char* tag, int pointType, int logical, int parameter, int archive,
                           int averaging) {
    HistoryPointDef p;
    p.point = number;
    p.tag = tag;
    tlp(p, pointType, logical, parameter);
    p.archiveType = static_cast<std::uint8_t>(archive);
    p.averaging = static_cast<std::uint8_t>(averaging);
    return p;
  };
  // A repeated call starts again from new logs instead of adding to the old ones.
  archive.segments.clear();
  HistorySegmentDef general;
  general.description = "General";
  general.points = {pointOf(0, "AI 1", 103, 0, 21, 1, 0), pointOf(1, "AI 2", 103, 1, 21, 1, 0)};
  general.periodic = HistoryLog(840);
  general.daily = HistoryLog(35);
  archive.segments[0] = general;
  HistorySegmentDef station;
  station.description = "Meter 1";
  station.points = {pointOf(0, "Orf 1 Flow", 113, 0, 15, 1, 1), pointOf(1, "Orf 1 DP", 113, 0, 40, 1, 2),
                    pointOf(2, "Orf 2 Flow", 113, 1, 15, 1, 1), pointOf(3, "Mass Flow", 115, 0, 48, 1, 1),
                    pointOf(4, "Stn Temp", 103, 2, 21, 1, 0)};
  station.periodic = HistoryLog(840);
  station.daily = HistoryLog(35);
  station.contractHour = 8;
  archive.segments[1] = station;
  // With logs but no points, this segment lists a count of 0, refuses value reads and answers
  // stamp reads with unwritten stamps.
  HistorySegmentDef empty;
  empty.description = "Meter 2";
  empty.periodic = HistoryLog(840);
  empty.daily = HistoryLog(35);
  archive.segments[2] = empty;
  // The device started its history the hour before; the daily log has wrapped.
  const QDateTime hour = rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0));
  // At 10:25 the newest periodic entry is 09:00 today, and the newest daily one is 08:00
  // yesterday, in line with the station's contract hour.
  const QDateTime lastHour = hour.addSecs(-3600);
  const QDateTime lastDay = rt::naiveDateTime(now.date().addDays(-1), QTime(8, 0));
  archive.fill(0, 1, 120, lastHour, 3600);
  archive.fill(0, 2, 5, lastDay, 86400);
  archive.fill(1, 1, 200, lastHour, 3600);
  // Slots 0 to 9 end up with the newest ten days, and slot 10, where the index stands, holds the
  // oldest day kept.
  archive.fill(1, 2, 45, lastDay, 86400);
  // The station keeps its history in segment 1; its three meters (the linear
  // one of mass) belong to it.
  setNumber(store, 112, 0, 12, 1);
  // These go straight to `store`, so they are set even if the archive has not been given a store
  // yet.
  setNumber(store, 113, 0, 11, 0);
  setNumber(store, 113, 1, 11, 0);
  setNumber(store, 115, 0, 10, 0);
  setNumber(store, 115, 0, 49, 1);
}

void fillEfmHistorySite(const Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now) {
  if (!device.isFlagship()) return;
  fillHistorySite(device, store, archive, now);
  // The archive codes of the device's history points: averaged, totalized.
  constexpr std::uint8_t kAverage = 128, kTotalize = 134;
  struct Logged {
    const char* tag;
    int pointType, parameter;
    std::uint8_t archive;
  };
  static const Logged kLogged[] = {{"Flow Min", 114, 28, kTotalize}, {"Orf 1 DP", 113, 26, kAverage},
                                   {"Orf 1 Pf", 113, 28, kAverage},  {"Orf 1 Tf", 113, 30, kAverage},
                                   {"Orf 1 IMV", 114, 12, kAverage}, {"Orf 1 Ext", 114, 4, kAverage},
                                   {"Orf 1 Vol", 114, 23, kTotalize}, {"Orf 1 Enrg", 114, 33, kTotalize}};
  // A reference into the map, so the edits below change the archive itself. at() relies on
  // fillHistorySite having made segment 1.
  HistorySegmentDef& station = archive.segments.at(1);
  station.points.clear();
  int number = 0;
  for (const Logged& l : kLogged) {
    HistoryPointDef p;
    p.point = number++;
    p.tag = l.tag;
    p.tlp[0] = static_cast<std::uint8_t>(l.pointType);
    p.tlp[1] = 0;
    p.tlp[2] = static_cast<std::uint8_t>(l.parameter);
    p.archiveType = l.archive;
    station.points.push_back(p);
  }
  // The station's other meter runs log what the device's meter history
  // templates give them: the second orifice run the orifice template's
  // values, a turbine run the turbine template's (archive and averaging or
  // rate codes as the device keeps them: 128 averaged, 129 accumulated per
  // day (13), 134 totalized; averaging 3 flow weighted).
  struct Templated {
    int pointType, parameter;
    std::uint8_t archive, averaging;
  };
  static const Templated kOrifice[] = {{114, 28, 134, 0}, {113, 26, 128, 3}, {113, 28, 128, 3}, {113, 30, 128, 3},
                                       {114, 12, 128, 3}, {114, 4, 128, 3},   {114, 0, 129, 13},  {114, 1, 129, 13},
                                       {114, 23, 134, 0}, {114, 33, 134, 0}};
  static const Templated kTurbine[] = {{116, 21, 134, 0}, {116, 9, 134, 0}, {115, 16, 128, 3},
                                       {115, 18, 128, 3}, {116, 8, 128, 3}, {116, 31, 134, 0},
                                       {116, 0, 129, 13}, {116, 1, 129, 13}, {116, 16, 134, 0}};
  // Only what the device has: a row of a point type it lacks is left out.
  const auto logTemplate = [&](const char* meter, int logical, const auto& rows) {
    for (const Templated& t : rows) {
      // Logical numbers start at 0, so run 1 needs two points of the type. With two of type 113
      // but one of 114, the orifice template adds just its three 113 rows.
      if (device.numPoints(t.pointType) <= logical) continue;
      HistoryPointDef p;
      // The count goes on from the eight points above and moves only for rows that are kept, so
      // the numbers have no gaps.
      p.point = number++;
      p.tag = QByteArray(meter) + ' ' + QByteArray::number(t.pointType) + '.' + QByteArray::number(t.parameter);
      p.tlp[0] = static_cast<std::uint8_t>(t.pointType);
      p.tlp[1] = static_cast<std::uint8_t>(logical);
      p.tlp[2] = static_cast<std::uint8_t>(t.parameter);
      p.archiveType = t.archive;
      p.averaging = t.averaging;
      station.points.push_back(p);
    }
  };
  if (device.numPoints(113) > 1) logTemplate("O2", 1, kOrifice);
  if (device.numPoints(115) > 0) logTemplate("T1", 0, kTurbine);
  // The old logs hold values of the five former points under the same numbers. New logs drop them
  // and restart the index at 0.
  station.periodic = HistoryLog(840);
  station.daily = HistoryLog(35);
  const QDateTime hour = rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0));
  // Runs after the point list is complete, so entries cover the new points, and its sync replaces
  // the former setup in the store.
  archive.fill(1, 1, 200, hour.addSecs(-3600), 3600);
  archive.fill(1, 2, 45, rt::naiveDateTime(now.date().addDays(-1), QTime(8, 0)), 86400);
}

}  // namespace kivsim
