// The mid and single-box series' history reads of a collection.
#include "collect/history_520.h"
#include "formkit/write_failure.h"

#include "device/history_records.h"
#include "device/kiv_history_entries.h"
#include "device/kiv_log_pointers.h"
#include "device/ring_walk.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "app/clock.h"
#include "dictionary/device_types.h"

namespace collect {

namespace {

using KivReadWriteSupport::HistoryStampWalk;
using KivReadWriteSupport::kDailyHistoryBase;
using KivReadWriteSupport::kHistoryStampPoint;
using KivReadWriteSupport::kHourlyHistoryEntries;

// One point of type 8 describes fifteen history points, so the cap of 240 is reached after 16 of
// them (16 * 15).
constexpr qint16 kMidHistoryPointType = 8;
constexpr qint16 kSingleBoxHistoryPointType = 19;
constexpr qint16 kExtendedHistoryPointType = 86;
constexpr int kPointsPerMidPoint = 15;
constexpr int kMaxHistoryPoints = 240;

void warn(const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); }

qint16 shortOf(const PointValues& values, qint16 pointType, int parameter) {
  return static_cast<qint16>(rt::cInt(FormFuncs::StringToDouble(valueOf(values, pointType, parameter))));
}

// Turns a view without a device into an rt::Error, so the callers can use the reference untested.
// The configuration methods do not catch it, so it passes on to their own caller.
ConfigSource& configOf(ViewAccess& view) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
  return *config;
}

// With a single type 8 point the size is fixed at 15. Otherwise it comes from the cached device
// configuration, and is 0 when the view's data is no reply cache. pointers() accepts that 0 but
// then leaves the log ranges unset.
qint16 midSegmentSize(ViewAccess& view) {
  if (configOf(view).NumPoints(kMidHistoryPointType, true) == 1) return kPointsPerMidPoint;
  ConfigDataStore* data = view.ConfigData();
  const ConfigReplyCache* reply = data ? data->as<ConfigReplyCache>() : nullptr;
  return reply ? static_cast<qint16>(reply->KivConfig(14)) : 0;
}

}  // namespace

// The view, the history and the pointer list are held by reference, so they must outlive this
// object. The results land directly in the caller's records.
History520::History520(ViewAccess& view, efm::DeviceHistory& history, std::vector<HistoryLogPointers>& pointers,
                       std::function<void()> blockRead)
    : view_(view), history_(history), pointers_(pointers), blockRead_(std::move(blockRead)) {}

// Sets up the one segment these devices have, already selected, and one pointer record beside it.
// The reset comes before the device read, so a failed read leaves a blank segment and nothing of
// an earlier device. The configuration and entry reads build on this segment, so this has to run
// first.
bool History520::pointers(qint16 segmentSize) {
  history_ = {};
  history_.segments.assign(1, HistorySegmentRecord{});
  history_.points.assign(1, {});
  history_.selected.assign(1, true);
  pointers_.assign(1, HistoryLogPointers{});
  clsAlmEvtHistPointers_520 read;
  if (!FormFuncs::tellReadFailure(KivReadWriteSupport::GetAlarmEventHistoryPointers(read, &view_)).ok()) return false;
  HistorySegmentRecord& seg = history_.segments[0];
  seg.SegmentSize = segmentSize;
  // Entries and Index are both subscripted by history type: minute, hourly, daily. The two lists
  // must keep the same order, or a log's length would be paired with another log's write position.
  seg.Entries = {60, kHourlyHistoryEntries, read.NumDaysDailyHistory, 0, 0};
  seg.Index = {0, read.HourHistoryPtr, read.DayHistoryPtr, 0, 0};
  if (segmentSize <= 0) return true;
  // The range search in AdjustStartEndTimes works from the oldest and newest entries found here.
  // The unwritten mark passed on is 0, because ReadTimeStamp_xxx answers 0 for a stamp that is not
  // valid.
  HistoryLogPointers& p = pointers_[0];
  for (qint16 type : {historytype::kPeriodic, historytype::kDaily})
    setLogRange(p, type, seg.Entries[type], seg.Index[type], 0, stampReader(type));
  return true;
}

