// Private helpers of the event and alarm data files: opening a file made from
// the template, reading its device header rows, and writing and reading a
// log's rows under its upload header.
#pragma once

#include "app/clock.h"
#include "device/data_file_tables.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/kiv_header.h"
#include "device/kiv_log_support.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/failure.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace KivReadWriteSupport::datafile {

// Opens an existing data file (a missing file is rt::Error 53, never created).
inline db::Connection open(const QString& fileName, db::OpenMode mode) {
  if (!QFileInfo::exists(fileName)) throw rt::Error(53, QStringLiteral("File not found: %1").arg(fileName));
  db::Connection cn(fileName, mode, db::ConnectionOptions{true});
  cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));  // a file that is no database fails here
  return cn;
}

// Device and upload header of a file: tKivHeader and the upload table's first rows.
inline void readHeader(const db::Connection& cn, const QString& uploadTable, KivHeaderRecord& header) {
  db::Statement kiv(cn, QStringLiteral("SELECT KivType, KivAddress, KivGroup, StationName FROM tKivHeader "
                                       "ORDER BY rowid LIMIT 1"));
  if (!kiv.step()) throw rt::Error(3021, QStringLiteral("tKivHeader has no row."));
  header.KivType = rt::cInt(kiv.column(0).toDouble());
  header.KivAddress = rt::cInt(kiv.column(1).toDouble());
  header.KivGroup = rt::cInt(kiv.column(2).toDouble());
  header.StationName = kiv.column(3).text();
  db::Statement up(cn, QStringLiteral("SELECT Operator, TimeUploaded FROM %1 ORDER BY rowid LIMIT 1").arg(uploadTable));
  if (!up.step()) throw rt::Error(3021, QStringLiteral("%1 has no row.").arg(uploadTable));
  header.Operator = up.column(0).text();
  header.TimeUploaded = parseUserDateTime(up.column(1).text());
}

// The key of the file's one upload header row, made when missing; its
// operator and upload time are set from the header record.
inline qint64 upsertUploadHeader(db::Connection& cn, const QString& table, const QString& keyColumn,
                                 qint32 kivHeaderId, const KivHeaderRecord& header) {
  const QString time = userDateTimeText(header.TimeUploaded);
  const db::Value existing = cn.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1").arg(keyColumn, table));
  if (existing.isNull()) {
    cn.execute(QStringLiteral("INSERT INTO %1 (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)").arg(table),
               {kivHeaderId, header.Operator, time});
    return cn.lastInsertRowId();
  }
  cn.execute(QStringLiteral("UPDATE %1 SET Operator = ?, TimeUploaded = ? WHERE %2 = ?").arg(table, keyColumn),
             {header.Operator, time, existing.toLongLong()});
  return existing.toLongLong();
}

// The name a data file is told by in a message.
inline QString shownName(const QString& fileName) {
  return QStringLiteral("The file \"%1\"").arg(QDir::toNativeSeparators(fileName));
}

// Writes a log's rows into an existing data file in one transaction:
// `writeRows(cn, headerId)` under the upload header row of `headerTable`. A
// file that would not change (read-only, full, damaged) is the outcome's
// failure in words naming `shownAs` (the file a temporary one is written
// for), else the file; any other failure the report of "<place> Error ".
// Shows nothing; after a failure the file is as it was.
template <class WriteRows>
rt::Outcome saveUpload(const QString& fileName, const QString& shownAs, const char* place, const QString& headerTable,
                       const QString& keyColumn, qint32 kivHeaderId, const KivHeaderRecord& header,
                       WriteRows&& writeRows) {
  try {
    db::Connection cn = open(fileName, db::OpenMode::ReadWrite);
    db::Transaction tx(cn);
    writeRows(cn, upsertUploadHeader(cn, headerTable, keyColumn, kivHeaderId, header));
    tx.commit();
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::failureOfError(e, QLatin1String(place) + QStringLiteral(" Error "),
                                   shownName(shownAs.isEmpty() ? fileName : shownAs))};
  }
}

// The failure of a data file that could not be read: the file's own fault
// (missing, not the program's, no database, a damaged table) in words, any
// other as the report of "<place> Error ".
inline rt::Failure readFailureOf(const rt::Error& e, const char* place, const QString& fileName) {
  constexpr int kNoRow = 3021;
  constexpr int kFileNotFound = 53;
  if (e.number() == kFileNotFound)
    return rt::Failure{rt::FailureKind::FileRefused, e.number(),
                       QStringLiteral("%1 was not found: it may have been moved or deleted.").arg(shownName(fileName))};
  if (e.number() == rt::kInvalidArgument)
    return rt::Failure{rt::FailureKind::FileRefused, e.number(), e.description()};
  if (e.number() == kNoRow)
    return rt::Failure{rt::FailureKind::FileRefused, e.number(),
                       QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), e.description())};
  return rt::failureOfReadError(e, QLatin1String(place) + QStringLiteral(" Error "), shownName(fileName));
}

// The names a log's tables and columns have in a data file.
struct LogTables {
  const char* header;  // the upload header table
  const char* rows;    // the log's own table
  const char* select;  // the query of its rows, in file order
  const char* kind;    // the file's kind in a message ("alarm file")
};

// Reads the header and a log's rows from a data file: `records` gets a
// record for each row the table counts and an empty one after them. A file
// whose tables are views or missing, or whose log holds more records than a
// device's log keeps, is refused before anything is sized by it, the file
// named in the report.
// `readRow(row, record)` fills the record from the row, or gives false,
// leaving it empty, at the row that ends the log. A file that will not open
// fails as `notValid` after its name where one is given; any other failure
// as readFailureOf gives it. Shows nothing.
template <class Record, class ReadRow>
rt::Outcome loadUpload(const QString& fileName, const char* place, const LogTables& tables, const QString& notValid,
                KivHeaderRecord& header, std::vector<Record>& records, ReadRow&& readRow) {
  records.assign(1, Record{});
  db::Connection cn;
  try {
    cn = open(fileName, db::OpenMode::ReadOnly);
  } catch (const rt::Error& e) {
    if (notValid.isEmpty()) return {-1, readFailureOf(e, place, fileName)};
    return {-1, rt::Failure{rt::FailureKind::FileRefused, e.number(), fileName + notValid}};
  }
  try {
    const QString kind = QLatin1String(tables.kind);
    for (const char* table : {"tKivHeader", tables.header, tables.rows})
      datafiletables::requireTable(cn, fileName, kind, QLatin1String(table));
    readHeader(cn, QLatin1String(tables.header), header);
    const qint64 rows = datafiletables::rowsUpTo(cn, QLatin1String(tables.rows), kMostLogRecords);
    if (rows > kMostLogRecords)
      throw rt::Error(rt::kInvalidArgument,
                      QStringLiteral("The %1 %2 holds more than %3 records: more than a device's log keeps.")
                          .arg(kind, QDir::toNativeSeparators(fileName), QString::number(kMostLogRecords)));
    if (rows > 0) records.assign(static_cast<std::size_t>(rows) + 1, Record{});
    db::Statement st(cn, QLatin1String(tables.select));
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(rows) && st.step()) {
      if (!readRow(st, records[n++])) break;
      app::doEvents();
    }
    return 0;
  } catch (const rt::Error& e) {
    return {-1, readFailureOf(e, place, fileName)};
  }
}

}  // namespace KivReadWriteSupport::datafile
