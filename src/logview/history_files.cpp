// Writing and reading history files.
#include "logview/history_files.h"

#include <QTableWidget>

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/data_file_tables.h"
#include "device/kiv_log_support.h"
#include "dictionary/device_families.h"
#include "logview/history_blocks.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/compact_number.h"
#include "runtime/format.h"
#include "ui/grid.h"

#include <QDir>
#include <QFileInfo>
#include <new>
#include <map>

namespace historyfile {

namespace {

// Moves one history view between a grid and the tables of a database file. The save inserts
// header, segments, data headers and points first, then time stamps, and the values last, because
// later rows store the ids that earlier inserts returned. The read checks the tables, the file
// type and the counts before it sizes the grid, then fills headings, stamps and values, with two
// maps leading from the file's identities to grid columns and rows. storedValue and cellText are
// the two directions of a value cell. Both sides rely on three leading columns before the first
// value.
constexpr int kFirstValueColumn = 3;
// Bounds a point's identity and also the number of point rows, so a grid read from a file has at
// most 32765 + 3 = 32768 columns.
constexpr qint64 kMostPointId = 32765;

[[noreturn]] void malformed(const QString& why) { throw rt::Error(rt::kInvalidArgument, why); }

// Blank text is refused before the parser sees it. The order is month first, as stampText writes
// it, so 03/04/2024 is the 4th of March.
bool gridDate(const QString& text, QDateTime& out) {
  if (text.trimmed().isEmpty()) return false;
  return rt::parseDateTime(text, out, rt::DateOrder::MonthDayYear);
}

QString fileText(const QDateTime& t) { return KivReadWriteSupport::fileDateTimeText(t); }

}  // namespace

// Looks at the name alone and does not open the file. Only the last suffix counts, in either case:
// "site.1.day" passes, a file named just "day" does not.
bool isHistoryFileName(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toUpper();
  return ext == QLatin1String("MDB") || ext == QLatin1String("PDB") || ext == QLatin1String("DAY") ||
         ext == QLatin1String("EDB");
}

namespace {

// One part of an FST time stamp: a whole number from 0 to 255, else the save stops.
quint32 stampByte(const QString& part) {
  bool ok = false;
  const qint64 v = part.trimmed().toLongLong(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  // A part above 255 would spill into the next byte of the packed stamp. It ends in another error
  // than text that is no number: "256" overflows, while "x" or an empty part is a type mismatch.
  if (v < 0 || v > 255) throw rt::Error(rt::kOverflow);
  return static_cast<quint32>(v);
}

// The four parts as the device's little-endian 32-bit value.
double stampValue(quint32 b0, quint32 b1, quint32 b2, quint32 b3) {
  // The parts cannot overlap, as stampByte holds each to one byte, and the sum is unsigned, so a
  // high top byte does not turn the result negative. The parts 3, 7, 14 and 25 give 3 + 1792 +
  // 917504 + 419430400 = 420349699.
  return static_cast<double>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}

}  // namespace

// The order of the attempts matters: a plain number is taken as it is whatever the archive type,
// then types 64 and 66 are read as stamps, and only the other types go on to the date. A cell of
// type 64 or 66 therefore ends as a stamp, a 0 or an error, but not as seconds since 1970.
double storedValue(const QString& cellText, int archiveType) {
  double v = 0;
  if (rt::isNumeric(cellText, &v)) return v;
  if (archiveType == 64 || archiveType == 66) {
    const QString text = cellText.trimmed();
    if (text.isEmpty()) return 0;
    if (archiveType == 64) {
      // "M/DD hh:mm:ss": month, day, hour, minute (the seconds are not kept).
      const int blank = text.indexOf(QLatin1Char(' '));
      const QStringList date = text.left(blank < 0 ? text.size() : blank).split(QLatin1Char('/'));
      // Without a blank the time list stays empty and the size check below refuses the text. "3/07
      // 14:25:00" splits into 3, 07 and 14, 25, 00, of which the first two of each list are used.
      const QStringList time = blank < 0 ? QStringList() : text.mid(blank + 1).split(QLatin1Char(':'));
      if (date.size() < 2 || time.size() < 2) throw rt::Error(rt::kTypeMismatch);
      return stampValue(stampByte(date[0]), stampByte(date[1]), stampByte(time[0]), stampByte(time[1]));
    }
    // "D, hh:mm:ss": day count, hour, minute, second.
    const int comma = text.indexOf(QLatin1Char(','));
    const QStringList time = comma < 0 ? QStringList() : text.mid(comma + 1).split(QLatin1Char(':'));
    // The sizes are checked before the parts are taken by index.
    if (comma < 0 || time.size() < 3) throw rt::Error(rt::kTypeMismatch);
    // "2, 05:30:15" gives the bytes 2, 5, 30 and 15, lowest first, and so the number 253625602.
    return stampValue(stampByte(text.left(comma)), stampByte(time[0]), stampByte(time[1]), stampByte(time[2]));
  }
  QDateTime t;
  if (gridDate(cellText, t)) return static_cast<double>(std::max<qint64>(rt::secondsSince1970(t), 0));
  // Text that is neither a number nor a date becomes 0 and the save goes on, unlike a malformed
  // stamp of type 64 or 66, which ends it.
  return 0;
}

QString cellText(int archiveType, double value) {
  // Brings the stored double back to 32 bits. The signed and the unsigned reading are both
  // accepted, so -1 and 4294967295 give the same bits. The range test has to come before the cast,
  // since converting a double that does not fit is undefined; it is written so that NaN fails it
  // too and becomes 0.
  const auto asInt32 = [](double v) -> qint32 {
    if (!(v >= -2147483648.0 && v <= 4294967295.0)) return 0;
    return static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(v)));
  };
  switch (archiveType) {
    case 2:
    // The cast back to unsigned keeps times from 2147483648 seconds on, which fall in 2038 and
    // later, from turning negative.
    case 67: return historyread::stampText(static_cast<quint32>(asInt32(value)));
    case 64: {
      const qint32 v = asInt32(value);
      // The 0 that storedValue keeps for an empty cell shows as an empty cell again. A negative
      // number would need a top byte of 128 or more, which no minute reaches.
      if (v < 1) return {};
      // Takes the bytes apart in the order stampValue packed them: 420349699 gives month 3, day 7,
      // hour 14 and minute 25, shown as "3/07 14:25:00". The seconds are a fixed 00, because the
      // stamp has no byte for them.
      const int month = v & 0xFF, day = (v >> 8) & 0xFF, hour = (v >> 16) & 0xFF, minute = (v >> 24) & 0xFF;
      return QString::number(month) + QLatin1Char('/') + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')) +
             QLatin1Char(' ') + QStringLiteral("%1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    }
    case 66: {
      const qint32 v = asInt32(value);
      if (v < 1) return {};
      // The same unpacking with the day count lowest: 253625602 gives 2, 5, 30 and 15, shown as
      // "2, 05:30:15".
      const int day = v & 0xFF, hour = (v >> 8) & 0xFF, minute = (v >> 16) & 0xFF, second = (v >> 24) & 0xFF;
      return QString::number(day) + QStringLiteral(", ") +
             QStringLiteral("%1:%2:%3")
                 .arg(hour, 2, 10, QLatin1Char('0'))
                 .arg(minute, 2, 10, QLatin1Char('0'))
                 .arg(second, 2, 10, QLatin1Char('0'));
    }
    default: return rt::compactNumber(value, QStringLiteral("0.0000"));
  }
}

// All inserts run in one transaction, and an error on the way, one from storedValue included,
// leaves before the commit. Both pointers in content must be set. The new ids are written into the
// caller's segments and points as the save proceeds, and the later inserts read them from there.
void SaveHistoryToFile(const QString& file, qint32 kivHeaderId, Content& content, const ui::Grid& grid,
                       const std::function<void()>& afterRow) {
  db::Connection cn(file);
  db::Transaction tx(cn);
  cn.execute(QStringLiteral("INSERT INTO tHistoryHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
             {kivHeaderId, content.header.Operator, fileText(content.header.TimeUploaded)});
  // Fetched at once, because the next insert replaces the connection's last row id.
  const qint64 historyHeaderId = cn.lastInsertRowId();
  auto& segments = *content.segments;
  for (int s = 0; s < kHistorySegments; ++s) {
    HistorySegmentRecord& seg = segments[static_cast<std::size_t>(s)];
    // A segment without a size gets no row and keeps its former HistorySegmentID. The second loop
    // over the segments skips it by the same test, so that former id is not stored.
    if (seg.SegmentSize <= 0) continue;
    cn.execute(QStringLiteral("INSERT INTO tHistorySegmentParameters (KivHeaderID, SegmentNumber, Description, "
                              "SegmentSize, MinuteEntries, PeriodicEntries, DailyEntries, MinuteIndex, PeriodicIndex, "
                              "DailyIndex, PeriodicSampleRate, ContractHour, NumConfiguredPoints) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {kivHeaderId, s, seg.Description, seg.SegmentSize, seg.Entries[0], seg.Entries[1], seg.Entries[2],
                seg.Index[0], seg.Index[1], seg.Index[2], seg.PeriodicSampleRate, seg.ContractHour,
                seg.NumConfiguredPoints});
    seg.HistorySegmentID = static_cast<qint32>(cn.lastInsertRowId());
  }
  // The data header rows name their true segment and the values their true
  // data header (the reader does not depend on either).
  struct Saved {
    qint64 dataHeader, point;
    int archiveType;
  };
  // In the order of the grid's value columns: entry k belongs to column 3 + k. The value loop
  // depends on this, so points must be added in the order the display laid them out.
  std::vector<Saved> saved;
  for (int s = 0; s < kHistorySegments; ++s) {
    HistorySegmentRecord& seg = segments[static_cast<std::size_t>(s)];
    // The configured count is capped before it serves as a limit for indexing the records.
    const int n = std::min<int>(seg.NumConfiguredPoints, kMaxHistoryPointsPerSegment);
    if (seg.SegmentSize <= 0 || n <= 0) continue;
    cn.execute(QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryHeaderID, HistorySegmentID, HistoryTypeID) "
                              "VALUES (?, ?, ?)"),
               {historyHeaderId, seg.HistorySegmentID, content.historyType});
    const qint64 dataHeaderId = cn.lastInsertRowId();
    auto& records = content.points->gHistoryPointSelection[static_cast<std::size_t>(s)];
    for (int p = 0; p < n; ++p) {
      HistoryPointRecord& r = records[static_cast<std::size_t>(p)];
      // An unselected record takes neither a row nor a column, so the columns stay packed: with
      // places 0 and 2 of the first segment selected, place 2 is column 4.
      if (!r.Selected) continue;
      cn.execute(QStringLiteral("INSERT INTO tHistoryPointParameters (HistorySegmentID, PointNumber, PointTag, "
                                "UserTag, TLP, ArchiveType, AvgRateType, ArchiveTypeName, ParameterName) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {seg.HistorySegmentID, r.PointNumber, r.PointTag, r.UserTag, r.TLP, r.ArchiveType, r.AvgRateType,
                  r.ArchiveTypeName, r.ParameterName});
      r.HistoryPointID = static_cast<qint32>(cn.lastInsertRowId());
      saved.push_back({dataHeaderId, r.HistoryPointID, r.ArchiveType});
    }
  }
  const int rows = grid.Rows();
  std::vector<qint64> stampIds;
  // Row 0 holds the headings, so grid row r has its id at r - 1. The max keeps a grid of no rows
  // from asking for a huge size.
  stampIds.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
  const QDateTime epoch = rt::naiveDateTime(QDate(1970, 1, 1));
  for (int row = 1; row < rows; ++row) {
    QDateTime t;
    // A row whose date is blank or unreadable still gets a stamp, so that stampIds keeps one entry
    // for each row. The reader shows this 1970 stamp as an empty date again.
    if (!gridDate(grid.TextMatrix(row, 2), t)) t = epoch;
    cn.execute(QStringLiteral("INSERT INTO tTimeStamps (TimeStamp) VALUES (?)"), {fileText(t)});
    stampIds.push_back(cn.lastInsertRowId());
    // Called here and again in the value loop, so a progress count over the whole save runs to
    // twice the number of data rows.
    if (afterRow) afterRow();
  }
  db::Statement add(cn, QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, "
                                       "Value) VALUES (?, ?, ?, ?)"));
  const int cols = grid.Cols();
  for (int row = 1; row < rows; ++row) {
    for (std::size_t k = 0; k < saved.size(); ++k) {
      const int col = kFirstValueColumn + static_cast<int>(k);
      // A point beyond the grid's last column is stored from empty text, so each row still gets a
      // value for each saved point.
      const QString text = col < cols ? grid.TextMatrix(row, col) : QString();
      // The statement is prepared once for all values; it has to be reset after a step before it
      // takes new ones.
      add.reset();
      add.bind({saved[k].dataHeader, saved[k].point, stampIds[static_cast<std::size_t>(row - 1)],
                storedValue(text, saved[k].archiveType)});
      add.step();
    }
    if (afterRow) afterRow();
  }
  tx.commit();
}