bool History520::GetHistoryPointers_520() {
  if (!isMidFamily(view_.KivType())) return false;
  const qint16 size = midSegmentSize(view_);
  const qint16 t = view_.KivType();
  if (devfamily::isSmallSeries(t)) {
    // The extended-history interval: the collection only checks that it reads.
    if (!FormFuncs::tellReadFailure(configOf(view_).GetPointData(kExtendedHistoryPointType, 1, false))) {
      warn("Read extended history point configuration FAILED.");
      return false;
    }
  }
  return pointers(size);
}

// Types 2 and 16 take a segment size of 50, the other types of the family 87. The size is never 0
// here, so pointers() goes on to the log ranges whenever its own read succeeds.
bool History520::GetHistoryPointers_452() {
  const qint16 t = view_.KivType();
  if (!isSingleBoxFamily(t)) return false;
  return pointers(t == 2 || t == 16 ? 50 : 87);
}

// Unpacks the type 8 points into single history points and drops the unused ones. It returns at
// the first failed read, with the points found so far in the list but NumConfiguredPoints not
// updated.
bool History520::GetHistoryConfiguration_520() {
  if (history_.segments.empty()) return false;
  std::vector<HistoryPointRecord>& out = history_.points[0];
  out.clear();
  ConfigSource& config = configOf(view_);
  const qint16 m = config.NumPoints(kMidHistoryPointType, true);
  const int total = m == 1 ? kPointsPerMidPoint : midSegmentSize(view_);
  for (qint16 k = 1; k <= m; ++k) {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(kMidHistoryPointType, k, false));
    if (!values) return false;
    for (int j = 0; j < kPointsPerMidPoint; ++j) {
      // The history point's number counts on across the type 8 points: k = 2 and j = 3 give 1 * 15
      // + 3 = 18.
      const int h = (k - 1) * kPointsPerMidPoint + j;
      if (h >= total || static_cast<int>(out.size()) >= kMaxHistoryPoints) break;
      // Each history point takes four parameters in a row: tag, TLP, archive type and average rate
      // type. For j = 3 these are parameters 12, 13, 14 and 15.
      const QString tlp = valueOf(*values, kMidHistoryPointType, 4 * j + 1).trimmed();
      const qint16 archive = shortOf(*values, kMidHistoryPointType, 4 * j + 2);
      if (tlp == QLatin1String("Undefined") || tlp == QLatin1String("0, 0, 0") || tlp.isEmpty() || archive == 0)
        continue;
      HistoryPointRecord p;
      // The number is the point's place on the device, not its place in the list. Skipped points
      // leave gaps, and the entry reads need the device's number.
      p.PointNumber = static_cast<qint16>(h);
      p.PointTag = valueOf(*values, kMidHistoryPointType, 4 * j).trimmed();
      p.TLP = tlp;
      p.ArchiveType = archive;
      p.AvgRateType = shortOf(*values, kMidHistoryPointType, 4 * j + 3);
      out.push_back(p);
    }
  }
  history_.segments[0].NumConfiguredPoints = static_cast<qint16>(out.size());
  return true;
}

// Here each point of type 19 describes one history point. One that cannot be read or comes back
// empty is passed over and the loop goes on, whereas GetHistoryConfiguration_520 gives up at the
// first failed read.
bool History520::GetHistoryConfiguration_452() {
  if (!isSingleBoxFamily(view_.KivType()) || history_.segments.empty()) return false;
  std::vector<HistoryPointRecord>& out = history_.points[0];
  out.clear();
  ConfigSource& config = configOf(view_);
  const qint16 n = config.NumPoints(kSingleBoxHistoryPointType, true);
  for (qint16 k = 1; k <= n && static_cast<int>(out.size()) < kMaxHistoryPoints; ++k) {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(kSingleBoxHistoryPointType, k, false));
    if (!values || values->empty()) continue;
    const qint16 archive = shortOf(*values, kSingleBoxHistoryPointType, 1);
    // The three parts are joined with a comma and a space so that an unset point compares equal to
    // "0, 0, 0" below. Filling all three places in one arg() call keeps a percent sign in one part
    // from being taken for a placeholder.
    const QString tlp = QStringLiteral("%1, %2, %3")
                            .arg(valueOf(*values, kSingleBoxHistoryPointType, 2).trimmed(),
                                 valueOf(*values, kSingleBoxHistoryPointType, 3).trimmed(),
                                 valueOf(*values, kSingleBoxHistoryPointType, 4).trimmed());
    if (tlp == QLatin1String("0, 0, 0") || archive == 0) continue;
    HistoryPointRecord p;
    // GetPointData counts points from 1, the history entries from 0.
    p.PointNumber = static_cast<qint16>(k - 1);
    p.TLP = tlp;
    p.ArchiveType = archive;
    out.push_back(p);
  }
  history_.segments[0].NumConfiguredPoints = static_cast<qint16>(out.size());
  return true;
}

