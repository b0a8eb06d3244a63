// The EFM data file: a copy of the data-file template into which collections
// from one device store its header, history configuration and values,
// configuration, alarms and events. These are the file's own rules: which
// file a collection may append to, the removal of old history, the newest
// data already stored (so that a collection adds only what is newer), and the
// history tables' writers.
//
// Every operation works on an open connection the collection holds; a new
// file is the uncommitted copy of a db::WholeFile, an append the copy of the
// existing file, so that a run that does not complete leaves the target as
// it was. Failures throw rt::Error; nothing here shows a message.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "db/connection.h"
#include "device/history_records.h"

namespace db {
class WholeFile;
}

namespace efm {

// The file dialog's filter and the extension of EFM files.
inline constexpr char kFileFilter[] = "EFM Report File (*.efm)|*.efm";
inline constexpr char kExtension[] = ".efm";

// History older than this many calendar days before the device's clock is
// offered for removal on append.
inline constexpr int kHistoryKeptDays = 35;

// The device the file was first collected from (its first tKivHeader row).
struct StoredHeader {
  qint16 KivType = 0;
  qint16 KivAddress = 0;
  qint16 KivGroup = 0;
  QString StationName;
};

// What an append is checked against: the file's device and, per segment
// number, its stored history points in the order they were stored (HistoryPointID,
// PointNumber, PointTag, TLP, ArchiveType and AvgRateType filled).
struct StoredConfiguration {
  std::optional<StoredHeader> header;  // none when the file holds no device yet
  std::vector<std::vector<HistoryPointRecord>> points;
};

// Reads the stored configuration of a device with `numSegments` history
// segments. A segment number outside 0 to numSegments - 1, or a segment of
// more than 240 points, is no file of that device: rt::Error 9.
StoredConfiguration readStoredConfiguration(db::Connection& file, int numSegments);

enum class DeviceCheck { Same, TypeMismatch, StationMismatch };

// Whether the device (type, exact station name, address, group) is the
// file's. A file without a device header compares as another device type.
DeviceCheck checkDevice(const StoredConfiguration& stored, const StoredHeader& device);

// Gives the stored form of a device history point's TLP text (the
// collection reads it against its view's dictionary); throws when the text
// cannot be read.
using TlpTextOf = std::function<QString(const QString& deviceTlp)>;

// The device's history configuration as one collection read it.
struct DeviceHistory {
  std::vector<HistorySegmentRecord> segments;            // by segment number
  std::vector<std::vector<HistoryPointRecord>> points;   // by segment, in the device's configured order
  std::vector<bool> selected;                            // the segments the collection stores
  bool isSelected(int segment) const { return segment < static_cast<int>(selected.size()) && selected[segment]; }
};

// Whether the device's history configuration differs from the file's, over
// the selected segments with configured points: point number, archive type,
// averaging type or TLP of any position. Tags are not compared.
bool historyConfigurationMismatch(const StoredConfiguration& stored, const DeviceHistory& device,
                                  const TlpTextOf& tlpTextOf);

// The oldest stored time stamp; none in a file without history.
std::optional<QDateTime> oldestTimeStamp(db::Connection& file);

// Whether an append must ask before old history is removed: the oldest
// stored time stamp lies more than 35 calendar days from the device's date.
bool asksToRemoveOldHistory(db::Connection& file, const QDateTime& deviceTime);

// The cut-off of the old history: 35 calendar days before the device's date,
// at its time of day.
QDateTime oldHistoryCutOff(const QDateTime& deviceTime);

// Removes every history value and time stamp earlier than the cut-off; the
// segment, point and block rows stay.
void removeOldHistory(db::Connection& file, const QDateTime& deviceTime);

// The newest stored raw alarm and event time (device seconds since 1970);
// 0 when the file holds none.
quint32 lastAlarmTime(db::Connection& file);
quint32 lastEventTime(db::Connection& file);

// For each selected point number (of segment `segment`, history type
// `historyType`), the newest stored time stamp that is not later than the
// device's clock, as device seconds; 0 where there is none.
std::vector<quint32> lastHistoryTimes(db::Connection& file, int segment, qint16 historyType,
                                      const std::vector<qint16>& pointNumbers, const QDateTime& deviceTime);

// Device seconds since 1970 (unsigned, no time zone) as a stored time stamp,
// and back; a date before 1970 gives 0.
QString timeStampText(quint32 seconds);
quint32 deviceSeconds(const QDateTime& value);

// Writes the upload's history header (one row per file, its operator and
// upload time refreshed), the selected segments' rows and their points' rows
// where the file has none, and fills the records' HistorySegmentID and
// HistoryPointID. A stored segment missing one of the device's point numbers
// is a changed configuration: rt::Error 5. Gives the history header's key.
qint32 saveHistoryConfiguration(db::Connection& file, qint32 kivHeaderId, const QString& operatorId,
                                const QDateTime& timeUploaded, DeviceHistory& device, const TlpTextOf& tlpTextOf);

// The entries one segment's log gave for one history type: time stamps
// (device seconds, 0 for a slot that held no entry) and, per entry, one value
// for each point of `pointNumbers`.
struct HistoryBlock {
  std::vector<qint16> pointNumbers;
  std::vector<quint32> timeStamps;
  std::vector<std::vector<double>> values;  // [entry][point]
};

// Stores the block's entries that are newer than `lastStored` (per point, as
// lastHistoryTimes gives it) into the segment's block for the history type,
// reusing a time stamp where a value of the block already stands at it and
// adding one only with a value. A point number the segment's list does not
// hold throws rt::Error 5, before anything is written.
void saveHistoryData(db::Connection& file, qint32 historyHeaderId, const DeviceHistory& device, int segment,
                     qint16 historyType, const HistoryBlock& block, const std::vector<quint32>& lastStored);

// Makes the file readable and writable by its owner alone: an EFM file holds
// a device's custody-transfer data, which no other account may change.
void restrictToOwner(const QString& path);

// Fills the temporary of a new EFM file with the data-file template, or of an
// append with the existing target, kept to its owner. The run writes the
// temporary and commits it once the collection completed.
void startNewFile(db::WholeFile& file);
void startAppend(db::WholeFile& file);

// Opens an EFM file (or a run's temporary of one) for the operations above.
// The file is a user's: it is opened with the defensive settings of files
// from outside, so that its schema can make nothing run.
db::Connection openFile(const QString& path);

}  // namespace efm
