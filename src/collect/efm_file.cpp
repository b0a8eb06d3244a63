/*
 * Reads, checks and extends the SQLite file that holds a device's collected history. A collection
 * starts from a copy of the template or of the existing target, and for an existing file the
 * stored configuration can be compared with the device before anything is added.
 * saveHistoryConfiguration must run before saveHistoryData, because it puts the file's row IDs
 * into the DeviceHistory that saveHistoryData reads them from. lastHistoryTimes supplies the
 * per-point limits that keep saveHistoryData from storing an entry twice. Time stamps are kept as
 * text and compared in SQL, so the queries rely on fileDateTimeText giving text that sorts by
 * time.
 */
#include "collect/efm_file.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>

#include "db/connection.h"
#include "db/statement.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "device/kiv_log_support.h"
#include "runtime/date_time.h"
#include "runtime/error.h"

namespace efm {

using KivReadWriteSupport::fileDateTimeText;
using KivReadWriteSupport::parseFileDateTime;

namespace {

qint16 int16Of(const db::Value& v) { return static_cast<qint16>(v.toInt()); }

// Where a point number stands in a segment's configured list; -1 when the
// list does not hold it.
int positionOf(const std::vector<HistoryPointRecord>& points, qint16 pointNumber) {
  for (size_t k = 0; k < points.size(); ++k) {
    if (points[k].PointNumber == pointNumber) return static_cast<int>(k);
  }
  return -1;
}

// An index outside device.points gives a shared empty list instead of an error, so callers can
// test the size alone. The reference otherwise points into `device` and lasts no longer than it
// does.
const std::vector<HistoryPointRecord>& pointsOf(const DeviceHistory& device, int segment) {
  static const std::vector<HistoryPointRecord> none;
  if (segment < 0 || segment >= static_cast<int>(device.points.size())) return none;
  return device.points[segment];
}

// The configured points of a segment the collection stores: its first
// NumConfiguredPoints records.
int configuredCount(const DeviceHistory& device, int segment) {
  // The segment index is not checked here; callers take it from a loop over device.segments. The
  // count can be zero, which callers skip.
  const int n = device.segments[segment].NumConfiguredPoints;
  // Past this check, indexes 0 to n - 1 are valid in the segment's point list. It also covers a
  // device.points shorter than device.segments, because pointsOf then returns an empty list and a
  // positive count throws.
  if (n > static_cast<int>(pointsOf(device, segment).size())) {
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("History segment %1 lists fewer points than it has configured.").arg(segment));
  }
  return n;
}

}  // namespace

// The header stays unset when tKivHeader is empty. The points always hold numSegments lists,
// indexed by segment number, and a segment the file lacks has an empty one.
StoredConfiguration readStoredConfiguration(db::Connection& file, int numSegments) {
  StoredConfiguration stored;
  {
    db::Statement h(file, QStringLiteral("SELECT KivType, KivAddress, KivGroup, StationName FROM tKivHeader "
                                         "ORDER BY KivHeaderID LIMIT 1"));
    if (h.step()) {
      stored.header = StoredHeader{int16Of(h.column(0)), int16Of(h.column(1)), int16Of(h.column(2)), h.column(3).text()};
    }
  }
  stored.points.assign(std::max(numSegments, 0), {});
  db::Statement seg(file, QStringLiteral("SELECT HistorySegmentID, SegmentNumber FROM tHistorySegmentParameters "
                                         "ORDER BY HistorySegmentID"));
  db::Statement pts(file, QStringLiteral("SELECT HistoryPointID, PointNumber, PointTag, TLP, ArchiveType, AvgRateType "
                                         "FROM tHistoryPointParameters WHERE HistorySegmentID = ? "
                                         "ORDER BY HistoryPointID"));
  while (seg.step()) {
    const int s = seg.column(1).toInt();
    // SegmentNumber comes from the file and is used as an index into stored.points below, so a
    // number outside the device's range has to stop the read here.
    if (s < 0 || s >= numSegments) {
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("The file holds history segment %1; the device has %2.").arg(s).arg(numSegments));
    }
    // One prepared statement serves all segments; it must be reset before it can be bound to the
    // next segment's ID.
    pts.reset();
    pts.bind({seg.column(0)});
    std::vector<HistoryPointRecord>& list = stored.points[s];
    list.clear();
    while (pts.step()) {
      // Tested before the push, so the list never grows past kMaxHistoryPointsPerSegment: the
      // point that would exceed it throws.
      if (static_cast<int>(list.size()) >= kMaxHistoryPointsPerSegment) {
        throw rt::Error(rt::kSubscriptOutOfRange,
                        QStringLiteral("History segment %1 of the file holds more than %2 points.")
                            .arg(s)
                            .arg(kMaxHistoryPointsPerSegment));
      }
      HistoryPointRecord p;
      p.HistoryPointID = pts.column(0).toInt();
      p.PointNumber = int16Of(pts.column(1));
      p.PointTag = pts.column(2).text();
      p.TLP = pts.column(3).text();
      p.ArchiveType = int16Of(pts.column(4));
      p.AvgRateType = int16Of(pts.column(5));
      list.push_back(p);
    }
  }
  return stored;
}

