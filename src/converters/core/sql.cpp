#include "converters/core/sql.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "converters/core/failure.h"

namespace conv::sql {

namespace {

// A file URI that names the path and nothing else: every character that
// would end the path or start a query is escaped.
QByteArray fileUri(const QString& path, const char* mode) {
  QByteArray escaped = QUrl::toPercentEncoding(path, "/");
  return QByteArray("file:") + escaped + QByteArray("?mode=") + mode;
}

// The database file must be there and be a plain file: a missing one is
// named with its folder, and a pipe, device or folder is refused before it
// is opened (reading a pipe would wait for a writer that never comes).
void requireDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  if (!info.exists())
    throw Failure(kFileNotFound, QStringLiteral("Could not find file '%1' in the folder '%2'.").arg(name, folder));
  if (!info.isFile())
    throw Failure(kInvalidFile, QStringLiteral("'%1' in the folder '%2' is not a database file: it is not a regular file.")
                                    .arg(name, folder));
}

}  // namespace

// A copy of an outside file whose changes still lie in its write-ahead
// log: the database and its log, copied together into a folder of our own,
// where the engine may keep its index of the log.
struct Database::Scratch {
  QTemporaryDir dir;
};

Database::Database() = default;
Database::Database(Database&& other) noexcept
    : db_(std::move(other.db_)), path_(std::move(other.path_)), scratch_(std::move(other.scratch_)) {}
Database::~Database() { close(); }

void Database::fail(int code) const {
  throw Failure(kDatabaseError + (code & 0xff), db_.message(code));
}

void Database::openReadOnly(const QString& path, bool ownViews) {
  close();
  requireDatabaseFile(path);
  QByteArray uri;
  if (ownViews) {
    uri = fileUri(path, "ro");
  } else {
    // An outside file is never written, and nothing is made beside it: it
    // is opened as unchangeable, so the engine keeps no lock, index or log
    // there. Changes still in its write-ahead log would be passed over so:
    // then the file and its log are read from a copy of our own.
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo(log).isFile() && QFileInfo(log).size() > 0) {
      auto scratch = std::make_unique<Scratch>();
      const QString copy = QDir(scratch->dir.path()).filePath(QStringLiteral("copy.db"));
      if (!scratch->dir.isValid() || !QFile::copy(path, copy) || !QFile::copy(log, copy + QStringLiteral("-wal")))
        throw Failure(kPathAccess, QStringLiteral("Path/File access error: '%1' could not be read into a working copy.")
                                       .arg(QDir::toNativeSeparators(path)));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
      QFile::setPermissions(copy + QStringLiteral("-wal"), QFile::ReadOwner | QFile::WriteOwner);
      uri = fileUri(copy, "ro");
      scratch_ = std::move(scratch);
    } else {
      uri = fileUri(path, "ro") + "&immutable=1";
    }
  }
  QString text;
  const int rc = db_.open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &text);
  if (rc != SQLITE_OK) {
    scratch_.reset();
    throw Failure(kDatabaseError + (rc & 0xff),
                  QStringLiteral("'%1' could not be opened: %2").arg(QDir::toNativeSeparators(path), text));
  }
  path_ = path;
  sqlite3* db = db_.get();
  sqlite3_extended_result_codes(db, 0);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, ownViews ? 1 : 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 4);
  sqlite3_busy_timeout(db, 2000);
  try {
    // Reading the schema tells a database from any other file.
    exec(QStringLiteral("PRAGMA cell_size_check = ON; SELECT count(*) FROM main.sqlite_schema;"));
  } catch (...) {
    close();
    throw;
  }
}

void Database::close() {
  db_.close();
  path_.clear();
  scratch_.reset();
}

