// db::Connection: opening SQLite files, running statements with bound
// parameters, attaching, and whole-file copies made with SQLite's backup.
#include "db/connection.h"

#include <QFile>
#include <sqlite3.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "db/connection_p.h"
#include "db/errors.h"
#include "db/statement.h"
#include "db/whole_file.h"
#include "db/work_budget.h"
#include "runtime/error.h"

namespace db {

namespace detail {

// The engine defers the real close until the last statement is finalized,
// so a statement still held elsewhere does not keep the call from succeeding.
void Handle::close() { db.close(); }

sqlite3* Handle::get() const {
  if (!db) throwError(kErrObjectClosed);
  return db.get();
}

void throwEngineError(int rc, const QString& message) {
  throw rt::Error(kErrEngineBase + (rc & 0xff), message);
}

void throwEngineError(sqlite3* db, int rc) { throwEngineError(rc, sqlite::message(db, rc)); }

QString quoted(const QString& identifier) {
  if (identifier.isEmpty() || identifier.contains(QChar(0)))
    throwError(kErrInvalidArgument, QStringLiteral("Invalid name: \"%1\".").arg(identifier));
  QString text = identifier;
  text.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

QString absolutePath(const QString& path) {
  if (path.isEmpty()) throwFileNotFound(path);
  // An absolute path begins with '/', so SQLite never reads it as a URI.
  return QFileInfo(path).absoluteFilePath();
}

void throwFileNotFound(const QString& path) {
  throw rt::Error(rt::kFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}

}  // namespace detail

namespace {

void run(sqlite3* db, const char* sql) {
  QString failure;
  const int rc = sqlite::exec(db, sql, &failure);
  if (rc != SQLITE_OK) detail::throwEngineError(rc, failure);
}

// The engine's steps between two calls of the progress handler.
constexpr int kStepsPerCall = 10000;

int onProgress(void* data) {
  auto* handle = static_cast<detail::Handle*>(data);
  if (handle->workBudget <= 0 || ++handle->work <= handle->workBudget) return 0;
  handle->overBudget = true;
  return 1;  // the statement ends with SQLITE_INTERRUPT
}

void checkSchemaName(const QString& name) {
  static const QRegularExpression kIdentifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!kIdentifier.match(name).hasMatch() || name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
    throwError(kErrInvalidArgument, QStringLiteral("Invalid schema name: \"%1\".").arg(name));
}

}  // namespace

Connection::Connection() = default;

Connection::Connection(const QString& path, OpenMode mode, Options options) { open(path, mode, options); }

Connection::~Connection() { close(); }

Connection::Connection(Connection&& other) noexcept = default;

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::move(other.handle_);
  }
  return *this;
}

void Connection::open(const QString& path, OpenMode mode, Options options) {
  close();
  const QString file = detail::absolutePath(path);
  if (mode != OpenMode::Create && !QFileInfo::exists(file)) detail::throwFileNotFound(file);

  // A connection is used on the thread that opened it only: SQLite need not
  // lock it for every call (each column of every row read took a lock).
  int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  auto handle = std::make_shared<detail::Handle>();
  handle->path = file;
  QString failure;
  const int rc = handle->db.open(file.toUtf8(), flags, &failure);
  if (rc != SQLITE_OK) detail::throwEngineError(rc, failure);
  sqlite3* db = handle->db.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
  if (options.fromOutside) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    run(db, "PRAGMA trusted_schema=OFF");
    run(db, "PRAGMA cell_size_check=ON");
    handle->workBudget = std::max<qint64>(1, kDefaultWorkBudget / kStepsPerCall);
    sqlite3_progress_handler(db, kStepsPerCall, onProgress, handle.get());
  }
  run(db, "PRAGMA foreign_keys=ON");
  // Reading the schema now makes a file that is not a database fail here, at
  // open, rather than at its first use.
  run(db, "SELECT count(*) FROM sqlite_schema");
  handle_ = std::move(handle);
}

void Connection::close() {
  if (handle_) {
    handle_->close();
    handle_.reset();
  }
}

bool Connection::isOpen() const { return handle_ && handle_->db; }

