// db::Statement: preparing exactly one statement, binding and stepping.
#include "db/statement.h"

#include <sqlite3.h>

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/work_budget.h"
#include "runtime/error.h"

namespace db {

namespace {

// Runs one SQLite statement and carries Values into and out of it. The constructor compiles the
// text and refuses a second statement; bind rewinds and sets the parameters, step runs to the next
// row, and column reads from that row. The shared handle gives access to the connection and holds
// the work counters that step clears when a run starts.
void bindValue(sqlite::Statement& stmt, int index, const Value& value) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case Value::Type::Null: rc = stmt.bindNull(index); break;
    case Value::Type::Integer: rc = stmt.bindInteger(index, value.toLongLong()); break;
    case Value::Type::Double: rc = stmt.bindReal(index, value.toDouble()); break;
    case Value::Type::Text: rc = stmt.bindText(index, value.toString()); break;
    case Value::Type::Blob: rc = stmt.bindBlob(index, value.toByteArray()); break;
  }
  if (rc != SQLITE_OK) detail::throwEngineError(sqlite3_db_handle(stmt.get()), rc);
}

// Goes by the storage class of the value in this row, not by the column's declared type, so one
// column can give different types from row to row.
Value columnValue(const sqlite::Statement& stmt, int index) {
  switch (stmt.columnType(index)) {
    case SQLITE_INTEGER: return Value(stmt.integer(index));
    case SQLITE_FLOAT: return Value(stmt.real(index));
    case SQLITE_TEXT: return Value(stmt.text(index));
    case SQLITE_BLOB: return Value(stmt.blob(index));
    default: return {};
  }
}

}  // namespace

Statement::Statement(const Connection& connection, const QString& sql)
    : Statement(connection.handle(), sql) {}

Statement::Statement(std::shared_ptr<detail::Handle> handle, const QString& sql)
    : handle_(std::move(handle)) {
  sqlite3* db = handle_ ? handle_->get() : nullptr;
  if (!db) throwError(kErrObjectClosed);
  // Kept in a local until the constructor ends, because tail and end point into its bytes.
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  int rc = stmt_.prepare(db, text, &tail);
  if (rc != SQLITE_OK) detail::throwEngineError(db, rc);
  // SQLite reports success for blank or comment-only text but makes no statement, so the return
  // code alone is not enough.
  if (!stmt_) throwError(kErrInvalidArgument, QStringLiteral("The SQL text holds no statement."));
  // Whatever follows the statement must be blanks or comments: a second
  // statement is refused rather than silently ignored or run.
  const char* end = text.constData() + text.size();
  // After "SELECT 1; -- note" the rest compiles to nothing and is accepted; after "SELECT 1;
  // SELECT 2" extra holds a statement and the text is refused. A rest that does not compile is
  // refused with the same message.
  while (tail && tail < end) {
    sqlite::Statement extra;
    const char* next = nullptr;
    rc = extra.prepare(db, QByteArray::fromRawData(tail, end - tail), &next);
    if (rc != SQLITE_OK || extra) {
      stmt_.finalize();
      throwError(kErrInvalidArgument, QStringLiteral("The SQL text holds more than one statement."));
    }
    // A tail that has not moved would keep this loop going for ever.
    if (next == tail) break;
    tail = next;
  }
}

Statement::~Statement() = default;

void Statement::bind(const Values& params) {
  const int expected = stmt_.parameterCount();
  // Checked before the reset, so a wrong count leaves the statement and its old bindings as they
  // were.
  if (static_cast<int>(params.size()) != expected)
    throwError(kErrInvalidArgument, QStringLiteral("The statement takes %1 parameter(s), %2 given.")
                                        .arg(expected)
                                        .arg(params.size()));
  // SQLite refuses to bind while a statement is part way through its rows. The reset keeps old
  // bindings, but the count check above ensures that each one is overwritten.
  stmt_.reset();
  // SQLite numbers parameters from 1, the vector from 0.
  for (int i = 0; i < expected; ++i) bindValue(stmt_, i + 1, params[static_cast<size_t>(i)]);
}

bool Statement::step() {
  handle_->get();  // refuses a closed connection
  // A statement that starts has the whole work budget of its file.
  if (!stmt_.busy()) {
    // Later rows of the same run find the statement busy and leave the counters alone, so the
    // budget covers the whole run and not each row. The counters sit on the handle, so its
    // statements share them.
    handle_->work = 0;
    handle_->overBudget = false;
  }
  const int rc = stmt_.step();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = sqlite3_db_handle(stmt_.get());
  // Ends the failed run, so the next step starts from the beginning; rc still holds the failure.
  stmt_.reset();
  // The low byte is the primary result code, which extended codes keep. An interrupt without the
  // overBudget flag goes out as an ordinary engine error.
  if ((rc & 0xff) == SQLITE_INTERRUPT && handle_->overBudget)
    throw rt::Error(kErrWorkBudget,
               QStringLiteral("Reading %1 took far more work than a file of its kind needs, so it was stopped: "
                              "the file is damaged or not one this program wrote.")
                   .arg(handle_->path));
  detail::throwEngineError(db, rc);
}

void Statement::reset() { stmt_.reset(); }

int Statement::columnCount() const { return stmt_.columnCount(); }

void Statement::checkIndex(int index) const {
  // SQLite leaves reading a column out of range undefined, so the index is checked first; with 3
  // columns, 0 to 2 pass.
  if (index < 0 || index >= columnCount()) throwError(kErrItemNotFound, QString::number(index));
}

QString Statement::columnName(int index) const {
  checkIndex(index);
  return stmt_.columnName(index);
}

Value Statement::column(int index) const {
  checkIndex(index);
  return columnValue(stmt_, index);
}

QString Statement::columnSchema(int index) const {
  checkIndex(index);
  // For an expression SQLite returns a null pointer, which fromUtf8 turns into a null QString.
  return QString::fromUtf8(sqlite3_column_database_name(stmt_.get(), index));
}

QString Statement::columnTable(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_table_name(stmt_.get(), index));
}

QString Statement::columnOrigin(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_origin_name(stmt_.get(), index));
}

}  // namespace db