qint64 largestArchive(qint16 kivType) {
  // A flagship device divides one archive of 236555 entries among its
  // segments; a view shows one segment's log.
  if (devfamily::isFlagship(kivType)) return 236555;
  // The small series' extended logs: the 237 keeps 401192 bytes, the 233 and
  // 234 171206, at four bytes a value (its standard logs are smaller).
  if (devfamily::isMarlix237(kivType)) return 401192 / 4;
  // The division drops the remainder, leaving 42801 values; the larger log above comes to 100298.
  if (devfamily::isMarlix233(kivType)) return 171206 / 4;
  // No other device keeps more than a flagship one.
  return 236555;
}

namespace {

// The rows of a table, counted no further than `most` + 1.
qint64 rowsUpTo(const db::Connection& cn, const char* table, qint64 most) {
  return datafiletables::rowsUpTo(cn, QLatin1String(table), most);
}

// The device type the file's header names; a file without one is held to the largest archive.
qint16 fileKivType(const db::Connection& cn) {
  // A missing column, a missing row and a Null all end in 0, an unknown type, instead of stopping
  // the read.
  try {
    db::Statement q(cn, QStringLiteral("SELECT KivType FROM tKivHeader ORDER BY rowid LIMIT 1"));
    if (q.step() && !q.column(0).isNull()) return static_cast<qint16>(q.column(0).toInt());
  } catch (const rt::Error&) {
    // An older header without the column.
  }
  return 0;
}

QString countText(qint64 n, qint64 most) {
  // The count stopped one past the limit, so above it the true number is not known and the text
  // gives only the limit.
  return n > most ? QStringLiteral("more than %1").arg(most) : QString::number(n);
}

// The tables the reader reads. The program writes them as tables: one that
// is a view could count without end, and is no file of the program's.
constexpr const char* kReadTables[] = {"tFileInformation", "tKivHeader",       "tHistoryHeader", "tHistoryDataHeader",
                                       "tHistoryPointParameters", "tTimeStamps", "tHistoryData"};

// Has to run before the first query on these tables, so that a view is refused before it is read.
void requireTables(const db::Connection& cn, const QString& file) {
  for (const char* table : kReadTables)
    datafiletables::requireTable(cn, file, QStringLiteral("history file"), QString::fromLatin1(table));
}

// Returns false only when goOn refuses; a fault found in the file throws instead. In both cases
// the grid and out may be partly filled and must not be taken for a whole history. goOn and widen
// may be empty.
bool readHistory(const QString& file, ui::Grid& grid, Header& out, const std::function<bool()>& goOn,
                 const std::function<void(int col, const QString& text)>& widen) {
  db::Connection cn(file, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
  requireTables(cn, file);
  {
    db::Statement q(cn, QStringLiteral("SELECT FileType FROM tFileInformation ORDER BY rowid LIMIT 1"));
    const QString type = q.step() ? q.column(0).text().trimmed().toUpper() : QString();
    // The type recorded inside the file decides, not the extension of its name. A table without a
    // row gives empty text and is refused as well.
    if (type != QLatin1String("MDB") && type != QLatin1String("PDB") && type != QLatin1String("DAY") &&
        type != QLatin1String("EDB"))
      malformed(QStringLiteral("The file is not a history file."));
  }
  {
    db::Statement q(cn, QStringLiteral("SELECT KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
    if (!q.step()) malformed(QStringLiteral("The file holds no device header."));
    out.header.KivAddress = static_cast<qint16>(q.column(0).isNull() ? 0 : q.column(0).toInt());
    out.header.KivGroup = static_cast<qint16>(q.column(1).isNull() ? 0 : q.column(1).toInt());
    out.header.StationName = q.column(2).text();
  }
  const qint16 kivType = fileKivType(cn);
  {
    db::Statement q(cn, QStringLiteral("SELECT Operator, TimeUploaded FROM tHistoryHeader ORDER BY rowid LIMIT 1"));
    if (!q.step()) malformed(QStringLiteral("The file holds no history header."));
    out.header.Operator = q.column(0).text();
    out.header.TimeUploaded = KivReadWriteSupport::parseFileDateTime(q.column(1).text());
  }
  {
    db::Statement q(cn, QStringLiteral("SELECT HistoryTypeID FROM tHistoryDataHeader ORDER BY rowid LIMIT 1"));
    if (!q.step()) malformed(QStringLiteral("The file holds no history data header."));
    // A Null becomes -1, which historyTypeName shows as "?"; 0 would pass for minute history.
    out.historyType = static_cast<qint16>(q.column(0).isNull() ? -1 : q.column(0).toInt());
  }
  // The file's shape, before anything is sized by it: a time stamp's row
  // holds a value of every point, and no device archives more values than
  // its archive holds.
  const qint64 most = largestArchive(kivType);
  const qint64 points = rowsUpTo(cn, "tHistoryPointParameters", kMostPointId);
  const qint64 stamps = rowsUpTo(cn, "tTimeStamps", most);
  // Counting at least one point bounds the stamps of a file without points too. The product fits
  // 64 bits easily, as both counts stop one past their limits. With 10 points and a limit of
  // 236555, 23655 stamps pass and 23656 do not.
  if (points > kMostPointId || stamps > most || stamps * std::max<qint64>(points, 1) > most)
    malformed(QStringLiteral("The history file %1 holds %2 time stamps of %3 points, more values than the %4 values "
                             "a device of its type archives.")
                  .arg(QDir::toNativeSeparators(file), countText(stamps, most), countText(points, kMostPointId))
                  .arg(most));
  // The grid is sized once for the whole file.
  grid.setCols(static_cast<int>(points) + kFirstValueColumn);
  // The points: the n-th row is value column n + 2.
  std::map<qint64, std::pair<int, int>> columnOf;  // point identity -> column, archive type
  int column = kFirstValueColumn - 1;
  {
    db::Statement q(cn, QStringLiteral("SELECT HistoryPointID, PointNumber, PointTag, UserTag, ArchiveType, "
                                       "ArchiveTypeName, ParameterName FROM tHistoryPointParameters ORDER BY rowid "
                                       "LIMIT ?"));
    q.bind({points});
    while (q.step()) {
      if (goOn && !goOn()) return false;
      // A Null turns into a number that the checks below refuse: 0 for the identity, -1 for the
      // point number.
      const qint64 id = q.column(0).isNull() ? 0 : q.column(0).toLongLong();
      const int pointNumber = q.column(1).isNull() ? -1 : q.column(1).toInt();
      if (pointNumber < 0 || pointNumber >= kMaxHistoryPointsPerSegment)
        malformed(QStringLiteral("A history point has the number %1; a segment's points are numbered 0 to %2.")
                      .arg(pointNumber)
                      .arg(kMaxHistoryPointsPerSegment - 1));
      if (id < 1 || id > kMostPointId)
        malformed(QStringLiteral("A history point has the identity %1; identities run from 1 to %2.").arg(id).arg(kMostPointId));
      // Values find their column by this identity alone, so two points sharing one could not be
      // told apart.
      if (columnOf.count(id)) malformed(QStringLiteral("Two history points have the identity %1.").arg(id));
      ++column;
      const QString userTag = q.column(3).text();
      // The heading has three lines, and a user's tag takes the place of the parameter name in the
      // middle one.
      const QString middle = userTag.isEmpty() ? q.column(6).text() : userTag;
      columnOf[id] = {column, q.column(4).isNull() ? 0 : q.column(4).toInt()};
      const QString header = q.column(2).text() + QLatin1Char('\r') + middle + QLatin1Char('\r') + q.column(5).text();
      grid.setTextMatrix(0, column, header);
      // A point's values right-aligned under its centred heading, as in the device's viewer.
      grid.setColAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
      // Comes after the heading's text is set, since QTableWidget returns null for a cell that
      // holds no item.
      if (QTableWidgetItem* heading = grid.tableWidget()->item(0, column)) heading->setTextAlignment(Qt::AlignCenter);
      if (widen) widen(column, header);
    }
  }
  // Corrects the width if the loop met another number of points than was counted, but keeps the
  // three leading columns.
  if (column + 1 != grid.Cols()) grid.setCols(std::max(column + 1, kFirstValueColumn));
  // The time stamps: the i-th row is grid row i.
  std::map<qint64, int> rowOf;
  const QDateTime epoch = rt::naiveDateTime(QDate(1970, 1, 1));
  {
    grid.setRows(static_cast<int>(stamps) + 1);
    db::Statement q(cn, QStringLiteral("SELECT TimeStampID, TimeStamp FROM tTimeStamps ORDER BY rowid LIMIT ?"));
    q.bind({stamps});
    int i = 0;
    while (q.step()) {
      if (goOn && !goOn()) return false;
      ++i;
      const QDateTime t = KivReadWriteSupport::parseFileDateTime(q.column(1).text());
      // An unreadable stamp keeps its row, with 0 seconds and an empty date, so that the values
      // naming it still find a place.
      const qint64 seconds = t.isValid() ? rt::secondsSince1970(t) : 0;
      grid.setTextMatrix(i, 0, QString::number(i));
      grid.setTextMatrix(i, 1, QString::number(seconds));
      grid.setTextMatrix(i, 2, !t.isValid() || t == epoch ? QString() : historyread::stampText(seconds));
      // Values are placed through this map and not by their order in the table. A Null identity is
      // entered as 0, the number a value's Null stamp is looked up by.
      rowOf[q.column(0).isNull() ? 0 : q.column(0).toLongLong()] = i;
    }
    if (i + 1 != grid.Rows()) grid.setRows(i + 1);
  }
  {
    // Each value has a cell of its own: a file with more values than cells does not add up.
    const qint64 cells = stamps * points;
    db::Statement q(cn, QStringLiteral("SELECT TimeStampID, HistoryPointID, Value FROM tHistoryData ORDER BY rowid "
                                       "LIMIT ?"));
    // Asks for one row more than there are cells, so that a surplus can be noticed at all. For 100
    // stamps of 4 points the limit is 401, and the 401st row ends the read.
    q.bind({cells + 1});
    qint64 seen = 0;
    while (q.step()) {
      if (goOn && !goOn()) return false;
      const qint64 stampId = q.column(0).isNull() ? 0 : q.column(0).toLongLong();
      const qint64 pointId = q.column(1).isNull() ? 0 : q.column(1).toLongLong();
      const auto row = rowOf.find(stampId);
      if (row == rowOf.end()) malformed(QStringLiteral("A history value names the time stamp %1, which the file lacks.").arg(stampId));
      const auto col = columnOf.find(pointId);
      if (col == columnOf.end()) malformed(QStringLiteral("A history value names the point %1, which the file lacks.").arg(pointId));
      if (++seen > cells)
        malformed(QStringLiteral("The file holds more history values than its %1 time stamps of %2 points have "
                                 "room for.")
                      .arg(stamps)
                      .arg(points));
      // A value the device sent as no number is kept as Null: it shows empty, never as a 0 it was not.
      const QString text = q.column(2).isNull() ? QString() : cellText(col->second.second, q.column(2).toDouble());
      // The column may be widened for the text before the cell receives it; a Null value passes
      // through as empty text.
      if (widen) widen(col->second.first, text);
      grid.setTextMatrix(row->second, col->second.first, text);
    }
  }
  return true;
}

}  // namespace

bool ReadHistoryFromFile(const QString& file, ui::Grid& grid, Header& out, const std::function<bool()>& goOn,
                         const std::function<void(int col, const QString& text)>& widen) {
  // Only running out of memory is translated here; an rt::Error from readHistory reaches the
  // caller unchanged.
  try {
    return readHistory(file, grid, out, goOn, widen);
  } catch (const std::bad_alloc&) {
    // The shape check keeps a file to what a device archives; memory that
    // still runs out ends the read, not the program.
    throw rt::Error(7, QStringLiteral("There is not enough memory to show the history file %1.")
                           .arg(QDir::toNativeSeparators(file)));
  }
}

}  // namespace historyfile
