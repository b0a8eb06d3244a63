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

void Handle::close() {
  if (db) {
    // close_v2 defers the real close until the last statement is finalized,
    // so a statement still held elsewhere does not keep the call from succeeding.
    sqlite3_close_v2(db);
    db = nullptr;
  }
}

sqlite3* Handle::get() const {
  if (!db) throwError(kErrObjectClosed);
  return db;
}

void throwEngineError(int rc, const QString& message) {
  throw rt::Error(kErrEngineBase + (rc & 0xff), message);
}

void throwEngineError(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throwEngineError(rc, QString::fromUtf8(message));
}

QString quoted(const QString& identifier) {
  if (identifier.isEmpty() || identifier.contains(QChar(0)))
    throwError(kErrInvalidArgument, QStringLiteral("Invalid name: \"%1\".").arg(identifier));
  QString text = identifier;
  text.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

void bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(stmt, index); break;
    case Value::Type::Integer: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
    case Value::Type::Double: rc = sqlite3_bind_double(stmt, index, value.toDouble()); break;
    case Value::Type::Text: {
      const QByteArray utf8 = value.toString().toUtf8();
      rc = sqlite3_bind_text64(stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Value::Type::Blob: {
      const QByteArray bytes = value.toByteArray();
      // An empty blob is still a blob, not Null.
      rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                           : sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) throwEngineError(sqlite3_db_handle(stmt), rc);
}

Value columnValue(sqlite3_stmt* stmt, int index) {
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER: return Value(static_cast<qint64>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
      return Value(QString::fromUtf8(text, sqlite3_column_bytes(stmt, index)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, index));
      const int size = sqlite3_column_bytes(stmt, index);
      return Value(size > 0 ? QByteArray(bytes, size) : QByteArray(""));
    }
    default: return {};
  }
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
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    detail::throwEngineError(rc, text);
  }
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
  const int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(handle->db ? sqlite3_errmsg(handle->db) : sqlite3_errstr(rc));
    detail::throwEngineError(rc, message);  // the handle's destructor closes what was opened
  }
  sqlite3* db = handle->db;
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
  Handle in;
  int rc = sqlite3_open_v2(source.toUtf8().constData(), &in.db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throwEngineError(in.db, rc);
  sqlite3_busy_timeout(in.db, Connection::kDefaultBusyTimeoutMs);
  Handle out;
  rc = sqlite3_open_v2(absolutePath(to).toUtf8().constData(), &out.db,
                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throwEngineError(out.db, rc);
  sqlite3_backup* backup = sqlite3_backup_init(out.db, "main", in.db, "main");
  if (!backup) throwEngineError(out.db, sqlite3_errcode(out.db));
  sqlite3_backup_step(backup, -1);
  rc = sqlite3_backup_finish(backup);
  if (rc != SQLITE_OK) throwEngineError(out.db, rc);
  rc = sqlite3_close(out.db);
  out.db = nullptr;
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
