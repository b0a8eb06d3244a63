// The flagship history reads of a collection: segments and log pointers,
// configured points, time stamps and the index search, and the entry walk.
#include "collect/history_960.h"
#include "formkit/write_failure.h"

#include <algorithm>
#include <cstring>

#include "collect/meter_selection.h"
#include "device/device_exchange.h"
#include "device/device_requests.h"
#include "device/kiv_log_pointers.h"
#include "device/kiv_support_960.h"
#include "device/ring_walk.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace collect {

namespace {

constexpr qint16 kSegmentPointType = 124;
constexpr int kMinuteEntries = 60;
// Data bytes of a reply before its first entry.
constexpr int kEntriesStart = 5;

void warn(const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

// Looks the value up under "type.parameter", such as "124.5" for parameter 5 of point type 124. A
// missing parameter gives an empty string, the same as one that is present but empty.
QString valueOf(const PointValues& values, qint16 pointType, int parameter) {
  const QString key = QStringLiteral("%1.%2").arg(pointType).arg(parameter);
  for (const auto& [k, v] : values)
    if (k == key) return v;
  return {};
}

// Finds the two ends of a ring log from its write position, the slot that is written next. With
// 100 slots and position 40, a written slot 40 holds the oldest entry and slot 39 the newest. A
// position outside the log returns false before any read and leaves `p` as it was.
bool setLogRange(HistoryLogPointers& p, qint16 type, qint32 entries, qint32 current, quint32 unwritten,
                 const LogStampReader& stampAt) {
  if (entries <= 0 || current < 0 || current >= entries) return false;
  quint32 stamp = stampAt(current);
  qint32 oldest = current;
  // An unwritten slot at the write position means that the log has not yet gone round, so its
  // oldest entry is in slot 0 and that stamp has to be read instead.
  if (stamp == unwritten) {
    oldest = 0;
    stamp = stampAt(0);
  }
  const QDateTime oldestTime = rt::dateFromSecondsSince1970(stamp);
  // At write position 0 the newest entry is in the last slot, entries - 1.
  const qint32 newest = current - 1 < 0 ? entries - 1 : current - 1;
  const QDateTime newestTime = rt::dateFromSecondsSince1970(stampAt(newest));
  // Every type other than the periodic one is stored as daily, so callers must pass one of these
  // two.
  if (type == historytype::kPeriodic) {
    p.OldestPeriodicIndex = oldest;
    p.NewestPeriodicIndex = newest;
    p.OldestPeriodicTime = oldestTime;
    p.NewestPeriodicTime = newestTime;
  } else {
    p.OldestDailyIndex = oldest;
    p.NewestDailyIndex = newest;
    p.OldestDailyTime = oldestTime;
    p.NewestDailyTime = newestTime;
  }
  return true;
}

namespace {

// The oldest and newest entry of log `type` as positions counted on from the
// oldest's slot: past the log's last slot where it has wrapped.
std::pair<qint32, qint32> positionsOf(const HistoryLogPointers& p, qint16 type, qint32 entries) {
  const bool periodic = type == historytype::kPeriodic;
  const qint32 oldest = periodic ? p.OldestPeriodicIndex : p.OldestDailyIndex;
  qint32 newest = periodic ? p.NewestPeriodicIndex : p.NewestDailyIndex;
  // With 100 slots, oldest 40 and newest 39 become positions 40 and 139. Positions then rise with
  // time without a break, which the binary search needs.
  if (newest < oldest) newest += entries;  // the log has wrapped
  return {oldest, newest};
}

// Takes off one round at most: position 139 of 100 slots is slot 39. That is enough, as both ends
// come from slots below `entries` and a position therefore stays below twice that number.
qint32 slotOf(qint32 position, qint32 entries) { return position >= entries ? position - entries : position; }

// The position of the first entry at or after `time` (`atOrAfter`), else of
// the last at or before it; none when no entry of the log is. Entries from
// the oldest to the newest rise in time. A failed read ends the search where
// it stands, with the oldest or newest entry when nothing was found before.
std::optional<qint32> positionFor(const HistoryLogPointers& p, qint16 type, qint32 entries, const QDateTime& time,
                                  bool atOrAfter, const LogStampReader& stampAt) {
  const auto [oldest, newest] = positionsOf(p, type, entries);
  // The time is converted to the seconds the device stamps in, so the two compare as plain
  // numbers.
  const quint32 target = efm::deviceSeconds(time);
  qint32 lo = oldest, hi = newest;
  std::optional<qint32> found;
  while (lo <= hi) {
    // Halving matters because each probe is a read from the device: 100 entries take at most 7.
    // From 40 to 139 the first probe is position 89. If that is too early, lo becomes 90 and the
    // next probe is 114, which is slot 14.
    const qint32 mid = lo + (hi - lo) / 2;
    const quint32 stamp = stampAt(slotOf(mid, entries));
    // The stamp 0 stands for a failed read. An answer from `found` does meet the condition, but a
    // closer entry may not have been looked at yet.
    if (stamp == 0) return found.value_or(atOrAfter ? newest : oldest);
    if (atOrAfter) {
      // A match is remembered and the search goes on among the older entries, so of several equal
      // stamps the first is found. The other branch mirrors this and ends on the last of them.
      if (stamp >= target) {
        found = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    } else {
      if (stamp <= target) {
        found = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  return found;
}

}  // namespace

qint32 timeStampIndex(const HistoryLogPointers& p, qint16 type, qint32 entries, const QDateTime& time,
                      bool atOrAfter, const LogStampReader& stampAt) {
  if (type != historytype::kPeriodic && type != historytype::kDaily) return 0;
  if (entries <= 0) return 0;
  const auto [oldest, newest] = positionsOf(p, type, entries);
  const std::optional<qint32> found = positionFor(p, type, entries, time, atOrAfter, stampAt);
  // Unlike adjustStartEndTimes, this answers with a slot even when no entry fits: the newest when
  // all are earlier than `time`, the oldest when all are later.
  return slotOf(found.value_or(atOrAfter ? newest : oldest), entries);
}

std::optional<std::pair<qint32, qint32>> adjustStartEndTimes(const HistoryLogPointers& p, qint16 type,
                                                             qint32 entries, const HistoryRange& range,
                                                             const LogStampReader& stampAt) {
  if (type != historytype::kPeriodic && type != historytype::kDaily) return std::nullopt;
  // A range that ends before it starts holds nothing, and no stamp is read for it.
  if (entries <= 0 || range.end < range.start) return std::nullopt;
  const bool periodic = type == historytype::kPeriodic;
  const QDateTime oldestTime = periodic ? p.OldestPeriodicTime : p.OldestDailyTime;
  const QDateTime newestTime = periodic ? p.NewestPeriodicTime : p.NewestDailyTime;
  const auto [oldest, newest] = positionsOf(p, type, entries);
  // The ends of the log are the default, and a search is made only for a limit that does not lie
  // beyond its end of the log. A range that covers the whole log therefore costs no device reads
  // here.
  std::optional<qint32> first = oldest, last = newest;
  if (range.start >= oldestTime) first = positionFor(p, type, entries, range.start, true, stampAt);
  if (range.end <= newestTime) last = positionFor(p, type, entries, range.end, false, stampAt);
  // A range before the oldest entry, after the newest or between two holds
  // none: the first entry at or after its start lies beyond the last at or
  // before its end.
  if (!first || !last || *first > *last) return std::nullopt;
  // The order is tested on positions, since slots lose it where the log wraps: with 100 slots,
  // positions 95 to 103 come back as slots 95 and 3. Callers must expect a first slot above the
  // last one.
  return std::make_pair(slotOf(*first, entries), slotOf(*last, entries));
}

qint32 numberOf(const PointValues& values, qint16 pointType, int parameter) {
  return static_cast<qint32>(rt::cLng(FormFuncs::StringToDouble(valueOf(values, pointType, parameter))));
}

bool isUserDataPointType(ViewAccess& view, qint16 pointType) {
  ConfigDataStore* data = view.ConfigData();
  // Without configuration data no point type counts as user data.
  const clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
  if (!points) return false;
  // The collection counts its items from 1.
  for (int i = 1; i <= points->Count(); ++i)
    if (points->Item(i)->PointType == pointType) return true;
  return false;
}


// GetHistoryConfiguration_960 calls `goOn` without testing it, so it must hold a function.
// `blockRead` may be empty.
History960::History960(ViewAccess& view, std::function<bool()> goOn, std::function<void()> blockRead)
    : view_(view), goOn_(std::move(goOn)), blockRead_(std::move(blockRead)) {}

// Rebuilds all per-segment lists at one common length, which the other methods rely on when they
// use one segment number for all of them. Without a configuration source there are no segments,
// and the answer is still true.
bool History960::GetHistoryPointers_960() {
  ConfigSource* config = view_.Config();
  const int count = config ? config->NumPoints(kSegmentPointType, true) : 0;
  history.segments.assign(static_cast<std::size_t>(std::max(count, 0)), HistorySegmentRecord{});
  history.points.assign(history.segments.size(), {});
  history.selected.assign(history.segments.size(), false);
  pointers.assign(history.segments.size(), HistoryLogPointers{});
  for (int s = 0; s < count; ++s) {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config->GetPointData(kSegmentPointType, static_cast<qint16>(s + 1)));
    // A segment that cannot be read keeps its blank record, so the numbers of the segments after
    // it do not shift.
    if (!values) continue;
    HistorySegmentRecord& seg = history.segments[static_cast<std::size_t>(s)];
    // A value that cannot be converted ends the filling of this segment only. The fields set
    // before it stay, and the loop goes on with the next segment.
    try {
      seg.Description = valueOf(*values, kSegmentPointType, 0).trimmed();
      seg.SegmentSize = rt::cInt(numberOf(*values, kSegmentPointType, 1));
      // The minute log is set to 60 entries from index 0 rather than read. The lengths and write
      // positions of the other two logs come from the device.
      seg.Entries[historytype::kMinute] = kMinuteEntries;
      seg.Entries[historytype::kPeriodic] = numberOf(*values, kSegmentPointType, 3);
      seg.Entries[historytype::kDaily] = numberOf(*values, kSegmentPointType, 4);
      seg.Index[historytype::kMinute] = 0;
      seg.Index[historytype::kPeriodic] = numberOf(*values, kSegmentPointType, 5);
      seg.Index[historytype::kDaily] = numberOf(*values, kSegmentPointType, 6);
      seg.PeriodicSampleRate = rt::cInt(numberOf(*values, kSegmentPointType, 7));
      seg.ContractHour = rt::cInt(numberOf(*values, kSegmentPointType, 8));
      seg.NumConfiguredPoints = rt::cInt(numberOf(*values, kSegmentPointType, 12));
    } catch (const rt::Error& e) {
      ui::reportError(QStringLiteral("frmCollectKivData:GetHistoryPointers_960 Error "), e, ui::Icon::Warning);
    }
  }
  // The log ends are read in a second pass, once the segment records are filled, because each
  // stamp reader call goes to the device and setLogRange needs the length and write position.
  // Segments without a size are left out.
  for (int s = 0; s < count; ++s) {
    const HistorySegmentRecord& seg = history.segments[static_cast<std::size_t>(s)];
    if (seg.SegmentSize <= 0) continue;
    HistoryLogPointers& p = pointers[static_cast<std::size_t>(s)];
    for (qint16 type : {historytype::kPeriodic, historytype::kDaily})
      setLogRange(p, type, seg.Entries[type], seg.Index[type], kUnwrittenStamp,
                  [this, s, type](qint32 index) { return ReadTimeStamp_960(s, type, index); });
  }
  return true;
}

// Needs the segments from GetHistoryPointers_960, whose number it takes over. Segments that are
// not selected keep an empty point list and cost no reads.
bool History960::GetHistoryConfiguration_960(const MeterSelection& selection) {
  ConfigSource* config = view_.Config();
  if (!config) return false;
  const int count = static_cast<int>(history.segments.size());
  history.points.assign(history.segments.size(), {});
  history.selected.assign(history.segments.size(), false);
  for (int s = 0; s < count; ++s) {
    // Being told to stop is not a failure: the loop ends and the answer is still true, with only
    // part of the points listed. The caller has to ask for itself whether the run was stopped.
    if (!goOn_()) break;
    if (!selection.isSegmentSelected(s)) continue;
    history.selected[static_cast<std::size_t>(s)] = true;
    std::vector<std::uint8_t> list;
    if (!KivReadWriteSupport::GetHistorySegmentPoints(s, list, &view_)) {
      warn("Read configured history points from Device - FAILED.");
      return false;
    }
    // The first byte is the number of points, and the point numbers follow it: 3, 0, 1, 7 means
    // the points 0, 1 and 7. That is why the loop below starts at 1.
    const int n = list.empty() ? 0 : list[0];
    if (n > kMaxHistoryPointsPerSegment) {
      warn("Read history segment point configuration - FAILED.");
      return false;
    }
    // Replaces the count taken from the segment's parameter 12 with the length of the list
    // actually read.
    history.segments[static_cast<std::size_t>(s)].NumConfiguredPoints = static_cast<qint16>(n);
    // Each segment has its history points under a point type of its own, so the type is asked for
    // per segment.
    const qint16 pointType = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(s));
    std::vector<HistoryPointRecord>& points = history.points[static_cast<std::size_t>(s)];
    for (int a = 1; a <= n; ++a) {
      if (!goOn_()) break;
      // The list numbers the points from 0, GetPointData from 1.
      const std::optional<PointValues> values = FormFuncs::tellReadFailure(config->GetPointData(pointType, static_cast<qint16>(list[a] + 1)));
      if (!values || values->isEmpty()) {
        warn("Read configured point parameters from Device FAILED.");
        warn("Read history segment point configuration - FAILED.");
        return false;
      }
      HistoryPointRecord p;
      p.PointNumber = list[a];
      p.PointTag = valueOf(*values, pointType, 0);
      p.UserTag = valueOf(*values, pointType, 1);
      p.TLP = valueOf(*values, pointType, 2);
      p.ArchiveType = rt::cInt(FormFuncs::StringToDouble(valueOf(*values, pointType, 3)));
      p.AvgRateType = rt::cInt(FormFuncs::StringToDouble(valueOf(*values, pointType, 4)));
      points.push_back(p);
    }
  }
  return true;
}

// Reads `count` consecutive entries from slot `first` as raw 32-bit words, in slot order and so
// oldest first. What the words mean, stamps or values, depends on `what`. On a false return
// `words` keeps its old content.
bool History960::sendEntries(int segment, int point, int what, qint32 first, int count, std::vector<quint32>& words) {
  // The numbers are checked before they are cut down to bytes, as a larger one would silently ask
  // for other entries. ReadTimeStamp_960 catches this error, while ReadPointHistory_960 lets it
  // through to its caller.
  if (count < 1 || count > kEntriesPerRequest || first < 0 || first > 0xFFFF)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("No history request asks for %1 entries from %2.").arg(count).arg(first));
  QByteArray request;
  request.append(static_cast<char>(segment));
  request.append(static_cast<char>(point));
  request.append(static_cast<char>(what));
  // The slot goes out low byte first: 300 is 0x012C and becomes 0x2C, 0x01.
  request.append(static_cast<char>(first & 0xFF));
  request.append(static_cast<char>((first >> 8) & 0xFF));
  request.append(static_cast<char>(count));
  // Counted before the exchange, so a request that fails or goes unanswered is included.
  ++requests_;
  ConfigSource* config = view_.Config();
  if (!config) return false;
  const DeviceReply reply = exchange(supported(config->as<DeviceRequests>()), opcode::kHistoryEntries960, request);
  if (!reply.answered()) return false;
  // The reply must hold every entry asked for: a short one is no reply.
  if (reply.size() < kEntriesStart + 4 * count) return false;
  words.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const int at = kEntriesStart + 4 * k;
    // The words arrive low byte first: 0x10, 0x27, 0, 0 is 10000. Each byte is widened to an
    // unsigned 32-bit number before the shift, so a high top byte cannot overflow a signed int.
    words[static_cast<std::size_t>(k)] = quint32(reply.at(at)) | (quint32(reply.at(at + 1)) << 8) |
                                         (quint32(reply.at(at + 2)) << 16) | (quint32(reply.at(at + 3)) << 24);
  }
  return true;
}

quint32 History960::ReadTimeStamp_960(int segment, qint16 historyType, qint32 index) {
  try {
    std::vector<quint32> words;
    // Adding 2 to the log type asks for its stamps instead of its values. A failed read gives 0,
    // which ends the search in positionFor.
    if (!sendEntries(segment, 0, historyType + 2, index, 1, words)) return 0;
    return words[0];
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmCollectKivData:ReadTimeStamp_960 Error "), e, ui::Icon::Warning);
    return 0;
  }
}

qint32 History960::TimeStampIndex(int segment, qint16 historyType, const QDateTime& time, bool atOrAfter) {
  if (historyType != historytype::kPeriodic && historyType != historytype::kDaily) return 0;
  // An unknown segment gives 0, as does an unknown log type. `pointers` and `history.segments`
  // have the same length, so one check covers both subscripts.
  if (segment < 0 || segment >= static_cast<int>(pointers.size())) return 0;
  return timeStampIndex(pointers[static_cast<std::size_t>(segment)], historyType,
                        history.segments[static_cast<std::size_t>(segment)].Entries[historyType], time, atOrAfter,
                        [this, segment, historyType](qint32 index) {
                          return ReadTimeStamp_960(segment, historyType, index);
                        });
}

std::optional<std::pair<qint32, qint32>> History960::AdjustStartEndTimes(int segment, qint16 historyType,
                                                                         const HistoryRange& range) {
  // Here an unknown segment throws std::out_of_range instead of giving an empty result.
  // `historyType` must be valid beforehand, as it subscripts Entries before it is checked.
  return adjustStartEndTimes(pointers.at(static_cast<std::size_t>(segment)), historyType,
                             history.segments.at(static_cast<std::size_t>(segment)).Entries[historyType], range,
                             [this, segment, historyType](qint32 index) {
                               return ReadTimeStamp_960(segment, historyType, index);
                             });
}

// Picks the points whose TLP refers to something chosen in the selection. It works on the list
// from GetHistoryConfiguration_960, so it gives nothing for a segment that was not read there.
std::vector<qint16> History960::SelectedHistoryPoints(int segment, const MeterSelection& selection,
                                                      bool collectUserData) {
  std::vector<qint16> out;
  if (segment < 0 || segment >= static_cast<int>(history.points.size())) return out;
  for (const HistoryPointRecord& p : history.points[static_cast<std::size_t>(segment)]) {
    QString text = p.TLP;
    // A text that cannot be parsed throws, which ends the whole selection and not just this point.
    const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(&view_, text);
    // The logical number counts from 0 in the TLP and from 1 in the selection.
    if (selection.isPointSelected(tlp.PointType, static_cast<qint16>(tlp.Logical + 1),
                                  isUserDataPointType(view_, tlp.PointType), collectUserData))
      out.push_back(p.PointNumber);
  }
  return out;
}

// Walks the log backwards block by block and gives each stamp one row with a column per point.
// `lastStored` must have an entry for every point, since it is subscripted without a check. After
// a failed read the rows gathered so far stay in `block`.
bool History960::ReadPointHistory_960(int segment, qint16 historyType, const std::vector<qint16>& points,
                                      const std::vector<quint32>& lastStored, const std::optional<HistoryRange>& range,
                                      efm::HistoryBlock& block) {
  const HistorySegmentRecord& seg = history.segments.at(static_cast<std::size_t>(segment));
  const qint32 entries = seg.Entries[historyType];
  const qint32 current = seg.Index[historyType];
  const int n = static_cast<int>(points.size());
  block = {};
  block.pointNumbers = points;
  if (entries <= 0 || current < 0 || current >= entries || n == 0) return true;
  const ringwalk::RingLog ringLog{entries, current};
  ringwalk::RingWalk walk(ringLog, kEntriesPerRequest);
  if (range) {
    // A range that holds no entry reads none.
    const std::optional<std::pair<qint32, qint32>> found = AdjustStartEndTimes(segment, historyType, *range);
    if (!found) return true;
    walk = ringwalk::RingWalk::between(ringLog, kEntriesPerRequest, found->first, found->second);
  }
  std::vector<bool> finished(static_cast<std::size_t>(n), false);
  int active = n;
  bool done = false;
  std::vector<quint32> words;
  while (active >= 1 && !done) {
    const std::optional<ringwalk::Span> span = walk.next();
    if (!span) break;
    const qint32 start = span->start;
    const int count = span->count;
    // One stamp read, made through the first point, serves all points of the block.
    if (!sendEntries(segment, points[0], historyType + 2, start, count, words)) {
      warn("Read History from Device FAILED.");
      return false;
    }
    const std::size_t base = block.timeStamps.size();
    int walked = 0;
    for (int k = count - 1; k >= 0; --k) {
      // Nothing older than an unwritten slot exists. The entries before it are kept, and `done`
      // ends the walk after this block.
      if (words[static_cast<std::size_t>(k)] == kUnwrittenStamp) {
        done = true;
        break;
      }
      block.timeStamps.push_back(words[static_cast<std::size_t>(k)]);
      block.values.emplace_back(static_cast<std::size_t>(n), 0.0);
      ++walked;
    }
    // A block whose newest slot was never written holds no entry: no point's values are asked for.
    for (int j = 0; j < n && walked > 0; ++j) {
      if (finished[static_cast<std::size_t>(j)]) continue;
      // This overwrites the stamps in `words`, which is why they were copied to the block first.
      // The full span is asked for even when fewer entries were walked, so that the subscripts
      // below stay the same.
      if (!sendEntries(segment, points[static_cast<std::size_t>(j)], historyType, start, count, words)) {
        warn("Read History from Device FAILED.");
        return false;
      }
      for (int m = 0; m < walked; ++m) {
        const std::size_t row = base + static_cast<std::size_t>(m);
        // A stamp equal to the last stored one counts as already held. As the rows run from new to
        // old, the first such row finishes the point, and its cells from there on stay 0.0.
        if (block.timeStamps[row] > lastStored[static_cast<std::size_t>(j)]) {
          float f;
          // Rows run newest first, words oldest first: with count = 10, row m = 0 takes word 9.
          const quint32 raw = words[static_cast<std::size_t>(count - 1 - m)];
          // The word holds the bits of a float, so they are copied as they are; a numeric
          // conversion would give a different value.
          std::memcpy(&f, &raw, sizeof f);
          block.values[row][static_cast<std::size_t>(j)] = static_cast<double>(f);
        } else {
          finished[static_cast<std::size_t>(j)] = true;
          --active;
          break;
        }
      }
    }
    // Called once per block after all its points are read, so the rows are complete for the points
    // still being read.
    if (blockRead_) blockRead_();
  }
  return true;
}

}  // namespace collect