LogStampReader History520::stampReader(qint16 historyType) {
  // The reader holds this object's address, so it must not be kept longer than the object. Each
  // call of it is a read from the device.
  return [this, historyType](qint32 index) { return ReadTimeStamp_xxx(historyType, index); };
}

qint32 History520::TimeStampIndex(qint16 historyType, const QDateTime& time, bool atOrAfter) {
  // The 0 returned for another log type, or before the pointers are read, is also a valid index,
  // so the caller cannot tell the two apart.
  if (historyType != historytype::kPeriodic && historyType != historytype::kDaily) return 0;
  if (history_.segments.empty() || pointers_.empty()) return 0;
  return timeStampIndex(pointers_[0], historyType, history_.segments[0].Entries[historyType], time, atOrAfter,
                        stampReader(historyType));
}

std::optional<std::pair<qint32, qint32>> History520::AdjustStartEndTimes(qint16 historyType, const HistoryRange& range) {
  // at() throws std::out_of_range when the pointers have not been read. The type subscripts
  // Entries before adjustStartEndTimes checks it, so it must be a valid history type already.
  return adjustStartEndTimes(pointers_.at(0), historyType, history_.segments.at(0).Entries[historyType], range,
                             stampReader(historyType));
}

quint32 History520::ReadTimeStamp_xxx(qint16 historyType, qint32 index) {
  if (historyType != historytype::kPeriodic && historyType != historytype::kDaily) return 0;
  try {
    // Both logs are read through one run of entry numbers, in which the daily log starts at
    // kDailyHistoryBase. `index` itself counts from 0 within its log.
    const int first = historyType == historytype::kDaily ? kDailyHistoryBase + index : index;
    const auto entries = KivReadWriteSupport::ReadHistoryEntries(view_, kHistoryStampPoint, 1, first);
    if (!entries) {
      warn("Read TimeStamp from Device FAILED.");
      return 0;
    }
    // The stamps give no full date by themselves, so `clock` must be set before any stamp is read.
    return KivReadWriteSupport::historyStampSeconds(KivReadWriteSupport::stampOf((*entries)[0]), clock);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmCollectKivData:ReadTimeStamp_xxx Error "), e, ui::Icon::Warning);
    return 0;
  }
}