// The type is compared first, so a file that differs in both type and station reports
// TypeMismatch. A file without a header row also counts as TypeMismatch, since there is nothing to
// compare.
DeviceCheck checkDevice(const StoredConfiguration& stored, const StoredHeader& device) {
  if (!stored.header || stored.header->KivType != device.KivType) return DeviceCheck::TypeMismatch;
  const StoredHeader& h = *stored.header;
  if (h.StationName != device.StationName || h.KivAddress != device.KivAddress || h.KivGroup != device.KivGroup) {
    return DeviceCheck::StationMismatch;
  }
  return DeviceCheck::Same;
}

// Compares by position, not by point number: the same points in another order are a mismatch.
// Segments that are not selected or have no configured points are passed over, and tags are not
// compared.
bool historyConfigurationMismatch(const StoredConfiguration& stored, const DeviceHistory& device,
                                  const TlpTextOf& tlpTextOf) {
  for (int s = 0; s < static_cast<int>(device.segments.size()); ++s) {
    if (!device.isSelected(s)) continue;
    const int n = configuredCount(device, s);
    if (n <= 0) continue;
    static const std::vector<HistoryPointRecord> none;
    const std::vector<HistoryPointRecord>& kept = s < static_cast<int>(stored.points.size()) ? stored.points[s] : none;
    const std::vector<HistoryPointRecord>& live = pointsOf(device, s);
    for (int k = 0; k < n; ++k) {
      // Only missing points count. With 3 points on the device and 5 in the file, the first 3
      // decide; with 3 on the device and 2 in the file, k = 2 returns true.
      if (k >= static_cast<int>(kept.size())) return true;
      const HistoryPointRecord& d = live[k];
      const HistoryPointRecord& f = kept[k];
      // The file keeps the TLP as text, so the device's value goes through tlpTextOf before the
      // two are compared.
      if (d.PointNumber != f.PointNumber || d.ArchiveType != f.ArchiveType || d.AvgRateType != f.AvgRateType ||
          tlpTextOf(d.TLP) != f.TLP) {
        return true;
      }
    }
  }
  return false;
}

std::optional<QDateTime> oldestTimeStamp(db::Connection& file) {
  const db::Value v = file.scalar(QStringLiteral("SELECT MIN(TimeStamp) FROM tTimeStamps"));
  // MIN over an empty table still yields a row, holding NULL; that is the case of a file without
  // time stamps.
  if (v.isNull()) return std::nullopt;
  const QDateTime t = parseFileDateTime(v.text());
  if (!t.isValid()) throw rt::Error(rt::kTypeMismatch, QStringLiteral("The file holds a time stamp \"%1\".").arg(v.text()));
  return t;
}