QString Connection::path() const { return isOpen() ? handle_->path : QString(); }

std::shared_ptr<detail::Handle> Connection::handle() const {
  if (!isOpen()) throwError(kErrObjectClosed);
  return handle_;
}

void Connection::execute(const QString& sql, const Values& params) {
  Statement statement(handle(), sql);
  statement.bind(params);
  while (statement.step()) {
  }
}

Value Connection::scalar(const QString& sql, const Values& params) const {
  Statement statement(handle(), sql);
  statement.bind(params);
  if (statement.columnCount() == 0 || !statement.step()) return {};
  return statement.column(0);
}

void Connection::executeScript(const QString& sql) { run(handle()->get(), sql.toUtf8().constData()); }

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()->get()); }

int Connection::changes() const { return sqlite3_changes(handle()->get()); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(handle()->get()) == 0; }

quint32 Connection::dataVersion() const {
  sqlite3* db = handle()->get();
  // A read of the file lets the pager see what other connections committed
  // since its last read; the pager's counter then covers every change.
  run(db, "PRAGMA main.data_version");
  unsigned int version = 0;
  const int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  if (rc != SQLITE_OK) detail::throwEngineError(db, rc);
  return version;
}

void Connection::attach(const QString& path, const QString& schemaName) {
  checkSchemaName(schemaName);
  const QString file = detail::absolutePath(path);
  // ATTACH would quietly create an empty database for a missing file.
  if (!QFileInfo::exists(file)) detail::throwFileNotFound(file);
  execute(QStringLiteral("ATTACH DATABASE ? AS ") + detail::quoted(schemaName), {file});
}

void Connection::detach(const QString& schemaName) {
  checkSchemaName(schemaName);
  execute(QStringLiteral("DETACH DATABASE ") + detail::quoted(schemaName));
}

void setWorkBudget(Connection& connection, qint64 steps) {
  const std::shared_ptr<detail::Handle> handle = connection.handle();
  handle->workBudget = steps > 0 ? std::max<qint64>(1, steps / kStepsPerCall) : 0;
  sqlite3_progress_handler(handle->get(), steps > 0 ? kStepsPerCall : 0, steps > 0 ? onProgress : nullptr,
                           steps > 0 ? handle.get() : nullptr);
}

void Connection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(handle()->get(), milliseconds); }

namespace detail {

void backupDatabase(const QString& from, const QString& to) {
  const QString source = absolutePath(from);
  if (!QFileInfo(source).isFile()) throwFileNotFound(source);
  // The source is only read page by page: its schema is not parsed, and a
  // file that is no database fails in the backup's step.
  sqlite::Database in;
  QString failure;
  int rc = in.open(source.toUtf8(), SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, &failure);
  if (rc != SQLITE_OK) throwEngineError(rc, failure);
  sqlite3_busy_timeout(in.get(), Connection::kDefaultBusyTimeoutMs);
  sqlite::Database out;
  rc = out.open(absolutePath(to).toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                &failure);
  if (rc != SQLITE_OK) throwEngineError(rc, failure);
  sqlite3_backup* backup = sqlite3_backup_init(out.get(), "main", in.get(), "main");
  if (!backup) throwEngineError(out.get(), sqlite3_errcode(out.get()));
  sqlite3_backup_step(backup, -1);
  rc = sqlite3_backup_finish(backup);
  if (rc != SQLITE_OK) throwEngineError(out.get(), rc);
  rc = out.closeNow();
  if (rc != SQLITE_OK) throwEngineError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

}  // namespace detail

void Connection::copyDatabase(const QString& from, const QString& to) {
  const QString source = detail::absolutePath(from);
  if (!QFileInfo(source).isFile()) detail::throwFileNotFound(source);
  WholeFile file(detail::absolutePath(to));
  file.copyDatabase(source);
  try {
    file.commit();
  } catch (const rt::Error& e) {
    throw rt::Error(75, QStringLiteral("Path/File access error: cannot write %1 (%2)").arg(file.target(), e.description()));
  }
}

QString engineVersion() { return QString::fromLatin1(sqlite3_libversion()); }

}  // namespace db