bool History520::ReadPointHistory_520(qint16 historyType, const std::vector<qint16>& points,
                                      const std::vector<quint32>& lastStored,
                                      const std::optional<HistoryRange>& range, efm::HistoryBlock& block) {
  try {
    return readPointHistory(historyType, points, lastStored, range, block);
  } catch (const rt::Error& e) {
    // The entries read before the error stay in the block.
    ui::reportError(QStringLiteral("frmCollectKivData:ReadPointHistory_520 Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool History520::readPointHistory(qint16 historyType, const std::vector<qint16>& points,
                                  const std::vector<quint32>& lastStored, const std::optional<HistoryRange>& range,
                                  efm::HistoryBlock& block) {
  block = {};
  block.pointNumbers = points;
  if (history_.segments.empty()) return true;
  const HistorySegmentRecord& seg = history_.segments[0];
  const int E = seg.Entries[historyType];
  const int cur = seg.Index[historyType];
  const int n = static_cast<int>(points.size());
  // An empty log, a write position outside it or an empty point list is no failure: the block
  // stays empty and the answer is true.
  if (E <= 0 || cur < 0 || cur >= E || n == 0) return true;
  const int base = historyType == historytype::kDaily ? kDailyHistoryBase : 0;
  // The base shifts the spans into the daily log's part of the entry numbers. The slots found for
  // a range below count from 0 and rely on the same ring record for that shift.
  const ringwalk::RingLog ringLog{E, cur, base};
  ringwalk::RingWalk ring(ringLog, kEntriesPerRequest);
  if (range) {
    // A range that holds no entry reads none.
    const std::optional<std::pair<qint32, qint32>> found = AdjustStartEndTimes(historyType, *range);
    if (!found) return true;
    ring = ringwalk::RingWalk::between(ringLog, kEntriesPerRequest, found->first, found->second);
  }
  // `active` counts the points still being read. The walk ends when it falls to 0, when an
  // unwritten slot is met or when the ring has no further span.
  int active = n;
  bool done = false;
  std::vector<bool> finished(static_cast<std::size_t>(n), false);
  // One walk serves all blocks, because it derives the years while going backwards. It must be
  // given every stamp once, newest first.
  HistoryStampWalk walk(clock);
  const quint32 rangeStart = range ? static_cast<quint32>(FormFuncs::ConvertDateToSecondsSince1970(range->start)) : 0;
  const quint32 rangeEnd = range ? static_cast<quint32>(FormFuncs::ConvertDateToSecondsSince1970(range->end)) : 0;
  // Each block: its stamps and values, newest first.
  while (active >= 1 && !done) {
    const std::optional<ringwalk::Span> span = ring.next();
    if (!span) break;
    const int start = span->start;
    const int count = span->count;
    // The stamps are read as a point of their own with the same start and count as the values
    // below, so entry k of either reply belongs to the same slot.
    const auto stamps = KivReadWriteSupport::ReadHistoryEntries(view_, kHistoryStampPoint, count, start);
    if (!stamps) {
      warn("Read History from Device FAILED.");
      return false;
    }
    std::vector<quint32> times;
    for (int k = count - 1; k >= 0; --k) {
      const KivReadWriteSupport::HistoryStamp s = KivReadWriteSupport::stampOf((*stamps)[static_cast<std::size_t>(k)]);
      // An unwritten slot means that nothing older follows. The newer entries of this block are
      // still stored before the loop ends.
      if (s.unwritten()) {
        done = true;
        break;
      }
      times.push_back(walk.next(s));
    }
    // The rows are added before any value is read, so a value that fails to read, or is already
    // stored, leaves 0.0 in its place.
    const std::size_t first = block.timeStamps.size();
    for (quint32 t : times) {
      block.timeStamps.push_back(t);
      block.values.emplace_back(static_cast<std::size_t>(n), 0.0);
    }
    for (int j = 0; j < n && !times.empty(); ++j) {
      if (finished[static_cast<std::size_t>(j)]) continue;
      const auto values = KivReadWriteSupport::ReadHistoryEntries(view_, points[static_cast<std::size_t>(j)], count, start);
      if (!values) {
        warn("Read History from Device FAILED.");
        return false;
      }
      // A point without an entry in `lastStored` counts as having nothing stored.
      const quint32 last = j < static_cast<int>(lastStored.size()) ? lastStored[static_cast<std::size_t>(j)] : 0;
      for (std::size_t m = 0; m < times.size(); ++m) {
        // With 1000 as the last stored stamp and 1300, 1200 and 1000 in the block, the first two
        // values are taken and the third finishes the point. Later blocks then skip it. This holds
        // with a range as well.
        if (times[m] <= last) {
          finished[static_cast<std::size_t>(j)] = true;
          --active;
          break;
        }
        // `times` runs newest first while the reply runs oldest first: with count = 10, m = 0
        // takes entry 9.
        const auto& entry = (*values)[static_cast<std::size_t>(count - 1) - m];
        block.values[first + m][static_cast<std::size_t>(j)] = KivReadWriteSupport::valueOf(entry);
      }
      app::doEvents();
    }
    if (blockRead_) blockRead_();
  }
  if (range) {
    // Only the entries stamped within the chosen range are kept.
    efm::HistoryBlock kept;
    kept.pointNumbers = block.pointNumbers;
    for (std::size_t i = 0; i < block.timeStamps.size(); ++i) {
      // Both ends of the range belong to it. The check is needed because the index search falls
      // back to an end of the log when a stamp cannot be read, which can let in entries outside
      // the range.
      if (block.timeStamps[i] < rangeStart || block.timeStamps[i] > rangeEnd) continue;
      kept.timeStamps.push_back(block.timeStamps[i]);
      kept.values.push_back(block.values[i]);
    }
    block = std::move(kept);
  }
  return true;
}

}  // namespace collect
