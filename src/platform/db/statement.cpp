// db::Statement: preparing exactly one statement, binding and stepping.
#include "db/statement.h"

#include <sqlite3.h>

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/work_budget.h"
#include "runtime/error.h"

namespace db {

Statement::Statement(const Connection& connection, const QString& sql)
    : Statement(connection.handle(), sql) {}

Statement::Statement(std::shared_ptr<detail::Handle> handle, const QString& sql)
    : handle_(std::move(handle)) {
  sqlite3* db = handle_ ? handle_->get() : nullptr;
  if (!db) throwError(kErrObjectClosed);
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) detail::throwEngineError(db, rc);
  if (!stmt_) throwError(kErrInvalidArgument, QStringLiteral("The SQL text holds no statement."));
  // Whatever follows the statement must be blanks or comments: a second
  // statement is refused rather than silently ignored or run.
  const char* end = text.constData() + text.size();
  while (tail && tail < end) {
    sqlite3_stmt* extra = nullptr;
    const char* next = nullptr;
    rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &extra, &next);
    sqlite3_finalize(extra);
    if (rc != SQLITE_OK || extra) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throwError(kErrInvalidArgument, QStringLiteral("The SQL text holds more than one statement."));
    }
    if (next == tail) break;
    tail = next;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(const Values& params) {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  if (static_cast<int>(params.size()) != expected)
    throwError(kErrInvalidArgument, QStringLiteral("The statement takes %1 parameter(s), %2 given.")
                                        .arg(expected)
                                        .arg(params.size()));
  sqlite3_reset(stmt_);
  for (int i = 0; i < expected; ++i) detail::bindValue(stmt_, i + 1, params[static_cast<size_t>(i)]);
}

bool Statement::step() {
  handle_->get();  // refuses a closed connection
  // A statement that starts has the whole work budget of its file.
  if (!sqlite3_stmt_busy(stmt_)) {
    handle_->work = 0;
    handle_->overBudget = false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = sqlite3_db_handle(stmt_);
  sqlite3_reset(stmt_);
  if ((rc & 0xff) == SQLITE_INTERRUPT && handle_->overBudget)
    throw rt::Error(kErrWorkBudget,
               QStringLiteral("Reading %1 took far more work than a file of its kind needs, so it was stopped: "
                              "the file is damaged or not one this program wrote.")
                   .arg(handle_->path));
  detail::throwEngineError(db, rc);
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

void Statement::checkIndex(int index) const {
  if (index < 0 || index >= columnCount()) throwError(kErrItemNotFound, QString::number(index));
}

QString Statement::columnName(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_name(stmt_, index));
}

Value Statement::column(int index) const {
  checkIndex(index);
  return detail::columnValue(stmt_, index);
}

QString Statement::columnSchema(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_database_name(stmt_, index));
}

QString Statement::columnTable(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_table_name(stmt_, index));
}

QString Statement::columnOrigin(int index) const {
  checkIndex(index);
  return QString::fromUtf8(sqlite3_column_origin_name(stmt_, index));
}

}  // namespace db