void Database::attachReadOnly(const QString& path, const QString& schema) {
  requireDatabaseFile(path);
  const auto refuse = [&path] {
    const QFileInfo info(path);
    return Failure(kInvalidFile, QStringLiteral("The database '%1' in the folder '%2' is empty or not a database.")
                                     .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
  };
  try {
    Statement st(*this, QStringLiteral("ATTACH DATABASE ?1 AS ") + schema, {QString::fromUtf8(fileUri(path, "ro"))});
    st.step();
  } catch (const Failure& f) {
    if (f.number() == kDatabaseError + SQLITE_NOTADB) throw refuse();
    throw;
  }
  // An empty file is attached as an empty database and one that is not a
  // database is refused only when it is read: read its schema here, with
  // the reading statement finished before the schema is detached again.
  bool holdsTables = false;
  try {
    Statement check(*this, QStringLiteral("SELECT count(*) FROM ") + schema + QStringLiteral(".sqlite_schema"));
    holdsTables = check.step() && check.integer(0) > 0;
  } catch (const Failure&) {
    holdsTables = false;
  }
  if (!holdsTables) {
    try {
      detach(schema);
    } catch (const Failure&) {
      // Nothing of it is used: the refusal below is what counts.
    }
    throw refuse();
  }
}

void Database::detach(const QString& schema) { exec(QStringLiteral("DETACH DATABASE ") + schema); }

bool Database::isAttached(const QString& schema) {
  Statement st(*this, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1"), {schema});
  return st.step();
}

void Database::exec(const QString& sql) {
  if (!db_) throw Failure(kDatabaseError + SQLITE_MISUSE, QStringLiteral("The database is not open."));
  QString text;
  const int rc = db_.exec(sql.toUtf8().constData(), &text);
  if (rc != SQLITE_OK) throw Failure(kDatabaseError + (rc & 0xff), text);
}

bool Database::hasTable(const QString& schema, const QString& table) {
  Statement st(*this,
               QStringLiteral("SELECT 1 FROM ") + schema +
                   QStringLiteral(".sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE"),
               {table});
  return st.step();
}

Statement::Statement(Database& db, const QString& sql, std::initializer_list<QVariant> values) : db_(db) {
  if (!db.handle()) throw Failure(kDatabaseError + SQLITE_MISUSE, QStringLiteral("The database is not open."));
  const int rc = st_.prepare(db.handle(), sql.toUtf8());
  if (rc != SQLITE_OK) db.fail(rc);
  int i = 1;
  for (const QVariant& v : values) bind(i++, v);
}

Statement::~Statement() = default;

void Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  if (!value.isValid() || value.isNull()) {
    rc = st_.bindNull(index);
  } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
             value.typeId() == QMetaType::Short || value.typeId() == QMetaType::UInt ||
             value.typeId() == QMetaType::Bool) {
    rc = st_.bindInteger(index, value.toLongLong());
  } else if (value.typeId() == QMetaType::Double) {
    rc = st_.bindReal(index, value.toDouble());
  } else {
    rc = st_.bindText(index, value.toString());
  }
  if (rc != SQLITE_OK) db_.fail(rc);
}

bool Statement::step() {
  const int rc = st_.step();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.fail(rc);
}

int Statement::columnCount() const { return st_.columnCount(); }
QString Statement::columnName(int column) const { return st_.columnName(column); }
bool Statement::isNull(int column) const { return st_.isNull(column); }
QString Statement::text(int column) const { return st_.text(column); }
qint64 Statement::integer(int column) const { return st_.integer(column); }
double Statement::real(int column) const { return st_.real(column); }

QByteArray Statement::bytes(int column) const {
  if (st_.columnType(column) == SQLITE_BLOB) return st_.blob(column);
  const QString t = text(column);
  QByteArray out(t.size(), '\0');
  for (qsizetype i = 0; i < t.size(); ++i) out[i] = static_cast<char>(t.at(i).unicode() & 0xff);
  return out;
}

QString Statement::requireText(int column) const {
  if (isNull(column)) throw Failure(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
  return text(column);
}

qint64 Statement::requireInteger(int column) const {
  if (isNull(column)) throw Failure(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
  return integer(column);
}

}  // namespace conv::sql