bool asksToRemoveOldHistory(db::Connection& file, const QDateTime& deviceTime) {
  const std::optional<QDateTime> oldest = oldestTimeStamp(file);
  if (!oldest) return false;
  // Counts calendar days and ignores the time of day; a distance of exactly kHistoryKeptDays does
  // not ask. The absolute value also catches a file whose oldest stamp lies far ahead of the
  // device's clock, as after the clock was set back.
  return std::abs(oldest->date().daysTo(deviceTime.date())) > kHistoryKeptDays;
}

// The cut-off keeps the device's time of day, so it can fall in the middle of a day, unlike the
// whole-day test in asksToRemoveOldHistory.
QDateTime oldHistoryCutOff(const QDateTime& deviceTime) {
  return rt::naiveDateTime(deviceTime.date().addDays(-kHistoryKeptDays), deviceTime.time());
}

void removeOldHistory(db::Connection& file, const QDateTime& deviceTime) {
  const QString cutOff = fileDateTimeText(oldHistoryCutOff(deviceTime));
  // The values go first because the subquery finds them through tTimeStamps; with the stamps
  // deleted first, it would match nothing and leave the old values behind. Both statements use the
  // same cut-off, and a stamp equal to it stays.
  file.execute(QStringLiteral("DELETE FROM tHistoryData WHERE TimeStampID IN "
                              "(SELECT TimeStampID FROM tTimeStamps WHERE TimeStamp < ?)"),
               {cutOff});
  file.execute(QStringLiteral("DELETE FROM tTimeStamps WHERE TimeStamp < ?"), {cutOff});
}

namespace {

// An empty table gives 0, which is earlier than any real log time, so a caller that compares
// against it treats all entries as new.
quint32 newestRaw(db::Connection& file, const QString& sql) {
  const db::Value v = file.scalar(sql);
  if (v.isNull()) return 0;
  const qint64 raw = v.toLongLong();
  // Checked before the cast, which would wrap: 4294967296 would become 0 and look like an empty
  // log.
  if (raw < 0 || raw > 0xFFFFFFFFLL) throw rt::Error(rt::kOverflow, QStringLiteral("The file holds a log time %1.").arg(raw));
  return static_cast<quint32>(raw);
}

}  // namespace

quint32 lastAlarmTime(db::Connection& file) {
  return newestRaw(file, QStringLiteral("SELECT MAX(AlarmTimeRaw) FROM tAlarms"));
}

quint32 lastEventTime(db::Connection& file) {
  return newestRaw(file, QStringLiteral("SELECT MAX(EventTimeRaw) FROM tEvents"));
}

QString timeStampText(quint32 seconds) { return fileDateTimeText(rt::dateFromSecondsSince1970(seconds)); }

// Times at or before the start of 1970 become 0, the value that also stands for "nothing stored"
// in lastHistoryTimes. Times beyond 32 bits throw instead of wrapping round to an early time.
quint32 deviceSeconds(const QDateTime& value) {
  const qint64 s = rt::secondsSince1970(value);
  if (s <= 0) return 0;
  if (s > 0xFFFFFFFFLL) throw rt::Error(rt::kOverflow, QStringLiteral("%1 lies beyond a device's clock.").arg(fileDateTimeText(value)));
  return static_cast<quint32>(s);
}

