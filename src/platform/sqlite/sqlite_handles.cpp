// The engine's handles: opening and closing, statements, binding and columns.
#include "sqlite/sqlite_handles.h"

#include <sqlite3.h>

namespace sqlite {

// Wraps an SQLite connection and its prepared statements, handing back result codes instead of
// throwing. A statement is prepared, bound, stepped and read by column, then reset to run again or
// finalized; opening or preparing anew first releases the handle held before. Error text comes
// from the connection when there is one, otherwise from the bare result code.
QString message(sqlite3* db, int rc) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    // Ownership moves: a handle left in both objects would be closed twice.
    other.db_ = nullptr;
  }
  return *this;
}

int Database::open(const QByteArray& name, int flags, QString* failure) {
  close();
  const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The text is read before close() because it belongs to the connection, which SQLite usually
    // allocates even when opening fails.
    if (failure) *failure = message(rc);
    close();
  }
  return rc;
}

void Database::close() {
  // With statements still unfinalized, close_v2 puts off the real release until the last of them
  // is gone.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int Database::closeNow() {
  const int rc = sqlite3_close(db_);
  db_ = nullptr;
  return rc;
}

int exec(sqlite3* db, const char* sql, QString* failure) {
  char* text = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &text);
  if (rc != SQLITE_OK && failure) *failure = QString::fromUtf8(text ? text : sqlite3_errstr(rc));
  // The message is allocated by SQLite and must be freed here; freeing null does nothing.
  sqlite3_free(text);
  return rc;
}

int Statement::prepare(sqlite3* db, const QByteArray& sql, const char** tail) {
  finalize();
  // tail, when given, points into the buffer of sql, so the caller must keep that array alive
  // while using it.
  return sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st_, tail);
}

void Statement::finalize() {
  sqlite3_finalize(st_);
  st_ = nullptr;
}

// Parameter indexes count from 1, whereas column indexes count from 0.
int Statement::bindNull(int index) { return sqlite3_bind_null(st_, index); }
int Statement::bindInteger(int index, qint64 value) { return sqlite3_bind_int64(st_, index, value); }
int Statement::bindReal(int index, double value) { return sqlite3_bind_double(st_, index, value); }

int Statement::bindText(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 dies on return.
  return sqlite3_bind_text64(st_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

int Statement::bindBlob(int index, const QByteArray& value) {
  // A zero-length zeroblob stays an empty blob; binding a null pointer would store NULL.
  if (value.isEmpty()) return sqlite3_bind_zeroblob(st_, index, 0);
  return sqlite3_bind_blob64(st_, index, value.constData(), static_cast<sqlite3_uint64>(value.size()),
                             SQLITE_TRANSIENT);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(st_); }

int Statement::step() { return sqlite3_step(st_); }
// Bindings survive a reset, so values not bound again carry over into the next run.
int Statement::reset() { return sqlite3_reset(st_); }
bool Statement::busy() const { return sqlite3_stmt_busy(st_) != 0; }

int Statement::columnCount() const { return sqlite3_column_count(st_); }
QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(st_, column)); }
int Statement::columnType(int column) const { return sqlite3_column_type(st_, column); }
bool Statement::isNull(int column) const { return columnType(column) == SQLITE_NULL; }
qint64 Statement::integer(int column) const { return sqlite3_column_int64(st_, column); }
double Statement::real(int column) const { return sqlite3_column_double(st_, column); }

QString Statement::text(int column) const {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
  // The size is asked for after the text, since fetching the text may convert the column and
  // change its byte count.
  return t ? QString::fromUtf8(t, sqlite3_column_bytes(st_, column)) : QString();
}

QByteArray Statement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st_, column));
  const int size = sqlite3_column_bytes(st_, column);
  // NULL and an empty blob both come back as an empty array; isNull tells them apart.
  return size > 0 ? QByteArray(bytes, size) : QByteArray("");
}

}  // namespace sqlite
