// sqlite::Database and sqlite::Statement: the one RAII layer over the SQLite
// engine, which the program's db layer and the converter plug-ins both build
// on (the plug-ins link it as the static library vantrel_sqlite, and nothing
// else of the program). They own the engine's handles, convert values between
// Qt and the engine, and speak the engine's result codes: each user turns a
// failure into its own error.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

// The engine's message for a failed call on `db`: the handle's own, or the
// result code's standard text when there is no handle.
QString message(sqlite3* db, int rc);
// Runs statements without results on `db`: SQLITE_OK, or the failure's code
// with its message in `failure`.
int exec(sqlite3* db, const char* sql, QString* failure);

class Database {
 public:
  Database() = default;
  ~Database() { close(); }
  Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens `name` (a path, or a "file:" URI with SQLITE_OPEN_URI) with the
  // engine's open flags, closing what was open. SQLITE_OK, or the failure's
  // code with the engine's message in `failure`; the database is closed then.
  int open(const QByteArray& name, int flags, QString* failure = nullptr);
  // Closes; the engine defers the real close until the last statement made
  // on it is finalized.
  void close();
  // Closes at once: SQLITE_OK, or the code of what kept the file open.
  int closeNow();

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  QString message(int rc) const { return sqlite::message(db_, rc); }

  int exec(const char* sql, QString* failure) const { return sqlite::exec(db_, sql, failure); }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  ~Statement() { finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Prepares the first statement of the UTF-8 text `sql`; `tail`, when
  // given, is where the text after it begins. A text of blanks and comments
  // only prepares nothing (SQLITE_OK and no statement).
  int prepare(sqlite3* db, const QByteArray& sql, const char** tail = nullptr);
  void finalize();
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }

  // Binding, from 1: SQLITE_OK or the engine's code. A text binds as UTF-8;
  // an empty blob is still a blob, not Null.
  int bindNull(int index);
  int bindInteger(int index, qint64 value);
  int bindReal(int index, double value);
  int bindText(int index, const QString& value);
  int bindBlob(int index, const QByteArray& value);
  int parameterCount() const;

  // SQLITE_ROW, SQLITE_DONE or the failure's code.
  int step();
  int reset();
  // Whether the statement has started and not yet run to its end or been reset.
  bool busy() const;

  int columnCount() const;
  QString columnName(int column) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
  int columnType(int column) const;
  bool isNull(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  // The text of the column (a null text for Null).
  QString text(int column) const;
  // The bytes of a BLOB column; an empty blob reads as an empty, not a null, array.
  QByteArray blob(int column) const;

 private:
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace sqlite