// The result runs parallel to pointNumbers, with 0 for a point that has no stored value. Each
// point gets its own time, because points of one segment can have been stored up to different
// times.
std::vector<quint32> lastHistoryTimes(db::Connection& file, int segment, qint16 historyType,
                                      const std::vector<qint16>& pointNumbers, const QDateTime& deviceTime) {
  std::vector<quint32> last(pointNumbers.size(), 0);
  db::Statement q(file, QStringLiteral("SELECT MAX(t.TimeStamp) FROM tHistoryData d "
                                       "JOIN tTimeStamps t ON t.TimeStampID = d.TimeStampID "
                                       "JOIN tHistoryDataHeader b ON b.HistoryDataHeaderID = d.HistoryDataHeaderID "
                                       "JOIN tHistorySegmentParameters s ON s.HistorySegmentID = b.HistorySegmentID "
                                       "JOIN tHistoryPointParameters p ON p.HistoryPointID = d.HistoryPointID "
                                       "AND p.HistorySegmentID = s.HistorySegmentID "
                                       "WHERE s.SegmentNumber = ? AND b.HistoryTypeID = ? AND p.PointNumber = ? "
                                       "AND t.TimeStamp <= ?"));
  // Stamps later than the device's clock are left out. With values stored at 10:00 and 14:00 and a
  // device time of 12:00 the result is 10:00, so entries the device records after 10:00 still
  // count as new.
  const QString upTo = fileDateTimeText(deviceTime);
  for (size_t i = 0; i < pointNumbers.size(); ++i) {
    q.reset();
    q.bind({segment, historyType, pointNumbers[i], upTo});
    // MAX without matching rows returns a row with NULL, so the null test, not step(), detects a
    // point without history; its 0 stays.
    if (q.step() && !q.column(0).isNull()) {
      const QDateTime t = parseFileDateTime(q.column(0).text());
      if (!t.isValid()) {
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("The file holds a time stamp \"%1\".").arg(q.column(0).text()));
      }
      last[i] = deviceSeconds(t);
    }
  }
  return last;
}

// Writes what the file lacks of the selected segments and fills HistorySegmentID and
// HistoryPointID in `device`, which is why it is not const. Returns the history header's ID for
// saveHistoryData.
qint32 saveHistoryConfiguration(db::Connection& file, qint32 kivHeaderId, const QString& operatorId,
                                const QDateTime& timeUploaded, DeviceHistory& device, const TlpTextOf& tlpTextOf) {
  const QString uploaded = fileDateTimeText(timeUploaded);
  qint32 historyHeaderId = 0;
  const db::Value first = file.scalar(QStringLiteral("SELECT MIN(HistoryHeaderID) FROM tHistoryHeader"));
  // The file keeps a single history header: a later collection updates the operator and upload
  // time of the first row, and its link to the Kiv header stays as it was.
  if (first.isNull()) {
    file.execute(QStringLiteral("INSERT INTO tHistoryHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
                 {kivHeaderId, operatorId, uploaded});
    historyHeaderId = static_cast<qint32>(file.lastInsertRowId());
  } else {
    historyHeaderId = first.toInt();
    file.execute(QStringLiteral("UPDATE tHistoryHeader SET Operator = ?, TimeUploaded = ? WHERE HistoryHeaderID = ?"),
                 {operatorId, uploaded, historyHeaderId});
  }

  db::Statement findSegment(file, QStringLiteral("SELECT HistorySegmentID FROM tHistorySegmentParameters "
                                                 "WHERE SegmentNumber = ? ORDER BY HistorySegmentID LIMIT 1"));
  db::Statement findPoint(file, QStringLiteral("SELECT HistoryPointID FROM tHistoryPointParameters "
                                               "WHERE HistorySegmentID = ? AND PointNumber = ? "
                                               "ORDER BY HistoryPointID LIMIT 1"));
  for (int s = 0; s < static_cast<int>(device.segments.size()); ++s) {
    if (!device.isSelected(s)) continue;
    const int n = configuredCount(device, s);
    if (n <= 0) continue;
    HistorySegmentRecord& seg = device.segments[s];
    // device.points[s] needs no check of its own, as configuredCount has thrown if the list is
    // shorter than n and n is above 0 here.
    std::vector<HistoryPointRecord>& points = device.points[s];

    findSegment.reset();
    findSegment.bind({s});
    // A segment already in the file only lends its ID; its stored settings are not rewritten, even
    // where the device's values have changed since.
    if (findSegment.step()) {
      seg.HistorySegmentID = findSegment.column(0).toInt();
    } else {
      file.execute(QStringLiteral("INSERT INTO tHistorySegmentParameters (KivHeaderID, SegmentNumber, Description, "
                                  "SegmentSize, MinuteEntries, PeriodicEntries, DailyEntries, MinuteIndex, "
                                  "PeriodicIndex, DailyIndex, PeriodicSampleRate, ContractHour, NumConfiguredPoints) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {kivHeaderId, s, seg.Description, seg.SegmentSize, seg.Entries[historytype::kMinute],
                    seg.Entries[historytype::kPeriodic], seg.Entries[historytype::kDaily],
                    seg.Index[historytype::kMinute], seg.Index[historytype::kPeriodic],
                    seg.Index[historytype::kDaily], seg.PeriodicSampleRate, seg.ContractHour,
                    seg.NumConfiguredPoints});
      seg.HistorySegmentID = static_cast<qint32>(file.lastInsertRowId());
    }

    // Asked once, before the loop. Asked inside it, the answer would turn true after the first
    // insert, and the second new point would go to the lookup below and throw.
    const bool hasPoints =
        !file.scalar(QStringLiteral("SELECT 1 FROM tHistoryPointParameters WHERE HistorySegmentID = ? LIMIT 1"),
                     {seg.HistorySegmentID})
             .isNull();
    for (int k = 0; k < n; ++k) {
      HistoryPointRecord& p = points[k];
      // A segment without points gets all n in list order. The growing HistoryPointIDs keep that
      // order, which readStoredConfiguration sorts by and historyConfigurationMismatch relies on
      // when it compares by position.
      if (!hasPoints) {
        file.execute(QStringLiteral("INSERT INTO tHistoryPointParameters (HistorySegmentID, PointNumber, PointTag, "
                                    "UserTag, TLP, ArchiveType, AvgRateType) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {seg.HistorySegmentID, p.PointNumber, p.PointTag, p.UserTag, tlpTextOf(p.TLP), p.ArchiveType,
                      p.AvgRateType});
        p.HistoryPointID = static_cast<qint32>(file.lastInsertRowId());
        continue;
      }
      findPoint.reset();
      findPoint.bind({seg.HistorySegmentID, p.PointNumber});
      // Points are never added to a segment that already has some: an unknown point number throws.
      // A file that passes historyConfigurationMismatch holds every number looked up here.
      if (!findPoint.step()) {
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("History point %1 of segment %2 is not in the file.")
                                                  .arg(p.PointNumber)
                                                  .arg(s));
      }
      p.HistoryPointID = findPoint.column(0).toInt();
    }
  }
  return historyHeaderId;
}

