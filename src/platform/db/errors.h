// The database error numbers that db:: throws as rt::Error, and their texts.
//
// Recordset misuse takes the numbers and texts the program's code was written
// against (3001 bad argument, 3021 no current record, ...). Failures of the
// SQLite engine itself are kErrEngineBase plus SQLite's primary result code
// (3501 SQL error, 3505 busy, 3508 read-only, 3511 corrupt, 3519 constraint,
// 3526 not a database, ...) with SQLite's own message; the base lies clear of
// the recordset numbers so a caller can tell an engine failure from misuse.
// A missing database file is rt::kFileNotFound (53).
#pragma once

#include <QString>

namespace db {

enum ErrorNumber : int {
  kErrInvalidArgument = 3001,   // malformed criterion or sort, unknown bookmark, bad position, bad name
  kErrNoCurrentRecord = 3021,   // BOF or EOF, or the current row was deleted
  kErrWriteConflict = 3197,     // the row to update or delete is no longer in the table
  kErrIllegalOperation = 3219,  // an operation not allowed in the recordset's present state
  kErrNotUpdatable = 3251,      // read-only recordset, no key, or a field with no table column
  kErrItemNotFound = 3265,      // no field of that name or index
  kErrObjectClosed = 3704,      // the recordset or connection is closed
  kErrEngineBase = 3500,        // + SQLite's primary result code
};

// The standard text of one of the numbers above.
QString errorText(int number);

// Throws rt::Error(number) with the standard text, followed by `detail` when given.
[[noreturn]] void throwError(int number, const QString& detail = {});

}  // namespace db
