// db::Connection: one open SQLite database file. Statements run with bound
// parameters only: outside text never becomes part of SQL text.
#pragma once

#include <QString>
#include <memory>

#include "db/value.h"

namespace db {

namespace detail {
struct Handle;  // the open sqlite3 handle, shared with statements and recordsets
}

enum class OpenMode {
  ReadOnly,   // the file must exist; nothing can be written
  ReadWrite,  // the file must exist
  Create,     // read-write; an empty database is made when the file is missing
};

struct ConnectionOptions {
  // The file comes from outside the program (a user's saved file, a file
  // received or copied in): open it with SQLite's defensive settings, so that
  // its schema can neither be written directly nor make views and triggers
  // call functions with side effects.
  bool fromOutside = false;
};

class Connection {
 public:
  using Options = ConnectionOptions;

  Connection();
  // Opens at once; see open().
  explicit Connection(const QString& path, OpenMode mode = OpenMode::ReadWrite, Options options = {});
  ~Connection();  // closes
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the file (closing any file opened before). A missing file without
  // OpenMode::Create throws rt::Error 53; a file that is not a database throws
  // the engine's error. Foreign keys are enforced and a busy timeout of
  // kDefaultBusyTimeoutMs applies.
  void open(const QString& path, OpenMode mode = OpenMode::ReadWrite, Options options = {});
  // Closes the file. Recordsets opened on it keep their rows but can no longer
  // write or requery; an open transaction is rolled back.
  void close();
  bool isOpen() const;
  QString path() const;  // absolute path of the open file; empty when closed

  // Runs one statement with its `?` parameters bound in order. More than one
  // statement in the text, or a parameter count that differs, throws rt::Error 3001.
  void execute(const QString& sql, const Values& params = {});
  // The first column of the first row, Null when there is no row.
  Value scalar(const QString& sql, const Values& params = {}) const;
  // Runs the program's own SQL text of several statements (a schema), with no
  // parameters. Never give it text read from a file or typed by the user.
  void executeScript(const QString& sql);

  qint64 lastInsertRowId() const;
  int changes() const;  // rows changed by the last statement
  bool inTransaction() const;
  // A number that differs from the one read before whenever the main database
  // file has changed meanwhile, through this connection or any other (another
  // connection of the program, one that attached it, another process): what a
  // cache of its rows compares to know they are still current.
  quint32 dataVersion() const;

  // Attaches another database file under `schemaName` (letters, digits and
  // '_', not starting with a digit; not "main" or "temp", else rt::Error 3001).
  // The path is bound as a parameter, so any character may appear in it.
  // A missing file throws rt::Error 53.
  void attach(const QString& path, const QString& schemaName);
  void detach(const QString& schemaName);

  static constexpr int kDefaultBusyTimeoutMs = 5000;
  void setBusyTimeout(int milliseconds);

  // Copies a whole database with SQLite's backup into `to`: written under a
  // temporary name in the target's folder and renamed over `to` only when the
  // copy is complete, so `to` is either the whole copy or left as it was.
  // A missing source throws rt::Error 53; the target folder must exist.
  static void copyDatabase(const QString& from, const QString& to);

  // The shared handle (statements, transactions and recordsets hold it).
  // Throws rt::Error 3704 when the connection is closed.
  std::shared_ptr<detail::Handle> handle() const;

 private:
  std::shared_ptr<detail::Handle> handle_;
};

// The version of the SQLite library the program runs with, e.g. "3.46.1".
QString engineVersion();

}  // namespace db
