// db::Transaction on SQLite savepoints.
#include "db/transaction.h"

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/statement.h"

namespace db {

namespace {

void run(const std::shared_ptr<detail::Handle>& handle, const QString& sql) {
  Statement statement(handle, sql);
  while (statement.step()) {
  }
}

}  // namespace

Transaction::Transaction(Connection& connection) : handle_(connection.handle()) {
  name_ = QStringLiteral("vantrel_tx_%1").arg(++handle_->nextSavepoint);
  run(handle_, QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction() {
  if (done_ || !handle_->db) return;
  try {
    rollback();
  } catch (...) {
    // The savepoint is gone already (the engine rolled the whole transaction
    // back after a failure, or the connection closed): nothing is left to undo.
  }
}

void Transaction::commit() {
  if (done_) throwError(kErrIllegalOperation, QStringLiteral("The transaction has ended."));
  run(handle_, QStringLiteral("RELEASE ") + name_);
  done_ = true;
}

void Transaction::rollback() {
  if (done_) throwError(kErrIllegalOperation, QStringLiteral("The transaction has ended."));
  done_ = true;
  run(handle_, QStringLiteral("ROLLBACK TO ") + name_);
  run(handle_, QStringLiteral("RELEASE ") + name_);
}

}  // namespace db
