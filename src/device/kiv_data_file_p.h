// Private helpers of the event and alarm data files: opening a file made from
// the template, and reading its device header rows.
#pragma once

#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_header.h"
#include "device/kiv_log_support.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <QFileInfo>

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

}  // namespace KivReadWriteSupport::datafile