// Column j of the block belongs together throughout: pointNumbers[j], lastStored[j] and
// values[i][j] all describe one point, while row i belongs to timeStamps[i]. lastStored is
// expected in the form lastHistoryTimes returns for the same point numbers.
void saveHistoryData(db::Connection& file, qint32 historyHeaderId, const DeviceHistory& device, int segment,
                     qint16 historyType, const HistoryBlock& block, const std::vector<quint32>& lastStored) {
  if (segment < 0 || segment >= static_cast<int>(device.segments.size())) {
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The device has no history segment %1.").arg(segment));
  }
  const size_t n = block.pointNumbers.size();
  if (lastStored.size() != n || block.values.size() != block.timeStamps.size()) {
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The history block's lists differ in length."));
  }
  // Every point of the block must be one the segment has stored, before a
  // single row is written.
  const std::vector<HistoryPointRecord>& points = pointsOf(device, segment);
  std::vector<qint32> pointIds(n, 0);
  for (size_t j = 0; j < n; ++j) {
    const int k = positionOf(points, block.pointNumbers[j]);
    // An ID of 0 or less means saveHistoryConfiguration has not given this point a row, for
    // instance because it lies beyond the configured count or its segment was not selected.
    if (k < 0 || points[k].HistoryPointID <= 0) {
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("History point %1 is not configured in segment %2.")
                                                .arg(block.pointNumbers[j])
                                                .arg(segment));
    }
    pointIds[j] = points[k].HistoryPointID;
  }
  const qint32 segmentId = device.segments[segment].HistorySegmentID;

  // One block header exists per segment and history type, and later collections add to it.
  // historyHeaderId and segmentId are used only when that header has to be created.
  const db::Value found =
      file.scalar(QStringLiteral("SELECT b.HistoryDataHeaderID FROM tHistoryDataHeader b "
                                 "JOIN tHistorySegmentParameters s ON s.HistorySegmentID = b.HistorySegmentID "
                                 "WHERE b.HistoryTypeID = ? AND s.SegmentNumber = ? "
                                 "ORDER BY b.HistoryDataHeaderID LIMIT 1"),
                  {historyType, segment});
  qint32 blockId = 0;
  if (found.isNull()) {
    file.execute(QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryHeaderID, HistorySegmentID, HistoryTypeID) "
                                "VALUES (?, ?, ?)"),
                 {historyHeaderId, segmentId, historyType});
    blockId = static_cast<qint32>(file.lastInsertRowId());
  } else {
    blockId = found.toInt();
  }

  db::Statement storedAt(file, QStringLiteral("SELECT t.TimeStampID FROM tHistoryData d "
                                              "JOIN tTimeStamps t ON t.TimeStampID = d.TimeStampID "
                                              "WHERE d.HistoryDataHeaderID = ? AND t.TimeStamp = ? LIMIT 1"));
  db::Statement addValue(file, QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, "
                                              "TimeStampID, Value) VALUES (?, ?, ?, ?)"));
  for (size_t i = 0; i < block.timeStamps.size(); ++i) {
    const quint32 ts = block.timeStamps[i];
    // A time of 0 marks an entry without a time; it is skipped before its row is looked at, so its
    // values may be of any length.
    if (ts == 0) continue;
    const std::vector<double>& row = block.values[i];
    if (row.size() != n) throw rt::Error(rt::kInvalidArgument, QStringLiteral("A history entry lacks values."));
    bool anyNew = false;
    // Skips an entry that no point needs, before a time stamp is looked up or inserted for it;
    // otherwise tTimeStamps would gain rows that no value refers to.
    for (size_t j = 0; j < n && !anyNew; ++j) anyNew = lastStored[j] < ts;
    if (!anyNew) continue;

    const QString stamp = timeStampText(ts);
    // A stamp is reused only if this block already has a value at that time, as when an earlier
    // collection stored some of the points. Other segments and history types get their own
    // tTimeStamps row for the same time.
    storedAt.reset();
    storedAt.bind({blockId, stamp});
    qint64 timeStampId = 0;
    if (storedAt.step()) {
      timeStampId = storedAt.column(0).toLongLong();
    } else {
      file.execute(QStringLiteral("INSERT INTO tTimeStamps (TimeStamp) VALUES (?)"), {stamp});
      timeStampId = file.lastInsertRowId();
    }
    for (size_t j = 0; j < n; ++j) {
      // Decided per point: with lastStored {100, 0} and ts = 100, the first point is skipped and
      // the second is written, which fills in a point that was behind without repeating the other.
      if (lastStored[j] >= ts) continue;
      addValue.reset();
      addValue.bind({blockId, pointIds[j], timeStampId, row[j]});
      addValue.step();
    }
  }
}

void restrictToOwner(const QString& path) {
  // Replaces the whole permission set, on Unix mode 0600, so access for group and others is
  // dropped. A failure throws, so the caller does not go on with a file that others may read.
  if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    throw rt::Error(rt::kPathFileAccessError, QStringLiteral("The permissions of %1 could not be set.").arg(path));
  }
}

db::Connection openFile(const QString& path) {
  return db::Connection(path, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
}

void startNewFile(db::WholeFile& file) {
  // The copy comes first because permissions can only be set on a file that exists; the same order
  // holds in startAppend.
  file.copyDatabase(gTemplateDbFile());
  restrictToOwner(file.path());
}

void startAppend(db::WholeFile& file) {
  // The existing target is copied into the working file and additions go there, so this step
  // leaves the target itself unchanged.
  file.copyDatabase(file.target());
  restrictToOwner(file.path());
}

}  // namespace efm
