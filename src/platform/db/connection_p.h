// Private detail of the db layer: the shared sqlite3 handle and the helpers
// that turn engine failures into rt::Error.
#pragma once

#include <QString>
#include <sqlite3.h>

#include "db/value.h"
#include "sqlite/sqlite_handles.h"

namespace db::detail {

// Owned by its Connection; statements, transactions and recordsets hold it
// too, so they find it closed (db == nullptr) rather than dangling.
struct Handle {
  sqlite::Database db;
  QString path;
  quint64 nextSavepoint = 0;
  // The work one statement may do on a file from outside, in calls of the
  // progress handler (each a fixed number of the engine's steps); 0 is no
  // bound. `work` counts the running statement's calls.
  qint64 workBudget = 0;
  qint64 work = 0;
  bool overBudget = false;

  ~Handle() { close(); }
  void close();
  // The open database; throws rt::Error 3704 when closed.
  sqlite3* get() const;
};

// Throws rt::Error(kErrEngineBase + primary code, SQLite's message).
[[noreturn]] void throwEngineError(sqlite3* db, int rc);
[[noreturn]] void throwEngineError(int rc, const QString& message);

// SQL text for an identifier: in double quotes, embedded double quotes doubled.
// An empty name or one holding a NUL character throws rt::Error 3001.
QString quoted(const QString& identifier);

// An absolute path that SQLite cannot mistake for a "file:" URI.
QString absolutePath(const QString& path);

// The number of a file that is missing: rt::Error 53 naming the file.
[[noreturn]] void throwFileNotFound(const QString& path);

// The source to select from for the tables called `table` in every schema
// of a connection (columns schema, name, type, wr, ...): pragma_table_list
// with the name as its first parameter, put before `params`; or, for SQLite's
// own schema tables, which it lists only unnamed, the whole list.
QString tableList(const QString& table, Values& params);

// Overwrites the existing file `to` with a copy of the database `from`
// (SQLite's backup). A missing source throws rt::Error 53.
void backupDatabase(const QString& from, const QString& to);

}  // namespace db::detail
